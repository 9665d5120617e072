// frm標籤機選擇畫面 ("選擇"): picks the label-printer setup (1 "Windows 2000", 2 "Windows XP") and
// previews the labels of the saved mailing list of LabelPartyKind ("客戶" or "廠商") at this
// workstation; 列印 uses setup 2 unless "Windows 2000" is the selected option. Closes itself after
// the preview or on 取消.
#pragma once
#include "platform/Forms.h"

class QLabel;
class QRadioButton;

namespace mailing {

class LabelPrinterDialog : public platform::Form {
    Q_OBJECT
public:
    explicit LabelPrinterDialog(QWidget* parent = nullptr);

private:
    void choose(int index);
    void print();

    QRadioButton* m_options[2] = {};
    QLabel* m_printer = nullptr;
};

} // namespace mailing
