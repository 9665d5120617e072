// Login: the login window, the password check against the users table 使用者資料 and the login
// register SYSUSER, through which the workstations see each other.
#pragma once
#include "platform/Forms.h"

#include <QString>
#include <QTime>

class QLabel;
class QLineEdit;

// Checks a typed user name (compared unchanged, blanks included) and password against
// 使用者資料: result 0 when they match, 9 otherwise (also after a database error, which is shown
// under "檢查使用者密碼錯誤").
void CheckUserPassword(const QString& userName, const QString& password, short& result);

// Records (add) or removes this workstation in SYSUSER; 0 when done, 9 after an error (shown
// under "處理登入人數錯誤"). The first login of a day clears the rows of earlier days.
short UpdateLoginRegister(bool add);

// The number of rows of SYSUSER, or -1 when it cannot be read (no message).
short LoggedInCount();

// The workstation's computer name, or the empty text when it cannot be had.
QString ComputerName();
// The operating-system user name from the environment ("username", "USERNAME", then "USER").
QString LoginUserName();
// The workstation's identity in SYSUSER: computer name, "\", user name.
QString WorkstationId();
// The login time as the register keeps it: "AM hh:mm:ss" or "PM hh:mm:ss" (12-hour clock).
QString RegisterTimeText(const QTime& time);

// frm登入畫面: shown once, modally, by start-up.
class LoginWindow : public platform::Form {
    Q_OBJECT
public:
    LoginWindow();

    // The number of confirm clicks (and Enters in the password box) so far.
    short loginTries() const { return LoginTries; }

    int keyPress(int code, QWidget* target) override;

protected:
    void activated(bool first) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoginOk();
    void LoginCancel();

    // The controls, named by their objectName.
    QLabel* m_background;     // Picture3
    QLineEdit* m_name;        // txt名稱
    QLineEdit* m_password;    // txt密碼
    QLabel* m_okArea;         // Label1
    QLabel* m_cancelArea;     // Label2
    QLabel* m_okPicture;      // Picture1
    QLabel* m_cancelPicture;  // Picture2
    short LoginTries = 0;
};
