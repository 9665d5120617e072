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
using testing::press;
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

// A row of a table, with every NOT NULL column the caller does not give filled with a unique text,
// so that fixtures work on tables whose full definition belongs to other parts of the program.
inline void insertRow(testing::TempDatabase& db, const QString& table, const QVariantMap& values)
{
    static int serial = 0;
    const platform::Rows cols = db.select(QStringLiteral("PRAGMA table_info([%1])").arg(table));
    QStringList names;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << u'[' + it.key() + u']';
        params << it.value();
    }
    for (int r = 0; r < cols.recordCount(); ++r) {
        const QString name = cols.text(QStringLiteral("name"), r);
        const bool required = cols.value(QStringLiteral("notnull"), r).toInt() != 0 || cols.value(QStringLiteral("pk"), r).toInt() != 0;
        if (!required || values.contains(name) || !cols.value(QStringLiteral("dflt_value"), r).isNull())
            continue;
        names << u'[' + name + u']';
        params << QStringLiteral("F%1").arg(++serial, 5, 10, QChar(u'0'));
    }
    db.exec(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                .arg(table, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
            params);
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

inline void resetProgram()
{
    platform::FormRegistry::releaseAll();
    ResetSharedState();
}

} // namespace partnertest
