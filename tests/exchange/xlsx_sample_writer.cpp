// Writes a sample .xlsx workbook for the data-exchange tests: xlsx_sample_writer <path> reads the
// first worksheet's rows as JSON from its input, an array of rows, each an array of cells: "" empty,
// "date:2005-03-15" a date cell, "num:25" a number cell, "pct:0.05" a number cell shown as a
// percentage (5%), anything else a text cell. A second sheet
// holds one text, so that only the first is the one read.
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <xlsxwriter.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QJsonArray rows = QJsonDocument::fromJson(input.readAll()).array();
    lxw_workbook* book = workbook_new(argv[1]);
    lxw_worksheet* first = workbook_add_worksheet(book, "甲");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy/mm/dd");
    lxw_format* percent = workbook_add_format(book);
    format_set_num_format(percent, "0%");
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray cells = rows[r].toArray();
        for (int c = 0; c < cells.size(); ++c) {
            const QString v = cells[c].toString();
            if (v.isEmpty())
                continue;
            if (v.startsWith(u"date:")) {
                const QDate d = QDate::fromString(v.mid(5), Qt::ISODate);
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(first, r, c, &dt, date);
            } else if (v.startsWith(u"num:")) {
                worksheet_write_number(first, r, c, v.mid(4).toDouble(), nullptr);
            } else if (v.startsWith(u"pct:")) {
                worksheet_write_number(first, r, c, v.mid(4).toDouble(), percent);
            } else {
                worksheet_write_string(first, r, c, v.toUtf8().constData(), nullptr);
            }
        }
    }
    worksheet_write_string(workbook_add_worksheet(book, "乙"), 1, 2, "not read", nullptr);
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}
