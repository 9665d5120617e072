// Helpers of the price-list tests: opening a list as the menu does, fixture rows, picking in the
// party lookup; keys and typing come from the shared form-testing helpers.
#pragma once
#include "core/SharedState.h"
#include "lookups/LookupDialog.h"
#include "platform/ListGrid.h"
#include "price_lists/PriceListForm.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDialog>
#include <QtTest>

namespace pricetest {

using price_lists::PriceListForm;
using price_lists::PriceListKind;
using testing::click;
using testing::focused;
using testing::insertRow;
using testing::lastMessage;
using testing::press;
using testing::text;
using testing::typeInto;

inline PriceListForm* openList(PriceListKind kind)
{
    if (kind == PriceListKind::Customer)
        return testing::openForm<price_lists::CustomerPriceListForm>();
    return testing::openForm<price_lists::VendorPriceListForm>();
}

// A price item: code, name, price, party code and short name (a Null where the text is null).
inline void insertItem(testing::TempDatabase& db, PriceListKind kind, const QString& code, const QString& name,
                       const QString& price = QStringLiteral("10"), const QString& party = QString(),
                       const QString& partyName = QString())
{
    const price_lists::PriceListWords& w = price_lists::wordsOf(kind);
    db.exec(QStringLiteral("INSERT INTO [%1] (品名代號, 品名, 單價, 單位, [%2], [%3], 說明) VALUES (?, ?, ?, '張', ?, ?, NULL)")
                .arg(w.table(), w.codeColumn(), w.shortColumn()),
            {code, name.isNull() ? QVariant() : QVariant(name), price, party.isNull() ? QVariant() : QVariant(party),
             partyName.isNull() ? QVariant() : QVariant(partyName)});
}

inline void insertParty(testing::TempDatabase& db, PriceListKind kind, const QString& code, const QString& shortName)
{
    const price_lists::PriceListWords& w = price_lists::wordsOf(kind);
    insertRow(db, w.party + QStringLiteral("資料"), {{w.codeColumn(), code}, {w.shortColumn(), shortName}});
}

// The codes stored, in code order.
inline QStringList storedCodes(testing::TempDatabase& db, PriceListKind kind)
{
    const platform::Rows rows = db.select(
        QStringLiteral("SELECT 品名代號 FROM [%1] ORDER BY 品名代號").arg(price_lists::wordsOf(kind).table()));
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r)
        out << rows.text(0, r);
    return out;
}

using testing::pickInLookup;

} // namespace pricetest
