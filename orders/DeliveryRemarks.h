// frm送貨附註說明: the one line every delivery note prints under its totals, kept as the single row
// of 送貨附註說明.
#pragma once
#include "platform/Forms.h"

class QLineEdit;

namespace orders {

// Shows the stored line (the first row; none shows an empty box) and replaces it by the box's
// trimmed text (F8 or "save"), leaving exactly one row; Esc and "exit" close at once, unsaved.
class DeliveryRemarksForm : public platform::Form {
    Q_OBJECT
public:
    DeliveryRemarksForm();

    void LoadDeliveryRemark();
    void SaveDeliveryRemark();

    bool keyDown(QKeyEvent* event, QWidget* target) override;

protected:
    void activated(bool first) override;

private:
    QLineEdit* m_text = nullptr; // txt說明
};

} // namespace orders
