#include "platform/Decimal.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace platform {

namespace {
// Repeated multiplication; for n of 0 or less the loop does not run and the result is 1.
__int128 pow10(int n)
{
    __int128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// Divides rounding half away from zero.
__int128 divRound(__int128 num, __int128 den)
{
    if (den == 0)
        throw std::domain_error("division by zero");
    // The sign is taken before the magnitudes, so halves round the same way on both sides: 7/2
    // gives q 3, r 1, 2 >= 2, so 4; -7/2 gives -4.
    bool neg = (num < 0) != (den < 0);
    __int128 a = num < 0 ? -num : num;
    __int128 b = den < 0 ? -den : den;
    __int128 q = a / b;
    __int128 r = a % b;
    if (r * 2 >= b)
        ++q;
    return neg ? -q : q;
}
} // namespace

std::optional<Decimal> Decimal::parse(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool neg = false;
    if (text[i] == u'+' || text[i] == u'-') {
        neg = text[i] == u'-';
        ++i;
    }
    __int128 mant = 0;
    int scale = 0;
    int digits = 0;
    bool point = false;
    int exponent = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only ASCII digits are accepted, because the digit's value is taken as its code minus
        // '0'.
        if (c.isDigit() && c.unicode() < 128) {
            if (point) {
                // Decimals past the 30th are dropped without rounding; the rounding to kMaxScale
                // further down sees only the first 30.
                if (scale >= 30)
                    continue; // beyond any precision this program uses
                ++scale;
            }
            mant = mant * 10 + (c.unicode() - '0');
            ++digits;
            // Leading zeros count toward this limit too.
            if (digits > 34)
                return std::nullopt;
        } else if (c == u',' && !point) {
            continue;
        } else if (c == u'.' && !point) {
            point = true;
        } else if ((c == u'e' || c == u'E') && digits > 0) {
            bool ok = false;
            exponent = text.mid(i + 1).toInt(&ok);
            if (!ok || exponent > 20 || exponent < -20)
                return std::nullopt;
            i = text.size();
            break;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    // "1.5e3" gives mantissa 15 and scale 1, so scale becomes -2 and the mantissa is widened to
    // 1500 at scale 0.
    scale -= exponent;
    if (scale < 0) {
        mant *= pow10(-scale);
        scale = 0;
    }
    Decimal d(neg ? -mant : mant, scale);
    // "0.1234567890123456" has scale 16, so the mantissa is divided by 10^4 with rounding, leaving
    // scale 12.
    if (scale > kMaxScale)
        d = Decimal(divRound(d.m_mantissa, pow10(scale - kMaxScale)), kMaxScale);
    return d.normalized();
}

Decimal Decimal::fromDouble(double value)
{
    // 15 significant digits: the precision a double holds for every value it was given as text.
    // A value whose shortest text has 15 significant digits or fewer (a price, an amount) is that
    // text: no other decimal of 15 digits lies within half a unit of the double's last place, so
    // the value rounded to 15 digits is the same number. It is read here without making a QString.
    char buffer[64];
    const auto [end, failed] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (failed == std::errc()) {
        const char* p = buffer;
        const bool neg = p < end && *p == '-';
        if (neg)
            ++p;
        __int128 mant = 0;
        int scale = 0;
        int significant = 0;
        bool point = false;
        // An empty result of to_chars counts as not plain and goes to the fallback.
        bool plain = p < end;
        for (; plain && p < end; ++p) {
            if (*p >= '0' && *p <= '9') {
                if (point)
                    ++scale;
                if (significant > 0 || *p != '0')
                    ++significant;
                mant = mant * 10 + (*p - '0');
            } else if (*p == '.' && !point) {
                point = true;
            } else {
                plain = false; // an exponent, infinity or not a number
            }
        }
        // 0.1 is written "0.1", giving mantissa 1 and scale 1. 1e-20 is written with an exponent,
        // so it goes to the fallback and parse rounds it to 0.
        if (plain && significant <= 15 && scale <= kMaxScale)
            return Decimal(neg ? -mant : mant, scale).normalized();
    }
    auto d = parse(QString::number(value, 'g', 15));
    // Infinity and not-a-number give text that parse refuses, so they read as 0.
    return d ? *d : Decimal();
}

Decimal Decimal::fromText(const QString& text)
{
    auto d = parse(text);
    return d ? *d : Decimal();
}

Decimal Decimal::withScale(int scale) const
{
    // Only widens; a smaller scale returns the value unchanged.
    if (scale <= m_scale)
        return *this;
    return Decimal(m_mantissa * pow10(scale - m_scale), scale);
}

Decimal Decimal::rounded(int places) const
{
    if (places < 0)
        places = 0;
    // A value already within the places keeps its own scale; it is not padded.
    if (places >= m_scale)
        return *this;
    return Decimal(divRound(m_mantissa, pow10(m_scale - places)), places);
}

Decimal Decimal::truncated(int places) const
{
    if (places < 0)
        places = 0;
    if (places >= m_scale)
        return *this;
    // C++ integer division truncates toward zero, so -1.25 truncated to 1 place is -1.2.
    return Decimal(m_mantissa / pow10(m_scale - places), places);
}

Decimal Decimal::abs() const
{
    return Decimal(m_mantissa < 0 ? -m_mantissa : m_mantissa, m_scale);
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    // Zero ends at scale 0.
    while (d.m_scale > 0 && d.m_mantissa % 10 == 0) {
        d.m_mantissa /= 10;
        --d.m_scale;
    }
    return d;
}

QString Decimal::toString(int places) const
{
    QVarLengthArray<char16_t, 64> buffer;
    return toChars(places, buffer).toString();
}

QStringView Decimal::toChars(int places, QVarLengthArray<char16_t, 64>& buffer) const
{
    // With places, the value is rounded and then padded: 1.5 with 2 places becomes mantissa 150,
    // scale 2, "1.50".
    const Decimal d = places >= 0 ? rounded(places).withScale(places) : normalized();
    unsigned __int128 m = d.m_mantissa < 0 ? -static_cast<unsigned __int128>(d.m_mantissa)
                                           : static_cast<unsigned __int128>(d.m_mantissa);
    // The digits are written from the right into a buffer large enough for any mantissa (39
    // digits), the zeros its scale asks for, its point and the sign; 64-bit steps once it fits.
    buffer.resize(42 + std::max(0, d.m_scale));
    char16_t* const end = buffer.data() + buffer.size();
    char16_t* p = end;
    int written = 0;
    auto put = [&](char16_t c) {
        *--p = c;
        // The point goes in once as many digits as the scale have been written; at scale 0 it
        // never does.
        if (++written == d.m_scale)
            *--p = u'.';
    };
    while (m > std::numeric_limits<unsigned long long>::max()) {
        put(char16_t(u'0' + int(m % 10)));
        m /= 10;
    }
    unsigned long long small = static_cast<unsigned long long>(m);
    do {
        put(char16_t(u'0' + int(small % 10)));
        small /= 10;
    } while (small > 0);
    // Leading zeros fill up to the scale plus one: 0.05 writes 5, then 0 and the point, then 0,
    // giving "0.05".
    while (written <= d.m_scale)
        put(u'0');
    if (d.m_mantissa < 0)
        *--p = u'-';
    return QStringView(p, end - p);
}

double Decimal::toDouble() const
{
    // Converted through the text, so the double is the one nearest the decimal.
    return toString().toDouble();
}

long long Decimal::toLongLong() const
{
    return static_cast<long long>(rounded(0).m_mantissa);
}

Decimal Decimal::operator-() const
{
    return Decimal(-m_mantissa, m_scale);
}

Decimal Decimal::operator+(const Decimal& o) const
{
    // 0.1 + 0.25 becomes 10 + 25 at scale 2, which is 0.35; the result is not normalized.
    int s = std::max(m_scale, o.m_scale);
    return Decimal(withScale(s).m_mantissa + o.withScale(s).m_mantissa, s);
}

Decimal Decimal::operator-(const Decimal& o) const
{
    return *this + (-o);
}

Decimal Decimal::operator*(const Decimal& o) const
{
    Decimal r(m_mantissa * o.m_mantissa, m_scale + o.m_scale);
    if (r.m_scale > kMaxScale)
        r = r.rounded(kMaxScale);
    return r;
}

Decimal Decimal::dividedBy(const Decimal& o, int places) const
{
    // (a / 10^sa) / (b / 10^sb) = a * 10^(sb + places - sa) / b  at scale places
    int shift = o.m_scale + places - m_scale;
    __int128 num = m_mantissa;
    __int128 den = o.m_mantissa;
    if (shift >= 0)
        num *= pow10(shift);
    else
        den *= pow10(-shift);
    return Decimal(divRound(num, den), places).normalized();
}

int Decimal::compare(const Decimal& o) const
{
    // Aligning the scales first makes 1.50 equal 1.5.
    int s = std::max(m_scale, o.m_scale);
    __int128 a = withScale(s).m_mantissa;
    __int128 b = o.withScale(s).m_mantissa;
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace platform
