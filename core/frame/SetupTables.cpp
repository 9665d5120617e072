#include "core/frame/SetupTables.h"

#include "lookups/PartyLookups.h"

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

EntryField EntryField::phrases(const QString& column, const QString& caption, const QString& category,
                               int maxBytes)
{
    EntryField f = text(column, caption, maxBytes);
    f.kind = Kind::PhraseList;
    f.control = QStringLiteral("cbo") + column;
    f.phraseCategory = category;
    return f;
}

namespace {

EntryField party(const QString& column, const QString& caption, const QString& nameColumn,
                 std::function<void(QWidget*)> lookup)
{
    EntryField f = EntryField::text(column, caption, 10);
    f.kind = EntryField::Kind::Party;
    f.upperCase = true;
    f.nameColumn = nameColumn;
    f.button = QStringLiteral("scmd") + column;
    f.lookup = std::move(lookup);
    return f;
}

} // namespace

// The fetch by code or short name is left to the form until the shared fetch procedures exist.
EntryField EntryField::customer(const QString& column, const QString& caption, const QString& nameColumn)
{
    return party(column, caption, nameColumn, [](QWidget* form) { lookups::showModal<lookups::CustomerLookup>(form); });
}

EntryField EntryField::vendor(const QString& column, const QString& caption, const QString& nameColumn)
{
    return party(column, caption, nameColumn, [](QWidget* form) { lookups::showModal<lookups::VendorLookup>(form); });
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
    if (rangeEnd)
        b.initial = [maxLength] { return QString(maxLength, u'z'); };
    return b;
}

PrintRangeBox PrintRangeBox::party(const QString& label, int maxLength, QString* feeds, bool vendor,
                                   const QString& button, const QString& buttonCaption)
{
    PrintRangeBox b{label, maxLength, true};
    b.feeds = feeds;
    b.lookup = [vendor](QWidget* form) {
        vendor ? lookups::showModal<lookups::VendorLookup>(form) : lookups::showModal<lookups::CustomerLookup>(form);
    };
    b.button = button;
    b.buttonCaption = buttonCaption;
    b.pickElement = 1;
    return b;
}

} // namespace core
