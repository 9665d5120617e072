/*
 * Maintenance of the database file. Free procedures read and write the last backup and compaction
 * times in the first row of 使用者資料, and change the current user's password. MaintenanceForm builds
 * its group boxes, then loads those times and proposes a backup file. Compaction runs VACUUM and
 * ANALYZE on a connection of its own. Backup writes VACUUM INTO a reserved temporary file beside
 * the target and renames it into place. After either succeeds, only that one time is saved, so the
 * other stays as stored. Each wait cursor is dropped before a message box appears.
 */
#include "core/SystemMaintenance.h"

#include "core/General.h"
#include "core/MenuForms.h"
#include "core/Passwords.h"
#include "core/SharedState.h"
#include "core/ShellArt.h"
#include "core/ShellWidgets.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QToolBar>
#include <QVBoxLayout>
#include <filesystem>
#include <optional>
#include <stdexcept>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace platform;

namespace {

// SQLite's "busy" and "locked": another connection holds the file.
bool isBusy(const DbError& e)
{
    // A match in the description text is enough on its own. An error whose native code is neither
    // 5 nor 6 but whose message says "locked" or "busy" also counts as busy.
    return e.nativeError() == 5 || e.nativeError() == 6
           || e.description().contains(QLatin1String("locked"), Qt::CaseInsensitive)
           || e.description().contains(QLatin1String("busy"), Qt::CaseInsensitive);
}

// True when the path names the live database file or one of its companion files.
bool isLiveDatabase(const QString& path)
{
    const QFileInfo live(databasePath());
    const QFileInfo target(path);
    const QString liveCanonical = live.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist. So this comparison applies only
    // when both files exist, and the empty check keeps two missing files from matching each other.
    if (target.exists() && !liveCanonical.isEmpty() && target.canonicalFilePath() == liveCanonical)
        return true;
    // Not there yet (or a companion): compare the spelled-out paths, through the real folder.
    const QString liveDir = QFileInfo(live.absolutePath()).canonicalFilePath();
    // The folders are compared in canonical form, so two spellings of the same folder (a relative
    // path or a symbolic link) still match.
    const QString targetDir = QFileInfo(target.absolutePath()).canonicalFilePath();
    if (liveDir.isEmpty() || liveDir != targetDir)
        return false;
    // For example, a live "/data/app.db" with a target "/data/app.db-wal" in the same folder
    // returns true.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        if (target.fileName() == live.fileName() + QLatin1String(suffix))
            return true;
    return false;
}

// A temporary file left by a backup that was interrupted (the program ended, the workstation went
// down) is removed by a later backup into the same folder once it has not been written for this
// long; a younger one may belong to a backup running on another workstation.
constexpr qint64 kStaleBackupSeconds = 60 * 60;

// Removes the file (and its companions) when it goes out of scope, unless it was released: every way
// out of a failed backup leaves nothing behind.
class RemoveUnlessKept {
public:
    // The success path clears path after the rename, so only a failed or abandoned backup reaches
    // removeBackupTemp.
    ~RemoveUnlessKept()
    {
        if (!path.isEmpty())
            removeBackupTemp(path);
    }
    QString path;
};

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit* passwordBox(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    shell::makePasswordBox(e, 20);
    return e;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Not auto-default, so the button does not become the default push button inside a dialog.
    b->setAutoDefault(false);
    b->setMinimumHeight(30);
    return b;
}

} // namespace

// ---- the procedures ----

QString MaintenanceTimeText(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy/MM/dd  HH:mm:ss"));
}

QString DefaultBackupPath(const QString& companyName)
{
    // A folder separator in the name would point into another folder: it stands as "_".
    QString prefix = companyName.left(4);
    // Both separators become "_" after taking four characters. For example, "A/BCD" gives "A/BC",
    // then "A_BC", and the file is "A_BC" plus month and day plus ".db" in the home folder. An
    // empty company name leaves only the date and ".db".
    prefix.replace(u'/', u'_').replace(u'\\', u'_');
    return QDir(QDir::homePath())
        .filePath(prefix + platform::today().toString(QStringLiteral("MMdd")) + QStringLiteral(".db"));
}

void LoadMaintenanceTimes(QString& backupTime, QString& compactionTime)
{
    // Cleared first, so an empty table or a database error leaves empty texts and the form shows
    // blank labels.
    backupTime.clear();
    compactionTime.clear();
    // Held in an optional so the cursor can be restored before the error box, while the user reads
    // it.
    std::optional<WaitCursor> wait;
    wait.emplace();
    try {
        Connection c;
        Rows users = c.select(QStringLiteral("SELECT 備份時間, 重整時間 FROM 使用者資料 ORDER BY rowid LIMIT 1"));
        if (!users.isEmpty()) {
            // text takes the column first and then the row, so column 1 of row 0 is 重整時間, as in
            // the SELECT.
            backupTime = users.text(0, 0);
            compactionTime = users.text(1, 0);
        }
        Rows company = c.select(QStringLiteral("SELECT 公司名稱 FROM 公司基本資料 ORDER BY rowid LIMIT 1"));
        if (!company.isEmpty())
            CompanyName = company.text(0, 0);
    } catch (const DbError& e) {
        wait.reset();
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("取得上次備份時間與重整時間錯誤"));
    }
}

bool SaveMaintenanceTimes(const QString& backupTime, const QString& compactionTime)
{
    std::optional<WaitCursor> wait;
    wait.emplace();
    try {
        Connection c;
        const QString b = backupTime.trimmed();
        const QString k = compactionTime.trimmed();
        // The rowid is read and written inside one transaction, so the update goes to the row that
        // was just found.
        Transaction t(c);
        const QVariant rowid = c.scalar(QStringLiteral("SELECT rowid FROM 使用者資料 ORDER BY rowid LIMIT 1"));
        // An invalid value means the table has no row. The new row stores an empty time as null.
        if (!rowid.isValid()) {
            c.execute(QStringLiteral("INSERT INTO 使用者資料 (備份時間, 重整時間) VALUES (?, ?)"),
                      {nullIfEmpty(b), nullIfEmpty(k)});
        } else {
            // An empty time leaves its column as stored. After a compaction, for example, b is
            // empty and only 重整時間 is updated.
            if (!b.isEmpty())
                c.execute(QStringLiteral("UPDATE 使用者資料 SET 備份時間 = ? WHERE rowid = ?"), {b, rowid});
            if (!k.isEmpty())
                c.execute(QStringLiteral("UPDATE 使用者資料 SET 重整時間 = ? WHERE rowid = ?"), {k, rowid});
        }
        t.commit();
        return true;
    } catch (const DbError& e) {
        wait.reset();
        // Called once the backup or compaction is done: only its time is missing.
        QString text = e.description();
        // With both times given, or neither, the plain description is shown.
        if (!backupTime.trimmed().isEmpty() && compactionTime.trimmed().isEmpty())
            text = QStringLiteral("資料庫已備份成功, 但無法儲存這次的備份時間。\n\n(") + text + u')';
        else if (backupTime.trimmed().isEmpty() && !compactionTime.trimmed().isEmpty())
            text = QStringLiteral("資料庫已重整成功, 但無法儲存這次的重整時間。\n\n(") + text + u')';
        msgBox(text, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("儲存備份時間與重整時間錯誤"));
        return false;
    }
}

short ChangePassword(const QString& oldPassword, const QString& newPassword)
{
    std::optional<WaitCursor> wait;
    wait.emplace();
    try {
        Connection c;
        Rows rows = c.select(
            QStringLiteral("SELECT rowid, 密碼 FROM 使用者資料 WHERE 使用者 = ? ORDER BY rowid LIMIT 1"),
            {CurrentUserName});
        // An unknown user and a wrong old password both return 1, so the caller shows the same
        // message for either.
        if (rows.isEmpty())
            return 1;
        // Column 1 of the row is 密碼, and column 0 is the rowid used for the update.
        const QVariant stored = rows.value(1, 0);
        // A user without a password (Null) sets one without giving the old one.
        if (!stored.isNull() && !PasswordMatches(stored, oldPassword))
            return 1;
        c.execute(QStringLiteral("UPDATE 使用者資料 SET 密碼 = ? WHERE rowid = ?"),
                  {HashPassword(newPassword), rows.value(0, 0)});
        return 0;
    } catch (const DbError& e) {
        wait.reset();
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("變更密碼錯誤"));
        return 9;
    } catch (const std::exception& e) {
        wait.reset();
        msgBox(QString::fromUtf8(e.what()), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("變更密碼錯誤"));
        return 9;
    }
}

// ---- frm系統維護作業 ----

MaintenanceForm::MaintenanceForm()
{
    shell::setUpWindow(this, QStringLiteral("frm系統維護作業"), QStringLiteral("系統維護作業"), true);
    setFont(programFont(QString(), 11));
    resize(640, 500);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    QToolBar* toolbar = shell::addToolbar(this, Qt::ToolButtonTextUnderIcon, 24);
    shell::addToolButton(toolbar, QStringLiteral("exit"), QStringLiteral("   離開   "), QStringLiteral("離開(ESC)"),
                         art::Glyph::Exit, [this] { unload(); });
    layout->addWidget(toolbar);

    auto* body = new QGridLayout;
    body->setContentsMargins(12, 8, 12, 0);
    body->setSpacing(12);
    layout->addLayout(body, 1);

    // 變更密碼
    auto* password = new QGroupBox(QStringLiteral("變更密碼"), this);
    password->setObjectName(QStringLiteral("fra變更密碼"));
    auto* pg = new QGridLayout(password);
    m_oldPassword = passwordBox(QStringLiteral("txt舊的密碼"), password);
    m_newPassword = passwordBox(QStringLiteral("txt新的密碼"), password);
    m_confirmPassword = passwordBox(QStringLiteral("txt確認新的密碼"), password);
    pg->addWidget(caption(QStringLiteral("舊的密碼:"), password), 0, 0);
    pg->addWidget(m_oldPassword, 0, 1);
    pg->addWidget(caption(QStringLiteral("新的密碼:"), password), 1, 0);
    pg->addWidget(m_newPassword, 1, 1);
    pg->addWidget(caption(QStringLiteral("確認新的密碼:"), password), 2, 0);
    pg->addWidget(m_confirmPassword, 2, 1);
    auto* change = button(QStringLiteral("cmd變更密碼"), QStringLiteral("變更密碼"), password);
    pg->addWidget(change, 3, 1, Qt::AlignRight);
    connect(change, &QPushButton::clicked, this, [this] { changePasswordClicked(); });
    body->addWidget(password, 0, 0);

    // 資料重整
    auto* compaction = new QGroupBox(QStringLiteral("資料重整"), this);
    compaction->setObjectName(QStringLiteral("fra資料重整"));
    auto* cg = new QGridLayout(compaction);
    auto* compact = button(QStringLiteral("cmd資料重整"), QStringLiteral("資料重整"), compaction);
    connect(compact, &QPushButton::clicked, this, [this] { CompactDatabase(); });
    cg->addWidget(compact, 0, 0, 1, 2, Qt::AlignLeft);
    cg->addWidget(new QLabel(QStringLiteral("上次資料重整時間:"), compaction), 1, 0);
    m_compactionTime = new QLabel(compaction);
    m_compactionTime->setObjectName(QStringLiteral("lbl重整時間"));
    m_compactionTime->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_compactionTime->setMinimumWidth(180);
    cg->addWidget(m_compactionTime, 2, 0, 1, 2);
    cg->setRowStretch(3, 1);
    body->addWidget(compaction, 0, 1);

    // 資料備份
    auto* backup = new QGroupBox(QStringLiteral("資料備份"), this);
    backup->setObjectName(QStringLiteral("fra資料備份"));
    auto* bg = new QGridLayout(backup);
    bg->addWidget(new QLabel(QStringLiteral("資料備份目錄名稱:"), backup), 0, 0, 1, 3);
    m_backupPath = new QLineEdit(backup);
    m_backupPath->setObjectName(QStringLiteral("txt資料備份目錄名稱"));
    bg->addWidget(m_backupPath, 1, 0, 1, 2);
    auto* browse = button(QStringLiteral("cmd瀏覽"), QStringLiteral("..."), backup);
    browse->setFixedWidth(40);
    connect(browse, &QPushButton::clicked, this, [this] { browseClicked(); });
    bg->addWidget(browse, 1, 2);
    auto* doBackup = button(QStringLiteral("cmd資料備份"), QStringLiteral("資料備份"), backup);
    connect(doBackup, &QPushButton::clicked, this, [this] { BackupDatabase(); });
    bg->addWidget(doBackup, 2, 0, Qt::AlignLeft);
    bg->addWidget(new QLabel(QStringLiteral("上次資料備份時間:"), backup), 3, 0);
    m_backupTime = new QLabel(backup);
    m_backupTime->setObjectName(QStringLiteral("lbl備份時間"));
    m_backupTime->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bg->addWidget(m_backupTime, 3, 1, 1, 2);
    bg->setColumnStretch(1, 1);
    body->addWidget(backup, 1, 0, 1, 2);

    // 資料維護
    auto* exchange = new QGroupBox(QStringLiteral("資料維護"), this);
    exchange->setObjectName(QStringLiteral("fra資料維護"));
    auto* eg = new QHBoxLayout(exchange);
    for (const auto& [name, text] : {std::pair{"scmd資料匯入", "資料匯入"}, std::pair{"scmd資料匯出", "資料匯出"},
                                     std::pair{"scmd資料轉檔", "資料轉檔"}}) {
        const QString objectName = QString::fromUtf8(name);
        auto* b = button(objectName, QString::fromUtf8(text), exchange);
        // A button is enabled only when menuForm gives a factory for its object name. The name is
        // captured by value and looked up again on each click.
        b->setEnabled(static_cast<bool>(menuForm(objectName)));
        if (!b->isEnabled())
            b->setToolTip(QStringLiteral("此項作業尚未開放"));
        connect(b, &QPushButton::clicked, this, [this, objectName] { openExchangeForm(objectName); });
        eg->addWidget(b);
    }
    body->addWidget(exchange, 2, 0, 1, 2);

    for (QLineEdit* box : {m_oldPassword, m_newPassword, m_confirmPassword, m_backupPath})
        SelectAllOnEntry(box);
    // The tab order runs through the three password boxes and then to the change button.
    setTabOrder(m_oldPassword, m_newPassword);
    setTabOrder(m_newPassword, m_confirmPassword);
    setTabOrder(m_confirmPassword, change);

    // Load: centre, clear, the stored times and the proposed backup file.
    CenterForm(this);
    // Order matters here. LoadMaintenanceTimes refreshes CompanyName, and DefaultBackupPath then
    // builds the proposed file from it. The labels are filled after ClearFields has run.
    ClearFields(this);
    QString backupTime, compactionTime;
    LoadMaintenanceTimes(backupTime, compactionTime);
    m_backupTime->setText(backupTime);
    m_compactionTime->setText(compactionTime);
    m_backupPath->setText(QDir::toNativeSeparators(DefaultBackupPath(CompanyName)));
}

bool MaintenanceForm::keyDown(QKeyEvent* event, QWidget* target)
{
    if (event->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    return Form::keyDown(event, target);
}

void MaintenanceForm::changePasswordClicked()
{
    // Mismatching new passwords are refused before any database access. Only the new boxes are
    // cleared, and the focus goes back to the first of them.
    if (m_newPassword->text() != m_confirmPassword->text()) {
        msgBox(QStringLiteral("新的密碼與確認新的密碼不一樣!請重新輸入!"), MsgButtons::Ok, MsgIcon::Critical,
               QStringLiteral("訊息"));
        m_newPassword->clear();
        m_confirmPassword->clear();
        m_newPassword->setFocus();
        return;
    }
    const short result = ChangePassword(m_oldPassword->text(), m_newPassword->text());
    // For result 9 nothing more is shown here, because ChangePassword has already shown the error.
    if (result == 0)
        msgBox(QStringLiteral("密碼變更成功!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
    else if (result == 1)
        msgBox(QStringLiteral("密碼輸入錯誤!"), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("訊息"));
    // All three boxes are emptied after every outcome, so no password text stays on the form.
    m_oldPassword->clear();
    m_newPassword->clear();
    m_confirmPassword->clear();
    m_oldPassword->setFocus();
}

void MaintenanceForm::CompactDatabase()
{
    std::optional<WaitCursor> wait;
    wait.emplace();
    try {
        // A connection of its own: its wait is its own too.
        Connection c(databasePath());
        // Wait only briefly for another workstation; the compaction is refused rather than hang.
        c.execute(QStringLiteral("PRAGMA busy_timeout = 2000"));
        // In place and atomic: the file keeps its name throughout, and a failure leaves it as it was.
        c.execute(QStringLiteral("VACUUM"));
        // The statistics the engine chooses its indexes by, brought up to date for every workstation.
        c.execute(QStringLiteral("ANALYZE"));
    } catch (const DbError& e) {
        wait.reset();
        QString text = e.description();
        if (isBusy(e))
            text = QStringLiteral("目前無法重整, 資料庫沒有任何變動; 請待其他工作站完成作業後再試一次。\n\n")
                   + e.description();
        msgBox(text, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
        return;
    }
    // The time is taken only after VACUUM and ANALYZE have succeeded. The label shows it even if
    // storing it fails.
    const QString moment = MaintenanceTimeText(platform::now());
    m_compactionTime->setText(moment);
    // An empty backup time, so only 重整時間 is written and the message on failure names the
    // compaction.
    const bool stored = SaveMaintenanceTimes(QString(), moment);
    // When storing failed, SaveMaintenanceTimes has already shown its own message, so no success
    // message follows.
    wait.reset();
    if (stored)
        msgBox(QStringLiteral("資料庫已重整成功!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
}

void MaintenanceForm::BackupDatabase()
{
    // The path is trimmed and given '/' separators. A relative name is then taken against the home
    // folder: "backup.db" becomes home/backup.db, and an absolute path stays as it is.
    QString target = QDir::fromNativeSeparators(m_backupPath->text().trimmed());
    if (target.isEmpty()) {
        msgBox(QStringLiteral("請輸入資料備份目錄名稱!"), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
        m_backupPath->setFocus();
        return;
    }
    target = QDir(QDir::homePath()).absoluteFilePath(target); // a bare name goes to the home folder
    // Checked before the folder test, so naming the live database, or one of its companion files,
    // is refused with its own message.
    if (isLiveDatabase(target)) {
        msgBox(QStringLiteral("備份檔案不可以是使用中的資料庫檔案, 請另外指定備份檔案!"), MsgButtons::Ok,
               MsgIcon::Critical, QStringLiteral("錯誤"));
        m_backupPath->setFocus();
        return;
    }
    if (QFileInfo(target).isDir()) {
        msgBox(QStringLiteral("「%1」是資料夾, 請指定備份檔案的名稱!").arg(QDir::toNativeSeparators(target)),
               MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
        m_backupPath->setFocus();
        return;
    }

    std::optional<WaitCursor> wait;
    wait.emplace();
    // Declared outside the try, so an exception other than DbError still removes the temporary
    // file when the method is left.
    RemoveUnlessKept temp;
    try {
        // The copy is written beside the target under a temporary name and renamed into place only
        // when it is complete, so an existing backup is replaced whole or not at all.
        const QFileInfo info(target);
        if (!QFileInfo(info.absolutePath()).isDir())
            throw DbError(QStringLiteral("找不到資料夾 %1").arg(QDir::toNativeSeparators(info.absolutePath())));
        // Only temporaries older than an hour are removed, so a backup still running on another
        // workstation keeps its file.
        removeStaleBackupTemps(info.absolutePath(), kStaleBackupSeconds);
        {
            // setAutoRemove(false) keeps the reserved empty file after reserve leaves this block.
            // Its name becomes the file that VACUUM INTO writes, and an empty existing file is
            // accepted by VACUUM INTO.
            QTemporaryFile reserve(backupTempTemplate(info.absoluteFilePath()));
            reserve.setAutoRemove(false);
            if (!reserve.open())
                throw DbError(QStringLiteral("無法在 %1 建立檔案: %2")
                                  .arg(QDir::toNativeSeparators(info.absolutePath()), reserve.errorString()));
            temp.path = reserve.fileName();
        }
        {
            // The connection's scope ends before the permission, flush and rename steps that work
            // on the finished file.
            Connection c;
            c.execute(QStringLiteral("VACUUM INTO ?"), {temp.path});
        }
        // The copy may be read by whoever may read the database itself.
        QFile::setPermissions(temp.path, QFileInfo(databasePath()).permissions());
        // Flushed before the rename, so the target name only ever points at a copy whose data was
        // written out.
        flushFile(temp.path);
        std::error_code ec;
        // The error_code overload reports a failure in ec instead of throwing, so it becomes a
        // DbError below. The UTF-16 form keeps non-ASCII path characters intact.
        std::filesystem::rename(std::filesystem::path(temp.path.toStdU16String()),
                                std::filesystem::path(target.toStdU16String()), ec);
        if (ec)
            throw DbError(QStringLiteral("無法寫入 %1: %2")
                              .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(ec.message().c_str())));
        temp.path.clear(); // in place under the target's name
    } catch (const DbError& e) {
        // Removed and cleared here so the guard's destructor has nothing left to do.
        removeBackupTemp(temp.path);
        temp.path.clear();
        wait.reset();
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
        return;
    }
    const QString moment = MaintenanceTimeText(platform::now());
    m_backupTime->setText(moment);
    const bool stored = SaveMaintenanceTimes(moment, QString());
    wait.reset();
    if (stored)
        msgBox(QStringLiteral("資料庫已備份成功!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
}

void MaintenanceForm::browseClicked()
{
    const QString chosen = getSaveFileName(this, QStringLiteral("資料備份"), m_backupPath->text(),
                                           QStringLiteral("資料庫檔案 (*.db)"));
    // A cancelled dialog returns an empty name, which leaves the box unchanged.
    if (!chosen.isEmpty())
        m_backupPath->setText(QDir::toNativeSeparators(chosen));
}

void MaintenanceForm::openExchangeForm(const QString& buttonName)
{
    const FormFactory factory = menuForm(buttonName);
    if (!factory)
        return;
    // A factory may return null, in which case nothing is shown.
    if (Form* f = factory())
        platform::showForm(f, true);
}
