/*
 * Builds the frame's customer and vendor fields and the print panel's party box, pairing each with
 * its fetch function and a lambda that shows the matching lookup modally over the form passed in.
 */
#include "lookups/PartyFields.h"

#include "lookups/Fetch.h"
#include "lookups/PartyLookups.h"

namespace lookups {

core::EntryField customerField(const QString& column, const QString& caption, const QString& nameColumn)
{
    return core::EntryField::party(column, caption, nameColumn, &FetchCustomer,
                                   [](QWidget* form) { showModal<CustomerLookup>(form); });
}

core::EntryField vendorField(const QString& column, const QString& caption, const QString& nameColumn)
{
    return core::EntryField::party(column, caption, nameColumn, &FetchVendor,
                                   [](QWidget* form) { showModal<VendorLookup>(form); });
}

core::PrintRangeBox partyRangeBox(const QString& label, int maxLength, QString* feeds, bool vendor,
                                  const QString& button, const QString& buttonCaption)
{
    // The vendor flag is captured by value, so a box opens the same lookup kind for its whole
    // life.
    auto lookup = [vendor](QWidget* form) {
        vendor ? showModal<VendorLookup>(form) : showModal<CustomerLookup>(form);
    };
    return core::PrintRangeBox::party(label, maxLength, feeds, lookup, button, buttonCaption);
}

} // namespace lookups
