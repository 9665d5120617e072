// Document numbers drawn by date: the prefix of each kind, the serial after the highest number of
// exactly the pattern, the end of the serial, and two workstations drawing at the same moment.
#include "core/Numbering.h"
#include "support/TestSupport.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace platform;
using core::NextDocumentNumber;
using core::NumberPrefix;

namespace {

// The NOCASE primary key rejects a repeated number, so in twoWorkstationsAtOnce a duplicate would
// fail its insert and count as a failure.
void makeTable(testing::TempDatabase& db)
{
    db.exec(QStringLiteral("CREATE TABLE 單據 (單號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY)"));
}

// Opens a new Connection for each draw; the date defaults to 2025-03-05.
QString draw(NumberPrefix kind, int digits, const QDate& date = QDate(2025, 3, 5))
{
    Connection c;
    return NextDocumentNumber(c, QStringLiteral("單據"), QStringLiteral("單號"), kind, date, digits);
}

} // namespace

// Registers the enum as a metatype, which QTest::addColumn and QFETCH need for a column of that
// type.
Q_DECLARE_METATYPE(NumberPrefix)

class TestNumbering : public QObject {
    Q_OBJECT
private slots:
    void firstOfEachKind_data()
    {
        QTest::addColumn<NumberPrefix>("kind");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("number");
        // On 2025-03-05 the RocMonth prefix is "11403" and four digits follow, giving "114030001";
        // RocDay adds the day, "1140305".
        QTest::newRow("order") << NumberPrefix::RocMonth << 4 << QStringLiteral("114030001");
        QTest::newRow("payment") << NumberPrefix::GregorianMonth << 4 << QStringLiteral("2025030001");
        QTest::newRow("receipt") << NumberPrefix::RocDay << 3 << QStringLiteral("1140305001");
        QTest::newRow("memo") << NumberPrefix::RocDay << 2 << QStringLiteral("114030501");
    }
    void firstOfEachKind()
    {
        QFETCH(NumberPrefix, kind);
        QFETCH(int, digits);
        QFETCH(QString, number);
        testing::TempDatabase db;
        makeTable(db);
        QCOMPARE(draw(kind, digits), number);
        // The prefix is the number less its serial; the ROC year keeps three digits, so 1999 gives
        // "088".
        QCOMPARE(draw(kind, digits, QDate(1999, 12, 31)).left(number.size() - digits),
                 kind == NumberPrefix::GregorianMonth ? QStringLiteral("199912")
                 : kind == NumberPrefix::RocMonth    ? QStringLiteral("08812")
                                                     : QStringLiteral("0881231"));
    }

    void onlyThePatternCounts()
    {
        testing::TempDatabase db;
        makeTable(db);
        // Only "114030007" and "114030010" are the prefix "11403" followed by four digits; the
        // others have the wrong length, a letter or the month "11402".
        for (const char* no : {"114030007", "114030010", "1140300999", "11403999", "11403A999", "114039X99", "114020500"})
            db.exec(QStringLiteral("INSERT INTO 單據 VALUES (?)"), {QString::fromLatin1(no)});
        // The highest matching serial is 0010, so the next number is 114030011.
        QCOMPARE(draw(NumberPrefix::RocMonth, 4), QStringLiteral("114030011"));
    }

    void serialUsedUp()
    {
        testing::TempDatabase db;
        makeTable(db);
        db.exec(QStringLiteral("INSERT INTO 單據 VALUES ('11403058')"));
        // With one digit the serial after "8" is "9".
        QCOMPARE(draw(NumberPrefix::RocDay, 1), QStringLiteral("11403059"));
        db.exec(QStringLiteral("INSERT INTO 單據 VALUES ('1140305999')"));
        try {
            // With three digits the highest serial is already 999, so no serial is left and
            // DbError is thrown.
            draw(NumberPrefix::RocDay, 3);
            QFAIL("a serial past 999 was drawn");
        } catch (const DbError& e) {
            QCOMPARE(e.description(), QStringLiteral("1140305 的流水號已用到 999, 無法再取得新的單號!"));
        }
    }

    // Two workstations draw and store numbers at the same time, each inside its save's
    // transaction: every number is drawn once, and the serials run without a gap.
    void twoWorkstationsAtOnce()
    {
        testing::TempDatabase db;
        makeTable(db);
        const QString path = db.path();
        constexpr int perWorkstation = 40;
        std::atomic<int> failures{0};
        auto workstation = [&] {
            for (int i = 0; i < perWorkstation; ++i) {
                try {
                    Connection c(path);
                    // Drawing and inserting inside one transaction keeps the other thread from
                    // drawing the same serial in between.
                    Transaction t(c);
                    const QString no = NextDocumentNumber(c, QStringLiteral("單據"), QStringLiteral("單號"),
                                                          NumberPrefix::RocMonth, QDate(2025, 3, 5), 4);
                    c.execute(QStringLiteral("INSERT INTO 單據 VALUES (?)"), {no});
                    t.commit();
                } catch (const DbError&) {
                    ++failures;
                }
            }
        };
        std::thread a(workstation), b(workstation);
        a.join();
        b.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 單據")).toInt(), 2 * perWorkstation);
        // Eighty unique numbers whose highest is 114030080 must be serials 0001 to 0080, with no
        // gap.
        QCOMPARE(db.scalar(QStringLiteral("SELECT MAX(單號) FROM 單據")).toString(), QStringLiteral("114030080"));
    }
};

QTEST_MAIN(TestNumbering)
#include "tst_numbering.moc"
