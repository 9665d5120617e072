// Login: the password check, the three tries, the login register and its day change.
#include "core/Login.h"
#include "core/Passwords.h"
#include "core/SharedState.h"
#include "core/Shell.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QSysInfo>
#include <QtTest>
#include <optional>

using namespace platform;
using testing::child;

namespace {

// Drives the login window and the login register with a fixed clock, a temporary database and set
// environment variables. CheckUserPassword compares a typed password with the stored hash, the
// window allows three failing confirms before ending the program, and UpdateLoginRegister keeps
// one SYSUSER row per workstation, clearing older days' rows on the first login of a day. init
// sets USER to tester and clears both username variables, so WorkstationId ends in \tester unless
// a test sets username. ProgramEndings counts the program endings asked for during a test, so an
// ending can be checked without the test run itself exiting.
const QDateTime kMoment(QDate(2024, 3, 15), QTime(14, 5, 6)); // ROC 1130315, "PM 02:05:06"

// Shows the login window modally and lets the handler drive it.
void runLogin(const std::function<void(QDialog*)>& handler, DialogScript& script)
{
    // The handler runs once the modal dialog is up and does all the typing, clicking or closing;
    // showForm with true returns only after the dialog is finished.
    script.onModal(handler);
    showForm(FormRegistry::instance<LoginWindow>(), true);
    // Flushes deferred deletions so a closed login window is really destroyed before the test asks
    // FormRegistry about it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void typeAndEnter(QLineEdit* box, const QString& text)
{
    // Select all plus Backspace empties the box even when earlier text is left selected, so each
    // call types onto an empty box.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

class TestLogin : public QObject {
    Q_OBJECT
private:
    // Optional so init can make a fresh counter for every test and cleanup can drop it before the
    // forms are released.
    std::optional<testing::ProgramEndings> m_endings;

private slots:
    void init()
    {
        ResetSharedState();
        m_endings.emplace();
        qputenv("USER", "tester");
        qunsetenv("username");
        qunsetenv("USERNAME");
    }
    void cleanup()
    {
        m_endings.reset();
        // Drops every form the registry made, so each test gets a new login window.
        FormRegistry::releaseAll();
    }

    void checkUserPassword_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("result");
        // 0 means accepted and 9 refused; names match exactly, so "demo " with a trailing blank
        // finds no user.
        QTest::newRow("demo, no password") << "demo" << "" << 0;
        QTest::newRow("demo, a password") << "demo" << "x" << 9;
        QTest::newRow("trailing blank") << "demo " << "" << 9;
        QTest::newRow("hashed, right") << "amy" << "Secret 1" << 0;
        QTest::newRow("hashed, letter case") << "amy" << "secret 1" << 9;
        QTest::newRow("hashed, empty") << "amy" << "" << 9;
        QTest::newRow("empty stored, empty typed") << "ben" << "" << 0;
        QTest::newRow("empty stored, typed") << "ben" << "x" << 9;
        QTest::newRow("apostrophe in the name") << "o'neil" << "pw" << 0;
        QTest::newRow("unknown user") << "nobody" << "" << 9;
        // A column holding clear text is not a hash, so even typing that same text is refused.
        QTest::newRow("clear text in the column never matches") << "old" << "plain" << 9;
    }
    void checkUserPassword()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        testing::TempDatabase db;
        // The name and hashes go in as bound values, so the apostrophe in o'neil needs no quoting.
        db.exec(QStringLiteral("INSERT INTO 使用者資料 (使用者, 密碼) VALUES ('amy', ?), ('ben', ''), (?, ?), "
                               "('old', 'plain')"),
                {HashPassword(QStringLiteral("Secret 1")), QStringLiteral("o'neil"), HashPassword(QStringLiteral("pw"))});
        DialogScript script;
        short result = -1;
        CheckUserPassword(name, password, result);
        QTEST(int(result), "result");
        // A refused check raises no message; reporting is left to the caller.
        QVERIFY(script.messages.isEmpty());
    }

    void passwordsAreStoredHashed()
    {
        const QString hash = HashPassword(QStringLiteral("Secret 1"));
        // Hashes carry the argon2 marker and no part of the password; two hashes of one text
        // differ, yet both verify.
        QVERIFY(hash.startsWith(QLatin1String("$argon2")));
        QVERIFY(!hash.contains(QLatin1String("Secret")));
        QVERIFY(hash != HashPassword(QStringLiteral("Secret 1"))); // salted
        QVERIFY(PasswordMatches(hash, QStringLiteral("Secret 1")));
        QVERIFY(!PasswordMatches(hash, QStringLiteral("Secret 2")));
        // An empty password hashes to the empty text, so it matches an empty stored column.
        QCOMPARE(HashPassword(QString()), QString());
        QVERIFY(!HashPassword(QString()).isNull()); // stored as the empty text, not Null
    }

    void threeWrongPasswordsEndTheProgram()
    {
        testing::TempDatabase db;
        DialogScript script;
        QString proposed;
        runLogin(
            [&](QDialog* d) {
                // The name box comes filled with demo before anything is typed.
                proposed = child<QLineEdit>(d, QStringLiteral("txt名稱"))->text();
                auto* password = child<QLineEdit>(d, QStringLiteral("txt密碼"));
                for (int i = 0; i < 3; ++i)
                    typeAndEnter(password, QStringLiteral("wrong"));
            },
            script);
        QCOMPARE(proposed, QStringLiteral("demo"));
        // Two retry messages, then the giving-up message, all titled 登入錯誤; the third wrong try
        // ends the program once, leaves nobody logged in, destroys the window and writes no
        // register row.
        QCOMPARE(testing::messageTexts(script),
                 QStringList({QStringLiteral("登入錯誤|密碼錯誤, 請再試一次!"), QStringLiteral("登入錯誤|密碼錯誤, 請再試一次!"),
                              QStringLiteral("登入錯誤|密碼己錯誤三次, 跳離!")}));
        QCOMPARE(script.messages[0].icon, MsgIcon::Information);
        QCOMPARE(m_endings->count(), 1);
        QVERIFY(!LoggedIn);
        QVERIFY(!FormRegistry::existing<LoginWindow>());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SYSUSER")).toInt(), 0);
    }

    void wrongThenRightPassword()
    {
        testing::TempDatabase db;
        db.exec(QStringLiteral("INSERT INTO 使用者資料 (使用者, 密碼) VALUES ('amy', ?)"),
                {HashPassword(QStringLiteral("pw"))});
        DialogScript script;
        runLogin(
            [&](QDialog* d) {
                auto* name = child<QLineEdit>(d, QStringLiteral("txt名稱"));
                auto* password = child<QLineEdit>(d, QStringLiteral("txt密碼"));
                name->selectAll();
                QTest::keyClicks(name, QStringLiteral("amy"));
                QTest::keyClick(name, Qt::Key_Return); // Enter moves on to the password
                QCOMPARE(d->focusWidget(), password);
                // PW differs from pw only in letter case and is refused; the window stays open
                // with the wrong text selected, so the next typing replaces it.
                typeAndEnter(password, QStringLiteral("PW"));
                QVERIFY(d->isVisible());
                QCOMPARE(password->displayText(), QStringLiteral("**")); // shown as "*"
                QCOMPARE(password->selectedText(), QStringLiteral("PW"));
                typeAndEnter(password, QStringLiteral("pw"));
            },
            script);
        QCOMPARE(testing::messageTexts(script), QStringList(QStringLiteral("登入錯誤|密碼錯誤, 請再試一次!")));
        QVERIFY(LoggedIn);
        QCOMPARE(CurrentUserName, QStringLiteral("amy"));
        QCOMPARE(m_endings->count(), 0);
    }

    // Every click of confirm counts, also one whose register write failed: the third failing
    // click ends the program, a failure after the third only asks again.
    void failedRegisterWritesCount_data()
    {
        QTest::addColumn<QString>("clicks"); // R: right password, register unwritable; W: wrong password
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("ended");
        const QString reg = QStringLiteral("處理登入人數錯誤");
        const QString login = QStringLiteral("登入錯誤");
        QTest::newRow("third click fails") << "RWW" << QStringList{reg, login, login} << 1;
        // In RWW the register failure uses up the first try, so the second wrong password is the
        // third click and ends the program; in RRRW three register failures use up three tries
        // without ending it, and the wrong password on the fourth click only asks again.
        QTest::newRow("fourth click fails") << "RRRW" << QStringList{reg, reg, reg, login} << 0;
    }
    void failedRegisterWritesCount()
    {
        QFETCH(QString, clicks);
        QFETCH(QStringList, titles);
        testing::TempDatabase db;
        // With SYSUSER gone every right password fails at the register write.
        db.exec(QStringLiteral("DROP TABLE SYSUSER"));
        DialogScript script;
        QStringList texts;
        runLogin(
            [&](QDialog* d) {
                auto* password = child<QLineEdit>(d, QStringLiteral("txt密碼"));
                for (QChar c : clicks)
                    typeAndEnter(password, c == u'W' ? QStringLiteral("wrong") : QString());
                // Only closed when still up, since the ending click in RWW has already shut the
                // dialog.
                if (d->isVisible())
                    d->close();
            },
            script);
        QStringList seen;
        for (const ShownMessage& m : script.messages)
            seen << m.title;
        QCOMPARE(seen, titles);
        QCOMPARE(script.messages.last().text,
                 clicks.size() == 3 ? QStringLiteral("密碼己錯誤三次, 跳離!") : QStringLiteral("密碼錯誤, 請再試一次!"));
        QTEST(m_endings->count(), "ended");
        QVERIFY(!LoggedIn);
    }

    void cancelEndsTheProgram()
    {
        testing::TempDatabase db;
        DialogScript script;
        // A click on Label2 cancels: the program ends and no message is shown.
        runLogin([&](QDialog* d) { QTest::mouseClick(child<QLabel>(d, QStringLiteral("Label2")), Qt::LeftButton); },
                 script);
        QCOMPARE(m_endings->count(), 1);
        QVERIFY(!LoggedIn);
        QVERIFY(script.messages.isEmpty());
    }

    void rightPasswordWritesOneRegisterRow()
    {
        testing::TempDatabase db;
        ClockOverride clock(kMoment);
        DialogScript script;
        for (int i = 0; i < 2; ++i) { // a second login from the same workstation replaces the row
            // Reset so each pass proves the login set it again.
            LoggedIn = false;
            runLogin([&](QDialog* d) { QTest::keyClick(child<QLineEdit>(d, QStringLiteral("txt密碼")), Qt::Key_Return); },
                     script);
            QVERIFY(LoggedIn);
            QCOMPARE(CurrentUserName, QStringLiteral("demo"));
        }
        QVERIFY(script.messages.isEmpty());
        Rows rows = db.select(QStringLiteral("SELECT ID, IDATE, ITIME FROM SYSUSER"));
        // One row remains: host name, a backslash and the user from USER, with the time in the
        // register's twelve-hour form.
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.text(0, 0), QSysInfo::machineHostName() + QStringLiteral("\\tester"));
        QCOMPARE(rows.text(1, 0), QStringLiteral("1130315"));
        QCOMPARE(rows.text(2, 0), QStringLiteral("PM 02:05:06"));
        QCOMPARE(m_endings->count(), 0);
    }

    void firstLoginOfTheDayClearsOlderRows()
    {
        testing::TempDatabase db;
        // Two rows from the day before the clock's day.
        db.exec(QStringLiteral("INSERT INTO SYSUSER VALUES ('PC1\\a', '1130314', 'PM 05:00:00'), "
                               "('PC2\\b', '1130314', 'AM 08:00:00')"));
        ClockOverride clock(kMoment);
        // Registering the first login of the day removes every older day's row, leaving only this
        // workstation's.
        QCOMPARE(UpdateLoginRegister(true), short(0));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SYSUSER")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT ID FROM SYSUSER")).toString(), WorkstationId());

        // Later that day another workstation logs in; this one logs in again: both rows stay.
        db.exec(QStringLiteral("INSERT INTO SYSUSER VALUES ('PC3\\c', '1130315', 'PM 03:00:00')"));
        QCOMPARE(UpdateLoginRegister(true), short(0));
        // Same-day rows stay, so the count is this workstation's row plus PC3's.
        QCOMPARE(LoggedInCount(), short(2));
        // Leaving removes only this workstation's row.
        QCOMPARE(UpdateLoginRegister(false), short(0));
        QCOMPARE(db.scalar(QStringLiteral("SELECT ID FROM SYSUSER")).toString(), QStringLiteral("PC3\\c"));
    }

    void registerTimeAndIdentity_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        // Twelve-hour time with AM or PM in front: 00:05 becomes AM 12:05:00, and 12:00:01 becomes
        // PM 12:00:01.
        QTest::newRow("midnight") << QTime(0, 5, 0) << "AM 12:05:00";
        QTest::newRow("morning") << QTime(9, 15, 30) << "AM 09:15:30";
        QTest::newRow("noon") << QTime(12, 0, 1) << "PM 12:00:01";
        QTest::newRow("evening") << QTime(23, 59, 59) << "PM 11:59:59";
    }
    void registerTimeAndIdentity()
    {
        QFETCH(QTime, time);
        QTEST(RegisterTimeText(time), "text");
        // A set username takes the user part of the id over USER, placed after ComputerName and a
        // backslash.
        qputenv("username", "winuser");
        QCOMPARE(WorkstationId(), ComputerName() + QStringLiteral("\\winuser"));
    }

    void unreadableRegister()
    {
        testing::TempDatabase db;
        db.exec(QStringLiteral("DROP TABLE SYSUSER"));
        // With the register table gone the count reads -1, and an update returns 9 after one
        // message titled 處理登入人數錯誤.
        QCOMPARE(LoggedInCount(), short(-1));
        DialogScript script;
        QCOMPARE(UpdateLoginRegister(true), short(9));
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("處理登入人數錯誤"));
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
