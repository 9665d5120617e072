#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace platform {

namespace {
DialogScript* g_script = nullptr;
}

DialogScript::DialogScript() : m_previous(g_script)
{
    g_script = this;
}

DialogScript::~DialogScript()
{
    g_script = m_previous;
}

DialogScript* DialogScript::current()
{
    return g_script;
}

MsgAnswer msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    const QString shownTitle = title.isEmpty() ? kProgramName : title;
    if (g_script) {
        g_script->messages.append({shownTitle, text, icon, buttons});
        if (g_script->m_onMessage)
            g_script->m_onMessage(g_script->messages.last());
        if (!g_script->m_answers.isEmpty())
            return g_script->m_answers.takeFirst();
        switch (buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel:
            return MsgAnswer::Ok;
        default:
            return MsgAnswer::Yes;
        }
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(shownTitle);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    switch (buttons) {
    case MsgButtons::Ok:
        ok = box.addButton(QStringLiteral("確定"), QMessageBox::AcceptRole);
        break;
    case MsgButtons::OkCancel:
        ok = box.addButton(QStringLiteral("確定"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    case MsgButtons::YesNo:
        yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        break;
    case MsgButtons::YesNoCancel:
        yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked == yes)
        return MsgAnswer::Yes;
    if (clicked && clicked == no)
        return MsgAnswer::No;
    if (clicked && clicked == ok)
        return MsgAnswer::Ok;
    if (buttons == MsgButtons::YesNo)
        return MsgAnswer::No;
    return cancel || buttons != MsgButtons::Ok ? MsgAnswer::Cancel : MsgAnswer::Ok;
}

void msgError(const QString& text, const QString& title, MsgIcon icon)
{
    msgBox(text, MsgButtons::Ok, icon, title);
}

bool msgAsk(const QString& text, const QString& title)
{
    return msgBox(text, MsgButtons::YesNo, MsgIcon::Question, title) == MsgAnswer::Yes;
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (g_script) {
        g_script->fileCaptions << caption;
        return g_script->m_files.isEmpty() ? QString() : g_script->m_files.takeFirst();
    }
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (g_script) {
        g_script->fileCaptions << caption;
        return g_script->m_files.isEmpty() ? QString() : g_script->m_files.takeFirst();
    }
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

int execModal(QDialog* dialog)
{
    if (!g_script)
        return dialog->exec();
    DialogScript* script = g_script;
    script->modalsShown << dialog->objectName();
    std::function<void(QDialog*)> handler;
    if (!script->m_modal.isEmpty())
        handler = script->m_modal.takeFirst();
    else
        handler = script->m_everyModal;
    QPointer<QDialog> guard(dialog);
    dialog->setResult(QDialog::Rejected);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    QApplication::processEvents();
    if (handler && guard)
        handler(dialog);
    if (!guard)
        return QDialog::Rejected;
    if (dialog->isVisible())
        dialog->reject();
    return dialog->result();
}

} // namespace platform
