// The look-ups by exact code or name that the forms run before they open a lookup window.
#include "LookupFixtures.h"

#include "lookups/Fetch.h"

using namespace lookuptest;
using platform::DialogScript;
using platform::MsgIcon;

namespace {

using Fetch = void (*)(const QString&);

// Maps the fetch name used in the data rows to its function, and returns nullptr for any other
// name.
Fetch fetchNamed(const QString& name)
{
    static const std::pair<const char*, Fetch> all[] = {
        {"FetchCustomer", &FetchCustomer},       {"FetchVendor", &FetchVendor},
        {"FetchCustomerPrice", &FetchCustomerPrice}, {"FetchPriceItem", &FetchPriceItem},
        {"FetchVendorPrice", &FetchVendorPrice}, {"FetchStaff", &FetchStaff},
        {"FetchMaterial", &FetchMaterial},
    };
    for (const auto& [n, f] : all)
        if (name == QString::fromUtf8(n))
            return f;
    return nullptr;
}

} // namespace

class TestFetch : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function so that LookupResult and the other shared values start
    // afresh.
    void init() { ResetSharedState(); }

    void byCodeOrName_data()
    {
        QTest::addColumn<QString>("fetch");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // empty: nothing found

        // The values come back in the customer lookup's column order. The NULL third delivery
        // address comes back as an empty string, the same as the empty second one.
        QTest::newRow("customer by code, every column in the lookup's order")
            << "FetchCustomer" << "C001"
            << QStringList{"C001", "大同印刷", "02-1111", "02-1112", "王大明", "5", "12345678", "25", "台北市一路",
                           "台北市二路", "", ""};
        QTest::newRow("customer by short name with an apostrophe")
            << "FetchCustomer" << "O'Brien 公司"
            << QStringList{"C002", "O'Brien 公司", "02-2222", "", "", "0", "", "", "", "", "", ""};
        // Only exact matches count: "大同" begins the short name 大同印刷 but finds nothing.
        QTest::newRow("customer: a part of a name is no match") << "FetchCustomer" << "大同" << QStringList();
        // A lowercase "c003" finds C003. Its expected list stops after eight values, and the
        // padding in byCodeOrName requires every later element to be empty.
        QTest::newRow("customer: codes compare without regard to letter case")
            << "FetchCustomer" << "c003" << QStringList{"C003", "永豐紙業", "03-3333", "", "", "5", "", "10"};
        QTest::newRow("vendor by short name")
            << "FetchVendor" << "彩色製版" << QStringList{"V002", "彩色製版", "03-1234", "", "", "5"};
        // The % is matched as a plain character, so no vendor code matches "V00%".
        QTest::newRow("vendor: a pattern character is literal") << "FetchVendor" << "V00%" << QStringList();
        QTest::newRow("customer price by code, of any customer")
            << "FetchCustomerPrice" << "P002" << QStringList{"P002", "海報", "12", "張", "C003", "永豐紙業", ""};
        QTest::newRow("price item by name, Null party as empty")
            << "FetchPriceItem" << "名片" << QStringList{"P003", "名片", "300", "盒", "", "", ""};
        QTest::newRow("vendor price by name")
            << "FetchVendorPrice" << "裝訂" << QStringList{"W002", "裝訂", "3", "本", "V003", "快速裝訂", "膠裝"};
        // A staff member with a leave date (王五, 0990101) is still found by name.
        QTest::newRow("staff who has left, by name") << "FetchStaff" << "王五" << QStringList{"S03", "王五"};
        QTest::newRow("staff by code") << "FetchStaff" << "S01" << QStringList{"S01", "張三"};
        QTest::newRow("material by name")
            << "FetchMaterial" << "模造紙"
            << QStringList{"M002", "模造紙", "0.8", "-5", "張", "B4", "V001", "光明紙行"};
        QTest::newRow("material by code, Null vendor as empty")
            << "FetchMaterial" << "M004" << QStringList{"M004", "膠帶", "20", "10", "捲", "", "", ""};
        QTest::newRow("material: empty text") << "FetchMaterial" << "" << QStringList();
        // C099, added in byCodeOrName, has an empty short name. Empty text must still find nothing
        // rather than match it.
        QTest::newRow("customer: empty text, though a short name was left empty")
            << "FetchCustomer" << "" << QStringList();
    }
    void byCodeOrName()
    {
        QFETCH(QString, fetch);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        testing::TempDatabase db;
        seed(db);
        db.exec(QStringLiteral("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱) VALUES ('C099', '')"));
        DialogScript script;
        // Every element is pre-filled so the comparison below proves the fetch clears what it does
        // not set.
        LookupResult.fill(QStringLiteral("left over"));

        fetchNamed(fetch)(text);

        // Pads the expected values with empty strings up to LookupResult's size. For example, the
        // customer-by-code row gives 12 values, so element 12 onward must be empty.
        QStringList whole = expected; // the elements beyond are erased
        while (whole.size() < static_cast<int>(LookupResult.size()))
            whole << QString();
        QCOMPARE(result(whole.size()), whole);
        // Neither a hit nor a miss may show a message.
        QVERIFY(script.messages.isEmpty());
    }

    void failureIsShownUnderItsTitle_data()
    {
        QTest::addColumn<QString>("fetch");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("title");
        QTest::newRow("customer") << "FetchCustomer" << "客戶資料" << "依客戶代號取得客戶資料錯誤";
        QTest::newRow("vendor") << "FetchVendor" << "廠商資料" << "依廠商代號取得廠商資料錯誤";
        QTest::newRow("customer price") << "FetchCustomerPrice" << "客戶牌價資料" << "依品名代號取得客戶牌價資料錯誤";
        QTest::newRow("vendor price") << "FetchVendorPrice" << "廠商牌價資料" << "依品名代號取得廠商牌價資料錯誤";
        QTest::newRow("staff") << "FetchStaff" << "業務資料" << "依員工代號取得員工資料錯誤";
        QTest::newRow("material") << "FetchMaterial" << "物料資料" << "依物料代號取得物料資料錯誤";
    }
    void failureIsShownUnderItsTitle()
    {
        QFETCH(QString, fetch);
        QFETCH(QString, table);
        QFETCH(QString, title);
        testing::TempDatabase db;
        seed(db);
        // Renaming the table away makes the fetch's query fail for any text.
        db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO 已移走").arg(table));
        DialogScript script;
        LookupResult.fill(QStringLiteral("left over"));

        fetchNamed(fetch)(QStringLiteral("X"));

        // After the failure no element still holds "left over" or anything else.
        QCOMPARE(filledUpTo(), 0);
        // Exactly one critical message appears, titled per fetch, with some error text.
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, title);
        QCOMPARE(script.messages[0].icon, MsgIcon::Critical);
        QVERIFY(!script.messages[0].text.isEmpty());
    }
};

QTEST_MAIN(TestFetch)
#include "tst_fetch.moc"
