// Number and mask formatting as the screens and reports show values, and the Val() reading of text.
#pragma once
#include "platform/Decimal.h"
#include <QString>
#include <QVariant>

namespace platform {

// Formats a number with a pattern of digit placeholders:
//   "0", "0.00", "0.000", "0.0000"          fixed decimals, no separators
//   "#,##0", "###,###,##0", "###,###,##0.00" thousands separators
//   "0000000"                               leading zeros up to the count of zeros
//   "###/##/##", "###/##"                   a digit mask with literal characters ('#' drops
//                                           leading zeros, so 0990315 shows as 99/03/15)
// Rounding is half away from zero. An empty pattern gives the plain number.
QString formatNumber(const Decimal& value, const QString& pattern);
// The same into a text used again (a report's item from one row to the next): written in its own
// room when it has one.
void formatNumberInto(const Decimal& value, const QString& pattern, QString& into);

// Formats a value as it comes from a field or a cell: empty text or Null stays empty, a text that
// is not a number is returned unchanged, anything else is formatted with formatNumber().
QString formatValue(const QVariant& value, const QString& pattern);
QString formatText(const QString& text, const QString& pattern);
// formatValue() into a text used again.
void formatValueInto(const QVariant& value, const QString& pattern, QString& into);
// formatText() of the text, written over it; false (the text left as it is) when the text is
// empty once trimmed, where formatText() gives the empty text.
bool formatTextInPlace(QString& text, const QString& pattern);

// The leading number of a text, 0 when it has none: blanks anywhere are skipped, then an optional
// sign, digits with at most one decimal point and an optional exponent ("12abc" -> 12,
// " 1 2.5x" -> 12.5, "abc" -> 0). "&H" and "&O" prefixes read hexadecimal and octal.
Decimal Val(const QString& text);

// The value's text as the forms read fields: Null becomes the empty text, then trimmed.
QString textOf(const QVariant& value);
// Whether textOf(value) is the text, without making it (a list searched row after row).
bool textIs(const QVariant& value, QStringView text);

// True when the whole (trimmed) text is one number.
bool isNumeric(const QString& text);

// A number as the forms show it: plain, without trailing fractional zeros (12.5, not 12.50).
QString shortest(const Decimal& d);
// A number as the documents store it: a whole number as an integer, else its exact text.
QVariant storedNumber(const Decimal& d);
// The text, or the empty text when it is Null (a column written as text never gets a Null).
QString nonNull(const QString& s);

} // namespace platform
