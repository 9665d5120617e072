// frm發票列印作業_邊界設定 ("設定"): edits the one row of 發票設定 — the margins of the printed invoice
// form, the pair of layouts ("Win 2000" / "Win XP") and whether the time is left off.
#pragma once
#include "platform/Forms.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace invoicing {

class InvoiceSettingsForm : public platform::Form {
    Q_OBJECT
public:
    InvoiceSettingsForm();

    // 取得資料: the controls from the stored row (defaults 450 / 200 / Win 2000 / time printed).
    void LoadSettings();
    // 儲存資料: replaces the row in one transaction (a failure keeps the previous row and is shown
    // under "儲存資料錯誤"); margins that would put the form off the paper are refused first.
    // Returns whether the dialog may close.
    bool SaveSettings();

protected:
    // Every showing starts afresh.
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* m_top = nullptr;       // txt上
    QLineEdit* m_left = nullptr;      // txt左
    QRadioButton* m_win2000 = nullptr; // opt作業系統0
    QRadioButton* m_winXp = nullptr;   // opt作業系統1
    QCheckBox* m_noTime = nullptr;    // chk不印時間
};

} // namespace invoicing
