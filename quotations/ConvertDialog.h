// frm轉訂單: the small modal dialog in which the user confirms the number and date of the order a
// quotation is turned into.
#pragma once
#include "lookups/DialogBase.h"

namespace quotations {

// Each showing proposes the next order number of the current month (read, not reserved: the
// conversion draws the number again inside its transaction when the proposal is kept) and today's
// date. Out: ConvertConfirmed (true only after a valid 確 定), DialogKey (the number, trimmed, upper
// case) and DialogNewDate (the date, trimmed, a six-digit date with its leading zero). 取 消 and
// any other close leave ConvertConfirmed false.
class ConvertDialog : public lookups::PromptDialog {
    Q_OBJECT
public:
    explicit ConvertDialog(QWidget* parent = nullptr);

    // The proposal of the last showing ("" when it could not be read).
    static QString lastProposal();
    // The next order number of the current month; "" after a failure shown under
    // "取得訂單單號流水號錯誤".
    static QString NextOrderNumberForConvert();

protected:
    void load() override;
    void firstActivation() override;
    QWidget* firstFocus() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void confirm() override;
    void cancel() override;

private:
    Field m_number;
    Field m_date;
};

} // namespace quotations
