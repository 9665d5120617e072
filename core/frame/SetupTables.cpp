#include "core/frame/SetupTables.h"

namespace core {

EntryField EntryField::text(const QString& column, const QString& caption, int maxBytes)
{
    EntryField f;
    f.column = column;
    f.caption = caption;
    f.maxBytes = maxBytes;
    return f;
}

EntryField EntryField::date(const QString& column, const QString& caption)
{
    EntryField f = text(column, caption, 7);
    f.kind = Kind::Date;
    f.digitsOnly = true;
    return f;
}

EntryField EntryField::number(const QString& column, const QString& caption, int maxBytes)
{
    EntryField f = text(column, caption, maxBytes);
    f.kind = Kind::Number;
    f.digitsOnly = true;
    return f;
}

} // namespace core
