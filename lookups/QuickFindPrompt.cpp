#include "lookups/QuickFindPrompt.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "lookups/LookupDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lookups {

QuickFindPrompt::QuickFindPrompt(QWidget* parent) : Form(parent)
{
    setObjectName(QStringLiteral("frm速查"));
    setWindowTitle(QStringLiteral("速查"));
    // No close box: it is left through its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setEnterAsTab(false);

    auto* layout = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(frame);
    m_label = new QLabel(QStringLiteral("訂單單號:"), frame);
    m_label->setObjectName(QStringLiteral("lbl代號"));
    m_key = new QLineEdit(frame);
    m_key->setObjectName(QStringLiteral("txt代號"));
    m_key->setMaxLength(9);
    m_key->setFixedWidth(pixels(1800));
    row->addWidget(m_label);
    row->addWidget(m_key);
    layout->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("確  定"), this);
    m_ok->setObjectName(QStringLiteral("scmd確定"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("scmd取消"));
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    SetUpperFilter(m_key);
    connect(m_ok, &QPushButton::clicked, this, &QuickFindPrompt::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QuickFindPrompt::cancel);
    setFixedSize(sizeHint());
}

void QuickFindPrompt::showEvent(QShowEvent* e)
{
    if (!m_loaded) {
        m_loaded = true;
        load();
    }
    Form::showEvent(e);
}

void QuickFindPrompt::hideEvent(QHideEvent* e)
{
    m_loaded = false;
    Form::hideEvent(e);
}

void QuickFindPrompt::load()
{
    ClearFields(this);
    DialogKey.clear();
    m_label->setText(QuickLookupKind == QStringLiteral("採購") ? QStringLiteral("採購單號:")
                                                               : QStringLiteral("訂單單號:"));
    m_key->setMaxLength(9);
    CenterForm(this);
    m_key->setFocus();
}

int QuickFindPrompt::keyPress(int code, QWidget* target)
{
    if (code == 13 && target == m_key) {
        confirm();
        return 0;
    }
    return Form::keyPress(code, target);
}

void QuickFindPrompt::confirm()
{
    DialogKey = m_key->text().trimmed();
    unload();
}

void QuickFindPrompt::cancel()
{
    DialogKey.clear();
    unload();
}

} // namespace lookups
