/*
 * Prompts for an order or purchase number and leaves it in DialogKey. Each load empties the fields
 * and DialogKey, relabels the box by QuickLookupKind and centres the dialog. Confirm stores the
 * trimmed box text, cancel clears it, and both unload.
 */
#include "lookups/QuickFindPrompt.h"

#include "core/General.h"
#include "core/SharedState.h"

#include <QLabel>
#include <QLineEdit>

namespace lookups {

QuickFindPrompt::QuickFindPrompt(QWidget* parent)
    : PromptDialog("frm速查", QStringLiteral("速查"), "scmd確定", QStringLiteral("確  定"), parent)
{
    m_key = addField("lbl代號", "txt代號");
    m_key.label->setText(QStringLiteral("訂單單號:"));
    m_key.box->setMaxLength(9);
    SetUpperFilter(m_key.box);
}

void QuickFindPrompt::load()
{
    ClearFields(this);
    DialogKey.clear();
    m_key.label->setText(QuickLookupKind == QStringLiteral("採購") ? QStringLiteral("採購單號:")
                                                                   : QStringLiteral("訂單單號:"));
    // Nine characters at most, set again on every load.
    m_key.box->setMaxLength(9);
    centre();
}

QWidget* QuickFindPrompt::firstFocus()
{
    return m_key.box;
}

int QuickFindPrompt::keyPress(int code, QWidget* target)
{
    // Enter in the number box confirms at once.
    if (code == 13 && target == m_key.box) {
        confirm();
        return 0;
    }
    return PromptDialog::keyPress(code, target);
}

void QuickFindPrompt::confirm()
{
    DialogKey = m_key.box->text().trimmed();
    unload();
}

void QuickFindPrompt::cancel()
{
    DialogKey.clear();
    unload();
}

} // namespace lookups
