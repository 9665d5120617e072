// The lookup dialogs: small modal pick lists through which a form chooses a customer, vendor,
// staff member, bank, phrase, priced item, material or quotation item.
//
// The protocol every lookup follows:
// - The caller sets LookupSeed (and the extra inputs a dialog reads), shows the dialog modally
//   (lookups::showModal<T>() or platform::showForm(form, true)) and, when it has closed, reads the
//   chosen row from LookupResult: element i = the text of column i of the picked row; element 0
//   empty means nothing was chosen.
// - Showing the dialog erases LookupResult; the first activation reads the seeds and fills the list.
// - Enter on the list, a double click (where the dialog allows it) or the right mouse button picks
//   the current row and closes the dialog; Esc or the close box closes it with nothing chosen.
// - With more than two of the program's windows loaded (this one included) the dialog stands at the
//   right of the screen instead of in the middle.
#pragma once
#include "lookups/DialogBase.h"
#include "platform/Database.h"

#include <QString>
#include <QVariantList>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolButton;
class QPushButton;

namespace platform {
class ListGrid;
class ListRows;
}

namespace lookups {

// The text of the status bar of every lookup.
inline const QString kPickHint = QStringLiteral("選取時請按[ENTER]或滑鼠右鍵一下!!");

// The lookups search with platform::containing (a text anywhere in a column).
using platform::containing;

class LookupDialog : public FreshDialog {
    Q_OBJECT
public:
    ~LookupDialog() override;

    platform::ListGrid* list() const { return m_list; }

    struct Column {
        int twips = 0; // 0 hides the column; its text is still picked
        bool rightAligned = false;
    };
    struct Statement {
        QString sql;
        QVariantList params;
    };
    // What sets one lookup window apart.
    struct Setup {
        const char* objectName = "";
        QString caption;
        QString errorTitle;     // the title of a failed query's message
        int widthTwips = 0;     // client area
        int heightTwips = 0;
        std::vector<Column> columns;
        int moveWhenMoreThan = 2;      // windows loaded, this one included
        bool doubleClickPicks = true;
        bool headingColors = true;     // the heading row takes GridColor3 and GridColor4
    };

protected:
    LookupDialog(Setup setup, QWidget* parent);

    // A row of boxes and buttons above the list (created on first use).
    QHBoxLayout* inputRow();
    QLabel* addLabel(const char* name, const QString& text);
    QLineEdit* addBox(const char* name, int maxLength, int widthPixels);
    QPushButton* addButton(const char* name, const QString& text);
    QToolButton* addPictureButton(const char* name);

    // Called at the end of loading, each time the dialog is shown.
    virtual void loaded() {}
    // Reads the seeds and fills the list: once, at the first activation.
    void firstActivation() override = 0;
    // Enter in one of the dialog's boxes (not the list); true when handled.
    virtual bool enterInBox(QWidget* box) { return false; }

    // Runs the statements in turn until one returns rows (the last one is shown even when it returns
    // none) and shows the result in the list. A failure is reported under the dialog's error title
    // and leaves the list as it was; returns false then.
    bool fillList(const std::vector<Statement>& steps);

    // Copies the current row into LookupResult and closes the dialog.
    void pick();

    int keyPress(int code, QWidget* target) override;

private:
    void load() override;
    QWidget* firstFocus() override;
    void showRows(const platform::ListRows& rows);

    Setup m_setup;
    platform::ListGrid* m_list = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QHBoxLayout* m_inputRow = nullptr;
    QWidget* m_inputArea = nullptr;
};

// The count of the program's windows that are loaded (shown), the given one included.
int loadedWindowCount(const QWidget* self);
// Puts a dialog at the right of the screen, as the lookups and small dialogs stand when several
// windows are open: left edge at 11858 twips minus the dialog's width, top edge at 1150 twips.
void moveToRightEdge(QWidget* dialog);

} // namespace lookups
