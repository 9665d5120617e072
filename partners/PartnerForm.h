// The customer and vendor master forms: one form on the data-entry frame, in two configurations
// that differ only by the words of PartnerWords (table, columns, captions, messages, the tables
// that copy a partner's code, the roster layouts).
#pragma once
#include "core/frame/DataEntryForm.h"

#include <QString>
#include <QStringList>

class QLineEdit;

namespace partners {

enum class PartnerKind { Customer, Vendor };

// The words in which the customer and the vendor form differ.
struct PartnerWords {
    PartnerKind kind;
    QString party;          // 客戶 / 廠商
    QString formName;       // frm客戶管理系統
    QString caption;        // 客戶管理系統
    QString termsColumn;    // 收款方式 / 付款方式
    QString importForm;     // frm客戶資料匯入Excel
    QStringList codeOnlyTables;    // renamed only when the code was unlocked
    QStringList codeAndNameTables; // code and short name refreshed on every edit save
    QStringList guardTables;       // probed in this order before a delete
    QString fullLayout;     // rpt客戶名冊資料表
    QString shortLayout;    // rpt客戶名冊資料表_簡表

    QString table() const { return party + QStringLiteral("資料"); }            // 客戶資料
    QString codeColumn() const { return party + QStringLiteral("代號"); }       // 客戶代號
    QString shortColumn() const { return party + QStringLiteral("簡稱"); }      // 客戶簡稱
    QString fullColumn() const { return party + QStringLiteral("全銜"); }       // 客戶全銜
    QString rosterTitle() const { return party + QStringLiteral("名冊資料表"); } // 客戶名冊資料表
};

const PartnerWords& wordsOf(PartnerKind kind);

// The roster statement from the print parameters PrintRangeFrom / PrintRangeTo (code range) and
// PrintRange2From / PrintRange2To (texts the short name and the mailing address contain). A Null
// short name or address counts as the empty text, so such a record is printed too.
QString rosterSql(PartnerKind kind, QVariantList& params);

class PartnerForm : public core::DataEntryForm {
    Q_OBJECT
public:
    PartnerKind kind() const { return m_words.kind; }
    const PartnerWords& words() const { return m_words; }

    // The quick find: exact short name and / or first phone; without a hit the search panel
    // opens with a containment search on the same text.
    void quickFind(const QString& shortName, const QString& phone);

protected:
    explicit PartnerForm(PartnerKind kind);

    void buildDataPanel(QWidget* panel, QVBoxLayout* layout) override;
    bool enterPressed(QWidget* field) override;
    void runReport(int report, bool preview) override;
    QString rosterQuery(QVariantList& params) const override;
    void secondToolbarClicked(const QString& key) override;

private:
    void quickFindClicked();

    const PartnerWords& m_words;
    QLineEdit* m_quickName = nullptr;
    QLineEdit* m_quickPhone = nullptr;
};

// frm客戶管理系統
class CustomerForm : public PartnerForm {
    Q_OBJECT
public:
    CustomerForm() : PartnerForm(PartnerKind::Customer) {}
};

// frm廠商管理系統
class VendorForm : public PartnerForm {
    Q_OBJECT
public:
    VendorForm() : PartnerForm(PartnerKind::Vendor) {}
};

// Opens the customer (vendor) form without waiting at a code, as the document forms do: the code
// goes into OpenAtCode, which the form's first activation shows and empties. A form open already
// only comes to the front, and OpenAtCode is left empty.
void openCustomerAt(const QString& code);
void openVendorAt(const QString& code);

} // namespace partners
