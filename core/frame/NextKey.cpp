// The code proposed for a new record.
#include "core/frame/DataEntryForm.h"
#include "core/frame/FrameInternals.h"

#include <QSet>

using namespace platform;

namespace core {
using namespace core::frame;

// Finds the first digit and keeps everything before it as the prefix. It then takes the run of
// digits from that point and adds one with a carry, like a sum written out by hand. The result is
// padded with zeros to the width measured from the first digit to the end. For example, "A0099"
// has prefix "A" and width 4, so "0099" becomes "0100" and the result is "A0100". For "A999",
// "999" becomes "1000", which is wider than 3, so the result is "A1000".
QString DataEntryForm::incrementCode(const QString& highest)
{
    int first = -1;
    for (int i = 0; i < highest.size(); ++i) {
        if (highest[i] >= u'0' && highest[i] <= u'9') {
            first = i;
            break;
        }
    }
    // A code with no digits comes back unchanged, and freeCode takes that to mean there is no
    // further code to try.
    if (first < 0)
        return highest;
    const QString prefix = highest.left(first);
    const int width = highest.size() - first;
    // The leading digits of the tail, increased by one as a decimal text (any length).
    QString digits;
    for (int i = first; i < highest.size() && highest[i] >= u'0' && highest[i] <= u'9'; ++i)
        digits += highest[i];
    int carry = 1;
    // The carry runs from the last digit leftwards and stops as soon as a digit does not overflow,
    // so "0129" only touches "29" and becomes "0130".
    for (int i = digits.size() - 1; i >= 0 && carry; --i) {
        int d = digits[i].digitValue() + carry;
        carry = d / 10;
        digits[i] = QChar(u'0' + d % 10);
    }
    if (carry)
        digits.prepend(u'1');
    // Leading zeros are dropped before padding, so a run such as "0100" is rebuilt to exactly the
    // width and never grows past it.
    while (digits.size() > 1 && digits[0] == u'0')
        digits.remove(0, 1);
    if (digits.size() < width)
        digits = QString(width - digits.size(), u'0') + digits;
    return prefix + digits;
}

// Reads every value of the column once and keeps them in upper case, so that "a0001" blocks
// "A0001". The candidate is then stepped up until it is free. An empty candidate is returned as it
// is. An empty result means every step was taken and no higher code could be formed.
QString DataEntryForm::freeCode(Connection& c, const QString& table, const QString& column, const QString& candidate)
{
    if (candidate.isEmpty())
        return candidate;
    QSet<QString> taken;
    const Rows rows = c.select(QStringLiteral("SELECT ") + ident(column) + QStringLiteral(" FROM ") + ident(table));
    for (int r = 0; r < rows.recordCount(); ++r)
        taken.insert(rows.text(0, r).toUpper());
    QString code = candidate;
    while (taken.contains(code.toUpper())) {
        const QString next = incrementCode(code);
        // incrementCode returns its input unchanged only when the code has no digits, so stopping
        // here is what keeps the loop from running forever.
        if (next == code)
            return QString();
        code = next;
    }
    return code;
}

namespace {

// How a code ranks for the proposal: the part before its first digit, then the number that
// follows (by value), then the code itself. Empty for a code without digits.
struct CodeRank {
    // Upper-cased, so prefixes rank without regard to letter case.
    QString prefix;
    QString number; // without leading zeros
    QString code;

    static CodeRank of(const QString& code)
    {
        CodeRank r;
        int i = 0;
        while (i < code.size() && !(code[i] >= u'0' && code[i] <= u'9'))
            ++i;
        if (i == code.size())
            return r;
        // Reaching here means a digit was found, so every ranked code has a non-empty number.
        r.prefix = code.left(i).toUpper();
        int end = i;
        while (end < code.size() && code[end] >= u'0' && code[end] <= u'9')
            ++end;
        // Skips leading zeros but always keeps the last digit of the run, so "A000" ranks with the
        // number "0".
        while (i < end - 1 && code[i] == u'0')
            ++i;
        r.number = code.mid(i, end - i);
        r.code = code;
        return r;
    }
    // Numbers without leading zeros compare by length first and then as text, which orders them by
    // value: "A9" ranks below "A10". Codes with equal prefix and number, such as "A7" and "A007",
    // fall back to the whole code.
    bool operator<(const CodeRank& o) const
    {
        if (int c = prefix.compare(o.prefix); c != 0)
            return c < 0;
        if (number.size() != o.number.size())
            return number.size() < o.number.size();
        if (int c = number.compare(o.number); c != 0)
            return c < 0;
        return code.compare(o.code, Qt::CaseInsensitive) < 0;
    }
};

} // namespace

// Every key is ranked, and codes without digits are ignored. The highest ranked code is increased
// by one; when there is none, the setup's key for an empty table is used instead. freeCode then
// steps the candidate past any code that is already taken. Example: for the keys "A0009", "A010"
// and "B2", the prefix "B" ranks highest, so "B3" is proposed.
QString DataEntryForm::proposeKey(Connection& c)
{
    const Rows rows = c.select(QStringLiteral("SELECT ") + ident(m_setup.keyColumn) + QStringLiteral(" FROM ")
                               + ident(m_setup.table));
    CodeRank highest;
    for (int r = 0; r < rows.recordCount(); ++r) {
        const CodeRank rank = CodeRank::of(rows.text(0, r));
        if (!rank.code.isEmpty() && (highest.code.isEmpty() || highest < rank))
            highest = rank;
    }
    const QString candidate = highest.code.isEmpty() ? m_setup.keyWhenEmpty : incrementCode(highest.code);
    return freeCode(c, m_setup.table, m_setup.keyColumn, candidate);
}

// Returns an empty text when the read fails, after readReporting has shown the error.
QString DataEntryForm::nextKey()
{
    QString result;
    readReporting(m_setup.nextKeyErrorTitle, [&](Connection& c) { result = proposeKey(c); });
    return result;
}

void DataEntryForm::showProposedKey(const QString& key)
{
    setFieldText(m_setup.keyColumn, key);
    // Kept so that keyToInsert can tell whether the key box still holds the proposal the user was
    // shown.
    m_proposedKey = key;
}

} // namespace core
