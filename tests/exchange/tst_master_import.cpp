// Importing customers and vendors from another database file and from text files.
#include "ExchangeTesting.h"
#include "core/SharedState.h"
#include "exchange/ExchangeForms.h"
#include "exchange/MasterImport.h"
#include "exchange/TextExport.h"
#include "platform/Dialogs.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <sqlite3.h>

using namespace platform;
using namespace exchange;
using namespace exchange_testing;
using testing::child;

namespace {

// Names one party's master data by: its table, its code column and the list widget that shows
// refused names, so one test body can serve both customers and vendors.
struct Words {
    QString table, code, list;
};

// Every Party other than Customer gets the vendor names, so a third party value would silently
// test the vendor table.
Words words(Party p)
{
    return p == Party::Customer
               ? Words{QStringLiteral("客戶資料"), QStringLiteral("客戶代號"), QStringLiteral("lst重複客戶名稱")}
               : Words{QStringLiteral("廠商資料"), QStringLiteral("廠商代號"), QStringLiteral("lst重複廠商名稱")};
}

// As with words(), any Party other than Customer opens the vendor form.
MasterImportForm* openImport(Party p)
{
    if (p == Party::Customer)
        return testing::openForm<CustomerImportForm>();
    return testing::openForm<VendorImportForm>();
}

// Runs the import window: format 1 (database) or 2 (text), the source, the target (empty: as loaded).
void runImport(MasterImportForm* f, int format, const QString& source, const QString& target = QString())
{
    // Builds the radio button's object name from the format number, e.g. format 2 clicks "opt資料2".
    testing::click(f, QStringLiteral("opt資料%1").arg(format));
    // The form shows paths with native separators, so the test types them that way. windowAsLoaded
    // converts the shown target back before it compares.
    testing::typeInto(f, QStringLiteral("txt舊資料庫路徑"), QDir::toNativeSeparators(source));
    // An empty target leaves the target field as the form filled it on opening, which
    // windowAsLoaded shows is the current database path.
    if (!target.isEmpty())
        testing::typeInto(f, QStringLiteral("txt新資料庫路徑"), QDir::toNativeSeparators(target));
    // Callers read the message and counters right after this returns, so the tests rely on the run
    // having finished inside this click.
    testing::click(f, QStringLiteral("cmd開始"));
}

// Reads the three counter labels in a fixed order. Tests compare the result against three-element
// lists in that order, e.g. {"3", "0", "3"} after a second run where every row is a duplicate.
QStringList counters(QWidget* f)
{
    QStringList out;
    // The names are UTF-8 byte literals, so they are converted with fromUtf8 rather than taken as
    // Latin-1.
    for (const char* name : {"lbl資料總筆數", "lbl已轉檔筆數", "lbl重複筆數"})
        out << child<QLabel>(f, QString::fromUtf8(name))->text();
    return out;
}

// Returns the list widget's item texts in row order, so comparisons also check the order of
// refused names and notes.
QStringList listed(QWidget* f, const QString& name)
{
    QStringList out;
    auto* list = child<QListWidget>(f, name);
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The table name is double-quoted so SQLite reads the non-ASCII name as one identifier. Each call
// opens its own Connection, separate from the form's.
long long rowCount(const QString& path, const QString& table)
{
    Connection c(path);
    return c.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
}

} // namespace

class TestMasterImport : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test so no form starts from state left by the previous test.
    void init() { ResetSharedState(); }
    // Runs after each test so every test opens fresh forms.
    void cleanup() { FormRegistry::releaseAll(); }

    // Checks the vendor form as it opens: option 0 selected, the target set to the temporary
    // database, all counters "0" and no refused names.
    void windowAsLoaded()
    {
        testing::TempDatabase db;
        auto* f = testing::openForm<VendorImportForm>();
        QCOMPARE(f->windowTitle(), QStringLiteral("匯入「廠商基本資料」"));
        QVERIFY(child<QRadioButton>(f, QStringLiteral("opt資料0"))->isChecked());
        QCOMPARE(QDir::fromNativeSeparators(testing::text(f, QStringLiteral("txt新資料庫路徑"))), db.path());
        QCOMPARE(counters(f), (QStringList{"0", "0", "0"}));
        QCOMPARE(listed(f, QStringLiteral("lst重複廠商名稱")), QStringList());
    }

    // While an import writes, the window takes no click: a file dialog asked for from it meanwhile
    // opens only once the run is done, and another workstation saving then does not wait for it.
    void nothingActsWhileTheImportWrites()
    {
        // The temporary database is the import target, because runImport leaves the target field
        // as loaded.
        testing::TempDatabase db;
        QTemporaryDir dir;
        const QString source = makeDatabase(dir.filePath(QStringLiteral("old.db")));
        QList<QVariantList> rows;
        // Codes are zero-padded to four digits, C0001 to C0300.
        for (int i = 1; i <= 300; ++i)
            rows << master(QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("客%1").arg(i),
                           QStringLiteral("客戶%1公司").arg(i));
        insertMasters(source, QStringLiteral("客戶資料"), rows);
        DialogScript script;
        MasterImportForm* f = openImport(Party::Customer);
        QStringList countersWhenActed;
        bool otherSaved = false;
        QTimer user;
        user.setInterval(0);
        // The handler runs only when the event loop turns. It is tied to f so the connection ends
        // with the form.
        connect(&user, &QTimer::timeout, f, [&] {
            // Skips ticks until the imported counter has moved, so the actions below happen only
            // once the import has started writing.
            if (child<QLabel>(f, QStringLiteral("lbl已轉檔筆數"))->text() == u"0")
                return; // the writing has not begun
            user.stop();
            countersWhenActed = counters(f);
            // Queues an empty file name so the browse dialog that the next click opens is
            // cancelled.
            script.fileName(QString()); // the browse dialog, cancelled
            testing::click(f, QStringLiteral("cmd開啟舊資料庫檔案"));
            Connection other(db.path());
            // A zero busy timeout makes the insert fail at once with DbError if the target is
            // still locked, instead of waiting.
            sqlite3_busy_timeout(static_cast<sqlite3*>(other.sqliteHandle()), 0);
            try {
                Transaction t(other);
                other.execute(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES ('大同')"));
                t.commit();
                otherSaved = true;
            } catch (const DbError&) {
            }
        });
        user.start();
        runImport(f, 1, source);
        QCOMPARE(testing::lastMessage(script), QStringLiteral("訊息|轉檔完畢!"));
        // Waits until the handler has stopped the timer, i.e. has run once.
        QTRY_VERIFY(!user.isActive());
        QCOMPARE(countersWhenActed, (QStringList{"300", "300", "0"}));
        // Exactly one caption means the browse click opened its dialog once, after the run.
        QCOMPARE(script.fileCaptions.size(), 1);
        QVERIFY(otherSaved);
        QCOMPARE(rowCount(db.path(), QStringLiteral("客戶資料")), 300);
    }

    // One row per format, so both the database path and the text path, and both parties, are
    // covered.
    void importTwice_data()
    {
        QTest::addColumn<Party>("party");
        QTest::addColumn<int>("format");
        QTest::newRow("customers from a database file") << Party::Customer << 1;
        QTest::newRow("vendors from a text file") << Party::Vendor << 2;
    }
    void importTwice()
    {
        QFETCH(Party, party);
        QFETCH(int, format);
        const Words w = words(party);
        testing::TempDatabase db;
        QTemporaryDir dir;
        QString source;
        if (format == 1) {
            source = makeDatabase(dir.filePath(QStringLiteral("old.db")));
            insertMasters(source, w.table,
                          {master("A1", "甲", "甲公司"), master("B2", "乙", "乙公司"), master("C3", "丙", "丙公司")});
        } else {
            source = writeBig5(dir.filePath(QStringLiteral("廠商.txt")),
                               {line({"A1", "甲", "甲公司"}), line({"B2", "乙", "乙公司"}), line({"C3", "丙", "丙公司"})});
        }
        // Snapshots the source bytes before any import, for the comparison at the end.
        const QByteArray sourceBytes = [&] {
            QFile file(source);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();

        DialogScript script;
        MasterImportForm* f = openImport(party);
        runImport(f, format, source);
        QCOMPARE(testing::lastMessage(script), QStringLiteral("訊息|轉檔完畢!"));
        QCOMPARE(counters(f), (QStringList{"3", "3", "0"}));
        QCOMPARE(rowCount(db.path(), w.table), 3);

        // The second run reuses the same source and target, so every row's code is already on
        // file.
        testing::click(f, QStringLiteral("cmd開始"));
        QCOMPARE(testing::lastMessage(script), QStringLiteral("訊息|轉檔完畢!"));
        // Three rows read, none imported, three duplicates. The table count stays 3 on the next
        // lines.
        QCOMPARE(counters(f), (QStringList{"3", "0", "3"}));
        // Refused rows are listed by their full name (the third field), in file order.
        QCOMPARE(listed(f, w.list), (QStringList{"甲公司", "乙公司", "丙公司"}));
        QCOMPARE(rowCount(db.path(), w.table), 3);
        // The start button is enabled again after a run that refused every row.
        QVERIFY(child<QWidget>(f, QStringLiteral("cmd開始"))->isEnabled());

        QFile after(source);
        after.open(QIODevice::ReadOnly);
        QCOMPARE(after.readAll(), sourceBytes); // the source is only read
    }

    void faultAtRowThree_data()
    {
        QTest::addColumn<QByteArray>("row3");
        QTest::addColumn<QString>("said");
        // The width argument sets how many fields the line gets. The "too few fields" row is built
        // with 5, matching its "only 5 fields" message.
        const auto big5 = [](const QStringList& fields, int width = 20) { return toBig5(line(fields, width)); };
        QTest::newRow("no date") << big5({"C3", "丙", "丙公司", "1130230"}) << "第 3 筆資料的「建檔日期」不是正確的日期: 1130230";
        QTest::newRow("rate too large") << big5({"C3", "丙", "丙公司", "", "", "", "", "1e30"})
                                        << "第 3 筆資料的「發票稅率」太大, 不是可以存放的稅率: 1e30";
        QTest::newRow("too few fields") << big5({"C3", "丙"}, 5) << "第 3 筆資料只有 5 個欄位, 至少要有 20 個欄位!";
        QTest::newRow("quote never closed") << big5({"C3", "\"丙"}) << "第 3 筆資料的第 2 個欄位的引號沒有結束!";
        // Built from raw bytes, not through toBig5, so field 2 holds bytes that the Big5 reading
        // rejects. "C3", that field and 18 empty ones make 20 fields, so only the encoding fault
        // applies.
        QTest::newRow("no Big5 text") << QByteArray("C3,\x81\x20,") + big5({}, 18)
                                      << "第 3 筆資料的第 2 個欄位有無法以 Big5 字碼讀取的字元!";
        // Row 3 has no code and the target already holds C999999999. The next code after it would
        // be C1000000000, which has 11 characters, over the 10 allowed.
        QTest::newRow("no code left to make") << big5({"", "丙", "丙公司"})
                                              << "第 3 筆資料沒有客戶代號, 也無法再編出 10 個字元以內的新客戶代號!";
    }
    // Rows 1, 2, 4 and 5 are valid, so any fault reported can only come from row 3.
    void faultAtRowThree()
    {
        QFETCH(QByteArray, row3);
        QFETCH(QString, said);
        testing::TempDatabase db;
        insertMasters(db.path(), QStringLiteral("客戶資料"), {master("C999999999", "舊", "舊客戶")});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("客戶.txt"));
        {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            for (int r = 1; r <= 5; ++r)
                file.write((r == 3 ? row3 : toBig5(line({QStringLiteral("C%1").arg(r), "名", "全名"}))) + "\r\n");
        }
        DialogScript script;
        auto* f = testing::openForm<CustomerImportForm>();
        runImport(f, 2, path);
        // A single message shows that the error replaced the success message rather than following
        // it.
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("轉檔錯誤"));
        QVERIFY2(script.messages[0].text.contains(said), qPrintable(script.messages[0].text));
        QVERIFY(script.messages[0].text.contains(QStringLiteral("沒有匯入任何資料")));
        QCOMPARE(rowCount(db.path(), QStringLiteral("客戶資料")), 1); // rows 1 and 2 rolled back too
        // mid(1) skips the total, which is not checked here. Nothing is counted as imported or
        // duplicate after the rollback.
        QCOMPARE(counters(f).mid(1), (QStringList{"0", "0"}));
    }

    void valuesAsStored()
    {
        testing::TempDatabase db;
        // With codes 9 and 10 taken, the generated codes are 11 and 12, as in nextFreeCode's "9
        // and 10" case.
        insertMasters(db.path(), QStringLiteral("客戶資料"), {master("9", "九", "九號"), master("10", "十", "十號")});
        QTemporaryDir dir;
        const QString fifteen = QString(15, QChar(0x4E2D));               // 中 x 15: 30 bytes
        const QString odd = u'a' + QString(15, QChar(0x4E2D));            // 31 bytes
        // Row one: a blank code, a name with spaces trimmed, the date 940315 stored as 0940315,
        // two over-long texts, and a quoted "1,234" whose comma is part of the value. Row two: a
        // code of ";" treated as absent, and an empty rate.
        const QString path = writeBig5(dir.filePath(QStringLiteral("c.txt")),
                                       {line({"", " 空 ", "沒代號一", "940315", "", fifteen, odd, "\"1,234\""}),
                                        line({";", "空", "沒代號二", "", "", "", "", ""})});
        const ImportOutcome outcome = importRows(Party::Customer, db.path(), *textSource(Party::Customer, path));
        QCOMPARE(outcome.imported, 2);
        const QStringList rows = tableRows(db.path(), QStringLiteral("客戶資料"), QStringLiteral("客戶代號"));
        // Rows are ordered by code as text, so "9" sorts after "12".
        QCOMPARE(rows.size(), 4); // 10, 11, 12, 9
        // section(0, 7) takes the first eight fields. Fields 5 and 6 are cut to at most 20 bytes
        // without splitting a character: 15 double-byte characters become 10 (20 bytes), and "a"
        // plus 15 become "a" plus 9 (19 bytes), since a tenth would need 21.
        QCOMPARE(rows[1].section(u'|', 0, 7), QStringLiteral("11|空|沒代號一|0940315||") + QString(10, QChar(0x4E2D))
                                                 + QStringLiteral("|a") + QString(9, QChar(0x4E2D))
                                                 + QStringLiteral("|1234"));
        // An empty rate is stored as 0. The code ";" was replaced by the next generated code, 12.
        QCOMPARE(rows[2].section(u'|', 0, 7), QStringLiteral("12|空|沒代號二|||||0"));
    }

    // Each text keeps the bytes the import window's row buffer holds (a full name or an address 100);
    // every value cut or replaced is listed after the refused names.
    void valuesCutAndReplacedAreListed()
    {
        testing::TempDatabase db;
        QTemporaryDir dir;
        const QString forty = QString(40, QChar(0x4E2D));  // 80 bytes: kept whole
        const QString fortyFive = QString(45, QChar(0x570B)); // 90 bytes: kept whole
        const QString long55 = QString(55, QChar(0x5927));    // 110 bytes: cut to 50 characters
        // Field 7, the rate, is "abc", which is not a number. It is imported as 0, with the note
        // rateNote.
        QStringList first{"C1", "甲", forty, "", "", "", "", "abc"};
        // Pads to 19 fields. The remark appended below is the 20th, at index 19.
        while (first.size() < 19)
            first << QString();
        first[14] = fortyFive; // 通訊地址
        first << fortyFive;    // 備註
        const QString path = writeBig5(dir.filePath(QStringLiteral("客戶.txt")),
                                       {line(first), line({"C2", "乙", long55, "", "", "", "", "5"})});
        DialogScript script;
        auto* f = testing::openForm<CustomerImportForm>();
        runImport(f, 2, path);
        const QString rateNote = QStringLiteral("第 1 筆資料的「發票稅率」「abc」不是數字, 以 0 匯入。");
        const QString nameNote = QStringLiteral("第 2 筆資料的「客戶全銜」超過 100 個位元組, 只匯入「%1」。")
                                     .arg(QString(50, QChar(0x5927)));
        // The notes follow the success text after a blank line, one per line, in row order.
        QCOMPARE(testing::lastMessage(script), QStringLiteral("訊息|轉檔完畢!\n\n") + rateNote + u'\n' + nameNote);
        QCOMPARE(listed(f, QStringLiteral("lst重複客戶名稱")), (QStringList{rateNote, nameNote}));
        QCOMPARE(counters(f), (QStringList{"2", "2", "0"}));
        const QStringList rows = tableRows(db.path(), QStringLiteral("客戶資料"), QStringLiteral("客戶代號"));
        QCOMPARE(rows[0].split(u'|')[2], forty);
        QCOMPARE(rows[0].split(u'|')[7], QStringLiteral("0"));
        QCOMPARE(rows[0].split(u'|')[14], fortyFive);
        QCOMPARE(rows[0].split(u'|')[19], fortyFive);
        QCOMPARE(rows[1].split(u'|')[2], QString(50, QChar(0x5927)));
    }

    // Every faulty row is found in one run and listed; nothing is written.
    void everyFaultListedAtOnce()
    {
        testing::TempDatabase db;
        QTemporaryDir dir;
        // Rows 2, 4 and 5 are faulty and rows 1 and 3 are valid. The valid rows must not be
        // written either.
        const QString path = writeBig5(dir.filePath(QStringLiteral("客戶.txt")),
                                       {line({"C1", "甲", "甲公司"}), line({"C2", "乙", "乙公司", "1130230"}),
                                        line({"C3", "丙", "丙公司"}), line({"C4", "丁"}, 5),
                                        line({"C5", "戊", "戊公司", "", "", "", "", "1e30"})});
        DialogScript script;
        auto* f = testing::openForm<CustomerImportForm>();
        runImport(f, 2, path);
        const QStringList faults{QStringLiteral("第 2 筆資料的「建檔日期」不是正確的日期: 1130230"),
                                 QStringLiteral("第 4 筆資料只有 5 個欄位, 至少要有 20 個欄位!"),
                                 QStringLiteral("第 5 筆資料的「發票稅率」太大, 不是可以存放的稅率: 1e30")};
        // The header counts the faults, they follow in row order, then comes the cancellation
        // sentence.
        QCOMPARE(testing::lastMessage(script),
                 QStringLiteral("轉檔錯誤|來源檔有 3 處錯誤, 請全部修正後再匯入:\n") + faults.join(u'\n')
                     + QStringLiteral("\n\n本次匯入已取消, 沒有匯入任何資料。"));
        QCOMPARE(listed(f, QStringLiteral("lst重複客戶名稱")), faults);
        QCOMPARE(rowCount(db.path(), QStringLiteral("客戶資料")), 0);
    }

    // A Null text of the other database arrives as an empty text.
    void nullTextsFromDatabaseAreEmpty()
    {
        testing::TempDatabase db;
        QTemporaryDir dir;
        const QString source = makeDatabase(dir.filePath(QStringLiteral("old.db")));
        QVariantList row{QStringLiteral("A1"), QStringLiteral("甲"), QStringLiteral("甲公司")};
        // Pads the row to 20 columns with null QVariants, which insertMasters writes as SQL Nulls.
        while (row.size() < 20)
            row << QVariant();
        insertMasters(source, QStringLiteral("客戶資料"), {row});
        DialogScript script;
        runImport(testing::openForm<CustomerImportForm>(), 1, source);
        QCOMPARE(testing::lastMessage(script), QStringLiteral("訊息|轉檔完畢!"));
        // Eight fields with the rate as 0, then twelve more separators, give 20 fields, all empty
        // where Nulls were stored.
        QCOMPARE(tableRows(db.path(), QStringLiteral("客戶資料"), QStringLiteral("客戶代號")),
                 QStringList(QStringLiteral("A1|甲|甲公司|||||0") + QString(12, u'|'))); // no "<null>"
    }

    // A line longer than a record may be is refused, naming the file, before anything is written.
    void overlongLineRefused()
    {
        testing::TempDatabase db;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("客戶.txt"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(toBig5(line({"C1", "甲", "甲公司"})) + "\r\n");
            // A second line kMaxTextRecordBytes + 10 bytes long with no line end, so it exceeds
            // the record limit even without a terminator.
            file.write(QByteArray(kMaxTextRecordBytes + 10, 'x')); // one line, never ended
        }
        DialogScript script;
        auto* f = testing::openForm<CustomerImportForm>();
        runImport(f, 2, path);
        QCOMPARE(testing::lastMessage(script),
                 QStringLiteral("轉檔錯誤|客戶檔格式錯誤!\n\n%1 的第 2 筆資料超過 64 KB, 不是可以匯入的文字檔。"
                                "\n\n本次匯入已取消, 沒有匯入任何資料。")
                     .arg(QDir::toNativeSeparators(path)));
        QCOMPARE(rowCount(db.path(), QStringLiteral("客戶資料")), 0);
    }

    // The run reports every row read and every row written as it goes; codes are drawn in turn.
    void progressRowByRow()
    {
        testing::TempDatabase db;
        insertMasters(db.path(), QStringLiteral("客戶資料"), {master("C0007", "舊", "舊客戶")});
        // Rows are numbered from 1 and carry only a full name. Row number 6 (index 5) also carries
        // C0007, which is already in the target.
        std::vector<SourceRow> rows(300);
        for (int r = 0; r < 300; ++r) {
            rows[r].number = r + 1;
            rows[r].values[kFullName] = QStringLiteral("第%1家").arg(r + 1);
            if (r == 5)
                rows[r].values[kCode] = QStringLiteral("C0007"); // on file already
        }
        QList<int> read;
        QList<QPair<int, int>> written;
        ImportProgress progress;
        progress.reading = [&](int n) { read << n; };
        progress.writing = [&](int imported, int refused) { written << qMakePair(imported, refused); };
        ListedRows source(rows);
        // Default options; only the progress callbacks are set.
        const ImportOutcome outcome = importRows(Party::Customer, db.path(), source, {}, progress);
        QCOMPARE(outcome.read, 300);
        QCOMPARE(outcome.imported, 299);
        QCOMPARE(outcome.refused, QStringList(QStringLiteral("第6家")));
        QCOMPARE(read.size(), 300);
        QCOMPARE(read.last(), 300);
        QCOMPARE(written.size(), 300);
        // The sixth writing callback reports five imported and one refused, i.e. it is called for
        // the refused row as well.
        QCOMPARE(written[5], qMakePair(5, 1));
        QCOMPARE(written.last(), qMakePair(299, 1));
        Connection c(db.path());
        // C0007 was on file. The 299 new rows draw C0008 onward in turn, ending at C0008 + 298 =
        // C0306.
        QCOMPARE(c.scalar(QStringLiteral("SELECT max(客戶代號) FROM 客戶資料")).toString(), QStringLiteral("C0306"));
    }

    void nextFreeCode_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("next");
        // With nothing taken, the first code is five digits wide.
        QTest::newRow("none") << QStringList() << "00001";
        QTest::newRow("9 and 10") << QStringList{"9", "10"} << "11";
        // The highest number, 10, is used whatever the list order, and the width 5 is kept: 00011.
        QTest::newRow("leading zeros kept") << QStringList{"00010", "00009"} << "00011";
        QTest::newRow("letters then digits") << QStringList{"C0099", "C0005"} << "C0100";
        // When the number no longer fits, the width grows instead of wrapping: C9999 becomes
        // C10000.
        QTest::newRow("width grows") << QStringList{"C9999"} << "C10000";
        QTest::newRow("no digits") << QStringList{"ABC"} << "00001";
        // "A12B" ends in a letter, so it is ignored. Only "7" counts, giving "8".
        QTest::newRow("digits not at the end") << QStringList{"A12B", "7"} << "8";
    }
    void nextFreeCode()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, next);
        QCOMPARE(exchange::nextFreeCode(taken), next);
    }

    void exportReadsBack()
    {
        testing::TempDatabase db;
        // The full name contains quotes, so the export must quote it and double them.
        QVariantList first = master("C1", "北區", "台北\"大\"公司");
        // The address contains a comma and needs quoting.
        first[14] = QStringLiteral("台北市,中正區");
        first[19] = QVariant(); // Null
        first[7] = 5.5;
        // A value of ";" must be exported differently from the ";" that marks a Null.
        QVariantList second = master("C2", ";", "二號");
        second[3] = QVariant();
        // An embedded CRLF must survive inside a quoted field.
        second[16] = QStringLiteral("一樓\r\n二樓");
        insertMasters(db.path(), QStringLiteral("客戶資料"), {first, second});
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("客戶.TXT"));
        // The export returns the number of rows it wrote.
        QCOMPARE(exportMasterTable(Party::Customer, file), 2);

        const QString other = makeDatabase(dir.filePath(QStringLiteral("new.db")));
        ImportOptions keepNulls;
        keepNulls.keepNulls = true; // the export's ";" reads back as the Null it was
        const ImportOutcome outcome = importRows(Party::Customer, other, *textSource(Party::Customer, file), keepNulls);
        QCOMPARE(outcome.imported, 2);
        // Compares every stored field of both tables, ordered by code.
        QCOMPARE(tableRows(other, QStringLiteral("客戶資料"), QStringLiteral("客戶代號")),
                 tableRows(db.path(), QStringLiteral("客戶資料"), QStringLiteral("客戶代號")));
    }

    // Hundreds of rows with Chinese text, numbers, Nulls and fields that need quotes: every byte of
    // the file is as written line by line in code page 950.
    void exportLongTableByteForByte()
    {
        testing::TempDatabase db;
        QList<QVariantList> rows;
        QString expected;
        for (int i = 1; i <= 300; ++i) {
            const QString code = QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'));
            // The short name has a leading ideographic space and a trailing space. The expected
            // field is trimmed on both sides. Every third row has a full name with quotes.
            QVariantList v = master(code, QStringLiteral("\u3000宏達%1號 ").arg(i),
                                    i % 3 ? QStringLiteral("臺灣印刷（股）公司") : QStringLiteral("台北\"大\"公司"));
            // Odd rows use the whole number 5. Even rows use i / 4.0, e.g. i = 2 gives 0.5 and i =
            // 4 gives "1", as QString::number writes them.
            v[7] = i % 2 ? QVariant(5) : QVariant(i / 4.0);
            v[8] = QStringLiteral(" 02-2345%1").arg(i);
            v[14] = i % 5 ? QStringLiteral("新北市板橋區文化路一段%1號，三樓").arg(i) : QStringLiteral("台北市,中正區");
            v[16] = i % 7 ? QStringLiteral("") : QStringLiteral("一樓\r\n二樓");
            // Only row 10 stores ";". It is expected quoted, as "\";\"", so it is not read back as
            // the Null marker.
            v[18] = i == 10 ? QStringLiteral(";") : QStringLiteral("");
            // Every fourth row has a Null remark, expected as a bare ";". The other rows lose the
            // trailing space.
            v[19] = i % 4 ? QVariant(QStringLiteral("備註 %1 ").arg(i)) : QVariant();
            rows << v;

            QStringList fields{code, QStringLiteral("宏達%1號").arg(i),
                               i % 3 ? QStringLiteral("臺灣印刷（股）公司") : QStringLiteral("\"台北\"\"大\"\"公司\""),
                               QStringLiteral("0940315"), "", "", "",
                               i % 2 ? QStringLiteral("5") : QString::number(i / 4.0),
                               QStringLiteral("02-2345%1").arg(i), "", "", "", "", "",
                               i % 5 ? QStringLiteral("新北市板橋區文化路一段%1號，三樓").arg(i)
                                     : QStringLiteral("\"台北市,中正區\""),
                               "", i % 7 ? QString("") : QStringLiteral("\"一樓\r\n二樓\""), "",
                               i == 10 ? QStringLiteral("\";\"") : QString(""),
                               i % 4 ? QStringLiteral("備註 %1").arg(i) : QStringLiteral(";")};
            // Each record ends with CRLF, the last one included.
            expected += fields.join(u',') + QStringLiteral("\r\n");
        }
        insertMasters(db.path(), QStringLiteral("客戶資料"), rows);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("客戶.TXT"));
        QCOMPARE(exportMasterTable(Party::Customer, file), 300);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // Compares sizes first, so a length difference shows plainly before the byte comparison.
        const QByteArray wanted = toBig5(expected);
        QCOMPARE(bytes.size(), wanted.size());
        QVERIFY(bytes == wanted);
    }

    void sourceAndTargetRefused_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("detail");
        // Each row names the fault, the required start of the message and a piece it must contain.
        // An empty detail matches any message.
        QTest::newRow("newer source") << "newer source" << "資料庫路徑錯誤!" << "較新";
        QTest::newRow("source no database") << "not a database" << "資料庫路徑錯誤!" << "";
        QTest::newRow("source without the table") << "no table" << "客戶檔路徑錯誤!" << "沒有「客戶資料」資料表";
        QTest::newRow("older target") << "older target" << "資料庫路徑錯誤!" << "舊版";
    }
    void sourceAndTargetRefused()
    {
        QFETCH(QString, fault);
        QFETCH(QString, headline);
        QFETCH(QString, detail);
        testing::TempDatabase db;
        QTemporaryDir dir;
        const QString source = makeDatabase(dir.filePath(QStringLiteral("old.db")));
        insertMasters(source, QStringLiteral("客戶資料"), {master("A1", "甲", "甲公司")});
        {
            // A separate QSQLITE connection changes the file directly, outside the code under
            // test.
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            // Only "older target" changes the target database. Every other fault changes the
            // source.
            raw.setDatabaseName(fault == QLatin1String("older target") ? db.path() : source);
            raw.open();
            QSqlQuery q(raw);
            if (fault == QLatin1String("newer source"))
                q.exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion() + 1));
            else if (fault == QLatin1String("not a database"))
                q.exec(QStringLiteral("PRAGMA application_id = 7"));
            else if (fault == QLatin1String("no table"))
                q.exec(QStringLiteral("DROP TABLE 客戶資料"));
            else
                q.exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion() - 1));
            raw.close();
        }
        // Removed after the block, when no QSqlDatabase object still refers to the "raw"
        // connection.
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        DialogScript script;
        auto* f = testing::openForm<CustomerImportForm>();
        runImport(f, 1, source);
        QCOMPARE(script.messages.size(), 1);
        const ShownMessage m = script.messages[0];
        QCOMPARE(m.title, QStringLiteral("轉檔錯誤"));
        // The message must start with headline and contain detail.
        QVERIFY2(m.text.startsWith(headline) && m.text.contains(detail), qPrintable(m.text));
        QCOMPARE(m.icon, MsgIcon::Exclamation);
        // Whichever file was refused, the target table stays empty.
        QCOMPARE(rowCount(db.path(), QStringLiteral("客戶資料")), 0);
    }
};

// Generates main(), which runs every private slot as a test, with init and cleanup around each
// one.
QTEST_MAIN(TestMasterImport)
#include "tst_master_import.moc"
