// Helpers of the invoice register tests: opening the customer or vendor register as the menu does,
// fixture partners and register rows; keys and typing come from the shared form-testing helpers.
#pragma once
#include "core/SharedState.h"
#include "invoice_registers/InvoiceRegisterForm.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace registertest {

using invoice_registers::InvoiceRegisterForm;
using invoice_registers::RegisterKind;
using invoice_registers::RegisterWords;
using invoice_registers::wordsOf;
using testing::click;
using testing::focused;
using testing::insertRow;
using testing::lastMessage;
using testing::press;
using testing::resetProgram;
using testing::text;
using testing::type;
using testing::typeInto;

inline InvoiceRegisterForm* openRegister(RegisterKind kind)
{
    if (kind == RegisterKind::Customer)
        return testing::openForm<invoice_registers::CustomerInvoiceForm>();
    return testing::openForm<invoice_registers::VendorInvoiceForm>();
}

// A customer or vendor of the master with its tax rate.
inline void insertParty(testing::TempDatabase& db, RegisterKind kind, const QString& code, const QString& shortName,
                        const QVariant& rate)
{
    const RegisterWords& w = wordsOf(kind);
    insertRow(db, w.masterTable(), {{w.codeColumn(), code}, {w.shortColumn(), shortName}, {QStringLiteral("發票稅率"), rate}});
}

// A register row; an empty code leaves the party columns Null.
inline void insertInvoice(testing::TempDatabase& db, RegisterKind kind, const QString& number, const QString& date,
                          const QString& code, const QString& shortName, qlonglong amount, qlonglong tax,
                          const QString& remark = QString())
{
    const RegisterWords& w = wordsOf(kind);
    QVariantMap values{{QStringLiteral("發票號碼"), number}, {QStringLiteral("發票日期"), date},
                       {QStringLiteral("金額"), amount}, {QStringLiteral("發票稅額"), tax},
                       {QStringLiteral("發票總額"), amount + tax}, {QStringLiteral("說明"), remark}};
    if (!code.isEmpty()) {
        values.insert(w.codeColumn(), code);
        values.insert(w.shortColumn(), shortName);
    }
    insertRow(db, w.table(), values);
}

inline QString partyName(InvoiceRegisterForm* f)
{
    return testing::child<QLabel>(f, QStringLiteral("lbl") + f->words().shortColumn())->text();
}

} // namespace registertest
