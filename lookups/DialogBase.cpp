/*
 * Implements the showing lifecycle of FreshDialog and the layout of PromptDialog. On a showing
 * that follows a hide, showEvent runs load() and arms one first activation. activated() then runs
 * firstActivation() with the dialog disabled and moves the focus to firstFocus(); later
 * activations do nothing until the dialog is hidden and shown again. PromptDialog builds the frame
 * with its grid of rows and the two buttons wired to confirm() and cancel(). addField appends one
 * row and keeps the tab order running through the boxes and then on to the buttons.
 */
#include "lookups/DialogBase.h"

#include "core/General.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lookups {

// ---- FreshDialog ----

void FreshDialog::showEvent(QShowEvent* e)
{
    // m_loaded stops a second show event, one without a hide between, from loading again;
    // hideEvent clears it.
    if (!m_loaded) {
        m_loaded = true;
        m_firstActivation = true;
        load();
    }
    Form::showEvent(e);
    // A kept instance shown again is activated afresh as well.
    if (m_firstActivation)
        activated(true);
}

void FreshDialog::hideEvent(QHideEvent* e)
{
    // Clearing the flag here makes the next showing run load() and the first activation again.
    m_loaded = false;
    Form::hideEvent(e);
}

void FreshDialog::activated(bool)
{
    // Later activations (after a message box or a nested dialog has closed) run nothing.
    if (!m_firstActivation)
        return;
    // The flag is cleared before firstActivation() runs, so an activation that happens during it,
    // such as a message box closing, returns at once instead of running it twice.
    m_firstActivation = false;
    // The dialog stays disabled while firstActivation() runs; LookupDialog, for example, ignores
    // Escape while the dialog is disabled.
    setEnabled(false);
    firstActivation();
    setEnabled(true);
    if (QWidget* w = firstFocus())
        w->setFocus();
}

// ---- PromptDialog ----

PromptDialog::PromptDialog(const char* objectName, const QString& caption, const char* okName,
                           const QString& okCaption, QWidget* parent, const QString& cancelCaption)
    : FreshDialog(parent)
{
    setObjectName(QString::fromUtf8(objectName));
    setWindowTitle(caption);
    // These flags give a title bar without a close box, so the buttons are the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setEnterAsTab(false);

    auto* layout = new QVBoxLayout(this);
    // As large as its visible rows need, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    m_fields = new QGridLayout(frame);
    layout->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(okCaption, this);
    ok->setObjectName(QString::fromUtf8(okName));
    auto* cancelButton = new QPushButton(cancelCaption, this);
    cancelButton->setObjectName(QStringLiteral("scmd取消"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
}

PromptDialog::Field PromptDialog::addField(const char* labelName, const char* boxName)
{
    auto* frame = m_fields->parentWidget();
    auto* label = new QLabel(frame);
    label->setObjectName(QString::fromUtf8(labelName));
    auto* box = new QLineEdit(frame);
    box->setObjectName(QString::fromUtf8(boxName));
    // 1800 twips give (1800 + 7) / 15 = 120 pixels for every box.
    box->setFixedWidth(pixels(1800));
    m_fields->addWidget(label, m_rows, 0);
    // The boxes in their rows' order, then the confirming button and 取消.
    if (QLayoutItem* above = m_rows > 0 ? m_fields->itemAtPosition(m_rows - 1, 1) : nullptr)
        setTabOrder(above->widget(), box);
    // The direct child buttons are the confirming button and 取消, because labels and boxes belong
    // to the frame. Each new box is chained to them, so the last box added always tabs on to the
    // confirming button and then to 取消.
    const QList<QPushButton*> buttons = findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (buttons.size() == 2) {
        setTabOrder(box, buttons[0]);
        setTabOrder(buttons[0], buttons[1]);
    }
    m_fields->addWidget(box, m_rows, 1);
    ++m_rows;
    return {label, box};
}

void PromptDialog::centre()
{
    // Because of the fixed-size constraint, activating the layout first resizes the dialog to the
    // rows visible now, before CenterForm places it.
    layout()->activate();
    CenterForm(this);
}

} // namespace lookups
