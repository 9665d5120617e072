/*
 * Provides the window that converts an old database file into the current database's format. The
 * constructor builds a path row, a progress frame, two buttons and a three-panel status bar, and
 * the "..." button fills the path through a file dialog. StartConversion checks the source and the
 * other workstations, then locks the controls through setBusy. It feeds convertDatabase's progress
 * callbacks into the bar and the status panels, then reports the outcome and closes the window.
 */
#include "exchange/ConversionForm.h"

#include "core/General.h"
#include "core/ShellArt.h"
#include "core/ShellWidgets.h"
#include "exchange/DatabaseConversion.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

using namespace platform;

namespace exchange {

namespace {

const QString kMessageTitle = QStringLiteral("訊息");
const QString kErrorTitle = QStringLiteral("資料庫轉檔錯誤");

// autoDefault is off so a focused button does not become the dialog's default.
QPushButton* button(const QString& name, const QString& text, QWidget* parent, art::Glyph glyph)
{
    auto* b = new QPushButton(art::toolIcon(glyph), text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumHeight(32);
    return b;
}

// i of n as a whole percentage, halves away from zero, followed by " %".
QString percentText(int i, int n)
{
    // Rounds with integers only. For example, i=1 and n=8 give (200+8)/16 = 13, which is 12.5
    // rounded up, and an n of 0 or less gives "0 %". The 64-bit product keeps 200*i from
    // overflowing an int.
    return QStringLiteral("%1 %").arg(n > 0 ? (200LL * i + n) / (2LL * n) : 0);
}

} // namespace

ConversionForm::ConversionForm()
{
    shell::setUpWindow(this, QStringLiteral("frm資料轉檔"), QStringLiteral("資料轉檔"), true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setEnterAsTab(false);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* heading = new QWidget(this);
    heading->setObjectName(QStringLiteral("Picture1"));
    auto* headingLayout = new QHBoxLayout(heading);
    auto* title = new QLabel(QStringLiteral("將舊資料庫轉換成目前資料庫格式"), heading);
    title->setObjectName(QStringLiteral("Label2"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);
    headingLayout->addWidget(title);
    layout->addWidget(heading);

    auto* pathRow = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("來源檔路徑:"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("txt舊資料庫路徑"));
    m_path->setMinimumWidth(360);
    m_choose = new QPushButton(QStringLiteral("..."), this);
    m_choose->setObjectName(QStringLiteral("cmd開啟舊資料庫檔案"));
    m_choose->setAutoDefault(false);
    pathRow->addWidget(caption);
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_choose);
    layout->addLayout(pathRow);

    auto* frame = new QGroupBox(QStringLiteral("完成進度"), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    auto* progress = new QHBoxLayout(frame);
    m_tables = new QProgressBar(frame);
    m_tables->setObjectName(QStringLiteral("ProgressBar1"));
    m_tables->setTextVisible(false);
    // A range of 0..1 at value 0 shows an empty bar until the first table callback sets the real
    // range.
    m_tables->setRange(0, 1);
    m_tables->setValue(0);
    m_percent = new QLabel(QStringLiteral("100 %"), frame);
    m_percent->setObjectName(QStringLiteral("lbl總進度"));
    m_percent->setMinimumWidth(50);
    progress->addWidget(m_tables, 1);
    progress->addWidget(m_percent);
    layout->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    m_start = button(QStringLiteral("scmd開始"), QStringLiteral("開始轉檔"), this, art::Glyph::Database);
    m_leave = button(QStringLiteral("scmd離開"), QStringLiteral("回前畫面"), this, art::Glyph::Exit);
    buttons->addWidget(m_start);
    buttons->addWidget(m_leave);
    layout->addLayout(buttons);

    QStatusBar* status = shell::addStatusBar(this);
    m_panels[0] = shell::addStatusPanel(status, 1, 0, QString(), Qt::AlignLeft | Qt::AlignVCenter);
    m_panels[1] = shell::addStatusPanel(status, 2, 120, QString());
    m_panels[2] = shell::addStatusPanel(status, 3, 60, QString());
    layout->addWidget(status);

    connect(m_choose, &QPushButton::clicked, this, [this] { ChooseSourceFile(); });
    connect(m_start, &QPushButton::clicked, this, [this] { StartConversion(); });
    connect(m_leave, &QPushButton::clicked, this, [this] { unload(); });

    // The percentage label still holds "100 %" while CenterForm sizes and places the form, and it
    // is cleared only afterwards.
    CenterForm(this, FormSize::LaidOut);
    m_panels[0]->setText(QStringLiteral("執行轉檔前請先確認其他電腦已經退出軟體!"));
    m_percent->clear();
}

void ConversionForm::ChooseSourceFile()
{
    // The dialog opens at the typed path, or at the home folder when none is typed.
    const QString start = m_path->text().trimmed().isEmpty() ? QDir::homePath() : m_path->text().trimmed();
    const QString chosen =
        getOpenFileName(this, QStringLiteral("選擇舊的資料庫檔案"), start, QStringLiteral("資料庫檔案 (*.db)"));
    if (!chosen.isEmpty())
        m_path->setText(QDir::toNativeSeparators(chosen));
}

void ConversionForm::setBusy(bool busy)
{
    m_start->setEnabled(!busy);
    m_leave->setEnabled(!busy);
    m_choose->setEnabled(!busy);
    m_path->setReadOnly(busy);
    // Each setBusy(true) must be matched by setBusy(false), because override cursors stack and
    // each restore removes only one.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void ConversionForm::StartConversion()
{
    const QString path = m_path->text().trimmed();
    if (path.isEmpty()) {
        msgBox(QStringLiteral("請選擇來源檔路徑!"), MsgButtons::Ok, MsgIcon::Critical, kMessageTitle);
        return;
    }
    // The source file is checked before anything else is asked. On an ExchangeError its text is
    // shown and nothing is converted.
    try {
        checkConversionSource(path);
    } catch (const ExchangeError& e) {
        msgBox(e.text(), MsgButtons::Ok, MsgIcon::Exclamation, kErrorTitle);
        return;
    }
    QStringList others;
    try {
        others = otherWorkstations();
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, kErrorTitle);
        return;
    }
    // Other workstations still in use only prompt a question. Answering No stops before any
    // change.
    if (!others.isEmpty()
        && msgBox(QStringLiteral("下列電腦仍在使用本系統:\n%1\n\n轉檔會取代目前資料庫的全部資料, 請先確認其他電腦已經退出軟體。"
                                 "\n要開始轉檔嗎?")
                      .arg(others.join(u'\n')),
                  MsgButtons::YesNo, MsgIcon::Question, kMessageTitle)
               != MsgAnswer::Yes)
        return;

    setBusy(true);
    // doEvents lets the disabled buttons and the wait cursor paint before the long conversion
    // starts.
    doEvents();
    QElapsedTimer paint;
    paint.start();
    // Events are pumped at most every 100 ms unless now is true, so frequent step and row reports
    // do not slow the conversion.
    const auto repaint = [&paint](bool now) {
        if (now || paint.elapsed() > 100) {
            doEvents();
            paint.restart();
        }
    };
    ConversionProgress progress;
    // The callbacks hold references to the local repaint and paint. They are valid only while
    // convertDatabase runs inside this call.
    progress.table = [this, &repaint](int i, int n) {
        // max(n, 1) keeps the range non-empty when there are no tables. For example, table 3 of 10
        // sets the value to 3 and the label to "30 %".
        m_tables->setRange(1, std::max(n, 1));
        m_tables->setValue(i);
        m_percent->setText(percentText(i, n));
        repaint(true);
    };
    progress.step = [this, &repaint](const QString& name) {
        m_panels[1]->setText(name);
        repaint(false);
    };
    progress.row = [this, &repaint](int k, int n) {
        m_panels[2]->setText(percentText(k, n));
        repaint(false);
    };
    QString message;
    MsgIcon icon = MsgIcon::Information;
    QString title = kMessageTitle;
    try {
        const ConversionOutcome outcome = convertDatabase(path, progress);
        message = QStringLiteral("資料轉檔完畢！");
        // Each renamed duplicate vendor code is listed as "old → new" under the success text,
        // followed by the backup path.
        if (!outcome.renames.empty()) {
            QStringList lines;
            for (const VendorRename& r : outcome.renames)
                lines << QStringLiteral("%1 → %2").arg(r.from, r.to);
            message += QStringLiteral("\n\n下列重複的廠商代號已經改成新的代號:\n") + lines.join(u'\n');
        }
        message += QStringLiteral("\n\n轉檔前的資料庫已備份為 %1").arg(QDir::toNativeSeparators(outcome.backup));
    } catch (const ExchangeError& e) {
        message = e.text();
        icon = MsgIcon::Critical;
        title = kErrorTitle;
    }
    // The controls are unlocked before the message box is shown. The window closes after it
    // whether the conversion succeeded or failed.
    setBusy(false);
    msgBox(message, MsgButtons::Ok, icon, title);
    unload();
}

} // namespace exchange
