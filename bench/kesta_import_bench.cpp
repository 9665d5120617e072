// kesta_import_bench: the master imports at full size. Writes a comma-separated text file and an
// .xlsx workbook of N customers (default 1 000 000) and a database of this program, imports each
// into a fresh database and prints, per import, the rows, the whole time, the time from the first
// row written to the commit (the write transaction) and the peak memory of the process so far.
//
//     build/bench/kesta_import_bench                 # 1 000 000 rows
//     build/bench/kesta_import_bench --rows 10000    # the write transaction at 10 000 rows
#include "exchange/ExcelImport.h"
#include "exchange/MasterImport.h"
#include "platform/Big5.h"
#include "platform/Database.h"
#include "platform/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <quazip.h>
#include <quazipfile.h>
#include <sys/resource.h>

using namespace exchange;

namespace {

// Returns the peak resident size of the whole process so far, not of the last import; on Linux
// ru_maxrss counts kilobytes, so dividing by 1024 gives megabytes, truncated.
long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Builds the 20 field values of customer n in the text file's column order; for n = 42 the code is
// C0000042, the phone ends in 0042 (n mod 10000, padded to four digits) and the house number is 42
// (n mod 500).
QStringList customer(int n)
{
    return {QStringLiteral("C%1").arg(n, 7, 10, QChar(u'0')), QStringLiteral("客戶%1").arg(n),
            QStringLiteral("台北第%1印刷有限公司").arg(n), QStringLiteral("1130102"), QStringLiteral("月結"),
            QStringLiteral("王大明"), QStringLiteral("李小華"), QStringLiteral("5"),
            QStringLiteral("02-2345%1").arg(n % 10000, 4, 10, QChar(u'0')), QString(), QStringLiteral("25"), QString(),
            QString(), QStringLiteral("12345678"), QStringLiteral("台北市中正區重慶南路一段%1號").arg(n % 500), QString(),
            QString(), QString(), QString(), QString()};
}

// Writes one Big5 line per customer 1 .. rows, CRLF-terminated, with no header line; no value
// contains a comma, so the values are joined without quoting.
void writeText(const QString& path, int rows)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (int n = 1; n <= rows; ++n)
        f.write(platform::toBig5(customer(n).join(u',')) + "\r\n");
}

// Writes the package relationships, the workbook with one sheet, and the workbook relationships as
// whole parts, then streams the sheet row by row so the rows are never all held in memory.
void writeXlsx(const QString& path, int rows)
{
    const QString main = QStringLiteral("xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");
    const QString rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    QuaZip zip(path);
    zip.open(QuaZip::mdCreate);
    const auto part = [&](const QString& name, const QByteArray& text) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        file.write(text);
        file.close();
    };
    part(QStringLiteral("_rels/.rels"),
         ("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"r1\" "
          "Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>").toUtf8());
    part(QStringLiteral("xl/workbook.xml"),
         ("<workbook " + main + " xmlns:r=\"" + rel + "\"><sheets><sheet name=\"1\" sheetId=\"1\" r:id=\"r1\"/></sheets></workbook>")
             .toUtf8());
    part(QStringLiteral("xl/_rels/workbook.xml.rels"),
         ("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"r1\" "
          "Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>").toUtf8());
    QuaZipFile sheet(&zip);
    sheet.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/worksheets/sheet1.xml")));
    sheet.write(("<worksheet " + main + "><sheetData>").toUtf8());
    // Sheet columns in the import's order (ExcelImport.h) from the text file's values.
    const int order[20] = {0, 1, 2, 5, 6, 8, 9, 12, 11, 13, 7, 14, 15, 16, 17, 18, 19, 3, 10, 4};
    // Row 1 carries the headers h0 .. h19; rows 2 .. rows + 1 carry customer(n) for that row
    // number, so the sheet holds rows data rows.
    for (int n = 1; n <= rows + 1; ++n) {
        const QStringList values = customer(n);
        QString row = QStringLiteral("<row r=\"%1\">").arg(n);
        for (int c = 0; c < 20; ++c) {
            // Sheet column c takes text field order[c]; for example, column 3 gets field 5, the
            // second contact name.
            const QString v = n == 1 ? QStringLiteral("h%1").arg(c) : values[order[c]];
            // An empty value still writes an empty cell, so every later value stays in its own
            // column; other values are escaped inline strings.
            if (!v.isEmpty())
                row += QStringLiteral("<c t=\"inlineStr\"><is><t>%1</t></is></c>").arg(v.toHtmlEscaped());
            else
                row += QStringLiteral("<c/>");
        }
        sheet.write((row + QStringLiteral("</row>")).toUtf8());
    }
    sheet.write("</sheetData></worksheet>");
    sheet.close();
    zip.close();
}

// Creates a fresh database at target before the import; the import must write into that file.
void run(const char* name, const QString& target, const std::function<ImportOutcome(const ImportProgress&)>& import)
{
    platform::createDatabase(target);
    QElapsedTimer whole;
    QElapsedTimer writing;
    ImportProgress progress;
    // Only the first writing report starts the timer, so it measures from the first row written to
    // the end of the import; if no report comes, 0.00 s is printed.
    progress.writing = [&](int, int) {
        if (!writing.isValid())
            writing.start();
    };
    whole.start();
    const ImportOutcome outcome = import(progress);
    std::printf("%-10s %9d rows read %9d imported  %7.2f s in all  %6.2f s writing  peak %ld MB\n", name, outcome.read,
                outcome.imported, whole.elapsed() / 1000.0, writing.isValid() ? writing.elapsed() / 1000.0 : 0.0,
                peakMegabytes());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rows = 1000000;
    const QStringList args = app.arguments();
    // Only a --rows after the program name that is followed by a value counts; a non-numeric value
    // gives 0 rows.
    if (const qsizetype i = args.indexOf(QStringLiteral("--rows")); i > 0 && i + 1 < args.size())
        rows = args[i + 1].toInt();
    // The text file, the workbook and the three databases all live here and are removed when main
    // returns.
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("customers.txt"));
    const QString book = dir.filePath(QStringLiteral("customers.xlsx"));
    writeText(text, rows);
    writeXlsx(book, rows);
    std::printf("files: text %lld MB, xlsx %lld MB; peak before the imports %ld MB\n",
                QFile(text).size() / (1024 * 1024), QFile(book).size() / (1024 * 1024), peakMegabytes());
    const QString first = dir.filePath(QStringLiteral("first.db"));
    run("text", first, [&](const ImportProgress& p) {
        ImportOptions keepNulls;
        keepNulls.keepNulls = true;
        return importRows(Party::Customer, first, *textSource(Party::Customer, text), keepNulls, p);
    });
    const QString second = dir.filePath(QStringLiteral("second.db"));
    // Reads the customers back out of first.db, so it depends on the text import having run and
    // committed before it.
    run("database", second, [&](const ImportProgress& p) {
        return importRows(Party::Customer, second, *databaseSource(Party::Customer, first), {}, p);
    });
    const QString third = dir.filePath(QStringLiteral("third.db"));
    // Imports the workbook into its own fresh database, so its timings are not affected by rows
    // already present from the other two imports.
    run("xlsx", third, [&](const ImportProgress& p) { return importWorkbook(Party::Customer, book, third, p); });
    return 0;
}
