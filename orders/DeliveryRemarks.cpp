/*
 * A small form that shows and stores the one remark line kept in 送貨附註說明. The constructor builds a
 * toolbar, a one-line box of up to 255 characters and a status bar. The first activation loads the
 * stored line. F8 or the save button hand the box's text to ReplaceSingleRowText, whose non-null
 * return is the failure to show. Esc and the exit button close the form without saving.
 */
#include "orders/DeliveryRemarks.h"

#include "core/General.h"
#include "core/SingleRow.h"
#include "core/ShellArt.h"
#include "core/ShellWidgets.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

using namespace platform;

namespace orders {

DeliveryRemarksForm::DeliveryRemarksForm()
{
    shell::setUpWindow(this, QStringLiteral("frm送貨附註說明"), QStringLiteral("送貨附註說明"), true);
    resize(760, 160);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QToolBar* toolbar = shell::addToolbar(this, Qt::ToolButtonTextUnderIcon, 24);
    shell::addToolButton(toolbar, QStringLiteral("exit"), QStringLiteral("   離開   "), QStringLiteral("離開(ESC)"),
                         art::Glyph::Exit, [this] { unload(); });
    shell::addToolButton(toolbar, QStringLiteral("save"), QStringLiteral("儲存"), QStringLiteral("儲存(F8)"),
                         art::Glyph::Save, [this] { SaveDeliveryRemark(); });
    layout->addWidget(toolbar);

    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    auto* label = new QLabel(QStringLiteral("說明:"), panel);
    label->setObjectName(QStringLiteral("Label1"));
    row->addWidget(label);
    m_text = new QLineEdit(panel);
    m_text->setObjectName(QStringLiteral("txt說明"));
    m_text->setMaxLength(255);
    row->addWidget(m_text, 1);
    layout->addWidget(panel, 1);

    QStatusBar* status = shell::addStatusBar(this);
    shell::addStatusPanel(status, 1, 0, QString());
    layout->addWidget(status);

    CenterForm(this);
    ClearFields(this);
}

void DeliveryRemarksForm::activated(bool first)
{
    // Only the first activation loads, so later activations keep whatever has been typed in the
    // box.
    if (!first)
        return;
    // The form is disabled while loading, so no key or button reaches it before the box holds the
    // stored text.
    setEnabled(false);
    LoadDeliveryRemark();
    setEnabled(true);
    m_text->setFocus();
}

void DeliveryRemarksForm::LoadDeliveryRemark()
{
    // The failure is shown after the inner block closes, so the wait cursor is gone before the
    // message box appears.
    QString failure;
    {
        WaitCursor wait;
        try {
            Connection c;
            // Only one row is read; with no row the box keeps its empty text.
            const Rows rows = c.select(QStringLiteral("SELECT 說明 FROM 送貨附註說明 LIMIT 1"));
            if (!rows.isEmpty())
                m_text->setText(rows.text(0, 0));
        } catch (const DbError& e) {
            failure = e.description();
        }
    }
    // failure stays a null QString unless a DbError was caught.
    if (!failure.isNull())
        msgBox(failure, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("取得資料錯誤"));
    m_text->setFocus();
}

void DeliveryRemarksForm::SaveDeliveryRemark()
{
    // ReplaceSingleRowText reports success as a null string and failure as the message to show.
    const QString failure = ReplaceSingleRowText(QStringLiteral("送貨附註說明"), QStringLiteral("說明"), m_text->text());
    if (!failure.isNull()) {
        msgBox(failure, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("儲存錯誤"));
        return;
    }
    msgBox(QStringLiteral("資料儲存完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料儲存"));
}

bool DeliveryRemarksForm::keyDown(QKeyEvent* event, QWidget* target)
{
    // Keys aimed at a widget of another window are left to that window, so F8 and Esc act only
    // here; a null target is handled here.
    if (target && target->window() != this)
        return false;
    // F8 saves only with no modifier held, while Esc closes the form whatever modifiers are held.
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        SaveDeliveryRemark();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    return Form::keyDown(event, target);
}

} // namespace orders
