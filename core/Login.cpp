/*
 * Checks a login against the users table, keeps the SYSUSER register of logged-in workstations,
 * and runs the login window. The window's OK and Cancel buttons are picture labels laid over the
 * background art. Hovering an area shows its button picture, moving over the background hides
 * both, and a left-button release inside an area or its picture acts as a click. LoginOk checks
 * the password through CheckUserPassword and ends the program on the third failed try. On success
 * it writes the register row through UpdateLoginRegister before setting CurrentUserName and
 * LoggedIn and unloading the window.
 */
#include "core/Login.h"

#include "core/General.h"
#include "core/Passwords.h"
#include "core/SharedState.h"
#include "core/Shell.h"
#include "core/ShellArt.h"
#include "core/ShellWidgets.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSysInfo>
#include <optional>
#include <stdexcept>
#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

using namespace platform;

// ---- the password check and the login register ----

void CheckUserPassword(const QString& userName, const QString& password, short& result)
{
    // Starts as a failure, so an unknown user, a wrong password or an exception all leave 9.
    result = 9;
    // The wait cursor is held in an optional so each error handler can drop it before its message
    // box appears, rather than at the end of the scope.
    std::optional<WaitCursor> wait;
    wait.emplace();
    try {
        Connection c;
        // With several rows for one user name, rowid order makes the earliest row's password the
        // one compared.
        Rows rows = c.select(QStringLiteral("SELECT 密碼 FROM 使用者資料 WHERE 使用者 = ? ORDER BY rowid"),
                             {userName});
        // No row (an unknown user) leaves the result at 9 without a message; only a matching
        // password sets 0.
        if (!rows.isEmpty() && PasswordMatches(rows.value(0, 0), password))
            result = 0;
    } catch (const DbError& e) {
        // The DbError handler is listed first, so a database error shows its own description; any
        // other standard exception shows its what() text under the same title.
        wait.reset();
        result = 9;
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("檢查使用者密碼錯誤"));
    } catch (const std::exception& e) {
        wait.reset();
        result = 9;
        msgBox(QString::fromUtf8(e.what()), MsgButtons::Ok, MsgIcon::Critical,
               QStringLiteral("檢查使用者密碼錯誤"));
    }
}

QString ComputerName()
{
    return QSysInfo::machineHostName();
}

QString LoginUserName()
{
    // The first non-empty variable in this order wins; on Unix the names are case-sensitive, so
    // "username" and "USERNAME" are separate variables there.
    for (const char* name : {"username", "USERNAME", "USER", "LOGNAME"}) {
        QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
#ifdef Q_OS_UNIX
    // A session without those variables (a service, a container): the account's own name.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
#endif
    // Empty when nothing above gave a name; WorkstationId then ends with the backslash alone.
    return QString();
}

QString WorkstationId()
{
    // For a computer HOST1 and a user clerk this gives "HOST1\clerk"; the register rows are keyed
    // on it, so two sessions of one user on one computer share a single row.
    return ComputerName() + u'\\' + LoginUserName();
}

QString RegisterTimeText(const QTime& time)
{
    // Midnight and noon map to 12: 00:30:00 gives "AM 12:30:00", 12:05:09 gives "PM 12:05:09" and
    // 13:05:09 gives "PM 01:05:09".
    int hour12 = time.hour() % 12;
    if (hour12 == 0)
        hour12 = 12;
    return QStringLiteral("%1 %2:%3:%4")
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"))
        .arg(hour12, 2, 10, QChar(u'0'))
        .arg(time.minute(), 2, 10, QChar(u'0'))
        .arg(time.second(), 2, 10, QChar(u'0'));
}

short UpdateLoginRegister(bool add)
{
    std::optional<WaitCursor> wait;
    wait.emplace();
    // Lets the wait cursor appear before the database work starts.
    doEvents();
    try {
        Connection c;
        // The register's clock: this workstation's (the database engine runs here).
        const QDateTime moment = platform::now();
        const QString idate = RocDate(moment.date());
        const QString itime = RegisterTimeText(moment.time());
        const QString id = WorkstationId();
        if (add) {
            // The three statements run in one transaction, and commit is reached only after all
            // three succeed.
            Transaction t(c);
            // The first login of a day clears the register of earlier days.
            if (c.count(QStringLiteral("SELECT 1 FROM SYSUSER WHERE IDATE = ?"), {idate}) == 0)
                c.execute(QStringLiteral("DELETE FROM SYSUSER"));
            // Removing this workstation's row before the insert keeps one row per workstation when
            // it logs in again the same day, and renews its login time.
            c.execute(QStringLiteral("DELETE FROM SYSUSER WHERE ID = ?"), {id});
            c.execute(QStringLiteral("INSERT INTO SYSUSER (ID, IDATE, ITIME) VALUES (?, ?, ?)"), {id, idate, itime});
            t.commit();
        } else {
            // Logging out deletes only this workstation's row and never clears the day's register.
            c.execute(QStringLiteral("DELETE FROM SYSUSER WHERE ID = ?"), {id});
        }
        return 0;
    } catch (const DbError& e) {
        // Only DbError is caught here; the caller gets 9 and decides whether to go on.
        wait.reset();
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("處理登入人數錯誤"));
        return 9;
    }
}

short LoggedInCount()
{
    // No wait cursor and no message: the main window calls this from its ten-second timer, where a
    // failure only leaves the last shown count.
    doEvents();
    try {
        Connection c;
        // Counts every row of the register, with no date condition.
        return static_cast<short>(c.count(QStringLiteral("SELECT * FROM SYSUSER")));
    } catch (const DbError&) {
        return -1;
    }
}

// ---- frm登入畫面 ----

namespace {

const QSize kWindowSize(420, 270);
// The two button rectangles are shared by the background art, the hot-area labels and the button
// pictures, so the drawn buttons, click areas and hover pictures line up.
const QRect kOkArea(104, 196, 100, 36);
const QRect kCancelArea(216, 196, 100, 36);

// Makes a transparent label over one button area with a pointing-hand cursor; its event filter is
// the parent window, so LoginWindow::eventFilter sees its enter and release events.
QLabel* areaLabel(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(parent);
    return l;
}

} // namespace

LoginWindow::LoginWindow()
{
    shell::setUpWindow(this, QStringLiteral("frm登入畫面"), QStringLiteral("登入畫面"), true);
    setFixedSize(kWindowSize);

    m_background = new QLabel(this);
    m_background->setObjectName(QStringLiteral("Picture3"));
    m_background->setGeometry(QRect(QPoint(0, 0), kWindowSize));
    m_background->setPixmap(art::loginBackground(kWindowSize, kOkArea, kCancelArea));
    // Mouse tracking delivers moves over the background without a pressed button, which
    // eventFilter uses to hide the button pictures once the pointer leaves the areas.
    m_background->setMouseTracking(true);
    m_background->installEventFilter(this);

    const QFont labelFont = programFont(QString(), 11, true);
    auto caption = [&](const QString& name, const QString& text, int y) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setFont(labelFont);
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        l->setGeometry(44, y, 112, 28);
        return l;
    };
    caption(QStringLiteral("Label4"), QStringLiteral("請輸入名稱："), 94);
    caption(QStringLiteral("Label3"), QStringLiteral("請輸入密碼："), 134);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txt名稱"));
    m_name->setMaxLength(20);
    m_name->setGeometry(160, 94, 210, 28);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txt密碼"));
    shell::makePasswordBox(m_password, 20);
    m_password->setGeometry(160, 134, 210, 28);
    SelectAllOnEntry(m_password);
    setTabOrder(m_name, m_password);

    auto* ver = new QLabel(this);
    ver->setObjectName(QStringLiteral("lblVER"));
    ver->setStyleSheet(QStringLiteral("color: rgb(200, 222, 240); background: transparent;"));
    ver->setFont(programFont(QString(), 9));
    ver->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ver->setGeometry(10, 244, 400, 20);

    // Areas are created before the pictures, so each picture sits above its area; while a picture
    // is shown it takes the pointer's events, so eventFilter treats a release on either as the
    // same button.
    m_okArea = areaLabel(this, QStringLiteral("Label1"), kOkArea);
    m_cancelArea = areaLabel(this, QStringLiteral("Label2"), kCancelArea);
    m_okPicture = areaLabel(this, QStringLiteral("Picture1"), kOkArea);
    m_okPicture->setPixmap(art::loginButton(kOkArea.size(), QStringLiteral("確定"), true));
    m_okPicture->hide();
    m_cancelPicture = areaLabel(this, QStringLiteral("Picture2"), kCancelArea);
    m_cancelPicture->setPixmap(art::loginButton(kCancelArea.size(), QStringLiteral("取消"), false));
    m_cancelPicture->hide();

    // Load: centre, clear the fields, the version text.
    CenterForm(this);
    // Empties the name and password boxes; activated puts the default name back on the first
    // showing.
    ClearFields(this);
    ver->setText(VersionText());
}

void LoginWindow::activated(bool first)
{
    if (!first)
        return;
    // The first activation pre-fills the name and selects it, so typing replaces it and Tab moves
    // on to the password.
    m_name->setText(QStringLiteral("demo"));
    m_name->setFocus();
    m_name->selectAll();
}

int LoginWindow::keyPress(int code, QWidget* target)
{
    // Enter in the password box confirms just as the OK button does and is consumed; Enter
    // elsewhere and all other keys get the form's usual handling.
    if (code == 13 && target == m_password) {
        LoginOk();
        return 0;
    }
    return Form::keyPress(code, target);
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // Entering one area shows its picture on top and hides the other one, so at most one button
    // picture shows at a time.
    case QEvent::Enter:
        if (watched == m_okArea) {
            m_okPicture->show();
            m_okPicture->raise();
            m_cancelPicture->hide();
        } else if (watched == m_cancelArea) {
            m_cancelPicture->show();
            m_cancelPicture->raise();
            m_okPicture->hide();
        }
        break;
    case QEvent::MouseMove:
        if (watched == m_background) {
            m_okPicture->hide();
            m_cancelPicture->hide();
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // Only a left-button release still inside the pressed label counts as a click, so pressing
        // a button and dragging off it cancels.
        if (me->button() != Qt::LeftButton || !w || !w->rect().contains(me->position().toPoint()))
            break;
        if (watched == m_okPicture || watched == m_okArea) {
            LoginOk();
            return true;
        }
        if (watched == m_cancelPicture || watched == m_cancelArea) {
            LoginCancel();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return Form::eventFilter(watched, event);
}

void LoginWindow::LoginOk()
{
    // Every confirm counts, before the check, and the count is never reset; the third confirm ends
    // the program if its check fails, even when an earlier confirm passed the check but failed at
    // the register.
    ++LoginTries;
    short result = 9;
    CheckUserPassword(m_name->text(), m_password->text(), result);
    if (result != 0) {
        if (LoginTries == 3) {
            msgBox(QStringLiteral("密碼己錯誤三次, 跳離!"), MsgButtons::Ok, MsgIcon::Information,
                   QStringLiteral("登入錯誤"));
            unload();
            EndProgram();
            return;
        }
        msgBox(QStringLiteral("密碼錯誤, 請再試一次!"), MsgButtons::Ok, MsgIcon::Information,
               QStringLiteral("登入錯誤"));
        // After a failed try the password box gets the focus with its text selected for retyping.
        m_password->setFocus();
        SelectAllText(m_password);
        return;
    }
    if (UpdateLoginRegister(true) != 0)
        return; // the register has shown its error; the window stays open
    // The stored name is trimmed, while the password check used the typed name unchanged.
    CurrentUserName = m_name->text().trimmed();
    LoggedIn = true;
    unload();
}

void LoginWindow::LoginCancel()
{
    // Cancel ends the program without touching the register or LoggedIn.
    unload();
    EndProgram();
}
