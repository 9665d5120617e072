// The conversion of an older database file into the live one: the window, the whole run in one
// transaction, the copy made before it, the vendor-code repair and the phrase migration.
#include "ExchangeTesting.h"
#include "core/Login.h"
#include "core/MenuForms.h"
#include "core/SharedState.h"
#include "core/SystemMaintenance.h"
#include "exchange/ConversionForm.h"
#include "exchange/DatabaseConversion.h"
#include "platform/Dialogs.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;
using namespace exchange;
using namespace exchange_testing;

namespace {

// Quotes an SQL identifier, doubling any quote inside it: ab"c becomes "ab""c".
QString quotedName(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QStringList tablesOf(const QString& path)
{
    Connection c(path);
    // Lists the user tables in creation order (rowid of sqlite_schema). The escape makes "_"
    // literal, so only names starting with "sqlite_" are skipped.
    const Rows rows = c.select(QStringLiteral(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r)
        out << rows.value(0, r).toString();
    return out;
}

long long countOf(const QString& path, const QString& table)
{
    Connection c(path);
    // The name is quoted because the table names are not plain identifiers.
    return c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quotedName(table))).toLongLong();
}

// Every table's rows, each row its values joined by "|", sorted: two databases with equal dumps
// hold the same data.
QMap<QString, QStringList> dump(const QString& path)
{
    // Tables are keyed by name, so two dumps match only when both files hold the same tables and
    // the same rows.
    QMap<QString, QStringList> out;
    Connection c(path);
    for (const QString& t : tablesOf(path)) {
        const Rows rows = c.select(QStringLiteral("SELECT * FROM %1").arg(quotedName(t)));
        QStringList lines;
        for (int r = 0; r < rows.recordCount(); ++r) {
            QStringList values;
            for (int f = 0; f < rows.fieldCount(); ++f) {
                const QVariant v = rows.value(f, r);
                values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            lines << values.join(u'|');
        }
        // Rows are sorted, so the order in which they were stored does not matter.
        lines.sort();
        out.insert(t, lines);
    }
    return out;
}

// Empties every table of the file and gives each two rows made up from its column names: texts
// " r<row>-<column> " (blanks around), numbers row * 100 + column.
void fillEveryTable(const QString& path)
{
    Connection c(path);
    for (const QString& t : tablesOf(path)) {
        c.execute(QStringLiteral("DELETE FROM %1").arg(quotedName(t)));
        // Reads each column's name and declared type in column order, for the insert below.
        const Rows columns = c.select(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {t});
        QStringList names;
        QStringList marks;
        for (int f = 0; f < columns.recordCount(); ++f) {
            names << quotedName(columns.text(0, f));
            marks << QStringLiteral("?");
        }
        for (int r = 1; r <= 2; ++r) {
            QVariantList values;
            for (int f = 0; f < columns.recordCount(); ++f) {
                // A column whose type contains TEXT gets text with a blank on each side, so
                // trimming can be seen: row 2, column 3 gives " r2-3 ", and a number column gives
                // 2 * 100 + 3 = 203.
                if (columns.text(1, f).contains(QLatin1String("TEXT"), Qt::CaseInsensitive))
                    values << QStringLiteral(" r%1-%2 ").arg(r).arg(f);
                else
                    values << r * 100 + f;
            }
            // Columns are named in the insert, so the values line up with the table's own column
            // order.
            c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quotedName(t), names.join(u','), marks.join(u',')),
                      values);
        }
    }
}

QStringList backups(const QString& live)
{
    const QFileInfo info(live);
    // Copies are files in the live file's folder named after it plus ".v*.bak", so their count
    // shows whether a run made one.
    return QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral(".v*.bak")}, QDir::Files);
}

QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    // A SHA-256 of the whole file proves the older file is not written.
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs the window on the source: types the path, presses 開始轉檔. Returns whether the window closed.
bool runWindow(const QString& source)
{
    // The QPointer turns null if the window deletes itself after the run.
    QPointer<ConversionForm> f = testing::openForm<ConversionForm>();
    testing::typeInto(f, QStringLiteral("txt舊資料庫路徑"), source);
    testing::click(f, QStringLiteral("scmd開始"));
    // Pending deletions are carried out first, so a closing window is really gone before the
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closed means deleted or hidden; a refusal leaves the window shown.
    return !f || !f->isVisible();
}

QStringList column(const QString& path, const QString& sql)
{
    Connection c(path);
    const Rows rows = c.select(sql);
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r)
        out << (rows.value(0, r).isNull() ? QStringLiteral("<null>") : rows.value(0, r).toString());
    return out;
}

} // namespace

class TestDatabaseConversion : public QObject {
    Q_OBJECT

private:
    // Older files are numbered from one inside this folder, so each call gets a file of its own.
    QTemporaryDir m_dir;
    int m_files = 0;
    // A new database file of the program at an older version, beside the test's others.
    QString olderFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("old%1.db").arg(++m_files));
        makeDatabase(path);
        // Version 1 marks the file as older; refusedSources raises it above schemaVersion() to get
        // a newer file.
        Connection(path).execute(QStringLiteral("PRAGMA user_version = 1"));
        return path;
    }

private slots:
    // Each test starts from reset shared state, and cleanup releases every form opened.
    void init() { ResetSharedState(); }
    void cleanup() { FormRegistry::releaseAll(); }

    void vendorCodeRepair_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("repaired");
        QTest::addColumn<int>("renamed");
        // "v01 " equals V01 once trimmed and case-folded, and V01-1 is taken, so the next free
        // suffix is -2. The new code keeps the letter case of the trimmed original.
        QTest::newRow("case and blanks, next free suffix")
            << QStringList{"V01", "v01 ", "V01-1"} << QStringList{"V01", "v01-2", "V01-1"} << 1;
        // Each group is counted apart: the second V01 gets -1, " V02" gets -1 and the last V02
        // gets -2, three renames in all.
        QTest::newRow("two groups") << QStringList{"V01", "V02", "V01", " V02", "V02"}
                                    << QStringList{"V01", "V02", "V01-1", "V02-1", "V02-2"} << 3;
        // Trimming "B " alone is not counted as a rename, and "a-1" does not collide with A.
        QTest::newRow("all unique") << QStringList{"A", "B ", "a-1"} << QStringList{"A", "B", "a-1"} << 0;
        // A null code is neither matched nor renamed, while X and x collide.
        QTest::newRow("null kept") << QStringList{QString(), "X", "x"} << QStringList{QString(), "X", "x-1"} << 1;
        // "abcdefg-1" is nine bytes, so it fits.
        QTest::newRow("fits ten bytes") << QStringList{"ABCDEFG", "abcdefg"} << QStringList{"ABCDEFG", "abcdefg-1"} << 1;
        // "ABCDEFGHI-1" would be eleven bytes, so the repair throws ExchangeError.
        QTest::newRow("past ten bytes") << QStringList{"ABCDEFGHI", "ABCDEFGHI"} << QStringList{} << 0;
    }
    void vendorCodeRepair()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, repaired);
        QFETCH(int, renamed);
        std::vector<VendorRename> renames;
        if (repaired.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(ExchangeError, repairedVendorCodes(codes, &renames));
            return;
        }
        const QStringList out = repairedVendorCodes(codes, &renames);
        QCOMPARE(out, repaired);
        for (int i = 0; i < out.size(); ++i)
            QCOMPARE(out[i].isNull(), codes[i].isNull());
        QCOMPARE(static_cast<int>(renames.size()), renamed);
    }

    // Every table's rows counted after the run equal the source's; work tables come out empty, the
    // login register keeps the live rows; the copy holds the database as it was; the older file is
    // not written.
    void convertsEveryTable()
    {
        testing::TempDatabase db;
        // Only this workstation is logged in, so the run asks no question.
        db.exec(QStringLiteral("INSERT INTO SYSUSER (ID, IDATE, ITIME) VALUES (?, '1150101', 'AM 09:00:00')"), {WorkstationId()});
        insertMasters(db.path(), QStringLiteral("客戶資料"), {master("LIVE1", "現有", "現有客戶")});
        // Taken before the run, to compare with the copy and with the login register afterwards.
        const QMap<QString, QStringList> before = dump(db.path());
        const QString old = olderFile();
        // Every table of the older file gets two rows, so every table has something to convert.
        fillEveryTable(old);
        const QByteArray oldDigest = digest(old);

        DialogScript script;
        QVERIFY(runWindow(old));
        QCOMPARE(script.messages.size(), 1); // no question: no other workstation is logged in
        QCOMPARE(script.messages[0].title, QStringLiteral("訊息"));
        QVERIFY(script.messages[0].text.startsWith(QStringLiteral("資料轉檔完畢！")));

        const QStringList made = backups(db.path());
        QCOMPARE(made.size(), 1);
        const QString backup = QFileInfo(db.path()).absoluteDir().filePath(made[0]);
        QVERIFY(script.messages[0].text.contains(QDir::toNativeSeparators(backup)));
        // The copy holds the live data as it was before the run.
        QCOMPARE(dump(backup), before);
        QCOMPARE(digest(old), oldDigest);

        const QStringList tables = tablesOf(db.path());
        QVERIFY(tables.size() >= 20);
        for (const QString& t : tables) {
            if (t == QStringLiteral("SYSUSER"))
                QCOMPARE(dump(db.path())[t], before[t]);
            else if (t == QStringLiteral("應付帳款餘額")) { // kept from the copied documents
                // The payable balances are checked against balances worked out from the copied
                // documents, not against the older file's rows.
                const QStringList kept = testing::payableBalances(db.path(), testing::Balances::Kept);
                QVERIFY(!kept.isEmpty());
                QCOMPARE(kept, testing::payableBalances(db.path(), testing::Balances::FromTheDocuments));
            }
            else if (isWorkTable(t))
                QCOMPARE(countOf(db.path(), t), 0LL);
            else
                QVERIFY2(countOf(db.path(), t) == countOf(old, t), qPrintable(t));
        }
        // Texts lose their blanks, except the delivery-note remark.
        QCOMPARE(column(db.path(), QStringLiteral("SELECT 客戶代號 FROM 客戶資料 ORDER BY 1")),
                 (QStringList{"r1-0", "r2-0"}));
        QCOMPARE(column(db.path(), QStringLiteral("SELECT 說明 FROM 送貨附註說明 ORDER BY 1")),
                 (QStringList{" r1-0 ", " r2-0 "}));
        // The company row's price-list flag was not "Y": the phrases went through the migration.
        QCOMPARE(column(db.path(), QStringLiteral("SELECT 牌價 FROM 公司基本資料 ORDER BY rowid LIMIT 1")), QStringList{"Y"});
    }

    // A row that the live table refuses (two codes equal once trimmed) rolls the whole run back: the
    // live database equals its copy again, and the message names the table and the key.
    void failureRollsBackEverything()
    {
        testing::TempDatabase db;
        insertMasters(db.path(), QStringLiteral("客戶資料"), {master("LIVE1", "現有", "現有客戶")});
        const QString old = olderFile();
        fillEveryTable(old);
        // C01 and "C01 " become equal once trimmed, so the second row is refused by the live
        // customer table.
        insertMasters(old, QStringLiteral("客戶資料"), {master("C01", "甲", "甲公司"), master("C01 ", "乙", "乙公司")});
        const QStringList tables = tablesOf(db.path());
        // The customer table is not among the first tables, so some tables are already refilled
        // when the failure comes and must be rolled back too.
        QVERIFY(tables.indexOf(QStringLiteral("客戶資料")) > 2); // tables before it were refilled first

        DialogScript script;
        QVERIFY(runWindow(old));
        QCOMPARE(script.messages.size(), 1);
        const ShownMessage& m = script.messages[0];
        QCOMPARE(m.title, QStringLiteral("資料庫轉檔錯誤"));
        QCOMPARE(m.icon, MsgIcon::Critical);
        QVERIFY(!m.text.contains(QStringLiteral("資料轉檔完畢")));
        QVERIFY2(m.text.contains(QStringLiteral("資料表「客戶資料」")) && m.text.contains(QStringLiteral("客戶代號 = C01")),
                 qPrintable(m.text));
        QVERIFY(m.text.contains(QStringLiteral("「客戶代號」欄")));
        const QStringList made = backups(db.path());
        QCOMPARE(made.size(), 1);
        const QString backup = QFileInfo(db.path()).absoluteDir().filePath(made[0]);
        QVERIFY(m.text.contains(QDir::toNativeSeparators(backup)));
        // The rollback leaves the live file equal to the copy made before the run.
        QCOMPARE(dump(db.path()), dump(backup));
        QCOMPARE(column(db.path(), QStringLiteral("SELECT 客戶代號 FROM 客戶資料")), QStringList{"LIVE1"});
    }

    // Refused before anything changes: no copy, the window stays open for another choice.
    void refusedSources_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("blank path") << "blank" << "請選擇來源檔路徑!";
        QTest::newRow("the live file") << "live" << "目前使用中的資料庫";
        QTest::newRow("a newer version") << "newer" << "較新";
        QTest::newRow("another program's file") << "foreign" << "不是本系統的資料庫檔案";
        QTest::newRow("no such file") << "missing" << "找不到檔案";
        QTest::newRow("rows the schema has no table for") << "extra" << "舊資料庫的資料表「舊表」有 1 筆資料";
    }
    void refusedSources()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        testing::TempDatabase db;
        insertMasters(db.path(), QStringLiteral("客戶資料"), {master("LIVE1", "現有", "現有客戶")});
        const QMap<QString, QStringList> before = dump(db.path());
        // Each kind starts from a valid older file and spoils it or replaces its path.
        QString source = olderFile();
        if (kind == QLatin1String("blank"))
            source = QStringLiteral("   ");
        else if (kind == QLatin1String("live"))
            source = QStringLiteral(" %1 ").arg(db.path());
        else if (kind == QLatin1String("newer"))
            Connection(source).execute(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion() + 1));
        else if (kind == QLatin1String("foreign"))
            Connection(source).execute(QStringLiteral("PRAGMA application_id = 7"));
        else if (kind == QLatin1String("missing"))
            source += QStringLiteral(".gone");
        else if (kind == QLatin1String("extra")) {
            // A table the schema lacks, holding one row, is found only after the copy is made, so
            // this kind is the one that makes a backup.
            Connection c(source);
            c.execute(QStringLiteral("CREATE TABLE 舊表 (代號 TEXT)"));
            c.execute(QStringLiteral("INSERT INTO 舊表 VALUES ('A')"));
        }
        DialogScript script;
        const bool closed = runWindow(source);
        QCOMPARE(script.messages.size(), 1);
        QVERIFY2(script.messages[0].text.contains(says), qPrintable(script.messages[0].text));
        QVERIFY(!script.messages[0].text.contains(QStringLiteral("資料轉檔完畢")));
        QCOMPARE(dump(db.path()), before);
        // Only a run that got as far as the copy made one (and closed the window).
        QCOMPARE(backups(db.path()).size(), kind == QLatin1String("extra") ? 1 : 0);
        QCOMPARE(closed, kind == QLatin1String("extra"));
    }

    void otherWorkstationsAreListedFirst()
    {
        testing::TempDatabase db;
        // Another workstation in the login register leads to a Yes/No question naming it.
        db.exec(QStringLiteral("INSERT INTO SYSUSER (ID, IDATE, ITIME) VALUES ('櫃台\\小王', '1150101', 'AM 09:00:00')"));
        const QMap<QString, QStringList> before = dump(db.path());
        const QString old = olderFile();
        DialogScript script;
        // Answering No stops the run before the copy, and the window stays open.
        script.answer(MsgAnswer::No);
        QVERIFY(!runWindow(old));
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].buttons, MsgButtons::YesNo);
        QVERIFY(script.messages[0].text.contains(QStringLiteral("櫃台\\小王")));
        QCOMPARE(dump(db.path()), before);
        QVERIFY(backups(db.path()).isEmpty());
    }

    // The older file's vendors with repeated codes get codes of their own in the live database; a
    // code that would grow past ten bytes stops the run.
    void vendorCodesRepairedWhileCopying()
    {
        // Both cases run with a fresh live database and a fresh older file.
        for (const bool tooLong : {false, true}) {
            testing::TempDatabase db;
            const QString old = olderFile();
            {
                // An older vendor table whose codes were not yet a key.
                Connection c(old);
                // CREATE TABLE AS copies the columns without their key, so repeated codes can be
                // inserted.
                c.execute(QStringLiteral("CREATE TABLE 舊廠商 AS SELECT * FROM 廠商資料 WHERE 0"));
                c.execute(QStringLiteral("DROP TABLE 廠商資料"));
                c.execute(QStringLiteral("PRAGMA legacy_alter_table = ON")); // the views naming it stay as they are
                // With legacy_alter_table on, the rename leaves the views that name the table
                // untouched.
                c.execute(QStringLiteral("ALTER TABLE 舊廠商 RENAME TO 廠商資料"));
            }
            const QStringList codes = tooLong ? QStringList{"ABCDEFGHI", "abcdefghi"} : QStringList{"V01", "v01 ", "V01-1"};
            QList<QVariantList> rows;
            for (const QString& code : codes)
                rows << master(code, QStringLiteral("廠商"), QStringLiteral("廠商全銜"));
            insertMasters(old, QStringLiteral("廠商資料"), rows);
            const QByteArray oldDigest = digest(old);
            DialogScript script;
            QVERIFY(runWindow(old));
            QCOMPARE(digest(old), oldDigest);
            // value(0) gives an empty message if none was shown, so the checks below fail instead
            // of crashing.
            const QString text = script.messages.value(0).text;
            if (tooLong) {
                // The message names the code that would grow too long and the ten-byte limit, and
                // no vendor is written.
                QVERIFY2(text.contains(QStringLiteral("abcdefghi-1")) && text.contains(QStringLiteral("10 個位元組")), qPrintable(text));
                QVERIFY(column(db.path(), QStringLiteral("SELECT 廠商代號 FROM 廠商資料")).isEmpty());
            } else {
                QCOMPARE(column(db.path(), QStringLiteral("SELECT 廠商代號 FROM 廠商資料 ORDER BY rowid")),
                         (QStringList{"V01", "v01-2", "V01-1"}));
                // The message shows each rename from the original code, blank included, to the new
                // one.
                QVERIFY2(text.contains(QStringLiteral("v01  → v01-2")), qPrintable(text));
            }
        }
    }

    // The company row says whether the price lists are in use: "Y" deletes the item phrases, anything
    // else moves them (and the job phrases) into the price lists; a colliding item code undoes all.
    void phrases_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("collision");
        QTest::newRow("price lists in use") << "Y" << false;
        QTest::newRow("migration") << "" << false;
        QTest::newRow("migration meets a code on file") << "N" << true;
    }
    void phrases()
    {
        QFETCH(QString, flag);
        QFETCH(bool, collision);
        testing::TempDatabase db;
        const QMap<QString, QStringList> before = dump(db.path());
        const QString old = olderFile();
        {
            Connection c(old);
            c.execute(QStringLiteral("DELETE FROM 公司基本資料"));
            // The price-list flag of the company row picks the path the phrases take.
            c.execute(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱, 牌價) VALUES ('舊公司', ?)"), {flag});
            const QString insert = QStringLiteral("INSERT INTO 片語資料 (代號, 類別, 內容, 備註) VALUES (?, ?, ?, ?)");
            // Blanks around the code and content are trimmed, and the null remark becomes the
            // empty text in the price list.
            c.execute(insert, {" P1 ", "A-品名", " 名片 ", QVariant()});
            c.execute(insert, {"P2", "A-品名", "海報", "大張"});
            c.execute(insert, {"J1", "E-製作項目", "裁切", QVariant()});
            c.execute(insert, {"K1", "B-其他", "其他", QVariant()});
            if (collision)
                c.execute(QStringLiteral("INSERT INTO 客戶牌價資料 (品名代號, 品名, 單價) VALUES ('P2', '既有', 5)"));
        }
        DialogScript script;
        QVERIFY(runWindow(old));
        const QString text = script.messages.value(0).text;
        if (collision) {
            QVERIFY2(text.contains(QStringLiteral("品名代號「P2」")) && !text.contains(QStringLiteral("資料轉檔完畢")),
                     qPrintable(text));
            QCOMPARE(dump(db.path()), before);
            return;
        }
        QVERIFY(text.startsWith(QStringLiteral("資料轉檔完畢！")));
        const QString path = db.path();
        // Item phrases leave the phrase table on every path; the job and other phrases stay.
        QCOMPARE(column(path, QStringLiteral("SELECT 代號 FROM 片語資料 ORDER BY 代號")), (QStringList{"J1", "K1"}));
        // An empty flag becomes "Y" after the migration; "N" is kept.
        QCOMPARE(column(path, QStringLiteral("SELECT 牌價 FROM 公司基本資料")), QStringList{flag.isEmpty() ? "Y" : flag});
        if (flag == QLatin1String("Y")) {
            QCOMPARE(countOf(path, QStringLiteral("客戶牌價資料")) + countOf(path, QStringLiteral("廠商牌價資料")), 0LL);
            return;
        }
        // Migrated items get a price of 0 and no customer code.
        QCOMPARE(column(path, QStringLiteral("SELECT 品名代號 || '|' || 品名 || '|' || 單價 || '|' || 說明 || '|' || "
                                             "coalesce(客戶代號, '<null>') FROM 客戶牌價資料 ORDER BY 1")),
                 (QStringList{"P1|名片|0||<null>", "P2|海報|0|大張|<null>"}));
        QCOMPARE(column(path, QStringLiteral("SELECT 品名代號 || '|' || 品名 FROM 廠商牌價資料")), QStringList{"J1|裁切"});
    }

    // Tables and columns the older file lacks: empty tables get their default rows, text columns
    // the empty text.
    void defaultsForWhatTheOlderFileLacks()
    {
        testing::TempDatabase db;
        const QString old = olderFile();
        {
            Connection c(old);
            // The view is dropped first because it names the table dropped next.
            c.execute(QStringLiteral("DROP VIEW 送貨單")); // the older file knew neither
            c.execute(QStringLiteral("DROP TABLE 送貨附註說明"));
            c.execute(QStringLiteral("DELETE FROM 使用者資料"));
            c.execute(QStringLiteral("DELETE FROM 公司基本資料"));
            c.execute(QStringLiteral("ALTER TABLE 客戶資料 DROP COLUMN 備註"));
            c.execute(QStringLiteral("INSERT INTO 片語資料 (代號, 類別, 內容) VALUES ('P1', 'A-品名', '名片')"));
        }
        {
            Connection c(old);
            QVariantList v = master("C1", "甲", "甲公司");
            // The last value goes because the older table now has one column fewer.
            v.removeLast();
            c.execute(QStringLiteral("INSERT INTO 客戶資料 VALUES (%1)").arg(QStringList(v.size(), QStringLiteral("?")).join(u',')), v);
        }
        DialogScript script;
        QVERIFY(runWindow(old));
        QVERIFY(script.messages.value(0).text.startsWith(QStringLiteral("資料轉檔完畢！")));
        const QString path = db.path();
        // The emptied users table gets its default row.
        QCOMPARE(column(path, QStringLiteral("SELECT 使用者 FROM 使用者資料")), QStringList{"demo"});
        // The emptied company table gets its default row, with the price-list flag "Y".
        QCOMPARE(column(path, QStringLiteral("SELECT 公司名稱 || '|' || 牌價 FROM 公司基本資料")),
                 QStringList{"Tavrel資訊有限公司|Y"});
        QCOMPARE(column(path, QStringLiteral("SELECT 說明 FROM 送貨附註說明")),
                 QStringList{"第一聯：公司（白）　　　第二聯：客戶留存（紅）　　　第三聯：會計（黃）"});
        // The column missing from the older file gets the empty text.
        QCOMPARE(column(path, QStringLiteral("SELECT 備註 FROM 客戶資料")), QStringList{""});
        // The default flag "Y" deletes the item phrases.
        QCOMPARE(countOf(path, QStringLiteral("片語資料")), 0LL); // price lists in use: item phrases deleted
    }

    void openedFromSystemMaintenance()
    {
        testing::TempDatabase db;
        // Installs the menu forms, so the maintenance window's button can open the conversion
        // window.
        InstallMenuForms();
        DialogScript script;
        // Leaves the conversion window as soon as it opens, so the modal returns.
        script.onModal([](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("資料轉檔"));
            testing::click(d, QStringLiteral("scmd離開"));
        });
        auto* maintenance = testing::openForm<MaintenanceForm>();
        QVERIFY(testing::child<QWidget>(maintenance, QStringLiteral("scmd資料轉檔"))->isEnabled());
        testing::click(maintenance, QStringLiteral("scmd資料轉檔"));
        QCOMPARE(script.modalsShown, QStringList(QStringLiteral("frm資料轉檔")));
    }

    void windowBasics()
    {
        testing::TempDatabase db;
        DialogScript script;
        auto* f = testing::openForm<ConversionForm>();
        QCOMPARE(f->windowTitle(), QStringLiteral("資料轉檔"));
        QCOMPARE(testing::child<QLabel>(f, QStringLiteral("lbl總進度"))->text(), QString());
        QCOMPARE(testing::child<QLabel>(f, QStringLiteral("Panel1"))->text(),
                 QStringLiteral("執行轉檔前請先確認其他電腦已經退出軟體!"));
        // Two file-dialog answers are queued: a path for the first click, then a null string,
        // which is a cancel, for the second.
        script.fileName(QStringLiteral("/tmp/舊.db"));
        script.fileName(QString());
        testing::click(f, QStringLiteral("cmd開啟舊資料庫檔案"));
        testing::click(f, QStringLiteral("cmd開啟舊資料庫檔案")); // cancelled: the path stays
        QCOMPARE(testing::text(f, QStringLiteral("txt舊資料庫路徑")), QStringLiteral("/tmp/舊.db"));
        testing::click(f, QStringLiteral("scmd離開"));
        // 離開 hides the window without showing any message.
        QVERIFY(!f->isVisible());
        QVERIFY(script.messages.isEmpty());
    }
};

QTEST_MAIN(TestDatabaseConversion)
#include "tst_database_conversion.moc"
