#include "core/Numbering.h"

using namespace platform;

namespace core {

QString documentNumberPrefix(NumberPrefix kind, const QDate& date)
{
    const QString rocYear = QStringLiteral("%1").arg(date.year() - 1911, 3, 10, QLatin1Char('0'));
    const QString month = QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
    switch (kind) {
    case NumberPrefix::RocMonth:
        return rocYear + month;
    case NumberPrefix::GregorianMonth:
        return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + month;
    case NumberPrefix::RocDay:
        return rocYear + month + QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    }
    return QString();
}

QString NextDocumentNumber(Connection& c, const QString& table, const QString& column, NumberPrefix kind,
                           const QDate& date, int serialDigits)
{
    const QString prefix = documentNumberPrefix(kind, date);
    const QString col = u'[' + column + u']';
    // Numbers of exactly the pattern: the prefix, then serialDigits digits and nothing else. With a
    // fixed width the highest serial is also the highest text.
    const QVariant highest = c.scalar(
        QStringLiteral("SELECT MAX(substr(%1, ?)) FROM [%2] WHERE %1 >= ? AND %1 < ? AND substr(%1, 1, ?) = ? "
                       "AND length(%1) = ? AND substr(%1, ?) NOT GLOB '*[^0-9]*'")
            .arg(col, table),
        // The range lets the key's index find the prefix's numbers (digits and letters sort below "~").
        {prefix.size() + 1, prefix, prefix + u'~', prefix.size(), prefix, prefix.size() + serialDigits,
         prefix.size() + 1});
    const qlonglong last = highest.isNull() ? 0 : highest.toString().toLongLong();
    const QString largest(serialDigits, u'9');
    if (last >= largest.toLongLong())
        throw DbError(QStringLiteral("%1 的流水號已用到 %2, 無法再取得新的單號!").arg(prefix, largest));
    return prefix + QStringLiteral("%1").arg(last + 1, serialDigits, 10, QLatin1Char('0'));
}

} // namespace core
