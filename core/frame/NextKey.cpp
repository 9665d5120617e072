// The code proposed for a new record.
#include "core/frame/DataEntryForm.h"
#include "core/frame/FrameInternals.h"

using namespace platform;

namespace core {
using namespace core::frame;

QString DataEntryForm::incrementCode(const QString& highest)
{
    int first = -1;
    for (int i = 0; i < highest.size(); ++i) {
        if (highest[i] >= u'0' && highest[i] <= u'9') {
            first = i;
            break;
        }
    }
    if (first < 0)
        return highest;
    const QString prefix = highest.left(first);
    const int width = highest.size() - first;
    // The leading digits of the tail, increased by one as a decimal text (any length).
    QString digits;
    for (int i = first; i < highest.size() && highest[i] >= u'0' && highest[i] <= u'9'; ++i)
        digits += highest[i];
    int carry = 1;
    for (int i = digits.size() - 1; i >= 0 && carry; --i) {
        int d = digits[i].digitValue() + carry;
        carry = d / 10;
        digits[i] = QChar(u'0' + d % 10);
    }
    if (carry)
        digits.prepend(u'1');
    while (digits.size() > 1 && digits[0] == u'0')
        digits.remove(0, 1);
    if (digits.size() < width)
        digits = QString(width - digits.size(), u'0') + digits;
    return prefix + digits;
}

QString DataEntryForm::nextKey()
{
    QString result;
    readReporting(m_setup.nextKeyErrorTitle, [&](Connection& c) {
        const Rows rows = c.select(QStringLiteral("SELECT ") + ident(m_setup.keyColumn) + QStringLiteral(" FROM ")
                                   + ident(m_setup.table) + QStringLiteral(" ORDER BY ") + ident(m_setup.keyColumn)
                                   + QStringLiteral(" DESC LIMIT 1"));
        result = rows.isEmpty() ? m_setup.keyWhenEmpty : incrementCode(rows.value(0, 0).toString());
    });
    return result;
}

} // namespace core
