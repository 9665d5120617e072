// The tables of one row and no key (the delivery-note remark, the default quotation remark): the
// row is replaced whole, in one transaction, so the table never holds two rows or none.
#pragma once
#include <QString>

// Replaces the table's one row by a row whose column holds the text (trimmed; never Null).
// Returns the failure's description, or a null text when the row was written.
QString ReplaceSingleRowText(const QString& table, const QString& column, const QString& text);
