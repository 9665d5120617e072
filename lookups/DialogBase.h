// What the small modal dialogs of the lookup subsystem share: sizes in twips, text boxes that
// select their text on entry, the modal show of a kept instance, the load-on-every-show lifecycle,
// and the frame-and-two-buttons prompt of the copy dialog and the quick-number prompt.
#pragma once
#include "platform/Forms.h"

#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lookups {

// Twips (1440 an inch) as the screens count them: 15 a pixel.
constexpr int pixels(int twips) { return (twips + 7) / 15; }

// Shows a dialog modally and returns when it has closed. The dialog is made once and kept for the
// program's life (or its owner's, which it is shown over); each showing loads it afresh. A dialog
// asked for again while it is open (shown over itself) is made afresh for that showing.
template <class T>
void showModal(QWidget* parent = nullptr)
{
    T* kept = platform::FormRegistry::instance<T>();
    if (kept->isVisible()) {
        T form(parent);
        platform::showForm(&form, true);
        return;
    }
    if (kept->parentWidget() != parent)
        kept->setParent(parent, kept->windowFlags());
    platform::showForm(kept, true);
}

// A dialog that is loaded afresh each time it is shown: load() runs before it appears, then
// firstActivation() once, with the dialog disabled meanwhile, and the focus goes to firstFocus().
// An instance that is kept and shown again goes through all of it again.
class FreshDialog : public platform::Form {
    Q_OBJECT
public:
    using Form::Form;

protected:
    virtual void load() = 0;
    virtual void firstActivation() {}
    virtual QWidget* firstFocus() { return nullptr; }

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void activated(bool first) override;

private:
    bool m_loaded = false;
    bool m_firstActivation = false;
};

// A small prompt: labelled boxes in a frame and, below it, a confirming button and scmd取消
// (captioned "取消" unless the dialog gives its own). It has no close box, so it is left through
// its buttons; Enter moves nowhere by itself.
class PromptDialog : public FreshDialog {
    Q_OBJECT
public:
    PromptDialog(const char* objectName, const QString& caption, const char* okName, const QString& okCaption,
                 QWidget* parent, const QString& cancelCaption = QStringLiteral("取消"));

protected:
    struct Field {
        QLabel* label;
        QLineEdit* box;
    };
    // A label and its box, one row of the frame.
    Field addField(const char* labelName, const char* boxName);
    // Centres the dialog at the size its visible rows give it now.
    void centre();

    virtual void confirm() = 0;
    virtual void cancel() = 0;

private:
    QGridLayout* m_fields;
    int m_rows = 0;
};

} // namespace lookups
