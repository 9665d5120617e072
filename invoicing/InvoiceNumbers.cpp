/*
 * Holds the rules for invoice numbers, periods and dates, and the database steps built on them. A
 * number is two capital letters and an eight-digit serial. A roll in 發票月份資料 pairs a period with
 * its first number and covers kRollSize consecutive serials. NextInvoiceNumber and
 * IsNumberOfPeriod compare a period's rolls with the invoices issued in 發票列印作業. CheckInvoiceRolls,
 * IssuedRollsRemoved and WriteInvoiceRolls validate and store an edited roll list, and
 * WriteInvoiceRolls checks the stored table again after writing. ComputeInvoiceTotals splits line
 * amounts into sum, tax and total, and LinkOrderToInvoice points the order's 發票號碼 at the right
 * invoice.
 */
#include "invoicing/InvoiceNumbers.h"

#include "platform/Formats.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSet>
#include <QTime>

using namespace platform;

namespace invoicing {

const QString kNumbersUsedUp = QStringLiteral("本期發票號碼已用完, 請先於「發票月份資料」新增發票號碼!");
const QString kTaxable = QStringLiteral("應稅");
const QString kZeroRated = QStringLiteral("零稅率");
const QString kExempt = QStringLiteral("免稅");

namespace {

// This is the largest eight-digit serial; InvoiceNumberPlus refuses to step above it or below
// zero.
constexpr long long kLargestSerial = 99999999;

// The serial is everything after the two letters. Callers in this file check the shape before
// calling.
long long serialOf(const QString& number)
{
    return number.mid(2).toLongLong();
}

QString numberOf(const QString& letters, long long serial)
{
    return letters + QStringLiteral("%1").arg(serial, 8, 10, QLatin1Char('0'));
}

} // namespace

// Maps a day to the two-month period holding it: a three-digit year counted from 1911, then the
// odd month and the month after. E.g. 2026-04-10 gives 115, 03 and 04, so "1150304".
QString InvoicePeriodOf(const QDate& day)
{
    const int first = day.month() % 2 == 1 ? day.month() : day.month() - 1;
    return QStringLiteral("%1%2%3")
        .arg(day.year() - 1911, 3, 10, QLatin1Char('0'))
        .arg(first, 2, 10, QLatin1Char('0'))
        .arg(first + 1, 2, 10, QLatin1Char('0'));
}

bool IsInvoicePeriod(const QString& period)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{7}$"));
    if (!shape.match(period).hasMatch())
        return false;
    const int year = period.left(3).toInt();
    const int first = period.mid(3, 2).toInt();
    const int second = period.mid(5, 2).toInt();
    // A period must name an odd month and the month after it, so "1150102" passes while "1150203"
    // and "1151213" fail.
    return year > 0 && first % 2 == 1 && first <= 11 && second == first + 1;
}

bool IsInvoiceNumber(const QString& number)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Z]{2}\\d{8}$"));
    return shape.match(number).hasMatch();
}

QString InvoiceNumberPlus(const QString& number, long long n)
{
    if (!IsInvoiceNumber(number))
        return QString();
    // E.g. "AB00000009" plus 1 gives "AB00000010". A step that leaves 0..99999999 gives a null
    // string instead of wrapping or changing the letters.
    const long long serial = serialOf(number) + n;
    if (serial < 0 || serial > kLargestSerial)
        return QString();
    return numberOf(number.left(2), serial);
}

QString InvoiceDateOf(const QDate& day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year() - 1911, 3, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

bool IsInvoiceDate(const QString& dashed)
{
    static const QRegularExpression shape(QStringLiteral("^(\\d{3})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch m = shape.match(dashed);
    if (!m.hasMatch())
        return false;
    // Year 000 is refused. The rest is checked as a Gregorian day after adding 1911, so
    // "099-02-29" fails because 2010 is not a leap year.
    return m.captured(1).toInt() > 0
           && QDate(m.captured(1).toInt() + 1911, m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}

bool IsInvoiceTime(const QString& time)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{2}:\\d{2}$"));
    // The regex fixes the two-digit shape, and QTime rejects out-of-range values such as "24:00"
    // or "12:60".
    return shape.match(time).hasMatch() && QTime::fromString(time, QStringLiteral("HH:mm")).isValid();
}

// Walks the period's rolls in number order and returns the first free number. A roll with no
// issued invoice gives its first number, and one whose highest issued number is below its last
// gives that number plus one. A full roll passes to the next roll. The result is null when every
// roll is full or the period has none.
QString NextInvoiceNumber(Connection& c, const QString& period)
{
    const Rows rolls = c.select(QStringLiteral("SELECT 發票號碼 FROM 發票月份資料 WHERE 發票月份 = ? ORDER BY 發票號碼"),
                                {period.trimmed()});
    for (int r = 0; r < rolls.recordCount(); ++r) {
        const QString first = rolls.text(0, r).toUpper();
        const QString last = InvoiceNumberPlus(first, kRollSize - 1);
        if (last.isEmpty())
            continue; // a malformed roll offers no number
        // Because of the BETWEEN range, the highest issued number can at most equal the roll's
        // last number, and in that case the roll counts as full.
        const QString highest =
            textOf(c.scalar(QStringLiteral("SELECT MAX(發票號碼) FROM 發票列印作業 WHERE 發票號碼 BETWEEN ? AND ? "
                                           "AND LENGTH(發票號碼) = 10"),
                            {first, last}))
                .trimmed()
                .toUpper();
        if (highest.isEmpty())
            return first;
        if (highest < last)
            return InvoiceNumberPlus(highest, 1);
    }
    return QString();
}

// True when the number lies in some roll of the period: it has the same letters and a serial
// offset from the roll's first number in 0..kRollSize-1. Malformed rolls are skipped.
bool IsNumberOfPeriod(Connection& c, const QString& number, const QString& period)
{
    const QString wanted = number.trimmed().toUpper();
    if (!IsInvoiceNumber(wanted))
        return false;
    const Rows rolls = c.select(QStringLiteral("SELECT 發票號碼 FROM 發票月份資料 WHERE 發票月份 = ?"), {period.trimmed()});
    for (int r = 0; r < rolls.recordCount(); ++r) {
        const QString first = rolls.text(0, r).trimmed().toUpper();
        if (!IsInvoiceNumber(first) || first.left(2) != wanted.left(2))
            continue;
        const long long offset = serialOf(wanted) - serialOf(first);
        if (offset >= 0 && offset < kRollSize)
            return true;
    }
    return false;
}

// Checks every roll's fields first and then every pair for overlap, so a blank or malformed roll
// is reported before any overlap. row ends at the offending roll's index, which for an overlap is
// the later roll. When all rolls pass, row is -1 and the result is a null string.
QString CheckInvoiceRolls(const std::vector<InvoiceRoll>& rolls, int& row)
{
    for (size_t i = 0; i < rolls.size(); ++i) {
        row = static_cast<int>(i);
        const InvoiceRoll& r = rolls[i];
        if (r.period.isEmpty() || r.first.isEmpty())
            return QStringLiteral("發票月份資料中不可有空白欄位, 請補輸入空白欄位或刪除有空白欄位的資料!");
        if (!IsInvoicePeriod(r.period))
            return QStringLiteral("「發票月份」輸入錯誤: %1!\n(民國年三碼, 單月及其次月各二碼, 如 1150102)").arg(r.period);
        if (!IsInvoiceNumber(r.first) || InvoiceNumberPlus(r.first, kRollSize - 1).isEmpty())
            return QStringLiteral("「發票號碼」輸入錯誤: %1!\n(二個大寫英文字母及八位數字, 且其後須有250個號碼)").arg(r.first);
    }
    for (size_t i = 0; i < rolls.size(); ++i) {
        for (size_t j = i + 1; j < rolls.size(); ++j) {
            if (rolls[i].first.left(2) != rolls[j].first.left(2))
                continue;
            // Two rolls with the same letters overlap when their first serials are fewer than
            // kRollSize apart, since each covers kRollSize serials from its first.
            if (std::llabs(serialOf(rolls[i].first) - serialOf(rolls[j].first)) < kRollSize) {
                row = static_cast<int>(j);
                return QStringLiteral("發票號碼「%1」與「%2」的號碼重疊!").arg(rolls[i].first, rolls[j].first);
            }
        }
    }
    row = -1;
    return QString();
}

std::vector<InvoiceRoll> ReadInvoiceRolls(Connection& c)
{
    const Rows rows = c.select(QStringLiteral("SELECT 發票月份, 發票號碼 FROM 發票月份資料 ORDER BY 發票月份, 發票號碼"));
    std::vector<InvoiceRoll> out;
    for (int r = 0; r < rows.recordCount(); ++r)
        out.push_back({rows.text(0, r), rows.text(1, r)});
    return out;
}

// Returns the rolls that are in loaded but not in wanted and already have an issued ten-character
// invoice number within their range. Malformed rolls are left out of the result.
std::vector<InvoiceRoll> IssuedRollsRemoved(Connection& c, const std::vector<InvoiceRoll>& loaded,
                                            const std::vector<InvoiceRoll>& wanted)
{
    std::vector<InvoiceRoll> out;
    for (const InvoiceRoll& r : loaded) {
        if (std::find(wanted.begin(), wanted.end(), r) != wanted.end())
            continue;
        const QString last = InvoiceNumberPlus(r.first, kRollSize - 1);
        if (last.isEmpty())
            continue;
        if (c.count(QStringLiteral("SELECT 1 FROM 發票列印作業 WHERE 發票號碼 BETWEEN ? AND ? AND LENGTH(發票號碼) = 10"),
                    {r.first, last})
            > 0)
            out.push_back(r);
    }
    return out;
}

void WriteInvoiceRolls(Connection& c, const std::vector<InvoiceRoll>& loaded, const std::vector<InvoiceRoll>& wanted)
{
    auto holds = [](const std::vector<InvoiceRoll>& rolls, const InvoiceRoll& r) {
        return std::find(rolls.begin(), rolls.end(), r) != rolls.end();
    };
    // Deletes first, then reads the table again, so a roll another workstation already added is
    // not inserted a second time.
    for (const InvoiceRoll& r : loaded)
        if (!holds(wanted, r))
            c.execute(QStringLiteral("DELETE FROM 發票月份資料 WHERE 發票月份 = ? AND 發票號碼 = ?"), {r.period, r.first});
    const std::vector<InvoiceRoll> present = ReadInvoiceRolls(c);
    for (const InvoiceRoll& r : wanted)
        if (!holds(loaded, r) && !holds(present, r)) // one added elsewhere meanwhile is there already
            c.execute(QStringLiteral("INSERT INTO 發票月份資料 (發票月份, 發票號碼) VALUES (?, ?)"), {r.period, r.first});
    // The check runs on the table as stored after both steps, so rolls written elsewhere are
    // included. Any problem is thrown as DbError carrying its message.
    int row = -1;
    const QString problem = CheckInvoiceRolls(ReadInvoiceRolls(c), row);
    if (!problem.isEmpty())
        throw DbError(problem);
}

// Non-taxable kinds carry no tax, so sum and total are the plain line total. Taxable amounts
// either get tax added (1000 at 5 gives tax 50 and total 1050), or, with taxIncluded, have it
// taken out (total 1050 gives sum 105000 / 105 = 1000 and tax 50).
InvoiceTotals ComputeInvoiceTotals(const std::vector<Decimal>& amounts, const QString& taxKind, bool taxIncluded,
                                   const Decimal& ratePercent)
{
    Decimal all;
    for (const Decimal& a : amounts)
        all += a;
    InvoiceTotals t;
    if (taxKind != kTaxable) {
        t.sum = all;
        t.total = all;
        return t;
    }
    if (!taxIncluded) {
        t.sum = all;
        t.tax = (all * ratePercent).dividedBy(100, 0);
        t.total = t.sum + t.tax;
    } else {
        t.total = all;
        t.sum = (all * 100).dividedBy(Decimal(100) + ratePercent, 0);
        // The tax is taken as the remainder, so sum plus tax equals the total exactly, however the
        // sum was rounded.
        t.tax = t.total - t.sum;
    }
    return t;
}

// A live invoice becomes the order's invoice. Otherwise the order is repointed only if it names
// this number or previous. It then gets its highest other live invoice, or NULL when none is left.
// An empty order number does nothing.
void LinkOrderToInvoice(Connection& c, const QString& order, const QString& number, bool live, const QString& previous)
{
    if (order.trimmed().isEmpty())
        return;
    if (live) {
        c.execute(QStringLiteral("UPDATE 訂單作業 SET 發票號碼 = ? WHERE 訂單單號 = ?"), {number, order.trimmed()});
        return;
    }
    const Rows held = c.select(QStringLiteral("SELECT 發票號碼 FROM 訂單作業 WHERE 訂單單號 = ?"), {order.trimmed()});
    if (held.isEmpty())
        return;
    const QString holds = held.text(0, 0).toUpper();
    if (holds != number.toUpper() && (previous.isEmpty() || holds != previous.toUpper()))
        return; // the order names another invoice: it keeps it
    // The given number is excluded, so its own row can never be picked as the order's replacement
    // invoice.
    const QVariant highest =
        c.scalar(QStringLiteral("SELECT MAX(發票號碼) FROM 發票列印作業 WHERE 訂單單號 = ? AND 作廢 = 'N' AND 發票號碼 <> ?"),
                 {order.trimmed(), number});
    c.execute(QStringLiteral("UPDATE 訂單作業 SET 發票號碼 = ? WHERE 訂單單號 = ?"),
              {textOf(highest).isEmpty() ? QVariant() : QVariant(textOf(highest)), order.trimmed()});
}

} // namespace invoicing
