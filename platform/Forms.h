// The windows toolkit every form of the program stands on: the form base class with key preview,
// Enter as Tab and activation events; the single-instance form registry; field states (locked,
// tab stop, colours, the "-1" tag); key filters and byte-counted entry limits; the hourglass.
#pragma once
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>
#include <typeinfo>

class QKeyEvent;
class QLineEdit;

namespace platform {

// The character code of a key as the forms' key handlers see it: 13 Enter, 8 Backspace, 27 Esc,
// 9 Tab, else the character typed; 0 for a key that types nothing.
int keyCharCode(const QKeyEvent* e);

// A colour written as the forms of the program write it, blue in the high byte (0xBBGGRR).
QColor colorFromBgr(unsigned int bgr);
// The colours of field states.
inline constexpr unsigned int kReadOnlyBgr = 0xC0FFFF;   // light yellow: key field that may not change
inline constexpr unsigned int kHighlightBgr = 0xC0E0FF;  // light orange: highlighted field

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Data-entry forms release their instance when they are closed; the others are only hidden.
    void setReleaseOnUnload(bool release);
    bool releasesOnUnload() const { return m_release; }

    // Enter in a text box, combo box or check box moves on as Tab does (on by default). Enter on a
    // button presses it, in every window, as Space does; the form's key preview never sees it.
    void setEnterAsTab(bool on) { m_enterAsTab = on; }
    bool enterAsTab() const { return m_enterAsTab; }

    // Closes the form as the user's close box would (the close may be refused by queryUnload()).
    bool unload();
    bool wasShownModal() const { return m_modal; }

    // Key preview: the form sees every key of its controls before they do.
    // keyDown returns true to consume the key. keyPress gets the character code (13 for Enter, 8 for
    // Backspace, 27 for Esc) and returns it, another code to replace it, or 0 to swallow it.
    virtual bool keyDown(QKeyEvent* event, QWidget* target);
    virtual int keyPress(int code, QWidget* target);

protected:
    // Called when the form becomes the active window; first is true once, when it is first shown.
    virtual void activated(bool first) {}
    // Called before the form closes; return false to keep it open. byUser: its close box or Esc.
    virtual bool queryUnload() { return true; }
    // Called when the form has closed.
    virtual void unloaded() {}

    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend bool showForm(Form*, bool);
    bool m_release = false;
    bool m_enterAsTab = true;
    bool m_activatedOnce = false;
    bool m_skipNextActivation = false;
    bool m_modal = false;
};

// Shows a form modeless or modal. A modal show of a form that is already open modelessly is refused
// (false). Modal shows run through execModal(), so tests can drive them.
bool showForm(Form* form, bool modal);

// The single instance of each form, created on first use.
class FormRegistry {
public:
    template <class T>
    static T* instance()
    {
        QPointer<Form>& slot = forms()[QByteArray(typeid(T).name())];
        if (!slot)
            slot = new T();
        return static_cast<T*>(slot.data());
    }
    // The instance when it exists, without creating it.
    template <class T>
    static T* existing()
    {
        auto it = forms().constFind(QByteArray(typeid(T).name()));
        return it == forms().constEnd() ? nullptr : static_cast<T*>(it->data());
    }
    template <class T>
    static bool isOpen()
    {
        T* f = existing<T>();
        return f && f->isVisible();
    }
    // Deletes every instance (end of the program, and between tests).
    static void releaseAll();

private:
    static QHash<QByteArray, QPointer<Form>>& forms();
};

// Field states. A field is a text box (QLineEdit, QTextEdit, QPlainTextEdit) or a combo box.
void setLocked(QWidget* field, bool locked);
bool isLocked(const QWidget* field);
void setTabStop(QWidget* field, bool on);
void setBackColor(QWidget* field, const QColor& color);
QColor backColor(const QWidget* field);
void resetBackColor(QWidget* field); // the system window colour
QString tagOf(const QObject* o);
void setTag(QObject* o, const QString& tag);
bool isTextBox(const QWidget* w);
bool isComboBox(const QWidget* w);
// The text of a field (a combo box: its current text) and setting it (a combo box: its edit text,
// or, when it takes no typing, the item of that text if it has one).
QString fieldText(const QWidget* field);
void setFieldText(QWidget* field, const QString& text);

// A filter through which every character typed into the widget passes (after the form's preview):
// it returns the code, another code, or 0 to swallow the key. In a line edit (or the text box of an
// editable combo box) every character that enters by another way, pasted, dropped or composed by an
// input method, passes through it too; a character it lets through must pass again unchanged.
void setKeyFilter(QWidget* w, std::function<int(int)> filter);
// The text of the line edit may hold at most maxBytes bytes in code page 950. Text entering it by any
// way is cut at the limit, never splitting a double-byte character.
void setByteLimit(QLineEdit* edit, int maxBytes);
int byteLimit(const QLineEdit* edit); // 0: none
// For a line edit whose keys do not come through the forms' key preview (a grid's cell editor): the
// filter through which text entering it by any way passes, character by character, in place of a
// key filter.
void setEntryFilter(QLineEdit* edit, std::function<int(int)> filter);

// Lets the window system process what is pending (painting, timers).
void doEvents();

// The hourglass pointer for the life of the object.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace platform
