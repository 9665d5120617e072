// The customer and vendor invoice registers: one form on the data-entry frame, in two
// configurations that differ only by the words of RegisterWords (table, party columns, master
// table, captions, lookup windows, the list layout). A row records one invoice by its number:
// date, party, amount, tax, total and a remark; the registers can be searched and printed as a
// list (invoice_registers/RegisterList.h).
#pragma once
#include "core/frame/DataEntryForm.h"
#include "platform/Decimal.h"

#include <QString>

namespace invoice_registers {

enum class RegisterKind { Customer, Vendor };

// The words in which the customer and the vendor register differ.
struct RegisterWords {
    RegisterKind kind;
    QString party;     // 客戶 / 廠商
    int titleLeft;     // where the list layout's boxed title stands (twips)
    int titleWidth;

    QString formName() const { return QStringLiteral("frm") + party + QStringLiteral("發票登錄"); } // frm客戶發票登錄
    QString caption() const { return party + QStringLiteral("發票登錄"); }                         // 客戶發票登錄
    QString table() const { return party + QStringLiteral("發票登錄"); }                           // 客戶發票登錄
    QString codeColumn() const { return party + QStringLiteral("代號"); }                          // 客戶代號
    QString shortColumn() const { return party + QStringLiteral("簡稱"); }                         // 客戶簡稱
    QString masterTable() const { return party + QStringLiteral("資料"); }                         // 客戶資料
    QString nameCaption() const { return party + QStringLiteral("名稱:"); }                        // 客戶名稱:
    QString lookupCaption() const { return party + QStringLiteral("視窗"); }                       // 客戶視窗
    QString listLayout() const { return QStringLiteral("rpt") + party + QStringLiteral("發票明細表"); } // rpt客戶發票明細表
    QString listTitle() const { return party + QStringLiteral("發票明細表"); }                     // 客戶發票明細表
};

const RegisterWords& wordsOf(RegisterKind kind);

// The list statement, from the print parameters: invoice dates PrintDateFrom .. PrintDateTo,
// numbers PrintRangeFrom .. PrintRangeTo (ends included), and the party text PrintRange2From that
// the party's code or short name contains (a row without a party counts as the empty text, so it
// is listed while the party text is empty); oldest first, then by number.
QString registerListSql(RegisterKind kind, QVariantList& params);

class InvoiceRegisterForm : public core::DataEntryForm {
    Q_OBJECT
public:
    RegisterKind kind() const { return m_words.kind; }
    const RegisterWords& words() const { return m_words; }

    // The tax rate (percent) that Enter in the amount applies: the rate of the party chosen or
    // shown, 0 while the entry has no confirmed party.
    platform::Decimal taxRate() const;

protected:
    explicit InvoiceRegisterForm(RegisterKind kind);

    QString nextKey() override;
    bool validateRecord() override;
    void afterFieldsCleared() override;
    void partyChosen(const core::EntryField& f) override;
    void readDetails(platform::Connection& c, const QString& code) override;
    bool enterPressed(QWidget* field) override;
    void criterionChosen(int index) override;
    QString searchSql(QVariantList& params) const override;
    QString rosterQuery(QVariantList& params) const override;
    void runReport(int report, bool preview) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateTotal();

    const RegisterWords& m_words;
    platform::Decimal m_partyRate; // the rate of the party in the fields
};

// frm客戶發票登錄
class CustomerInvoiceForm : public InvoiceRegisterForm {
    Q_OBJECT
public:
    CustomerInvoiceForm() : InvoiceRegisterForm(RegisterKind::Customer) {}
};

// frm廠商發票登錄
class VendorInvoiceForm : public InvoiceRegisterForm {
    Q_OBJECT
public:
    VendorInvoiceForm() : InvoiceRegisterForm(RegisterKind::Vendor) {}
};

} // namespace invoice_registers
