/*
 * Builds the label-printer choice dialog and prints labels for the mailing list saved under this
 * workstation. Clicking one of the two radio buttons (ids 0 and 1) runs choose, which colours the
 * picked caption blue, greys the other and shows the setup 1 or setup 2 printer text. print reads
 * LabelPartyKind, which the caller sets before showing the dialog, and builds the customer or
 * vendor label report and previews it. The dialog unloads in every case.
 */
#include "mailing/LabelPrinterDialog.h"

#include "core/General.h"
#include "core/Printing.h"
#include "core/SharedState.h"
#include "mailing/MailingReports.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace platform;

namespace mailing {

namespace {
const QString kSetup1Printer = QStringLiteral("印表機LQ-300，驅動程式LQ-570+ ESC/P2");
const QString kSetup2Printer = QStringLiteral("印表機LQ-300，驅動程式LQ-570C");

// Colours only this radio button's caption, through a style sheet set on that one button.
void setCaptionColour(QRadioButton* b, const char* colour)
{
    b->setStyleSheet(QStringLiteral("QRadioButton { color: %1; }").arg(QLatin1String(colour)));
}
} // namespace

LabelPrinterDialog::LabelPrinterDialog(QWidget* parent) : Form(parent)
{
    setObjectName(QStringLiteral("frm標籤機選擇畫面"));
    setWindowTitle(QStringLiteral("選擇"));
    setFont(QFont(QStringLiteral("新細明體"), font().pointSize()));
    auto* v = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame);
    auto* caption = new QLabel(QStringLiteral("作業系統："), frame);
    caption->setObjectName(QStringLiteral("Label10"));
    grid->addWidget(caption, 0, 0);
    auto* group = new QButtonGroup(this);
    const QString captions[2] = {QStringLiteral("Windows 2000"), QStringLiteral("Windows XP")};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(captions[i], frame);
        b->setObjectName(QStringLiteral("sopt作業系統%1").arg(i));
        QFont f = b->font();
        f.setBold(true);
        f.setPointSize(12);
        b->setFont(f);
        setCaptionColour(b, "#808080");
        group->addButton(b, i);
        grid->addWidget(b, 0, i + 1);
        m_options[i] = b;
    }
    auto* printerCaption = new QLabel(QStringLiteral("適用印表機型號："), frame);
    printerCaption->setObjectName(QStringLiteral("Label15"));
    grid->addWidget(printerCaption, 1, 0);
    // Starts with the setup 1 printer text although no option is checked yet.
    m_printer = new QLabel(kSetup1Printer, frame);
    m_printer->setObjectName(QStringLiteral("lbl印表機"));
    grid->addWidget(m_printer, 1, 1, 1, 2);
    v->addWidget(frame);

    auto* buttons = new QGroupBox(this);
    buttons->setObjectName(QStringLiteral("SSFrame1"));
    auto* h = new QHBoxLayout(buttons);
    auto* print = new QPushButton(QStringLiteral(" 列 印     "), buttons);
    print->setObjectName(QStringLiteral("scmd列印"));
    auto* cancel = new QPushButton(QStringLiteral(" 取 消     "), buttons);
    cancel->setObjectName(QStringLiteral("scmd取消"));
    for (QPushButton* b : {print, cancel}) {
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    v->addWidget(buttons);

    connect(group, &QButtonGroup::idClicked, this, [this](int id) { choose(id); });
    connect(print, &QPushButton::clicked, this, [this] { this->print(); });
    connect(cancel, &QPushButton::clicked, this, [this] { unload(); });
    CenterForm(this);
}

void LabelPrinterDialog::choose(int index)
{
    for (int i = 0; i < 2; ++i)
        setCaptionColour(m_options[i], i == index ? "#0000FF" : "#808080");
    m_printer->setText(index != 0 ? kSetup2Printer : kSetup1Printer);
}

void LabelPrinterDialog::print()
{
    const QString kind = LabelPartyKind;
    // Setup 1 is used only when the first option is checked. With the second checked, or with
    // neither clicked yet, setup 2 is used, whatever the printer text shows.
    const int setup = m_options[0]->isChecked() ? 1 : 2;
    std::unique_ptr<Report> layout;
    // LabelPartyKind is compared with each party's kind word ("客戶" or "廠商"). Any other value
    // leaves layout empty, so nothing is previewed.
    if (kind == wordsOf(PartyKind::Customer).kind)
        layout = LabelReport(PartyKind::Customer, setup, Workstation());
    else if (kind == wordsOf(PartyKind::Vendor).kind)
        layout = LabelReport(PartyKind::Vendor, setup, Workstation());
    if (layout)
        core::printReport(std::move(layout), ReportOutput::Preview, {}, this);
    // Unloads whether or not a report was built and previewed.
    unload();
}

} // namespace mailing
