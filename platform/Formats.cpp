#include "platform/Formats.h"

#include "platform/Database.h"
#include "platform/StoredRange.h"

namespace platform {

namespace {

QString groupThousands(const QString& digits)
{
    QString out;
    int n = digits.size();
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        int left = n - i - 1;
        if (left > 0 && left % 3 == 0)
            out += u',';
    }
    return out;
}

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

// A pattern is numeric (integer part, optional '.', decimals) when it holds nothing but placeholders,
// commas and at most one point. Anything else is a digit mask with literals.
bool isNumericPattern(const QString& p)
{
    int points = 0;
    for (QChar c : p) {
        if (c == u'.')
            ++points;
        else if (!isPlaceholder(c) && c != u',')
            return false;
    }
    return points <= 1;
}

QString formatNumeric(const Decimal& value, const QString& pattern)
{
    int point = pattern.indexOf(u'.');
    QString intPart = point < 0 ? pattern : pattern.left(point);
    QString fracPart = point < 0 ? QString() : pattern.mid(point + 1);
    int fixed = fracPart.count(u'0');
    int optional = fracPart.count(u'#');
    bool grouping = intPart.contains(u',');
    int minInt = intPart.count(u'0');

    Decimal r = value.rounded(fixed + optional);
    QString text = r.abs().toString(fixed + optional);
    QString intDigits = text;
    QString frac;
    if (int p = text.indexOf(u'.'); p >= 0) {
        intDigits = text.left(p);
        frac = text.mid(p + 1);
    }
    while (frac.size() > fixed && frac.endsWith(u'0'))
        frac.chop(1);
    // Leading zeros of the integer part are shown only as far as the pattern asks for them.
    while (intDigits.size() > 1 && intDigits.startsWith(u'0'))
        intDigits.remove(0, 1);
    if (intDigits == u"0" && minInt == 0)
        intDigits.clear();
    while (intDigits.size() < minInt)
        intDigits.prepend(u'0');
    QString out = grouping ? groupThousands(intDigits) : intDigits;
    if (!frac.isEmpty())
        out += u'.' + frac;
    else if (point >= 0 && fixed > 0)
        out += u'.';
    bool negative = !r.isZero() && r.isNegative();
    return negative ? u'-' + out : out;
}

QString formatMask(const Decimal& value, const QString& pattern)
{
    Decimal r = value.rounded(0);
    QString digits = r.abs().toString(0);
    if (digits == u"0")
        digits.clear();
    int placeholderCount = 0;
    for (QChar c : pattern)
        if (isPlaceholder(c))
            ++placeholderCount;
    // Digits are filled into the placeholders from the right; extra digits go to the first one.
    QString out;
    int di = digits.size() - 1;
    int slotIndex = placeholderCount;
    for (int i = pattern.size() - 1; i >= 0; --i) {
        QChar c = pattern[i];
        if (!isPlaceholder(c)) {
            out.prepend(c);
            continue;
        }
        --slotIndex;
        if (slotIndex == 0 && di >= 0) {
            out.prepend(digits.left(di + 1));
            di = -1;
        } else if (di >= 0) {
            out.prepend(digits[di--]);
        } else if (c == u'0') {
            out.prepend(u'0');
        }
    }
    return r.isNegative() ? u'-' + out : out;
}

} // namespace

QString formatNumber(const Decimal& value, const QString& pattern)
{
    if (pattern.isEmpty())
        return value.toString();
    if (isNumericPattern(pattern))
        return formatNumeric(value, pattern);
    return formatMask(value, pattern);
}

QString textOf(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return Decimal::fromDouble(value.toDouble()).toString();
    return value.toString().trimmed();
}

QString formatText(const QString& text, const QString& pattern)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    auto d = Decimal::parse(t);
    if (!d)
        return text;
    return formatNumber(*d, pattern);
}

QString formatValue(const QVariant& value, const QString& pattern)
{
    return formatText(textOf(value), pattern);
}

bool isNumeric(const QString& text)
{
    return Decimal::parse(text).has_value();
}

Decimal Val(const QString& text)
{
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
