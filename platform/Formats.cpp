#include "platform/Formats.h"

#include "platform/Database.h"
#include "platform/LiteralMemo.h"
#include "platform/StoredRange.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>

namespace platform {

namespace {

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

// A pattern read once: reports and grids format every value of a column with the same one.
struct NumberPattern {
    // A pattern is numeric (integer part, optional '.', decimals) when it holds nothing but
    // placeholders, commas and at most one point. Anything else is a digit mask with literals.
    bool numeric = true;
    bool point = false;   // numeric: has a decimal point
    int fixed = 0;        // numeric: '0' decimals, always shown
    int optional = 0;     // numeric: '#' decimals, shown when not zero
    bool grouping = false; // numeric: thousands separators
    int minInt = 0;       // numeric: integer digits shown at least
    int placeholders = 0; // mask: digit places
};

NumberPattern readPattern(const QString& p)
{
    NumberPattern out;
    int points = 0;
    for (QChar c : p) {
        if (c == u'.')
            ++points;
        else if (isPlaceholder(c))
            ++out.placeholders;
        else if (c != u',')
            out.numeric = false;
    }
    if (points > 1)
        out.numeric = false;
    if (!out.numeric)
        return out;
    const qsizetype point = p.indexOf(u'.');
    out.point = point >= 0;
    const QStringView intPart = point < 0 ? QStringView(p) : QStringView(p).left(point);
    const QStringView fracPart = point < 0 ? QStringView() : QStringView(p).mid(point + 1);
    out.fixed = int(fracPart.count(u'0'));
    out.optional = int(fracPart.count(u'#'));
    out.grouping = intPart.contains(u',');
    out.minInt = int(intPart.count(u'0'));
    return out;
}

const NumberPattern& patternOf(const QString& pattern)
{
    // A pattern written in the program (its characters never move nor change), or one kept by a
    // control or column (held here while remembered), is known again by where its characters are:
    // a report formats a column with the same one row after row.
    thread_local LiteralMemo<NumberPattern, 32, true> known;
    if (const NumberPattern* p = known.find(pattern))
        return *p;
    // The patterns in use are few; the table is emptied should a program ever use very many.
    thread_local QHash<QString, NumberPattern> read;
    auto it = read.constFind(pattern);
    if (it == read.constEnd()) {
        if (read.size() >= 256)
            read.clear();
        it = read.insert(pattern, readPattern(pattern));
    }
    known.remember(pattern, *it);
    return *it;
}

// The characters put together, into the text: in its own room when it has one (not shared, large
// enough), as a report's item text has from one row to the next.
template <qsizetype N>
void assignChars(QString& text, const QVarLengthArray<char16_t, N>& chars)
{
    text.resize(chars.size());
    std::copy(chars.begin(), chars.end(), reinterpret_cast<char16_t*>(text.data()));
}

void formatNumericInto(const Decimal& value, const NumberPattern& p, QString& into)
{
    const int places = p.fixed + p.optional;
    const Decimal r = value.rounded(places);
    QVarLengthArray<char16_t, 64> chars;
    const QStringView text = r.abs().toChars(places, chars);
    const qsizetype dot = text.indexOf(u'.');
    QStringView intDigits = dot < 0 ? QStringView(text) : QStringView(text).left(dot);
    QStringView frac = dot < 0 ? QStringView() : QStringView(text).mid(dot + 1);
    while (frac.size() > p.fixed && frac.endsWith(u'0'))
        frac.chop(1);
    // Leading zeros of the integer part are shown only as far as the pattern asks for them.
    while (intDigits.size() > 1 && intDigits.front() == u'0')
        intDigits = intDigits.mid(1);
    if (intDigits == u"0" && p.minInt == 0)
        intDigits = QStringView();
    const qsizetype zeros = std::max<qsizetype>(0, p.minInt - intDigits.size());
    const qsizetype digits = zeros + intDigits.size();
    const bool negative = !r.isZero() && r.isNegative();
    // Put together in place, the text made once.
    QVarLengthArray<char16_t, 64> out;
    out.reserve(1 + digits + digits / 3 + 1 + frac.size());
    if (negative)
        out.append(u'-');
    for (qsizetype i = 0; i < digits; ++i) {
        out.append(i < zeros ? u'0' : intDigits[i - zeros].unicode());
        const qsizetype left = digits - i - 1;
        if (p.grouping && left > 0 && left % 3 == 0)
            out.append(u',');
    }
    if (!frac.isEmpty()) {
        out.append(u'.');
        for (QChar c : frac)
            out.append(c.unicode());
    } else if (p.point && p.fixed > 0) {
        out.append(u'.');
    }
    assignChars(into, out);
}

// The digits (without leading zeros; none for zero) filled into a mask. The digits may be part of
// the text written: they are read before it is.
void fillMaskInto(QStringView digits, bool negative, const QString& pattern, const NumberPattern& p, QString& into)
{
    // Digits are filled into the placeholders from the right; extra digits go to the first one.
    // The text is built backwards and turned round at the end.
    QVarLengthArray<char16_t, 64> out;
    out.reserve(pattern.size() + digits.size() + 1);
    qsizetype di = digits.size() - 1;
    int slotIndex = p.placeholders;
    for (qsizetype i = pattern.size() - 1; i >= 0; --i) {
        const QChar c = pattern[i];
        if (!isPlaceholder(c)) {
            out.append(c.unicode());
            continue;
        }
        --slotIndex;
        if (slotIndex == 0 && di >= 0) {
            for (; di >= 0; --di)
                out.append(digits[di].unicode());
        } else if (di >= 0) {
            out.append(digits[di--].unicode());
        } else if (c == u'0') {
            out.append(u'0');
        }
    }
    if (negative)
        out.append(u'-');
    std::reverse(out.begin(), out.end());
    assignChars(into, out);
}

void formatMaskInto(const Decimal& value, const QString& pattern, const NumberPattern& p, QString& into)
{
    const Decimal r = value.rounded(0);
    QVarLengthArray<char16_t, 64> chars;
    QStringView digits = r.abs().toChars(0, chars);
    if (digits == u"0")
        digits = QStringView();
    fillMaskInto(digits, r.isNegative(), pattern, p, into);
}

} // namespace

void formatNumberInto(const Decimal& value, const QString& pattern, QString& into)
{
    if (pattern.isEmpty()) {
        into = value.toString();
        return;
    }
    const NumberPattern& p = patternOf(pattern);
    if (p.numeric)
        formatNumericInto(value, p, into);
    else
        formatMaskInto(value, pattern, p, into);
}

QString formatNumber(const Decimal& value, const QString& pattern)
{
    QString text;
    formatNumberInto(value, pattern, text);
    return text;
}

QString textOf(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return Decimal::fromDouble(value.toDouble()).toString();
    return value.toString().trimmed();
}

bool textIs(const QVariant& value, QStringView text)
{
    // A list of thousands is searched row after row: the value's type and text are read in place.
    if (value.typeId() != QMetaType::QString)
        return textOf(value) == text;
    // The text of a value is trimmed: a shorter value is never the text, one as long only as it
    // is, a longer one only trimmed.
    const QString& s = *static_cast<const QString*>(value.constData());
    if (s.size() < text.size())
        return false;
    if (s.size() > text.size())
        return QStringView(s).trimmed() == text;
    return std::equal(s.cbegin(), s.cend(), text.cbegin())
        && (text.isEmpty() || (!text.front().isSpace() && !text.back().isSpace()));
}

bool formatTextInPlace(QString& text, const QString& pattern)
{
    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty())
        return false;
    if (!pattern.isEmpty() && t.size() <= 18) {
        // Plain digits (a stored date through its mask, row after row) go into a mask as they
        // are, their leading zeros left out as the number's text leaves them.
        const NumberPattern& p = patternOf(pattern);
        if (!p.numeric) {
            qsizetype first = 0;
            bool digits = true;
            for (qsizetype i = 0; i < t.size() && digits; ++i)
                digits = t[i] >= u'0' && t[i] <= u'9';
            if (digits) {
                while (first < t.size() && t[first] == u'0')
                    ++first;
                fillMaskInto(t.mid(first), false, pattern, p, text);
                return true;
            }
        }
    }
    const std::optional<Decimal> d = t.size() == text.size() ? Decimal::parse(text) : Decimal::parse(t.toString());
    if (d)
        formatNumberInto(*d, pattern, text);
    return true;
}

QString formatText(const QString& text, const QString& pattern)
{
    QString formatted = text;
    if (!formatTextInPlace(formatted, pattern))
        return QString();
    return formatted;
}

void formatValueInto(const QVariant& value, const QString& pattern, QString& into)
{
    // Numbers are formatted as they are, without the round trip through their text.
    switch (value.isNull() ? QMetaType::UnknownType : QMetaType::Type(value.typeId())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        formatNumberInto(Decimal(value.toLongLong()), pattern, into);
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        formatNumberInto(Decimal::fromDouble(value.toDouble()), pattern, into);
        return;
    default:
        into = textOf(value);
        if (!formatTextInPlace(into, pattern))
            into = QString();
        return;
    }
}

QString formatValue(const QVariant& value, const QString& pattern)
{
    QString text;
    formatValueInto(value, pattern, text);
    return text;
}

bool isNumeric(const QString& text)
{
    return Decimal::parse(text).has_value();
}

Decimal Val(const QString& text)
{
    // A plain number (a sign, digits and a point, nothing else) reads as it stands.
    {
        qsizetype i = 0;
        const qsizetype n = text.size();
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        int digits = 0;
        bool point = false;
        for (; i < n; ++i) {
            const char16_t c = text[i].unicode();
            if (c >= u'0' && c <= u'9')
                ++digits;
            else if (c == u'.' && !point)
                point = true;
            else
                break;
        }
        if (i == n && digits > 0)
            return Decimal::fromText(text);
    }
    QString s;
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            s += c;
    if (s.startsWith(u"&H", Qt::CaseInsensitive) || s.startsWith(u"&O", Qt::CaseInsensitive)) {
        int base = s[1].toUpper() == u'H' ? 16 : 8;
        QString digits;
        for (int i = 2; i < s.size(); ++i) {
            bool ok = false;
            QString(s[i]).toInt(&ok, base);
            if (!ok)
                break;
            digits += s[i];
        }
        return Decimal(digits.isEmpty() ? 0LL : digits.toLongLong(nullptr, base));
    }
    int i = 0;
    QString num;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        num += s[i++];
    bool point = false;
    int digits = 0;
    for (; i < s.size(); ++i) {
        QChar c = s[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            num += c;
            ++digits;
        } else if (c == u'.' && !point) {
            point = true;
            num += c;
        } else {
            break;
        }
    }
    if (digits == 0)
        return Decimal();
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        QString exp;
        int j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exp += s[j++];
        while (j < s.size() && s[j].unicode() >= '0' && s[j].unicode() <= '9')
            exp += s[j++];
        if (!exp.isEmpty() && exp != u"+" && exp != u"-")
            num += u'e' + exp;
    }
    return Decimal::fromText(num);
}

QString shortest(const Decimal& d)
{
    return d.normalized().toString();
}

bool inStoredRange(const Decimal& d)
{
    return d.abs() < Decimal(kStoredNumberLimit) + Decimal(1);
}

QString storedRangeMessage(const QString& caption)
{
    return QStringLiteral("「%1」必須是 -%2 至 %2 之間的數字!").arg(caption).arg(kStoredNumberLimit);
}

QVariant storedNumber(const Decimal& d)
{
    const Decimal n = d.normalized();
    if (!inStoredRange(n))
        throw DbError(QStringLiteral("數值 %1 超出 -%2 至 %2 的範圍, 資料未儲存!").arg(n.toString()).arg(kStoredNumberLimit));
    if (n.scale() == 0)
        return QVariant::fromValue<qlonglong>(n.toLongLong());
    return n.toString();
}

QString nonNull(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace platform
