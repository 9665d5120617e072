// Everything modal a user meets: message boxes, file dialogs and modal windows.
// A test installs a DialogScript to answer them without a screen and to read back what was shown.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace platform {

class PageModel;
enum class ReportOutput : int; // platform/report/Report.h
enum class PrintResult : int;  // platform/report/Output.h

// A report run while a script was active: its name, where it was sent, the pages laid out and what
// came of it (printed, only previewed, printer dialog cancelled), known once the run has ended.
struct ShownReport {
    QString name;
    ReportOutput output;
    std::shared_ptr<const PageModel> pages;
    PrintResult result {};
};

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct ShownMessage {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    int width = 0; // the box's width in pixels when it was shown on the screen (answerByKey), else 0
};

// The one message box of the program. An empty title shows the program's name.
MsgAnswer msgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 const QString& title = QString());
// Shorthands for the usual kinds: an error (title "錯誤" unless given), a question (title "詢問").
void msgError(const QString& text, const QString& title = QStringLiteral("錯誤"),
              MsgIcon icon = MsgIcon::Exclamation);
bool msgAsk(const QString& text, const QString& title = QStringLiteral("詢問"));

// Loads Qt's own Traditional Chinese texts (the file and print dialogs, standard buttons, the text
// boxes' context menu), once, at the start of the program. False when they are not installed: those
// texts then stay in English.
bool installQtTranslation();

// The file dialogs; an empty text means cancelled.
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);

// Shows a dialog modally and returns its result code. Under a script the dialog is shown without a
// nested event loop and handed to the script's handler, which drives it (keys, clicks) and lets it
// close; a dialog still open afterwards is rejected.
int execModal(QDialog* dialog);

// Answers the modal things while it lives (one at a time, innermost wins).
class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // Answers for the next message boxes, in order. With none left a box is answered Yes (questions)
    // or OK.
    void answer(MsgAnswer a) { m_answers << ScriptedAnswer{a, 0}; }
    // The next message box (in the order of answer()) is shown on the screen, modal with its own event
    // loop, and the user presses the key in it (Esc: closes it as its escape button does).
    void answerByKey(Qt::Key key = Qt::Key_Escape) { m_answers << ScriptedAnswer{MsgAnswer::Cancel, key}; }
    // Answers for the next file dialogs ("" = cancel).
    void fileName(const QString& path) { m_files << ScriptedFile{path, 0}; }
    // The next file dialog is shown on the screen, modal with its own event loop, and the user
    // presses the key in it.
    void fileNameByKey(Qt::Key key = Qt::Key_Escape) { m_files << ScriptedFile{QString(), key}; }
    // Answers for the next printer dialogs (false = cancel). With none left a printer dialog is
    // answered with Print.
    void printDialog(bool print) { m_printAnswers << print; }
    bool takePrintAnswer() { return m_printAnswers.isEmpty() || m_printAnswers.takeFirst(); }
    // Called with each modal dialog while it is shown; the handler drives it.
    void onModal(std::function<void(QDialog*)> handler) { m_modal.append(std::move(handler)); }
    // A handler used for every modal dialog once the queued ones are spent.
    void onEveryModal(std::function<void(QDialog*)> handler) { m_everyModal = std::move(handler); }
    // Called with each message box while it is shown (before it is answered).
    void onMessage(std::function<void(const ShownMessage&)> handler) { m_onMessage = std::move(handler); }

    QList<ShownMessage> messages;  // every message box shown, in order
    QStringList fileCaptions;      // every file dialog's caption
    QStringList modalsShown;       // objectName of every modal dialog shown
    // Every report run (platform::runReport) and every printing from a preview window, in order;
    // nothing reaches a screen or a printer while a script is active (unless printToPrinters).
    QList<ShownReport> reports;
    // Show report previews through execModal, so that a modal handler can drive the window.
    bool showReportPreviews = false;
    // Print for real: the printer dialog is shown through execModal, where a modal handler drives
    // it (printDialog() answers are not used), and the pages go to the printer chosen there.
    bool printToPrinters = false;

    static DialogScript* current();

private:
    friend MsgAnswer msgBox(const QString&, MsgButtons, MsgIcon, const QString&);
    friend QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&);
    friend QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&);
    friend int execModal(QDialog*);
    // A file dialog under the script: true when the script answers it (path), false when it is to be
    // shown with the key to press in it.
    bool answerFile(const QString& caption, QString& path, int& key);
    struct ScriptedAnswer {
        MsgAnswer answer;
        int key; // 0: answered without showing the box
    };
    struct ScriptedFile {
        QString path;
        int key; // 0: answered without showing the dialog
    };
    QList<ScriptedAnswer> m_answers;
    QList<ScriptedFile> m_files;
    QList<bool> m_printAnswers;
    QList<std::function<void(QDialog*)>> m_modal;
    std::function<void(QDialog*)> m_everyModal;
    std::function<void(const ShownMessage&)> m_onMessage;
    DialogScript* m_previous = nullptr;
};

// The program's name, the title of message boxes that name none.
inline const QString kProgramName = QStringLiteral("Morvane");

} // namespace platform
