// The printing helpers: private work rows kept apart between programs printing at once, the
// program's own key.
#include "core/Printing.h"
#include "platform/Database.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QtTest>

#include <latch>
#include <thread>

using namespace platform;

namespace {

const QString kRead = QStringLiteral("select 印表鍵, 序, 品名 from 測試作業報表查詢 order by 序");

// One program's print: empties the work table as the old procedures did, then writes its rows one
// by one, pausing halfway so that the other program's print comes in between if it can.
ReportRows printAs(const QString& key, int rows, std::latch& ready)
{
    ready.arrive_and_wait();
    return core::PrivateWorkRows(
        [&](Connection& c) {
            c.execute(QStringLiteral("delete from 測試作業報表"));
            for (int i = 1; i <= rows; ++i) {
                c.execute(QStringLiteral("insert into 測試作業報表 values (?, ?, ?)"),
                    {key, i, QStringLiteral("%1 品名%2").arg(key).arg(i)});
                if (i == rows / 2)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        },
        kRead);
}

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void twoProgramsPrintingAtOnceEachGetTheirOwnRows()
    {
        testing::TempDatabase db;
        db.exec(QStringLiteral("create table 測試作業報表 (印表鍵 text, 序 integer, 品名 text)"));
        db.exec(QStringLiteral("create view 測試作業報表查詢 as select * from 測試作業報表"));
        // Rows some earlier program left behind are neither printed nor removed.
        db.exec(QStringLiteral("insert into 測試作業報表 values ('舊', 0, '舊資料')"));
        std::latch ready(2);
        ReportRows first, second;
        QString failure;
        auto run = [&](const QString& key, int rows, ReportRows& out) {
            try {
                out = printAs(key, rows, ready);
            } catch (const DbError& e) {
                failure = e.description();
            }
        };
        std::thread a(run, QStringLiteral("甲"), 120, std::ref(first));
        std::thread b(run, QStringLiteral("乙"), 80, std::ref(second));
        a.join();
        b.join();
        QCOMPARE(failure, QString());
        const struct {
            const ReportRows& rows;
            QString key;
            int count;
        } cases[] = {{first, QStringLiteral("甲"), 120}, {second, QStringLiteral("乙"), 80}};
        for (const auto& c : cases) {
            QCOMPARE(c.rows.recordCount(), c.count);
            QCOMPARE(c.rows.names(), (QStringList {"印表鍵", "序", "品名"}));
            for (int r = 0; r < c.count; ++r) {
                QCOMPARE(c.rows.text(0, r), c.key);
                QCOMPARE(c.rows.value(1, r).toInt(), r + 1);
            }
            QCOMPARE(c.rows.toFieldMajor()[2].back().toString(), QStringLiteral("%1 品名%2").arg(c.key).arg(c.count));
        }
        QCOMPARE(db.scalar(QStringLiteral("select group_concat(印表鍵) from 測試作業報表")).toString(),
            QStringLiteral("舊"));
    }

    // A failing fill or read leaves nothing behind and tells why.
    void failingPrintLeavesNothing()
    {
        testing::TempDatabase db;
        db.exec(QStringLiteral("create table 測試作業報表 (印表鍵 text, 序 integer, 品名 text)"));
        auto fill = [](Connection& c) { c.execute(QStringLiteral("insert into 測試作業報表 values ('甲', 1, '一')")); };
        QVERIFY_THROWS_EXCEPTION(DbError, core::PrivateWorkRows(fill, QStringLiteral("select * from 無此檢視")));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from 測試作業報表")).toInt(), 0);
        // Values of the read are bound.
        const ReportRows rows = core::PrivateWorkRows(fill, QStringLiteral("select 品名 from 測試作業報表 where 印表鍵 = ?"),
            {QStringLiteral("甲")});
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.text(0, 0), QStringLiteral("一"));
    }

    void processKeyIsTheProgramsOwn()
    {
        const QString key = core::ProcessKey();
        QCOMPARE(core::ProcessKey(), key);
        const QStringList parts = key.split(u'-');
        QVERIFY(key.startsWith(QSysInfo::machineHostName() + u'-'));
        QCOMPARE(parts.at(parts.size() - 3), QString::number(QCoreApplication::applicationPid()));
        QCOMPARE(parts.last().size(), 16); // the random part
    }
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
