// System maintenance of the database file: compaction, backup, the user's password change and the
// entry to the data-exchange forms.
#pragma once
#include "platform/Forms.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Reads the last backup and compaction times (first row of 使用者資料) and refreshes CompanyName
// from the company row. A database error is shown under "取得上次備份時間與重整時間錯誤".
void LoadMaintenanceTimes(QString& backupTime, QString& compactionTime);
// Stores each time that is not empty (trimmed) in the first row of 使用者資料, adding a row when
// the table is empty. Returns false after an error, shown under "儲存備份時間與重整時間錯誤": given one
// time only, the message says that the backup (or compaction) itself was made.
bool SaveMaintenanceTimes(const QString& backupTime, const QString& compactionTime);
// Changes the logged-in user's (CurrentUserName) password: 0 changed, 1 wrong old password or no
// such user, 9 a database error (shown under "變更密碼錯誤").
short ChangePassword(const QString& oldPassword, const QString& newPassword);
// The moment as the maintenance times are kept: "yyyy/MM/dd  HH:mm:ss".
QString MaintenanceTimeText(const QDateTime& moment);
// The proposed backup file: the home folder, the first four characters of the company name (a
// folder separator among them as "_"), today's month and day ("mmdd") and ".db".
QString DefaultBackupPath(const QString& companyName);

// frm系統維護作業.
class MaintenanceForm : public platform::Form {
    Q_OBJECT
public:
    MaintenanceForm();

    // The actions of cmd資料重整 and cmd資料備份.
    void CompactDatabase();
    void BackupDatabase();

    bool keyDown(QKeyEvent* event, QWidget* target) override;

protected:

private:
    void changePasswordClicked();
    void browseClicked();
    void openExchangeForm(const QString& buttonName);

    QLineEdit* m_oldPassword;      // txt舊的密碼
    QLineEdit* m_newPassword;      // txt新的密碼
    QLineEdit* m_confirmPassword;  // txt確認新的密碼
    QLineEdit* m_backupPath;       // txt資料備份目錄名稱
    QLabel* m_compactionTime;      // lbl重整時間
    QLabel* m_backupTime;          // lbl備份時間
};
