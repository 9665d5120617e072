/*
 * Runs the copy dialog. askCopy sets CopyKind, DialogKey and DialogConfirmed, then shows the kept
 * dialog modally. On each showing, load() relabels and sizes the two rows from CopyKind, and
 * firstActivation() fills in the proposed key and today's ROC date. confirm() writes the trimmed
 * boxes back to DialogKey and DialogNewDate. The date is zero-padded to seven digits when its box
 * loses focus, and again on confirm.
 */
#include "lookups/CopyDialog.h"

#include "core/General.h"
#include "core/SharedState.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace lookups {

namespace {

struct CopyKindSetup {
    QString keyLabel;
    QString dateLabel;
    bool dateShown;
    int keyLength;
};

// Maps the kind to its two labels, whether the date row is shown, and the key's maximum length.
// For example, 品名 hides the date and allows 15 characters, while 訂單 shows the date and allows 9.
CopyKindSetup setupFor(const QString& kind)
{
    if (kind == QStringLiteral("報價"))
        return {QStringLiteral("新報價單號:"), QStringLiteral("新報價日期:"), true, 9};
    if (kind == QStringLiteral("採購"))
        return {QStringLiteral("新採購單號:"), QStringLiteral("新採購日期:"), true, 9};
    if (kind == QStringLiteral("品名"))
        return {QStringLiteral("新品名代號:"), QString(), false, 15};
    if (kind == QStringLiteral("訂單"))
        return {QStringLiteral("新訂單單號:"), QStringLiteral("新訂單日期:"), true, 9};
    // Any other kind keeps the dialog as it is drawn.
    return {QStringLiteral("新訂單單號:"), QStringLiteral("新訂單日期:"), true, 15};
}

} // namespace

CopyDialog::CopyDialog(QWidget* parent)
    : PromptDialog("frm複製資料", QStringLiteral("複製資料"), "scmd複製", QStringLiteral("複  製"), parent)
{
    m_key = addField("lbl代號", "txt代號");
    m_date = addField("lbl日期", "txt日期");
    // Seven characters is the width of the ROC date that firstActivation fills in and that the
    // padding fills up to.
    m_date.box->setMaxLength(7);
    SelectAllOnEntry(m_key.box);
    SelectAllOnEntry(m_date.box);
    SetUpperFilter(m_key.box);
    SetDigitFilter(m_date.box, 1);
    // The filter is installed so that eventFilter can pad the date when the box loses focus.
    m_date.box->installEventFilter(this);
}

void CopyDialog::load()
{
    // Clearing comes before relabelling, so a kept instance shows no text from its previous
    // showing.
    ClearFields(this);
    const CopyKindSetup setup = setupFor(CopyKind);
    m_key.label->setText(setup.keyLabel);
    m_date.label->setText(setup.dateLabel);
    m_date.label->setVisible(setup.dateShown);
    m_date.box->setVisible(setup.dateShown);
    m_key.box->setMaxLength(setup.keyLength);
    // The dialog is centred only after the date row has been shown or hidden, so the centring uses
    // the size that the visible rows give.
    centre();
}

void CopyDialog::firstActivation()
{
    m_key.box->setText(DialogKey);
    m_date.box->setText(RocToday());
}

QWidget* CopyDialog::firstFocus()
{
    return m_key.box;
}

bool CopyDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the date box zero-pads it to seven digits; every event then goes on to the base
    // filter.
    if (watched == m_date.box && event->type() == QEvent::FocusOut)
        PadFieldZeros(m_date.box, 7);
    return PromptDialog::eventFilter(watched, event);
}

void CopyDialog::confirm()
{
    // The date is padded again here, so the value handed back is padded even when the box never
    // lost focus before 複製.
    PadFieldZeros(m_date.box, 7);
    DialogKey = m_key.box->text().trimmed();
    DialogNewDate = m_date.box->text().trimmed();
    // This is the only place that sets DialogConfirmed true; cancel() and askCopy both leave it
    // false.
    DialogConfirmed = true;
    unload();
}

void CopyDialog::cancel()
{
    DialogConfirmed = false;
    unload();
}

bool askCopy(QWidget* parent, const QString& kind, const QString& proposal)
{
    CopyKind = kind;
    // The flag is reset before showing, so a dialog left through 取消 makes askCopy return false.
    DialogConfirmed = false;
    DialogKey = proposal;
    showModal<CopyDialog>(parent);
    return DialogConfirmed;
}

} // namespace lookups
