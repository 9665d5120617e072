// The quick-number prompt: asks for an order or purchase number to jump to.
#pragma once
#include "lookups/DialogBase.h"

namespace lookups {

// frm速查. In: QuickLookupKind ("訂單" or "採購"). Out: DialogKey, the typed number trimmed, or
// the empty text when the prompt was cancelled or left empty. Reads no data.
class QuickFindPrompt : public PromptDialog {
    Q_OBJECT
public:
    explicit QuickFindPrompt(QWidget* parent = nullptr);

protected:
    void load() override;
    QWidget* firstFocus() override;
    int keyPress(int code, QWidget* target) override;
    void confirm() override;
    void cancel() override;

private:
    Field m_key;
};

} // namespace lookups
