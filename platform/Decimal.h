// Exact decimal numbers for money and quantities.
// A value is an integer mantissa scaled by a power of ten; rounding is always half away from zero.
#pragma once
#include <QString>
#include <QVarLengthArray>
#include <optional>

namespace platform {

class Decimal {
public:
    static constexpr int kMaxScale = 12;

    Decimal() = default;
    Decimal(long long whole) : m_mantissa(whole), m_scale(0) {}  // NOLINT: implicit by design
    Decimal(int whole) : m_mantissa(whole), m_scale(0) {}        // NOLINT

    // Parses "-1,234.50", " 12 ", "+.5", "1e3". Thousands separators are accepted anywhere in the
    // integer part. Returns nothing for text that is not one whole number.
    static std::optional<Decimal> parse(const QString& text);
    // The number as the shortest exact text of a double (for values that come from the database as REAL).
    static Decimal fromDouble(double value);
    // parse(), or 0 when the text is empty or not a number.
    static Decimal fromText(const QString& text);

    Decimal rounded(int places) const;   // half away from zero
    Decimal truncated(int places) const; // toward zero
    int scale() const { return m_scale; }
    bool isZero() const { return m_mantissa == 0; }
    bool isNegative() const { return m_mantissa < 0; }
    int sign() const { return m_mantissa < 0 ? -1 : (m_mantissa > 0 ? 1 : 0); }
    Decimal abs() const;
    Decimal normalized() const; // trailing fractional zeros removed

    // The plain text: "-1234.5"; with places >= 0 exactly that many decimals (rounded half away from zero).
    QString toString(int places = -1) const;
    // The same text written into the buffer (a number formatted row after row); the view of it.
    QStringView toChars(int places, QVarLengthArray<char16_t, 64>& buffer) const;
    double toDouble() const;
    long long toLongLong() const; // rounded half away from zero

    Decimal operator-() const;
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    // Division rounded half away from zero to the given number of places.
    Decimal dividedBy(const Decimal& o, int places = kMaxScale) const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }

    int compare(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return compare(o) == 0; }
    bool operator!=(const Decimal& o) const { return compare(o) != 0; }
    bool operator<(const Decimal& o) const { return compare(o) < 0; }
    bool operator<=(const Decimal& o) const { return compare(o) <= 0; }
    bool operator>(const Decimal& o) const { return compare(o) > 0; }
    bool operator>=(const Decimal& o) const { return compare(o) >= 0; }

private:
    Decimal(__int128 mantissa, int scale) : m_mantissa(mantissa), m_scale(scale) {}
    Decimal withScale(int scale) const; // scale >= m_scale, exact
    __int128 m_mantissa = 0;
    int m_scale = 0;
};

} // namespace platform
