/*
 * Turns the rows of an Excel workbook's first worksheet into rows of the master import and runs
 * that import. importWorkbook fixes today's ROC date once, then gives importRows a feed in which
 * readFirstWorksheet calls back for each sheet row. sheetRow drops row 1 and rows without a full
 * name. For the other rows a RowReader reads each of the twenty cells into the master column that
 * kTargets names: rate, creation date and closing day have their own readers, and every other
 * column becomes cut text. Each reader writes its faults and notes onto the row, which importRows
 * then handles.
 */
#include "exchange/ExcelImport.h"

#include "core/General.h"
#include "platform/Decimal.h"

#include <QDate>
#include <cmath>

using platform::Decimal;

namespace exchange {

namespace {

// The master column of each sheet column, and the characters each text keeps.
constexpr std::array<int, kSheetColumns> kTargets{kCode, kShortName, kFullName, 5,  6,  kPhone1, 9,
                                                  kFax,  11,         13,        kTaxRate, 14, 15, 16,
                                                  17,    18,         19,        kCreated, kClosingDay, kTerms};
// Indexed by sheet column, like kTargets: for example the code keeps 10 characters, the full name
// 50 and the remark (Q) 250.
constexpr std::array<int, kSheetColumns> kLengths{10, 20, 50, 20, 20, 19, 19, 19, 19, 14,
                                                  0,  80, 80, 80, 80, 80, 250, 7, 2, 15};
// Sheet column indexes: C is 2, K is 10, R is 17 and S is 18.
constexpr int kSheetFullName = 2;
constexpr int kSheetRate = 10;
constexpr int kSheetCreated = 17;
constexpr int kSheetClosingDay = 18;

// A number as text: its shortest exact form, a huge one in exponent form.
QString numberText(double number)
{
    // A non-finite or huge value uses 15 significant digits, so 1e15 becomes "1e+15"; any other
    // value goes through Decimal, so 12.5 stays "12.5" rather than showing binary noise.
    if (!std::isfinite(number) || std::abs(number) >= 1e15)
        return QString::number(number, 'g', 15);
    return Decimal::fromDouble(number).normalized().toString();
}

// Reads one sheet row into a row of the master import; what it cannot take becomes a fault of the
// row, what it cuts or replaces a note.
class RowReader {
public:
    RowReader(Party party, SourceRow& row, const std::array<SheetCell, kSheetColumns>& cells)
        : m_columns(masterColumns(party)), m_row(row), m_cells(cells)
    {
    }

    // Every error cell becomes a fault that quotes its error text, and a row with faults is not
    // imported.
    void checkErrors()
    {
        for (int c = 0; c < kSheetColumns; ++c)
            if (m_cells[c].kind == SheetCell::Kind::Error)
                fault(c, QStringLiteral("是錯誤值: %1").arg(m_cells[c].text));
    }

    // The cell as text: a number in its shortest form, a date as y/M/d.
    QString raw(int c) const
    {
        // Any cell kind other than text, number or date, such as an empty cell, reads as an empty
        // string.
        const SheetCell& cell = m_cells[c];
        switch (cell.kind) {
        case SheetCell::Kind::Text:
            return cell.text;
        case SheetCell::Kind::Number:
            return numberText(cell.number);
        case SheetCell::Kind::Date:
            return cell.date.toString(QStringLiteral("yyyy/M/d"));
        default:
            return QStringLiteral("");
        }
    }

    // Trimmed, cut to the column's length, then at the first carriage return; each cut noted when
    // noted is set.
    QString text(int c, bool noted = false)
    {
        // The length cut comes before the line-break cut; the length note already quotes the text
        // cut at its first carriage return. For example, with 10 characters "ABCDEFGHIJKL" is
        // imported as "ABCDEFGHIJ".
        const QString whole = raw(c).trimmed();
        QString t = whole.left(kLengths[c]);
        if (noted && t.size() < whole.size())
            note(c, QStringLiteral("超過 %1 個字, 只匯入「%2」。").arg(kLengths[c]).arg(CutAtCr(t)));
        const QString beforeCr = CutAtCr(t);
        if (noted && beforeCr.size() < t.size())
            note(c, QStringLiteral("在換行處截斷, 只匯入「%1」。").arg(beforeCr));
        return beforeCr;
    }

    // A number cell between 0 and 100 is kept exactly; a cell formatted as a percent is multiplied
    // by 100, so 0.05 shown as 5% reads as 5. A value out of range or not finite is a fault and
    // returns "0".
    QString rate()
    {
        const SheetCell& cell = m_cells[kSheetRate];
        if (cell.kind == SheetCell::Kind::Number) {
            std::optional<Decimal> rate;
            if (std::isfinite(cell.number) && std::abs(cell.number) < 1e15) {
                rate = Decimal::fromDouble(cell.number);
                if (cell.percent)
                    rate = *rate * Decimal(100);
            }
            if (!rate || *rate < Decimal(0) || *rate > Decimal(100)) {
                fault(kSheetRate, QStringLiteral("不是 0 到 100 的稅率: %1").arg(raw(kSheetRate)));
                return QStringLiteral("0");
            }
            return rate->normalized().toString();
        }
        const QString t = raw(kSheetRate).trimmed();
        bool replaced = false;
        // rateOfText gets "5" as its default for the empty text; the replaced flag tells whether a
        // text that is no number was read as its leading number, and that case is noted.
        const std::optional<QString> rate = rateOfText(t, QStringLiteral("5"), true, &replaced);
        if (!rate) {
            fault(kSheetRate, QStringLiteral("不是 0 到 100 的稅率: %1").arg(t));
            return QStringLiteral("0");
        }
        if (replaced)
            note(kSheetRate, QStringLiteral("「%1」不是數字, 以 %2 匯入。").arg(t, *rate));
        return *rate;
    }

    // A date that is none, or lies before the first year of the Republic, becomes today's date.
    QString created(const QString& today)
    {
        // A real date cell must be valid and fall in 1912 or later to become its ROC date;
        // anything else falls through to today's date with a note.
        const SheetCell& cell = m_cells[kSheetCreated];
        if (cell.kind == SheetCell::Kind::Date) {
            if (cell.date.isValid() && cell.date.year() >= 1912)
                return RocDate(cell.date);
        } else {
            QString t = text(kSheetCreated, true).trimmed();
            // A six-character text gets a leading zero, so "940315" becomes "0940315"; an empty
            // text is kept empty, and a seven-character text is kept only when CheckRocDate
            // returns 0.
            if (t.size() == 6)
                t.prepend(u'0');
            if (t.isEmpty() || (t.size() == 7 && CheckRocDate(t) == 0))
                return t;
        }
        note(kSheetCreated, QStringLiteral("「%1」不是正確的日期, 以今天的日期 %2 匯入。").arg(raw(kSheetCreated).trimmed(), today));
        return today;
    }

    QString closingDay()
    {
        // The text is read without notes: the comparison with the raw value below catches any cut
        // instead, so "310" cut to "31" is a fault rather than being imported as day 31.
        const QString t = text(kSheetClosingDay).trimmed();
        // Only a truly empty cell defaults to "31"; a cell that holds only a line break differs
        // from its cut text and fails the check below.
        if (t.isEmpty() && raw(kSheetClosingDay).trimmed().isEmpty())
            return QStringLiteral("31");
        bool ok = false;
        const int day = t.toInt(&ok);
        bool digits = !t.isEmpty();
        for (const QChar ch : t)
            digits = digits && ch.isDigit();
        // The cell must be all digits, read as 1 to 31 and equal its uncut text; otherwise the row
        // gets a fault, and the returned text is not used because the row fails.
        if (!ok || !digits || day < 1 || day > 31 || raw(kSheetClosingDay).trimmed() != t)
            fault(kSheetClosingDay, QStringLiteral("不是 1 到 31 的結帳日: %1").arg(raw(kSheetClosingDay).trimmed()));
        return t;
    }

private:
    QString where(int c) const
    {
        // Names the sheet row, the column letter and that column's master heading, for example
        // "工作表第 5 列 K 欄「…」".
        return QStringLiteral("工作表第 %1 列 %2 欄「%3」").arg(m_row.number).arg(columnLetter(c), m_columns[kTargets[c]]);
    }
    void fault(int c, const QString& what) { m_row.faults << where(c) + what; }
    void note(int c, const QString& what) { m_row.notes << where(c) + what; }

    QStringList m_columns;
    SourceRow& m_row;
    const std::array<SheetCell, kSheetColumns>& m_cells;
};

} // namespace

QStringList sheetHeadings(Party party)
{
    const QStringList columns = masterColumns(party);
    QStringList out;
    // Walks kTargets in sheet order, so the headings line up with columns A to T.
    for (int target : kTargets)
        out << columns[target];
    return out;
}

std::optional<SourceRow> sheetRow(Party party, int number, const SheetRow& cells, const QString& today)
{
    // Row 1 holds the field names and is never a master.
    if (number < 2)
        return std::nullopt; // the field names
    SourceRow row;
    row.number = number;
    RowReader reader(party, row, cells);
    // The full name is checked before the error cells, so a row without one is dropped without
    // faults.
    const QString fullName = reader.text(kSheetFullName).trimmed();
    if (fullName.isEmpty())
        return std::nullopt; // not a master: nothing of it is read
    reader.checkErrors();
    for (int c = 0; c < kSheetColumns; ++c) {
        QVariant value;
        if (c == kSheetRate)
            value = reader.rate();
        else if (c == kSheetCreated)
            value = reader.created(today);
        else if (c == kSheetClosingDay)
            value = reader.closingDay();
        else
            value = reader.text(c, true);
        // Values are stored under master columns, not sheet columns.
        row.values[kTargets[c]] = value;
    }
    if (row.values[kShortName].toString().trimmed().isEmpty())
        row.values[kShortName] = fullName.left(4);
    if (row.values[kCode].toString().trimmed().isEmpty())
        row.values[kCode] = QVariant(); // drawn when the row is written
    return row;
}

ImportOutcome importWorkbook(Party party, const QString& workbookPath, const QString& targetPath,
                             const ImportProgress& progress)
{
    // Read once, so every row of one import falls back to the same date.
    const QString today = RocToday();
    // importRows calls the feed with its take function; readFirstWorksheet then calls back once
    // for each sheet row, and only rows that sheetRow keeps are passed on.
    const RowFeed feed = [&](const std::function<void(SourceRow&)>& take) {
        readFirstWorksheet(workbookPath, [&](int number, const SheetRow& cells) {
            if (std::optional<SourceRow> row = sheetRow(party, number, cells, today))
                take(*row);
        });
    };
    ImportOptions options;
    // Rows without a code are numbered after the highest existing code, starting at "A001" when
    // there is none.
    options.firstCode = QStringLiteral("A001");
    options.checkedBySource = true;
    return importRows(party, targetPath, feed, options, progress);
}

} // namespace exchange
