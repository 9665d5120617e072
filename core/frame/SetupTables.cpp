/*
 * Builds EntryField and PrintRangeBox values for the forms' setup tables. Each EntryField
 * shorthand starts from text(), which fills the column, caption and byte limit. It then sets the
 * kind and the flags that kind needs. The PrintRangeBox shorthands start from its constructor and
 * add the parameter the box feeds, the range-end behaviour and any lookup button.
 */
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
    // Seven bytes is enough for a ROC date after a six-digit entry gets its leading zero.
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

EntryField EntryField::phrases(const QString& column, const QString& caption, const QString& category,
                               int maxBytes)
{
    EntryField f = text(column, caption, maxBytes);
    f.kind = Kind::PhraseList;
    // A phrase list is shown in a combo box, so its objectName is "cbo" + column instead of the
    // default "txt" + column.
    f.control = QStringLiteral("cbo") + column;
    f.phraseCategory = category;
    return f;
}

EntryField EntryField::party(const QString& column, const QString& caption, const QString& nameColumn,
                             std::function<void(const QString&)> fetch, std::function<void(QWidget*)> lookup)
{
    // Party codes are limited to 10 bytes and typed in capitals, and the lookup button is named
    // "scmd" + column.
    EntryField f = text(column, caption, 10);
    f.kind = Kind::Party;
    f.upperCase = true;
    f.nameColumn = nameColumn;
    f.button = QStringLiteral("scmd") + column;
    f.fetch = std::move(fetch);
    f.lookup = std::move(lookup);
    return f;
}

EntryField EntryField::remark(const QString& column, const QString& caption, int maxBytes)
{
    EntryField f = text(column, caption, maxBytes);
    f.kind = Kind::Remark;
    f.wide = true;
    return f;
}

EntryField EntryField::fixed(const QString& column, const QString& caption, int maxBytes, int places)
{
    EntryField f = text(column, caption, maxBytes);
    f.kind = Kind::Fixed;
    f.decimals = places;
    return f;
}

PrintRangeBox PrintRangeBox::date(const QString& label, QString* feeds, bool rangeEnd)
{
    // A date box allows seven characters and does not capitalise. A range end becomes DateEnd and
    // sits on the same row as the box before it.
    PrintRangeBox b{label, 7, false};
    b.kind = rangeEnd ? Kind::DateEnd : Kind::Date;
    b.feeds = feeds;
    b.sameRow = rangeEnd;
    return b;
}

PrintRangeBox PrintRangeBox::code(const QString& label, int maxLength, QString* feeds, bool rangeEnd)
{
    PrintRangeBox b{label, maxLength, true};
    b.feeds = feeds;
    b.sameRow = rangeEnd;
    b.padWithZ = rangeEnd;
    // An upper code box starts full of "z". For example, maxLength 4 gives "zzzz", the same text
    // padWithZ makes of an emptied box.
    if (rangeEnd)
        b.initial = [maxLength] { return QString(maxLength, u'z'); };
    return b;
}

PrintRangeBox PrintRangeBox::party(const QString& label, int maxLength, QString* feeds,
                                   std::function<void(QWidget*)> lookup, const QString& button,
                                   const QString& buttonCaption)
{
    PrintRangeBox b{label, maxLength, true};
    b.feeds = feeds;
    b.lookup = std::move(lookup);
    b.button = button;
    b.buttonCaption = buttonCaption;
    // A pick copies LookupResult element 1 into the box, not element 0.
    b.pickElement = 1;
    return b;
}

} // namespace core
