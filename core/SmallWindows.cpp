#include "core/SmallWindows.h"

#include "core/General.h"
#include "core/Shell.h"
#include "core/ShellArt.h"
#include "core/ShellWidgets.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Formats.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

using namespace platform;

// ---- frm登入人數 ----

LoggedInListForm::LoggedInListForm()
{
    shell::setUpWindow(this, QStringLiteral("frm登入人數"), QStringLiteral("登入人數"), true);
    resize(460, 300);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("SSFrame1"));
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* inner = new QVBoxLayout(frame);
    m_list = new QListWidget(frame);
    m_list->setObjectName(QStringLiteral("lstUser"));
    // A monospace font keeps the date, time and ID columns built in LoadLoggedInUsers lined up
    // from row to row.
    QFont mono(QStringLiteral("Noto Sans Mono CJK TC"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(11);
    m_list->setFont(mono);
    inner->addWidget(m_list);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->addWidget(frame);

    CenterForm(this);
    ClearFields(this);
}

void LoggedInListForm::activated(bool first)
{
    if (!first)
        return;
    // The list is built once per opening of the window.
    setEnabled(false);
    LoadLoggedInUsers();
    // The window is re-enabled even when loading failed, because LoadLoggedInUsers catches DbError
    // and reports it itself.
    setEnabled(true);
    m_list->setFocus();
}

bool LoggedInListForm::keyDown(QKeyEvent* event, QWidget* target)
{
    // Escape is consumed here (true); every other key goes on to Form::keyDown.
    if (event->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    return Form::keyDown(event, target);
}

void LoggedInListForm::LoadLoggedInUsers()
{
    // The list is cleared first, so a second load replaces the rows instead of appending them.
    m_list->clear();
    // The wait cursor is held in an optional so the error path can end it before the message box
    // appears; otherwise it ends when the function returns.
    std::optional<WaitCursor> wait;
    wait.emplace();
    // Pending events run here, so the window and the wait cursor are shown before the query
    // blocks.
    doEvents();
    try {
        Connection c;
        Rows rows = c.select(QStringLiteral("SELECT IDATE, ITIME, ID FROM SYSUSER ORDER BY IDATE, ITIME"));
        for (int r = 0; r < rows.recordCount(); ++r) {
            // Columns 0, 1 and 2 follow the SELECT order: IDATE shaped by the ###/##/## mask, then
            // ITIME, then ID, separated by two and four spaces; rows arrive sorted by date, then
            // time.
            m_list->addItem(formatText(rows.text(0, r), QStringLiteral("###/##/##")) + QStringLiteral("  ")
                            + rows.text(1, r) + QStringLiteral("    ") + rows.text(2, r));
        }
    } catch (const DbError& e) {
        wait.reset();
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("取得所有登入資料錯誤"));
    }
}

// ---- frm開始畫面 ----

SplashWindow::SplashWindow()
{
    setObjectName(QStringLiteral("frm開始畫面"));
    setWindowTitle(QStringLiteral("開始畫面"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setReleaseOnUnload(true);
    const QSize size(460, 250);
    setFixedSize(size);

    // Later siblings stack above earlier ones, so this background label, created first, stays
    // beneath the emblem, the title and the panel.
    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("Picture1"));
    background->setGeometry(QRect(QPoint(0, 0), size));
    background->setPixmap(art::splashPicture(size));

    auto* emblem = new QLabel(this);
    emblem->setObjectName(QStringLiteral("Image1"));
    emblem->setGeometry(36, 40, 88, 88);
    emblem->setPixmap(art::aboutPicture(QSize(88, 88)));

    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("Picture2"));
    title->setGeometry(144, 44, 300, 84);
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    title->setTextFormat(Qt::RichText);
    title->setText(QStringLiteral("<div style='font-size:30px; font-weight:bold;'>Morvane</div>"
                                  "<div style='font-size:20px;'>訂單管理系統</div>"));
    title->setFont(programFont(QString(), 12, true));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    panel->setGeometry(36, 168, 388, 44);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The ID selector keeps the translucent white on the panel itself instead of letting it
    // cascade to the child label.
    panel->setStyleSheet(QStringLiteral("#SSPanel1 { background: rgba(255, 255, 255, 40); }"));
    auto* text = new QLabel(QStringLiteral("系統載入中, 請稍待片刻...."), panel);
    text->setObjectName(QStringLiteral("Label1"));
    text->setFont(programFont(QString(), 12, true));
    text->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    text->setAlignment(Qt::AlignCenter);
    // The label is inset 2 px on every side of the 388 × 44 panel: 388 − 2·2 = 384 wide and 44 −
    // 2·2 = 40 high, clear of the sunken frame.
    text->setGeometry(2, 2, 384, 40);

    CenterForm(this);
}

// ---- frm關於系統 ----

QString AboutWarningText()
{
    // The continuation lines begin with spaces, so they sit indented under the text after the
    // first line's prefix; the four lines are joined with newlines into one label text.
    return QStringList{
        QStringLiteral("警告: 本電腦程式受著作權法及國際公約之保護,"),
        QStringLiteral("       未經授權擅自複製或散佈本程式之全部或部分,"),
        QStringLiteral("       將導致民事與刑事責任, 並將在法律許可之"),
        QStringLiteral("       最大範圍內受到追訴。"),
    }
        .join(u'\n');
}

AboutBox::AboutBox()
{
    // False keeps the instance after unload, so later openings reuse this box rather than building
    // it anew.
    shell::setUpWindow(this, QStringLiteral("frm關於系統"), QStringLiteral("關於本系統"), false);
    setFixedSize(470, 260);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(20, 20, 64, 64);
    picture->setPixmap(art::aboutPicture(QSize(64, 64)));

    auto* ver = new QLabel(EditionLabel(), this);
    ver->setObjectName(QStringLiteral("lblVER"));
    ver->setFont(programFont(QString(), 14, true));
    ver->setGeometry(100, 20, 350, 30);

    auto* versionCaption = new QLabel(QStringLiteral("版本:"), this);
    versionCaption->setObjectName(QStringLiteral("Label1"));
    versionCaption->setGeometry(100, 54, 50, 24);
    auto* version = new QLabel(VersionNumbers(), this);
    version->setObjectName(QStringLiteral("lbl版本號碼"));
    version->setGeometry(150, 54, 200, 24);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(20, 96, 430, 104);
    auto* warning = new QLabel(AboutWarningText(), frame);
    warning->setObjectName(QStringLiteral("lbl警告內容"));
    warning->setFont(programFont(QString(), 9));
    warning->setGeometry(10, 6, 414, 92);
    warning->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(350, 214, 100, 32);
    // As the default button, OK is clicked by Enter anywhere in the box.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { unload(); });

    CenterForm(this);
}

int AboutBox::keyPress(int code, QWidget* target)
{
    // Code 27 unloads the box and returns 0 instead of passing the code on; every other code goes
    // to Form::keyPress.
    if (code == 27) {
        unload();
        return 0;
    }
    return Form::keyPress(code, target);
}
