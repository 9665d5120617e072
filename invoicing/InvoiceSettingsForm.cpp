/*
 * Builds the margin-settings dialog and moves its values between the controls and the stored print
 * settings. The constructor lays out two margin boxes, the two layout choices and the time check
 * box. It wires 確定 to SaveSettings, closing only when that returns true, and 取消 to unload, then
 * clears the fields and loads them. LoadSettings reads through ReadInvoicePrintSettings and fills
 * blank margins with 450 and 200. SaveSettings checks the margins with InvoiceMarginProblem before
 * writing them inside a transaction, and showEvent repeats the clear-and-load on every showing.
 */
#include "invoicing/InvoiceSettingsForm.h"

#include "core/General.h"
#include "invoicing/InvoicePrinting.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace platform;

namespace invoicing {

InvoiceSettingsForm::InvoiceSettingsForm()
{
    setObjectName(QStringLiteral("frm發票列印作業_邊界設定"));
    setWindowTitle(QStringLiteral("設定"));

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* grid = new QGridLayout(frame);
    auto label = [frame](int index, const QString& text) {
        auto* l = new QLabel(text, frame);
        l->setObjectName(QStringLiteral("lbl代號%1").arg(index));
        return l;
    };
    auto box = [frame](const QString& name) {
        auto* e = new QLineEdit(frame);
        e->setObjectName(name);
        // Each margin box takes at most eight characters and passes its input through
        // SetDigitFilter.
        e->setMaxLength(8);
        SetDigitFilter(e, 1);
        return e;
    };
    m_top = box(QStringLiteral("txt上"));
    m_left = box(QStringLiteral("txt左"));
    grid->addWidget(label(2, QStringLiteral("邊界")), 0, 0);
    grid->addWidget(label(0, QStringLiteral("上:")), 0, 1);
    grid->addWidget(m_top, 0, 2);
    grid->addWidget(label(1, QStringLiteral("左:")), 0, 3);
    grid->addWidget(m_left, 0, 4);
    m_win2000 = new QRadioButton(QStringLiteral("Win 2000"), frame);
    m_win2000->setObjectName(QStringLiteral("opt作業系統0"));
    m_winXp = new QRadioButton(QStringLiteral("Win XP"), frame);
    m_winXp->setObjectName(QStringLiteral("opt作業系統1"));
    m_noTime = new QCheckBox(QStringLiteral("不印時間"), frame);
    m_noTime->setObjectName(QStringLiteral("chk不印時間"));
    grid->addWidget(m_win2000, 1, 1, 1, 2);
    grid->addWidget(m_winXp, 1, 3);
    grid->addWidget(m_noTime, 1, 4);
    grid->addWidget(label(3, QStringLiteral("※上邊界值大，下移；上邊界值小，上移。")), 2, 0, 1, 5);
    grid->addWidget(label(4, QStringLiteral("左邊界值大，右移；左邊界值小，左移。")), 3, 0, 1, 5);

    auto* ok = new QPushButton(QStringLiteral(" 確 定"), this);
    ok->setObjectName(QStringLiteral("scmd確定"));
    auto* cancel = new QPushButton(QStringLiteral(" 取 消     "), this);
    cancel->setObjectName(QStringLiteral("scmd取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // With autoDefault off, Enter in the dialog does not press whichever button happens to have
    // focus.
    for (QPushButton* b : {ok, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(frame);
    v->addLayout(buttons);
    setTabOrder(m_top, m_left);
    setTabOrder(m_left, m_win2000);
    setTabOrder(m_win2000, m_winXp);
    setTabOrder(m_winXp, m_noTime);
    setTabOrder(m_noTime, ok);
    setTabOrder(ok, cancel);
    // A refused margin keeps the dialog open with the offending box focused and selected; only a
    // true result closes it.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (SaveSettings())
            unload();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { unload(); });

    ClearFields(this);
    CenterForm(this);
    LoadSettings();
}

void InvoiceSettingsForm::LoadSettings()
{
    // The defaults are set before the read, so a failed read, or a stored style other than "2",
    // leaves Win 2000 selected and the time printed.
    m_win2000->setChecked(true);
    m_noTime->setChecked(false);
    try {
        WaitCursor wait;
        Connection c;
        const InvoicePrintSettings s = ReadInvoicePrintSettings(c);
        m_top->setText(s.top);
        m_left->setText(s.left);
        // Only style "2" picks Win XP; any other stored value keeps the Win 2000 choice set above.
        if (s.style == u"2")
            m_winXp->setChecked(true);
        // The flag is compared as a number, so any nonzero value such as "1" checks 不印時間 and "0"
        // clears it.
        m_noTime->setChecked(Val(s.noTime).compare(Decimal(0)) != 0);
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("取得資料錯誤"));
        // On a failed read the margin defaults below are skipped, and the boxes stay as
        // ClearFields left them.
        return;
    }
    // A successful read with blank margins falls back to 450 for the top and 200 for the left.
    if (m_top->text().trimmed().isEmpty())
        m_top->setText(QStringLiteral("450"));
    if (m_left->text().trimmed().isEmpty())
        m_left->setText(QStringLiteral("200"));
}

bool InvoiceSettingsForm::SaveSettings()
{
    const QString problem = InvoiceMarginProblem(m_top->text(), m_left->text());
    if (!problem.isEmpty()) {
        msgBox(problem, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("錯誤"));
        // To find the box to blame, the check is re-run with the left margin replaced by "0". If
        // the top passes on its own, the left margin is at fault; otherwise the top is.
        QLineEdit* wrong = InvoiceMarginProblem(m_top->text(), QStringLiteral("0")).isEmpty() ? m_left : m_top;
        wrong->setFocus();
        SelectAllText(wrong);
        return false;
    }
    InvoicePrintSettings s;
    s.top = m_top->text().trimmed();
    s.left = m_left->text().trimmed();
    // These codes mirror LoadSettings: style "2" is Win XP and "1" is Win 2000; noTime is "1" when
    // the time is left off and "0" otherwise.
    s.style = m_winXp->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    s.noTime = m_noTime->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    try {
        WaitCursor wait;
        Connection c;
        Transaction t(c);
        SaveInvoicePrintSettings(c, s);
        t.commit();
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("儲存資料錯誤"));
    }
    return true;
}

void InvoiceSettingsForm::showEvent(QShowEvent* e)
{
    // Clearing before loading keeps a value typed at an earlier showing from surviving when the
    // read fails.
    ClearFields(this);
    LoadSettings();
    Form::showEvent(e);
}

} // namespace invoicing
