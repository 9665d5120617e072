// Uniform-invoice numbers, periods, rolls and totals: the rules the invoice form, the number-roll
// window and the several-invoices dialog share.
//
// A number is two capitals and eight digits (AB00001000). The numbers of a two-month period come in
// rolls of 250 consecutive numbers, recorded in 發票月份資料 by their first number. The next number of
// a period lies in its first roll (in number order) that is not used up: the number after the
// highest number of that roll any invoice holds, or the roll's first number when none does. When
// every roll is used up (or the period has none) there is no next number: never past a roll's end.
#pragma once
#include "platform/Database.h"
#include "platform/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace invoicing {

constexpr int kRollSize = 250;
constexpr int kMaxInvoiceLines = 4;

// "本期發票號碼已用完, 請先於「發票月份資料」新增發票號碼!"
extern const QString kNumbersUsedUp;

// The period of a day: ROC year (3 digits), the period's odd month and the month after (1150102).
QString InvoicePeriodOf(const QDate& day);
// A period text as stored: seven digits, a real ROC year, an odd first month and the month after.
bool IsInvoicePeriod(const QString& period);
// Two capitals and eight digits.
bool IsInvoiceNumber(const QString& number);
// The number n after (a negative n before) this one, keeping the letters; "" past eight digits.
QString InvoiceNumberPlus(const QString& number, long long n);
// The dashed creation date of a day (115-02-15) and its check (a real day).
QString InvoiceDateOf(const QDate& day);
bool IsInvoiceDate(const QString& dashed);
// Hours and minutes of the 24-hour clock (09:05).
bool IsInvoiceTime(const QString& time);

// The next free number of the period (see above), "" when the period's numbers are used up.
// Throws DbError when the database cannot be read.
QString NextInvoiceNumber(platform::Connection& c, const QString& period);
// Whether the number lies in one of the period's rolls (the roll's first number and the 249 after it).
bool IsNumberOfPeriod(platform::Connection& c, const QString& number, const QString& period);

// One roll of the number-roll window.
struct InvoiceRoll {
    QString period;
    QString first;
    bool operator==(const InvoiceRoll& o) const { return period == o.period && first == o.first; }
};
// The first problem of a set of rolls (a blank cell, a malformed period or number, a roll without
// room for 250 numbers, two rolls sharing numbers) as the message the window shows; "" when none.
// row is set to the (0-based) index of the roll concerned.
QString CheckInvoiceRolls(const std::vector<InvoiceRoll>& rolls, int& row);
// The rolls of `loaded` missing from `wanted` whose numbers some invoice holds.
std::vector<InvoiceRoll> IssuedRollsRemoved(platform::Connection& c, const std::vector<InvoiceRoll>& loaded,
                                            const std::vector<InvoiceRoll>& wanted);
// Writes what a window changed from the rolls it `loaded` to the rolls it `wanted` (on the caller's
// transaction): deletes the rolls it removed, inserts those it added; a roll another workstation
// added or changed meanwhile stays. Throws DbError with the problem's message (CheckInvoiceRolls)
// when the rolls then in the table do not fit together.
void WriteInvoiceRolls(platform::Connection& c, const std::vector<InvoiceRoll>& loaded,
                       const std::vector<InvoiceRoll>& wanted);
std::vector<InvoiceRoll> ReadInvoiceRolls(platform::Connection& c);

// Tax kinds.
extern const QString kTaxable;   // "應稅"
extern const QString kZeroRated; // "零稅率"
extern const QString kExempt;    // "免稅"

struct InvoiceTotals {
    platform::Decimal sum;   // 合計
    platform::Decimal tax;   // 稅額
    platform::Decimal total; // 總計
};
// The totals of the line amounts. Taxable: the tax is ratePercent of the sum rounded to a whole
// amount (half away from zero); with taxIncluded the amounts hold the tax, so the sum is the amounts
// divided by (1 + rate) rounded to a whole amount and the tax the rest. Other kinds carry no tax.
InvoiceTotals ComputeInvoiceTotals(const std::vector<platform::Decimal>& amounts, const QString& taxKind,
                                   bool taxIncluded, const platform::Decimal& ratePercent = 5);

// Points the order's 發票號碼 at its invoice after a save or a delete: a live invoice's number is
// written; when the invoice was voided or deleted, the order loses the number only while it holds
// that number (or the number the invoice had before a renumbering, `previous`), and then names
// the highest live invoice of the order left, or none.
void LinkOrderToInvoice(platform::Connection& c, const QString& order, const QString& number, bool live,
                        const QString& previous = QString());

} // namespace invoicing
