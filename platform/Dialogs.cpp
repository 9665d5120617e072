/*
 * Shows the program's message boxes, file dialogs and modal dialogs, or answers them through the
 * innermost DialogScript. With no script, each call shows the real Qt dialog. Under a script, each
 * call records what was asked and takes the next queued answer. A queued key instead shows the
 * real dialog and presses that key in it. Real dialogs are made on the heap and run through
 * runOwnLoop, which survives their deletion by a parent. execModal under a script shows the dialog
 * without a nested loop and lets the script's handler drive it.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QTranslator>

namespace platform {

namespace {
// The innermost script: each DialogScript stores the one it replaces and puts it back when
// destroyed, so scripts must end in the reverse order of their creation.
DialogScript* g_script = nullptr;

// Room a title bar takes besides its text: the window icon and the close button, with margins.
constexpr int kTitleBarRoom = 120;

// Presses a key in the dialog once its own event loop runs, as the user does (scripted tests).
void pressWhenShown(QDialog* dialog, int key)
{
    QTimer::singleShot(0, dialog, [dialog, key] {
        // The key goes where a user's key would, the focus widget. The QPointer covers a press
        // that closes and deletes that widget, in which case no release follows.
        QPointer<QWidget> target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        if (target) {
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(target, &release);
        }
    });
    // A key that leaves the dialog open would leave the test waiting for ever.
    QTimer::singleShot(3000, dialog, [dialog] {
        qWarning("the scripted key left the dialog %s open", qPrintable(dialog->windowTitle()));
        dialog->reject();
    });
}

// Runs a dialog made on the heap modally, with its own event loop, and deletes it. Should its parent
// window go away meanwhile, the dialog goes with it, once: the loop ends and the result is Rejected.
template <class D, class F>
auto runOwnLoop(D* dialog, int key, F&& read)
{
    QPointer<D> guard(dialog);
    if (key)
        pressWhenShown(dialog, key);
    const int result = dialog->exec();
    // A null guard means the parent deleted the dialog during exec, so read gets a null pointer
    // and a forced Rejected and must handle both.
    auto value = read(guard.data(), guard ? result : int(QDialog::Rejected));
    // Deleting a null pointer does nothing, so a dialog already gone is not deleted twice.
    delete guard.data();
    return value;
}

// The window system writes the title in its own font, which the box does not take into account when
// it sizes itself: a box of a short text would cut a longer title. The box's bold font measures it.
void fitTitle(QMessageBox* box)
{
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid)
        return;
    QFont font = box->font();
    font.setBold(true);
    // A title 200 px wide in the bold font asks for at least 320 px.
    const int width = QFontMetrics(font).horizontalAdvance(box->windowTitle()) + kTitleBarRoom;
    // The spacer sits in a new row spanning every column; std::max keeps the span at one when the
    // grid reports no columns.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  std::max(1, grid->columnCount()));
}

QString runFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                      QFileDialog::AcceptMode mode, int key)
{
    auto* dialog = new QFileDialog(parent, caption, dir, filter);
    dialog->setAcceptMode(mode);
    // Opening accepts only an existing file, while saving accepts any name.
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    return runOwnLoop(dialog, key, [](QFileDialog* d, int result) {
        // Only the first selected path is returned; a cancelled or vanished dialog gives an empty
        // string.
        return d && result == QDialog::Accepted ? d->selectedFiles().value(0) : QString();
    });
}

} // namespace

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
    int key = 0;
    // The message is recorded and onMessage is called before it is answered, so the handler sees
    // every box, answered or shown.
    if (g_script) {
        g_script->messages.append({shownTitle, text, icon, buttons});
        if (g_script->m_onMessage)
            g_script->m_onMessage(g_script->messages.last());
        // A queued answer with key 0 is returned without any box.
        if (!g_script->m_answers.isEmpty() && !g_script->m_answers.first().key)
            return g_script->m_answers.takeFirst().answer;
        // With the queue empty, Ok and OkCancel boxes answer Ok, while YesNo and YesNoCancel boxes
        // answer Yes.
        if (g_script->m_answers.isEmpty()) {
            switch (buttons) {
            case MsgButtons::Ok:
            case MsgButtons::OkCancel:
                return MsgAnswer::Ok;
            default:
                return MsgAnswer::Yes;
            }
        }
        key = g_script->m_answers.takeFirst().key;
    }
    // The box's parent is the active window, which may be null.
    auto* box = new QMessageBox(QApplication::activeWindow());
    box->setWindowTitle(shownTitle);
    box->setText(text);
    switch (icon) {
    case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MsgIcon::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box->setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    switch (buttons) {
    case MsgButtons::Ok:
        ok = box->addButton(QStringLiteral("確定"), QMessageBox::AcceptRole);
        break;
    case MsgButtons::OkCancel:
        ok = box->addButton(QStringLiteral("確定"), QMessageBox::AcceptRole);
        cancel = box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    case MsgButtons::YesNo:
        yes = box->addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        no = box->addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        break;
    case MsgButtons::YesNoCancel:
        yes = box->addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        no = box->addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        cancel = box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    }
    fitTitle(box);
    DialogScript* script = g_script;
    if (script)
        QObject::connect(box, &QDialog::finished, box, [script, box] { script->messages.last().width = box->width(); });
    return runOwnLoop(box, key, [&](QMessageBox* b, int) {
        QAbstractButton* clicked = b ? b->clickedButton() : nullptr;
        if (clicked && clicked == yes)
            return MsgAnswer::Yes;
        if (clicked && clicked == no)
            return MsgAnswer::No;
        if (clicked && clicked == ok)
            return MsgAnswer::Ok;
        // No matching clicked button (a deleted box, or a close without one of these buttons): a
        // YesNo box reads as No.
        if (buttons == MsgButtons::YesNo)
            return MsgAnswer::No;
        // For the same case, a lone OK box reads as Ok, and any other box reads as Cancel.
        return cancel || buttons != MsgButtons::Ok ? MsgAnswer::Cancel : MsgAnswer::Ok;
    });
}

bool installQtTranslation()
{
    // The pointer is set only on success, so a failed load is retried on the next call, and a
    // loaded translation is never loaded twice.
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

void msgError(const QString& text, const QString& title, MsgIcon icon)
{
    msgBox(text, MsgButtons::Ok, icon, title);
}

bool msgAsk(const QString& text, const QString& title)
{
    return msgBox(text, MsgButtons::YesNo, MsgIcon::Question, title) == MsgAnswer::Yes;
}

bool DialogScript::answerFile(const QString& caption, QString& path, int& key)
{
    fileCaptions << caption;
    // With no queued file, the answer is an empty path with key 0, which callers read as
    // cancelled.
    const ScriptedFile answer = m_files.isEmpty() ? ScriptedFile{QString(), 0} : m_files.takeFirst();
    path = answer.path;
    key = answer.key;
    return !key;
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    QString path;
    int key = 0;
    // A false result means a key was queued, so the dialog is shown with that key pressed in it.
    if (g_script && g_script->answerFile(caption, path, key))
        return path;
    return runFileDialog(parent, caption, dir, filter, QFileDialog::AcceptOpen, key);
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    QString path;
    int key = 0;
    if (g_script && g_script->answerFile(caption, path, key))
        return path;
    return runFileDialog(parent, caption, dir, filter, QFileDialog::AcceptSave, key);
}

int execModal(QDialog* dialog)
{
    if (!g_script)
        return dialog->exec();
    DialogScript* script = g_script;
    script->modalsShown << dialog->objectName();
    std::function<void(QDialog*)> handler;
    // Queued handlers are used first, one per dialog, and after them the every-modal handler,
    // which may be empty.
    if (!script->m_modal.isEmpty())
        handler = script->m_modal.takeFirst();
    else
        handler = script->m_everyModal;
    QPointer<QDialog> guard(dialog);
    // The result is preset, so a dialog the handler never finishes returns Rejected.
    dialog->setResult(QDialog::Rejected);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    // Pending events are processed so the dialog is shown and laid out before the handler drives
    // it.
    QApplication::processEvents();
    if (handler && guard)
        handler(dialog);
    // A dialog the handler deleted counts as Rejected.
    if (!guard)
        return QDialog::Rejected;
    if (dialog->isVisible())
        dialog->reject();
    return dialog->result();
}

} // namespace platform
