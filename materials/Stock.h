// The running stock of the materials: the one procedure by which stock-in and stock-out documents
// and paid purchase orders move 物料資料.庫存.
#pragma once
#include "platform/Database.h"
#include "platform/Decimal.h"

#include <QString>
#include <QVariant>

namespace materials {

// Moves the stock of the material whose code is `code` (trimmed; letter case does not matter) by
// `sign` (+1 or -1) times the quantity: 庫存 becomes Val(庫存) + sign x quantity, rounded to two
// decimals (halves away from zero) and written as its shortest text ("0", "12.5", "-3"). There is
// no lower bound. A code that no material has moves nothing and returns false.
//
// It runs on the caller's connection and transaction, so that the movement stands or falls with
// the document that causes it; a connection without a transaction gets one of its own for this
// single movement. A database failure is thrown as platform::DbError.
bool MoveStock(platform::Connection& c, const QString& code, const platform::Decimal& quantity, int sign);

// The same with the quantity as a line holds it: a text (a grid cell, a stored 數量, its leading
// number counting, none as 0) or a number read from a numeric column.
bool MoveStock(platform::Connection& c, const QString& code, const QVariant& quantity, int sign);

// A quantity as a line holds it, read exactly: an integer as it is, a REAL by the shortest text of
// its double, any other value by its leading number (Val), Null as 0.
platform::Decimal QuantityOf(const QVariant& quantity);

} // namespace materials
