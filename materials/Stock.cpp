/*
 * Reads line quantities exactly as Decimals and moves a material's stored stock text by a signed
 * quantity, on the caller's connection and transaction.
 */
#include "materials/Stock.h"

#include "platform/Formats.h"

#include <optional>

using namespace platform;

namespace materials {

Decimal QuantityOf(const QVariant& quantity)
{
    // Null and invalid values count as zero.
    if (quantity.isNull() || !quantity.isValid())
        return Decimal();
    switch (quantity.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Decimal(quantity.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimal::fromDouble(quantity.toDouble());
    default:
        return Val(quantity.toString());
    }
}

bool MoveStock(Connection& c, const QString& code, const Decimal& quantity, int sign)
{
    // A lone movement still reads and writes the row inside one transaction.
    std::optional<Transaction> own;
    if (!c.inTransaction())
        own.emplace(c);
    const Rows rows = c.select(QStringLiteral("SELECT [物料代號], [庫存] FROM [物料資料] WHERE [物料代號] = ?"),
                               {code.trimmed()});
    // When no row matches, nothing is written and any transaction opened here is left uncommitted.
    if (rows.isEmpty())
        return false;
    const Decimal moved = sign < 0 ? -quantity : quantity;
    // For example, a stored "12.5" with quantity 3 and sign -1 gives 12.5 - 3 = 9.5, which is
    // written as "9.5".
    const Decimal stock = (QuantityOf(rows.value(1, 0)) + moved).rounded(2).normalized();
    // The row is addressed by the code as stored, not by the trimmed text passed in.
    c.execute(QStringLiteral("UPDATE [物料資料] SET [庫存] = ? WHERE [物料代號] = ?"),
              {stock.toString(), rows.value(0, 0)});
    if (own)
        own->commit();
    return true;
}

bool MoveStock(Connection& c, const QString& code, const QVariant& quantity, int sign)
{
    return MoveStock(c, code, QuantityOf(quantity), sign);
}

} // namespace materials
