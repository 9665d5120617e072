/*
 * Prompts for the number and date of the order a quotation becomes. The constructor adds and
 * filters the two boxes. The first activation fills them with a freshly read order number and
 * today's date. 確 定 and 取 消 then set the shared ConvertConfirmed, DialogKey and DialogNewDate and
 * close the dialog. The proposal is also kept in g_lastProposal, so that the caller can tell
 * whether the user left it unchanged and draw the number again inside its own transaction.
 */
#include "quotations/ConvertDialog.h"

#include "core/General.h"
#include "core/Numbering.h"
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

using namespace platform;

namespace quotations {

namespace {
// Shared by every showing of the dialog; lastProposal reads it after the dialog has closed, and it
// is "" when the read failed.
QString g_lastProposal;
}

ConvertDialog::ConvertDialog(QWidget* parent)
    : PromptDialog("frm轉訂單", QStringLiteral("轉訂單"), "scmd複製", QStringLiteral("確 定"), parent,
                   QStringLiteral("取 消"))
{
    // Enter moves on as Tab does: from the number to the date, on to 確 定, which it then presses.
    setEnterAsTab(true);
    m_number = addField("lbl代號", "txt訂單單號");
    m_date = addField("lbl日期", "txt訂單日期");
    m_number.label->setText(QStringLiteral("新訂單單號:"));
    m_date.label->setText(QStringLiteral("新訂單日期:"));
    m_number.box->setMaxLength(9);
    m_date.box->setMaxLength(7);
    SelectAllOnEntry(m_number.box);
    SelectAllOnEntry(m_date.box);
    SetUpperFilter(m_number.box);
    SetDigitFilter(m_date.box, 1);
    m_date.box->installEventFilter(this);
}

QString ConvertDialog::lastProposal()
{
    return g_lastProposal;
}

QString ConvertDialog::NextOrderNumberForConvert()
{
    QString number;
    try {
        WaitCursor wait;
        Connection c;
        // Reads, without reserving, the next 訂單單號 of 訂單作業 for today's month, so two workstations
        // can get the same proposal.
        number = core::NextDocumentNumber(c, QStringLiteral("訂單作業"), QStringLiteral("訂單單號"),
                                          core::NumberPrefix::RocMonth, platform::today(), 4);
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("取得訂單單號流水號錯誤"));
        // A failed read leaves the box empty, and 確 定 then refuses until the user types a number.
        number.clear();
    }
    return number;
}

void ConvertDialog::load()
{
    ClearFields(this);
    centre();
}

void ConvertDialog::firstActivation()
{
    // Stored exactly as shown, so the caller's comparison with the kept text tells whether the
    // proposal was left as it was.
    g_lastProposal = NextOrderNumberForConvert();
    m_number.box->setText(g_lastProposal);
    m_date.box->setText(RocToday());
}

QWidget* ConvertDialog::firstFocus()
{
    return m_number.box;
}

bool ConvertDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the date box pads it to seven characters with zeros, so a six-digit date gains its
    // leading zero before it is checked.
    if (watched == m_date.box && event->type() == QEvent::FocusOut)
        PadFieldZeros(m_date.box, 7);
    return PromptDialog::eventFilter(watched, event);
}

void ConvertDialog::confirm()
{
    // Padded here as well, so the date is seven characters even when the date box never lost
    // focus.
    PadFieldZeros(m_date.box, 7);
    if (m_number.box->text().trimmed().isEmpty() || m_date.box->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("「訂單單號」、「訂單日期」欄位不可為空白!"), MsgButtons::Ok, MsgIcon::Critical,
               QStringLiteral("錯誤"));
        m_number.box->setFocus();
        return;
    }
    // A result of 9 means CheckRocDate rejected the date; the text is selected so the user can
    // retype it at once.
    if (CheckRocDate(m_date.box->text().trimmed()) == 9) {
        msgBox(QStringLiteral("「訂單日期」日期輸入錯誤!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("錯誤"));
        m_date.box->selectAll();
        return;
    }
    DialogKey = m_number.box->text().trimmed().toUpper();
    DialogNewDate = m_date.box->text().trimmed();
    // Set only on this path; cancel and any other close leave it false for the caller, which tests
    // it right after the modal show.
    ConvertConfirmed = true;
    unload();
}

void ConvertDialog::cancel()
{
    ConvertConfirmed = false;
    unload();
}

} // namespace quotations
