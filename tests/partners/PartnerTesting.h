// Helpers of the customer and vendor form tests: opening a form as the menu does, fixture rows;
// keys and typing come from the shared form-testing helpers.
#pragma once
#include "core/SharedState.h"
#include "partners/PartnerForm.h"
#include "platform/Forms.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace partnertest {

using partners::PartnerKind;
// Keys, typing, boxes and clicks as the user meets them.
using testing::click;
using testing::focused;
using testing::insertRow;
using testing::press;
using testing::resetProgram;
using testing::text;
using testing::type;
using testing::typeInto;

// Opens the customer or vendor form as the main window's menu does.
inline partners::PartnerForm* openForm(PartnerKind kind)
{
    if (kind == PartnerKind::Customer)
        return testing::openForm<partners::CustomerForm>();
    return testing::openForm<partners::VendorForm>();
}

inline bool enabled(core::DataEntryForm* form, const QString& key)
{
    return form->button(key)->isEnabled();
}

// Makes a table of a later part of the program with the columns a test needs, when it is missing.
inline void ensureTable(testing::TempDatabase& db, const QString& table, const QStringList& columns)
{
    QStringList defs;
    for (const QString& c : columns)
        defs << u'[' + c + QStringLiteral("] TEXT");
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS [%1] (%2)").arg(table, defs.join(u',')));
}

inline void insertPartner(testing::TempDatabase& db, PartnerKind kind, const QString& code, const QString& shortName,
                          const QVariantMap& more = {})
{
    const partners::PartnerWords& w = partners::wordsOf(kind);
    QVariantMap values = more;
    values.insert(w.codeColumn(), code);
    values.insert(w.shortColumn(), shortName);
    if (!values.contains(w.fullColumn()))
        values.insert(w.fullColumn(), shortName + QStringLiteral("有限公司"));
    insertRow(db, w.table(), values);
}

} // namespace partnertest
