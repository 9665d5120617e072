#include "lookups/CopyDialog.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "lookups/LookupDialog.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lookups {

namespace {

struct CopyKindSetup {
    QString keyLabel;
    QString dateLabel;
    bool dateShown;
    int keyLength;
};

CopyKindSetup setupFor(const QString& kind)
{
    if (kind == QStringLiteral("報價"))
        return {QStringLiteral("新報價單號:"), QStringLiteral("新報價日期:"), true, 9};
    if (kind == QStringLiteral("採購"))
        return {QStringLiteral("新採購單號:"), QStringLiteral("新採購日期:"), true, 9};
    if (kind == QStringLiteral("品名"))
        return {QStringLiteral("新品名代號:"), QString(), false, 15};
    if (kind == QStringLiteral("訂單"))
        return {QStringLiteral("新訂單單號:"), QStringLiteral("新訂單日期:"), true, 9};
    // Any other kind keeps the dialog as it is drawn.
    return {QStringLiteral("新訂單單號:"), QStringLiteral("新訂單日期:"), true, 15};
}

} // namespace

CopyDialog::CopyDialog(QWidget* parent) : Form(parent)
{
    setObjectName(QStringLiteral("frm複製資料"));
    setWindowTitle(QStringLiteral("複製資料"));
    // No close box: it is left through its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setEnterAsTab(false);

    auto* layout = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(frame);
    m_keyLabel = new QLabel(frame);
    m_keyLabel->setObjectName(QStringLiteral("lbl代號"));
    m_key = new QLineEdit(frame);
    m_key->setObjectName(QStringLiteral("txt代號"));
    m_key->setFixedWidth(pixels(1800));
    m_dateLabel = new QLabel(frame);
    m_dateLabel->setObjectName(QStringLiteral("lbl日期"));
    m_date = new QLineEdit(frame);
    m_date->setObjectName(QStringLiteral("txt日期"));
    m_date->setMaxLength(7);
    m_date->setFixedWidth(pixels(1800));
    grid->addWidget(m_keyLabel, 0, 0);
    grid->addWidget(m_key, 0, 1);
    grid->addWidget(m_dateLabel, 1, 0);
    grid->addWidget(m_date, 1, 1);
    layout->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    m_copy = new QPushButton(QStringLiteral("複  製"), this);
    m_copy->setObjectName(QStringLiteral("scmd複製"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("scmd取消"));
    buttons->addStretch();
    buttons->addWidget(m_copy);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    selectAllOnEntry(m_key);
    selectAllOnEntry(m_date);
    SetUpperFilter(m_key);
    SetDigitFilter(m_date, 1);
    m_date->installEventFilter(this);
    setTabOrder(m_key, m_date);
    connect(m_copy, &QPushButton::clicked, this, &CopyDialog::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &CopyDialog::cancel);
    setFixedSize(sizeHint());
}

void CopyDialog::showEvent(QShowEvent* e)
{
    if (!m_loaded) {
        m_loaded = true;
        load();
    }
    Form::showEvent(e);
    // A kept instance shown again starts afresh as well.
    if (m_firstActivation)
        activated(true);
}

void CopyDialog::hideEvent(QHideEvent* e)
{
    m_loaded = false;
    Form::hideEvent(e);
}

void CopyDialog::load()
{
    ClearFields(this);
    m_firstActivation = true;
    const CopyKindSetup setup = setupFor(CopyKind);
    m_keyLabel->setText(setup.keyLabel);
    if (setup.dateShown)
        m_dateLabel->setText(setup.dateLabel);
    m_dateLabel->setVisible(setup.dateShown);
    m_date->setVisible(setup.dateShown);
    m_key->setMaxLength(setup.keyLength);
    CenterForm(this);
}

void CopyDialog::activated(bool first)
{
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    setEnabled(false);
    m_key->setText(DialogKey);
    m_date->setText(RocToday());
    setEnabled(true);
    m_key->setFocus();
}

bool CopyDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_date && event->type() == QEvent::FocusOut)
        PadFieldZeros(m_date, 7);
    return Form::eventFilter(watched, event);
}

void CopyDialog::confirm()
{
    PadFieldZeros(m_date, 7);
    DialogKey = m_key->text().trimmed();
    DialogNewDate = m_date->text().trimmed();
    DialogConfirmed = true;
    unload();
}

void CopyDialog::cancel()
{
    DialogConfirmed = false;
    unload();
}

} // namespace lookups
