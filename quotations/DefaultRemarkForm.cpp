/*
 * Keeps the single default remark of new quotations. ReadDefaultRemark serves other forms.
 * DefaultRemarkForm builds a toolbar, a multi-line box and a status bar, and loads the stored text
 * only on its first activation. It writes the box back through ReplaceSingleRowText, from the save
 * button or F8. Keys are handled only when aimed at this window.
 */
#include "quotations/DefaultRemarkForm.h"

#include "core/General.h"
#include "core/SingleRow.h"
#include "core/ShellArt.h"
#include "core/ShellWidgets.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

using namespace platform;

namespace quotations {

QString ReadDefaultRemark()
{
    Connection c;
    // LIMIT 1 reads the first row only; an empty table yields a null string, and a stored remark
    // is trimmed.
    const Rows rows = c.select(QStringLiteral("SELECT 備註 FROM 備註預設值 LIMIT 1"));
    return rows.isEmpty() ? QString() : rows.text(0, 0).trimmed();
}

DefaultRemarkForm::DefaultRemarkForm()
{
    shell::setUpWindow(this, QStringLiteral("frm備註預設值"), QStringLiteral("備註預設值"), true);
    resize(640, 360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QToolBar* toolbar = shell::addToolbar(this, Qt::ToolButtonTextUnderIcon, 24);
    shell::addToolButton(toolbar, QStringLiteral("exit"), QStringLiteral("   離開   "), QStringLiteral("離開(ESC)"),
                         art::Glyph::Exit, [this] { unload(); });
    shell::addToolButton(toolbar, QStringLiteral("save"), QStringLiteral("儲存"), QStringLiteral("儲存(F8)"),
                         art::Glyph::Save, [this] { SaveDefaultRemark(); });
    layout->addWidget(toolbar);

    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    auto* label = new QLabel(QStringLiteral("備　　註:"), panel);
    label->setObjectName(QStringLiteral("Label4"));
    row->addWidget(label, 0, Qt::AlignTop);
    m_remark = new QPlainTextEdit(panel);
    m_remark->setObjectName(QStringLiteral("txt備註"));
    // Tab moves focus out of the box instead of inserting a tab character.
    m_remark->setTabChangesFocus(true);
    m_remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    row->addWidget(m_remark, 1);
    layout->addWidget(panel, 1);

    QStatusBar* status = shell::addStatusBar(this);
    shell::addStatusPanel(status, 1, 0, QString());
    layout->addWidget(status);

    CenterForm(this);
    ClearFields(this);
}

void DefaultRemarkForm::activated(bool first)
{
    if (!first)
        return;
    // Disabled during the read, so no key or click reaches the form before the remark is shown.
    setEnabled(false);
    ShowDefaultRemark();
    setEnabled(true);
    m_remark->setFocus();
}

void DefaultRemarkForm::ShowDefaultRemark()
{
    ClearFields(this);
    // Lets the cleared box repaint before the blocking query.
    doEvents();
    QString failure;
    {
        WaitCursor wait;
        try {
            Connection c;
            const Rows rows = c.select(QStringLiteral("SELECT 備註 FROM 備註預設值 LIMIT 1"));
            // Untrimmed here, unlike ReadDefaultRemark, so the user edits the exact stored text;
            // an empty table leaves the box cleared.
            if (!rows.isEmpty())
                m_remark->setPlainText(rows.text(0, 0));
        } catch (const DbError& e) {
            failure = e.description();
        }
    }
    if (!failure.isNull())
        msgBox(failure, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("取得備註預設值錯誤"));
}

void DefaultRemarkForm::SaveDefaultRemark()
{
    // ReplaceSingleRowText returns a null string on success and the error's text on failure.
    const QString failure
        = ReplaceSingleRowText(QStringLiteral("備註預設值"), QStringLiteral("備註"), m_remark->toPlainText());
    if (!failure.isNull()) {
        msgBox(failure, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("儲存錯誤"));
        return;
    }
    msgBox(QStringLiteral("資料儲存完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料儲存"));
}

bool DefaultRemarkForm::keyDown(QKeyEvent* event, QWidget* target)
{
    // Key events aimed at another window pass through untouched.
    if (target && target->window() != this)
        return false;
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        SaveDefaultRemark();
        return true;
    }
    // Esc closes whatever modifiers are held, while F8 saves only when none are.
    if (event->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    return Form::keyDown(event, target);
}

} // namespace quotations
