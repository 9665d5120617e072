// The copy-document dialog: proposes the new number (and date) under which a document or priced
// item is copied, and hands back what the user confirmed.
#pragma once
#include "platform/Forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace lookups {

// frm複製資料. In: CopyKind ("訂單", "報價", "採購" or "品名") and DialogKey (the proposed key).
// Out: DialogConfirmed (true only after scmd複製), DialogKey (the number box, trimmed) and
// DialogNewDate (the date box, trimmed; today's ROC date unless changed). Nothing is checked here:
// the caller's save checks the new key and date.
class CopyDialog : public platform::Form {
    Q_OBJECT
public:
    explicit CopyDialog(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void activated(bool first) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void confirm();
    void cancel();

    QLabel* m_keyLabel;
    QLineEdit* m_key;
    QLabel* m_dateLabel;
    QLineEdit* m_date;
    QPushButton* m_copy;
    QPushButton* m_cancel;
    bool m_loaded = false;
    bool m_firstActivation = false;
};

} // namespace lookups
