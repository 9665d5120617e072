#include "platform/Forms.h"
#include "platform/BoxWidths.h"

#include "platform/Big5.h"
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QValidator>

namespace platform {

namespace {

QHash<QWidget*, std::function<int(int)>>& keyFilters()
{
    static QHash<QWidget*, std::function<int(int)>> filters;
    return filters;
}

// The filter a field's characters pass through: the key filter of the widget, or of the combo box
// whose line edit it is.
const std::function<int(int)>* keyFilterOf(const QWidget* w)
{
    auto it = keyFilters().constFind(const_cast<QWidget*>(w));
    if (it == keyFilters().constEnd() && w->parentWidget())
        it = keyFilters().constFind(w->parentWidget());
    return it == keyFilters().constEnd() ? nullptr : &*it;
}

// The form whose key preview sees the keys of the widget. A window in front of a form (a message box,
// a file or print dialog it opened) has keys of its own: pressed there they never reach the form
// behind it, which could otherwise close itself under the running dialog. The drop-down list of a
// field belongs to the field's form.
Form* formOf(QObject* o)
{
    for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget()) {
        if (auto* f = qobject_cast<Form*>(w))
            return f;
        if (w->isWindow() && w->windowType() != Qt::Popup)
            return nullptr;
    }
    return nullptr;
}

// True while a modal window that the form opened (a message box, a dialog, a modal form whose
// parent it is) stands in front of it, running an event loop of its own.
bool hasModalInFront(const QWidget* form)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == form || !w->isVisible() || w->windowModality() == Qt::NonModal)
            continue;
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (p == form)
                return true;
    }
    return false;
}

// Enter on a button presses it as Space does: office staff move to a button and press Enter. The key
// goes no further, so neither the form's key preview nor its Enter as Tab sees it; a held key
// presses once, as Space does. Check boxes and option buttons keep Enter as Tab.
bool pressButtonOnEnter(QWidget* target, const QKeyEvent* e)
{
    if ((e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) || (e->modifiers() & ~Qt::KeypadModifier))
        return false;
    auto* button = qobject_cast<QAbstractButton*>(target);
    if (!button || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        return false;
    if (!e->isAutoRepeat() && button->isEnabled())
        button->click();
    return true;
}

// Routes every key press of the application through the preview of the form it belongs to and the
// key filter of the widget that receives it. A key travelling up to the parents of its first
// receiver is seen once. Enter on a button presses it (pressButtonOnEnter).
class KeyRouter : public QObject {
public:
    static void install()
    {
        static KeyRouter* router = nullptr;
        if (!router && qApp) {
            router = new KeyRouter(qApp);
            qApp->installEventFilter(router);
        }
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        switch (ev->type()) {
        case QEvent::KeyPress:
            return keyPress(obj, static_cast<QKeyEvent*>(ev));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            if (auto* c = qobject_cast<QComboBox*>(obj))
                return isLocked(c);
            if (auto* w = qobject_cast<QWidget*>(obj); w && qobject_cast<QComboBox*>(w->parentWidget()))
                return isLocked(w->parentWidget());
            return false;
        default:
            return false;
        }
    }

private:
    using QObject::QObject;

    bool keyPress(QObject* obj, QKeyEvent* e)
    {
        auto* target = qobject_cast<QWidget*>(obj);
        if (!target || m_replaying)
            return false;
        // Seen already on its way up from a child?
        if (e == m_lastEvent && m_lastTarget && target != m_lastTarget && target->isAncestorOf(m_lastTarget)
            && e->key() == m_lastKey)
            return false;
        m_lastEvent = e;
        m_lastTarget = target;
        m_lastKey = e->key();
        if (pressButtonOnEnter(target, e))
            return true;

        QPointer<QWidget> guard(target);
        Form* form = formOf(target);
        if (form && form->keyDown(e, target))
            return true;
        if (!guard)
            return true;
        // A locked drop-down list keeps its choice: only the keys that move on or reach the form
        // get through (the form's hot keys have had their turn above).
        if (auto* combo = qobject_cast<QComboBox*>(target); combo && isLocked(combo)) {
            int k = e->key();
            if (k != Qt::Key_Tab && k != Qt::Key_Backtab && k != Qt::Key_Return && k != Qt::Key_Enter
                && k != Qt::Key_Escape && !(k >= Qt::Key_F1 && k <= Qt::Key_F12))
                return true;
        }
        // Tab moves the focus; like every window system's key-press event, the fields' key filters
        // never see it (a digits-only field would otherwise keep the focus).
        int code = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab ? 0 : keyCharCode(e);
        if (code == 0)
            return false;
        int original = code;
        if (form) {
            code = form->keyPress(code, target);
            if (!guard)
                return true;
        }
        if (code != 0) {
            if (const auto* filter = keyFilterOf(target)) // also the line edit inside a combo box
                code = (*filter)(code);
        }
        if (code == 0)
            return true;
        if (code != original) {
            char32_t c = static_cast<char32_t>(code);
            QKeyEvent replaced(QEvent::KeyPress, 0, e->modifiers(), QString::fromUcs4(&c, 1));
            m_replaying = true;
            QApplication::sendEvent(target, &replaced);
            m_replaying = false;
            return true;
        }
        return false;
    }

    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastTarget;
    int m_lastKey = 0;
    bool m_replaying = false;
};

// Holds text entering a line edit to its field's rules, whichever way it enters: typed, pasted
// (context menu, Ctrl+V, Shift+Insert), dropped or committed by an input method. The inserted part
// passes character by character through the field's filter (a typed character has passed already
// and passes again unchanged), control characters are dropped, and the part is cut at the byte
// limit without splitting a double-byte character. When nothing of it is left the edit is undone,
// as a refused key leaves the field. A text the program puts there (a stored value, for example) is
// kept as it is: it is never cut behind the user's back, and it can be shortened, but not
// lengthened, by the user.
class EntryValidator : public QValidator {
public:
    explicit EntryValidator(QLineEdit* edit) : QValidator(edit), m_edit(edit), m_current(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { m_current = t; });
    }
    static EntryValidator* of(QLineEdit* edit)
    {
        if (auto* v = dynamic_cast<EntryValidator*>(const_cast<QValidator*>(edit->validator())))
            return v;
        auto* v = new EntryValidator(edit);
        edit->setValidator(v);
        return v;
    }

    State validate(QString& input, int& pos) const override
    {
        // Setting the text from the program clears the box's undo history; the user's edits add to it.
        if (input == m_current || !m_edit->isUndoAvailable())
            return Acceptable;
        // The inserted part ends at the cursor; what follows it is the old text's end.
        const QString& old = m_current;
        int suffix = input.size() - pos;
        if (pos < 0 || suffix < 0 || suffix > old.size() || !old.endsWith(QStringView(input).mid(pos)))
            for (suffix = 0; suffix < std::min(input.size(), old.size())
                             && input.at(input.size() - 1 - suffix) == old.at(old.size() - 1 - suffix);)
                ++suffix;
        int prefix = 0;
        const int prefixRoom = std::min(input.size(), old.size()) - suffix;
        while (prefix < prefixRoom && input.at(prefix) == old.at(prefix))
            ++prefix;
        const QString inserted = input.mid(prefix, input.size() - prefix - suffix);
        if (inserted.isEmpty())
            return Acceptable; // a deletion
        const QString kept = admit(inserted, input.left(prefix) + input.right(suffix), old);
        if (kept == inserted)
            return Acceptable;
        if (kept.isEmpty())
            return Invalid;
        input = input.left(prefix) + kept + input.right(suffix);
        pos = prefix + kept.size();
        return Acceptable;
    }
    void fixup(QString& input) const override
    {
        if (m_max > 0)
            input = LeftBytes(input, m_max);
    }

    int m_max = 0;
    std::function<int(int)> m_filter; // when set, in place of the key filter

private:
    // What of the inserted text the field lets in, the rest of the text being around it.
    QString admit(const QString& inserted, const QString& around, const QString& old) const
    {
        const std::function<int(int)>* filter = m_filter ? &m_filter : keyFilterOf(m_edit);
        QString kept;
        for (char32_t c : inserted.toUcs4()) {
            int code = c < 32 || c == 127 ? 0 : static_cast<int>(c);
            if (code && filter)
                code = (*filter)(code);
            if (code >= 32 && code != 127) {
                const char32_t k = static_cast<char32_t>(code);
                kept += QString::fromUcs4(&k, 1);
            }
        }
        if (m_max > 0) {
            const int room = std::max(m_max, big5Length(old)) - big5Length(around);
            kept = room > 0 ? LeftBytes(kept, room) : QString();
        }
        return kept;
    }

    QLineEdit* m_edit;
    QString m_current;
};

// The line edit where a field's text is entered: the field itself or the text box of a combo box.
QLineEdit* entryOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e;
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->lineEdit();
    return nullptr;
}

} // namespace

int keyCharCode(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    default:
        break;
    }
    // Ctrl with a letter is a command (Ctrl+V pastes), never a typed character; Ctrl with Alt is how
    // some keyboards type characters.
    if (e->modifiers().testFlag(Qt::ControlModifier) && !e->modifiers().testFlag(Qt::AltModifier))
        return 0;
    const QString t = e->text();
    if (t.isEmpty())
        return 0;
    const char32_t c = t.toUcs4().value(0);
    if (c < 32 || c == 127) // control characters (Ctrl+letter) type nothing
        return 0;
    return static_cast<int>(c);
}

QColor colorFromBgr(unsigned int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// ---- Form ----

Form::Form(QWidget* parent) : QDialog(parent)
{
    KeyRouter::install();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setModal(false);
}

Form::~Form() = default;

void Form::setReleaseOnUnload(bool release)
{
    m_release = release;
    setAttribute(Qt::WA_DeleteOnClose, release);
}

bool Form::unload()
{
    return close();
}

bool Form::keyDown(QKeyEvent*, QWidget*)
{
    return false;
}

int Form::keyPress(int code, QWidget* target)
{
    if (code == 13 && m_enterAsTab && target) {
        bool field = qobject_cast<QLineEdit*>(target) || qobject_cast<QComboBox*>(target)
                     || qobject_cast<QAbstractSpinBox*>(target) || qobject_cast<QCheckBox*>(target)
                     || qobject_cast<QRadioButton*>(target)
                     || (target->parentWidget() && qobject_cast<QComboBox*>(target->parentWidget()));
        if (field) {
            focusNextChild();
            return 0;
        }
    }
    return code;
}

void Form::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_activatedOnce) {
        m_activatedOnce = true;
        m_skipNextActivation = true;
        activated(true);
    }
}

void Form::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_activatedOnce) {
        if (m_skipNextActivation)
            m_skipNextActivation = false;
        else
            activated(false);
    }
}

void Form::closeEvent(QCloseEvent* e)
{
    // Closed (and perhaps released) under a box of its own, the form would pull the box away from
    // the code waiting for its answer.
    if (hasModalInFront(this) || !queryUnload()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
    if (e->isAccepted()) {
        m_modal = false;
        unloaded();
    }
}

void Form::keyPressEvent(QKeyEvent* e)
{
    // A dialog would close on Esc and press its default button on Enter: forms decide for
    // themselves in their key preview.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool showForm(Form* form, bool modal)
{
    if (!form)
        return false;
    // Before its first showing every box is sized for its longest value, before the layout
    // places them.
    if (!form->isVisible() && !form->property("boxesFitted").toBool()) {
        form->setProperty("boxesFitted", true);
        fitBoxesToLongestValues(form);
    }
    if (modal) {
        if (form->isVisible() && !form->m_modal)
            return false;
        form->m_modal = true;
        execModal(form);
        return true;
    }
    form->show();
    form->raise();
    form->activateWindow();
    return true;
}

// ---- registry ----

QHash<QByteArray, QPointer<Form>>& FormRegistry::forms()
{
    static QHash<QByteArray, QPointer<Form>> map;
    return map;
}

void FormRegistry::releaseAll()
{
    const auto all = forms().values();
    forms().clear();
    // Hidden first, while each form is still whole: hiding moves the focus out of its boxes, and
    // their focus-out handlers may reach into the form.
    for (const QPointer<Form>& f : all) {
        if (Form* form = f.data()) {
            form->hide();
            delete form;
        }
    }
}

// ---- fields ----

bool isTextBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w)
           || qobject_cast<const QPlainTextEdit*>(w);
}

bool isComboBox(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w);
}

QString fieldText(const QWidget* field)
{
    if (auto* e = qobject_cast<const QLineEdit*>(field))
        return e->text();
    if (auto* t = qobject_cast<const QTextEdit*>(field))
        return t->toPlainText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(field))
        return p->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(field))
        return c->currentText();
    return QString();
}

void setFieldText(QWidget* field, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(field))
        e->setText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(field))
        t->setPlainText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(field))
        p->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(field); c && c->isEditable())
        c->setEditText(text);
    else if (c && c->findText(text) >= 0)
        c->setCurrentIndex(c->findText(text));
}

void setLocked(QWidget* field, bool locked)
{
    if (auto* e = qobject_cast<QLineEdit*>(field))
        e->setReadOnly(locked);
    else if (auto* t = qobject_cast<QTextEdit*>(field))
        t->setReadOnly(locked);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(field))
        p->setReadOnly(locked);
    else if (auto* c = qobject_cast<QComboBox*>(field); c && c->lineEdit())
        c->lineEdit()->setReadOnly(locked);
    if (field)
        field->setProperty("Locked", locked);
}

bool isLocked(const QWidget* field)
{
    return field && field->property("Locked").toBool();
}

void setTabStop(QWidget* field, bool on)
{
    // Without a tab stop the field is still reachable by the mouse, as the forms expect.
    field->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void setBackColor(QWidget* field, const QColor& color)
{
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, color);
    pal.setColor(QPalette::Window, color);
    // A drop-down list without a text box is drawn as a button.
    if (auto* c = qobject_cast<QComboBox*>(field); c && !c->isEditable())
        pal.setColor(QPalette::Button, color);
    field->setPalette(pal);
    field->setProperty("BackColor", color);
}

QColor backColor(const QWidget* field)
{
    return field->palette().color(QPalette::Base);
}

void resetBackColor(QWidget* field)
{
    QPalette pal = field->palette();
    QPalette app = QApplication::palette(field);
    pal.setColor(QPalette::Base, app.color(QPalette::Base));
    pal.setColor(QPalette::Window, app.color(QPalette::Window));
    if (auto* c = qobject_cast<QComboBox*>(field); c && !c->isEditable())
        pal.setColor(QPalette::Button, app.color(QPalette::Button));
    field->setPalette(pal);
    field->setProperty("BackColor", QVariant());
}

QString tagOf(const QObject* o)
{
    return o ? o->property("Tag").toString() : QString();
}

void setTag(QObject* o, const QString& tag)
{
    o->setProperty("Tag", tag);
}

void setKeyFilter(QWidget* w, std::function<int(int)> filter)
{
    KeyRouter::install();
    keyFilters().insert(w, std::move(filter));
    QObject::connect(w, &QObject::destroyed, [w] { keyFilters().remove(w); });
    if (QLineEdit* edit = entryOf(w))
        EntryValidator::of(edit);
}

void setByteLimit(QLineEdit* edit, int maxBytes)
{
    EntryValidator::of(edit)->m_max = std::max(0, maxBytes);
}

int byteLimit(const QLineEdit* edit)
{
    auto* v = dynamic_cast<const EntryValidator*>(edit->validator());
    return v ? v->m_max : 0;
}

void setEntryFilter(QLineEdit* edit, std::function<int(int)> filter)
{
    EntryValidator::of(edit)->m_filter = std::move(filter);
}

QString longestValue(const QLineEdit* edit)
{
    int limit = edit->maxLength() < 32767 ? edit->maxLength() : 0;
    if (const int bytes = byteLimit(edit); bytes > 0)
        limit = limit > 0 ? std::min(limit, bytes) : bytes;
    if (limit <= 0)
        return QString();
    limit = std::min(limit, kWholeLimit);
    const std::function<int(int)>* filter = keyFilterOf(edit);
    auto passes = [filter](int code) { return filter ? (*filter)(code) : code; };
    const QChar wide(0x570B); // 國, a double-byte character
    const QString digits(limit, u'0');
    if (passes(u'w') == u'W')
        return QString(limit, u'W');
    if (passes(wide.unicode()) == 0)
        return digits;
    const QString doubles(limit / 2, wide);
    const QFontMetrics fm = edit->fontMetrics();
    return fm.horizontalAdvance(doubles) > fm.horizontalAdvance(digits) ? doubles : digits;
}

int widthShowing(const QLineEdit* edit, const QString& text)
{
    // As the line edit sizes itself: the text, its margins of 2 pixels a side and the cursor, the
    // text and contents margins, then the style's frame around them.
    const QMargins tm = edit->textMargins();
    const QMargins cm = edit->contentsMargins();
    const int inner = edit->fontMetrics().horizontalAdvance(text) + 2 * 2 + 1 + tm.left() + tm.right() + cm.left()
                      + cm.right();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = QRect(0, 0, inner, edit->height());
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QSize size = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                                       QSize(inner, edit->fontMetrics().height()), edit);
    return std::max(size.width(), inner + 2 * option.lineWidth);
}

void fitToLongestValue(QLineEdit* edit, bool fixed)
{
    const QString longest = longestValue(edit);
    if (longest.isEmpty())
        return;
    const int width = widthShowing(edit, longest);
    if (fixed) {
        edit->setFixedWidth(width);
        return;
    }
    if (edit->maximumWidth() < width)
        edit->setMaximumWidth(width);
    if (edit->minimumWidth() < width)
        edit->setMinimumWidth(width);
}

void fitBoxesToLongestValues(QWidget* window)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        // A box that is part of another control (a combo or spin box, a grid's cell editor) is
        // sized by that control; one placed by hand, without a layout, keeps its place and size.
        bool part = !edit->parentWidget() || !edit->parentWidget()->layout();
        for (QWidget* p = edit->parentWidget(); p && p != window && !part; p = p->parentWidget())
            part = qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)
                   || qobject_cast<QAbstractItemView*>(p);
        if (!part)
            fitToLongestValue(edit);
    }
}

void doEvents()
{
    QApplication::processEvents();
}

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace platform
