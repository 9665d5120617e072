// The company data: the one row of 公司基本資料 and its form frm公司基本資料.
#pragma once
#include "platform/Forms.h"

#include <QString>

class QLineEdit;

// The one-line text that clicking into 系統設定 puts there; printed at the foot of every billing
// statement. The conversion's default company row uses it too.
QString BillingCreditText();

// frm公司基本資料: edits the first row of 公司基本資料 (adds it on the first save).
class CompanyForm : public platform::Form {
    Q_OBJECT
public:
    CompanyForm();

    // Fills the fields from the first row of 公司基本資料.
    void LoadCompany();
    // Writes the fields (trimmed) into the first row, adding it when the table is empty.
    void SaveCompany();

    bool keyDown(QKeyEvent* event, QWidget* target) override;
    int keyPress(int code, QWidget* target) override;

protected:
    void activated(bool first) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field(const QString& column) const;
    QLineEdit* m_companyName = nullptr;   // txt公司名稱
    QLineEdit* m_billingName = nullptr;   // txt請款名稱
    QLineEdit* m_billingFooter = nullptr; // txt系統設定
    QList<QLineEdit*> m_fields;           // in the order of kColumns
};
