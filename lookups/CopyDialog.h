// The copy-document dialog: proposes the new number (and date) under which a document or priced
// item is copied, and hands back what the user confirmed.
#pragma once
#include "lookups/DialogBase.h"

namespace lookups {

// frm複製資料. In: CopyKind ("訂單", "報價", "採購" or "品名") and DialogKey (the proposed key).
// Out: DialogConfirmed (true only after scmd複製), DialogKey (the number box, trimmed) and
// DialogNewDate (the date box, trimmed; today's ROC date unless changed). Nothing is checked here:
// the caller's save checks the new key and date.
class CopyDialog : public PromptDialog {
    Q_OBJECT
public:
    explicit CopyDialog(QWidget* parent = nullptr);

protected:
    void load() override;
    void firstActivation() override;
    QWidget* firstFocus() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void confirm() override;
    void cancel() override;

private:
    Field m_key;
    Field m_date;
};

// Opens the copy dialog over `parent` for a document of `kind` with the proposed number; true when
// the copy was confirmed (the number and date are in DialogKey and DialogNewDate).
bool askCopy(QWidget* parent, const QString& kind, const QString& proposal);

} // namespace lookups
