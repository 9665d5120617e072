// The quick-number prompt: asks for an order or purchase number to jump to.
#pragma once
#include "platform/Forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace lookups {

// frm速查. In: QuickLookupKind ("訂單" or "採購"). Out: DialogKey, the typed number trimmed, or
// the empty text when the prompt was cancelled or left empty. Reads no data.
class QuickFindPrompt : public platform::Form {
    Q_OBJECT
public:
    explicit QuickFindPrompt(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    int keyPress(int code, QWidget* target) override;

private:
    void load();
    void confirm();
    void cancel();

    QLabel* m_label;
    QLineEdit* m_key;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    bool m_loaded = false;
};

} // namespace lookups
