// The default remark of new quotations: the one row of 備註預設值 and its form frm備註預設值.
#pragma once
#include "platform/Forms.h"

#include <QString>

class QPlainTextEdit;

namespace quotations {

// The stored default remark, trimmed ("" when there is none). Throws DbError.
QString ReadDefaultRemark();

// frm備註預設值: shows the stored remark and replaces it by the box's text (F8 or "save"); Esc and
// "exit" close at once.
class DefaultRemarkForm : public platform::Form {
    Q_OBJECT
public:
    DefaultRemarkForm();

    void ShowDefaultRemark();
    void SaveDefaultRemark();

    bool keyDown(QKeyEvent* event, QWidget* target) override;

protected:
    void activated(bool first) override;

private:
    QPlainTextEdit* m_remark = nullptr; // txt備註
};

} // namespace quotations
