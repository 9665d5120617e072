// frm大宗郵件明細 ("大宗郵件明細", customers) and frm大宗郵件明細_廠商 ("大宗郵件明細(廠商)",
// vendors): one form configured twice. The grid fml明細 (code, short name, telephone, contact,
// 列印 "Y"/"N") is filled from a code range, narrowed for customers to those billed in one month
// (每月請款) and for vendors to those with payables due in a payment-date range
// (應付帳款核對單); rows are added by code with the party lookup, the contact corrected, rows marked
// in or out and deleted. The output buttons save the marked rows as this workstation's list
// (mailing/MailingList.h) and then preview the list, the envelopes or, through
// frm標籤機選擇畫面, the labels.
#pragma once
#include "mailing/MailingList.h"
#include "platform/Forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class SpreadGrid;
}

namespace mailing {

class MailingForm : public platform::Form {
    Q_OBJECT
public:
    platform::SpreadGrid* grid() const { return m_grid; }
    int usedRows() const { return m_usedRows; }
    // SaveMailList: 0 saved, 9 failed (the message was shown).
    int SaveMailList();
    // PrintMail with "郵件明細", "橫式標籤" or "橫式信封".
    void PrintMail(const QString& output);

protected:
    explicit MailingForm(PartyKind kind);
    void activated(bool first) override;
    bool keyDown(QKeyEvent* event, QWidget* target) override;

private:
    int LoadPartyList();
    void resolveCodeBox(int index);
    void fill();
    bool pickParty(const QString& seed);
    bool isDuplicate() const;
    void fillActiveRow();
    void gridKeyPress(int& keyCode);
    void gridKeyDown(int& keyCode);
    void gridEndEdit(QString& text, bool& cancel);
    void gridClicked();
    void selectionChanged();
    void deleteRow();
    int codeCol() const;
    int contactCol() const;
    int printCol() const;

    PartyKind m_kind;
    const PartyWords& m_words;
    platform::Rows m_parties;
    int m_usedRows = 0;
    platform::SpreadGrid* m_grid = nullptr;
    QLineEdit* m_month = nullptr;   // customers: txt請款年月
    QLineEdit* m_dates[2] = {};     // vendors: txt日期_起, txt日期_末
    QLineEdit* m_codes[2] = {};     // txt客戶代號0/1 (txt廠商代號0/1)
    QLabel* m_names[2] = {};        // lbl客戶簡稱0/1 (lbl廠商簡稱0/1)
    QPushButton* m_help = nullptr;  // cmd輔助
    QPushButton* m_deleteRow = nullptr; // cmd刪除
};

class CustomerMailingForm : public MailingForm {
    Q_OBJECT
public:
    CustomerMailingForm() : MailingForm(PartyKind::Customer) {}
};

class VendorMailingForm : public MailingForm {
    Q_OBJECT
public:
    VendorMailingForm() : MailingForm(PartyKind::Vendor) {}
};

} // namespace mailing
