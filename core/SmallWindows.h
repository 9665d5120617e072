// The small windows of the application shell: the list of logged-in workstations, the splash
// window and the about box.
#pragma once
#include "platform/Forms.h"

class QListWidget;

// frm登入人數: the rows of the login register SYSUSER, built once per opening; Esc closes it.
class LoggedInListForm : public platform::Form {
    Q_OBJECT
public:
    LoggedInListForm();
    // Refills lstUser from SYSUSER in the order of IDATE and then ITIME.
    void LoadLoggedInUsers();
    bool keyDown(QKeyEvent* event, QWidget* target) override;

protected:
    void activated(bool first) override;

private:
    QListWidget* m_list; // lstUser
};

// frm開始畫面: shown while the program loads and the user logs in.
class SplashWindow : public platform::Form {
    Q_OBJECT
public:
    SplashWindow();
};

// frm關於系統: the program's edition, version and copyright warning; 確定 or Esc closes it.
class AboutBox : public platform::Form {
    Q_OBJECT
public:
    AboutBox();

protected:
    int keyPress(int code, QWidget* target) override;
};

// The four lines of the about box's warning.
QString AboutWarningText();
