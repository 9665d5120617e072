#include "exchange/ExcelImport.h"

#include "core/General.h"
#include "platform/Decimal.h"

#include <QDate>

using platform::Decimal;

namespace exchange {

namespace {

// The master column of each sheet column, and the characters each text keeps.
constexpr std::array<int, kSheetColumns> kTargets{kCode, kShortName, kFullName, 5,  6,  kPhone1, 9,
                                                  kFax,  11,         13,        kTaxRate, 14, 15, 16,
                                                  17,    18,         19,        kCreated, kClosingDay, kTerms};
constexpr std::array<int, kSheetColumns> kLengths{10, 20, 50, 20, 20, 19, 19, 19, 19, 14,
                                                  0,  80, 80, 80, 80, 80, 250, 7, 2, 15};
constexpr int kSheetFullName = 2;
constexpr int kSheetRate = 10;
constexpr int kSheetCreated = 17;
constexpr int kSheetClosingDay = 18;

QString numberText(double number)
{
    return Decimal::fromDouble(number).normalized().toString();
}

class RowReader {
public:
    RowReader(Party party, int row, const std::array<SheetCell, kSheetColumns>& cells)
        : m_columns(masterColumns(party)), m_row(row), m_cells(cells)
    {
    }

    void checkErrors() const
    {
        for (int c = 0; c < kSheetColumns; ++c)
            if (m_cells[c].kind == SheetCell::Kind::Error)
                fault(c, QStringLiteral("是錯誤值: %1").arg(m_cells[c].text));
    }

    // The cell as text: a number in its shortest form, a date as y/M/d.
    QString raw(int c) const
    {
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

    // Trimmed, cut to the column's length, then at the first carriage return.
    QString text(int c) const
    {
        return CutAtCr(raw(c).trimmed().left(kLengths[c]));
    }

    QString rate() const
    {
        const SheetCell& cell = m_cells[kSheetRate];
        std::optional<Decimal> rate;
        if (cell.kind == SheetCell::Kind::Number) {
            rate = Decimal::fromDouble(cell.number);
            if (cell.percent)
                rate = *rate * Decimal(100);
        } else {
            QString t = raw(kSheetRate).trimmed();
            if (t.isEmpty())
                return QStringLiteral("5");
            if (t.endsWith(u'%'))
                t = t.chopped(1).trimmed();
            rate = Decimal::parse(t);
            // A text such as "1,5" or "5e1" is no plain rate.
            for (const QChar ch : t)
                if (!ch.isDigit() && ch != u'.')
                    rate.reset();
        }
        if (!rate || *rate < Decimal(0) || *rate > Decimal(100))
            fault(kSheetRate, QStringLiteral("不是 0 到 100 的稅率: %1").arg(raw(kSheetRate).trimmed()));
        return rate->normalized().toString();
    }

    QString created() const
    {
        const SheetCell& cell = m_cells[kSheetCreated];
        if (cell.kind == SheetCell::Kind::Date) {
            if (!cell.date.isValid() || cell.date.year() < 1912)
                fault(kSheetCreated, QStringLiteral("早於民國元年: %1").arg(raw(kSheetCreated)));
            return RocDate(cell.date);
        }
        QString t = text(kSheetCreated).trimmed();
        if (t.size() == 6)
            t.prepend(u'0');
        if (!t.isEmpty() && (t.size() != 7 || CheckRocDate(t) != 0))
            fault(kSheetCreated, QStringLiteral("不是正確的日期: %1").arg(raw(kSheetCreated).trimmed()));
        return t;
    }

    QString closingDay() const
    {
        const QString t = text(kSheetClosingDay).trimmed();
        if (t.isEmpty() && raw(kSheetClosingDay).trimmed().isEmpty())
            return QStringLiteral("31");
        bool ok = false;
        const int day = t.toInt(&ok);
        bool digits = !t.isEmpty();
        for (const QChar ch : t)
            digits = digits && ch.isDigit();
        if (!ok || !digits || day < 1 || day > 31 || raw(kSheetClosingDay).trimmed() != t)
            fault(kSheetClosingDay, QStringLiteral("不是 1 到 31 的結帳日: %1").arg(raw(kSheetClosingDay).trimmed()));
        return t;
    }

    [[noreturn]] void fault(int c, const QString& what) const
    {
        throw ExchangeError(QString(), QStringLiteral("工作表第 %1 列 %2 欄「%3」%4")
                                           .arg(m_row)
                                           .arg(columnLetter(c), m_columns[kTargets[c]], what));
    }

private:
    QStringList m_columns;
    int m_row;
    const std::array<SheetCell, kSheetColumns>& m_cells;
};

} // namespace

QStringList sheetHeadings(Party party)
{
    const QStringList columns = masterColumns(party);
    QStringList out;
    for (int target : kTargets)
        out << columns[target];
    return out;
}

std::vector<SourceRow> sheetRows(Party party, const Worksheet& sheet)
{
    std::vector<SourceRow> out;
    for (const auto& [number, cells] : sheet.rows) {
        if (number < 2)
            continue; // the field names
        const RowReader reader(party, number, cells);
        const QString fullName = reader.text(kSheetFullName).trimmed();
        if (fullName.isEmpty())
            continue; // not a master: nothing of it is read
        reader.checkErrors();
        SourceRow row;
        row.number = number;
        for (int c = 0; c < kSheetColumns; ++c) {
            QVariant value;
            if (c == kSheetRate)
                value = reader.rate();
            else if (c == kSheetCreated)
                value = reader.created();
            else if (c == kSheetClosingDay)
                value = reader.closingDay();
            else
                value = reader.text(c);
            row.values[kTargets[c]] = value;
        }
        if (row.values[kShortName].toString().trimmed().isEmpty())
            row.values[kShortName] = fullName.left(4);
        if (row.values[kCode].toString().trimmed().isEmpty())
            row.values[kCode] = QVariant(); // drawn when the row is written
        out.push_back(std::move(row));
    }
    return out;
}

ImportOutcome importWorkbook(Party party, const QString& workbookPath, const QString& targetPath)
{
    const std::vector<SourceRow> rows = sheetRows(party, readFirstWorksheet(workbookPath));
    ImportOptions options;
    options.firstCode = QStringLiteral("A001");
    return importRows(party, targetPath, rows, options);
}

} // namespace exchange
