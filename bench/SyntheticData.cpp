#include "bench/SyntheticData.h"

#include "platform/Database.h"
#include "platform/Schema.h"

#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace platform;

namespace bench {

namespace {

const char* const kSurnames[] = {"陳", "林", "黃", "張", "李", "王", "吳", "劉", "蔡", "楊", "許", "鄭", "謝", "洪", "郭", "邱"};
const char* const kGiven[] = {"志明", "淑芬", "建宏", "美玲", "俊傑", "雅婷", "家豪", "怡君", "冠宇", "佳穎", "宗翰", "惠雯"};
const char* const kWords[] = {"宏達", "永豐", "大同", "新光", "長春", "寶成", "金鼎", "華美", "東海", "全興", "聯合", "正大",
                              "中興", "天成", "三和", "上品", "福星", "益群", "昇陽", "立德", "鴻圖", "捷安", "群益", "興業"};
const char* const kTrades[] = {"設計", "廣告", "文具", "企業", "實業", "貿易", "出版", "科技", "建設", "餐飲"};
const char* const kSuffixes[] = {"股份有限公司", "有限公司", "企業社", "工作室"};
const char* const kCities[] = {"台北市中正區", "台北市大安區", "新北市板橋區", "新北市中和區", "桃園市中壢區", "台中市西屯區",
                               "台南市東區", "高雄市苓雅區"};
const char* const kRoads[] = {"重慶南路一段", "忠孝東路四段", "文化路二段", "中山路", "民生路", "建國北路三段", "復興路", "光明街"};
const char* const kItems[] = {"名片", "海報", "DM", "信封", "貼紙", "型錄", "手冊", "菜單", "紙袋", "桌曆", "便條紙", "邀請卡"};
const char* const kSpecs[] = {"A4 雙面彩色", "A3 單面黑白", "銅版紙 150磅", "道林紙 80磅", "9x5.4cm 雙面", "B5 騎馬釘",
                              "模造紙 100磅", "牛皮紙 120磅", "上光 霧面", "燙金 局部"};
const char* const kUnits[] = {"張", "盒", "本", "份", "個", "式"};
const char* const kWorks[] = {"印刷", "製版", "裝訂", "上光", "輸出", "裁切"};

template <size_t N>
const char* pick(const char* const (&list)[N], unsigned r)
{
    return list[r % N];
}

// Binds UTF-8 texts, numbers and nulls to a prepared statement of the raw engine, runs it.
class Insert {
public:
    Insert(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Insert() { sqlite3_finalize(m_stmt); }
    Insert& text(const std::string& s)
    {
        sqlite3_bind_text(m_stmt, ++m_index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& number(long long v)
    {
        sqlite3_bind_int64(m_stmt, ++m_index, v);
        return *this;
    }
    void run()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_reset(m_stmt);
        m_index = 0;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_index = 0;
};

std::string format(const char* pattern, long long a, long long b = 0, long long c = 0)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

// A number of tenths as text without trailing zeros: 15 -> "1.5", 30 -> "3".
std::string tenths(long long v)
{
    return v % 10 == 0 ? std::to_string(v / 10) : format("%lld.%lld", v / 10, v % 10);
}

} // namespace

QString customerCode(int n)
{
    return QStringLiteral("C%1").arg(n + 1, 5, 10, QLatin1Char('0'));
}

void makeSyntheticDatabase(const QString& path, const DataSizes& s)
{
    createDatabase(path);
    Connection c(path);
    auto* db = static_cast<sqlite3*>(c.sqliteHandle());
    c.execute(QStringLiteral("PRAGMA cache_size = -262144"));
    std::mt19937 rng(20260101u);
    Transaction t(c);
    c.execute(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱, 公司地址, 電話) VALUES ('測試印刷有限公司', '台北市中正區重慶南路一段1號', '02-23456789')"));

    auto company = [&](unsigned r) {
        return std::string(pick(kWords, r)) + pick(kWords, r / 24 + 7) + pick(kTrades, r / 600);
    };
    auto person = [&] { return std::string(pick(kSurnames, rng())) + pick(kGiven, rng()); };
    auto address = [&] { return std::string(pick(kCities, rng())) + pick(kRoads, rng()) + format("%lld號", rng() % 300 + 1); };

    std::vector<std::string> customerNames(s.customers);
    std::vector<int> closingDays(s.customers);
    {
        Insert ins(db, "INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 客戶全銜, 建檔日期, 聯絡人, 發票稅率, 電話1, 傳真號碼, 行動電話,"
                       " 統一編號, 結帳日, 通訊地址, 送貨地址1, 送貨地址2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < s.customers; ++i) {
            const unsigned r = rng();
            customerNames[i] = company(r);
            closingDays[i] = i % 3 == 0 ? 25 : 0;
            ins.text(customerCode(i).toStdString()).text(customerNames[i]).text(customerNames[i] + pick(kSuffixes, r / 7));
            ins.text(format("%03lld%02lld%02lld", s.firstRocYear + i % s.years, i % 12 + 1, i % 28 + 1)).text(person());
            ins.number(i % 10 == 0 ? 0 : 5).text(format("02-2%07lld", i)).text(format("02-3%07lld", i));
            ins.text(format("0912-%06lld", i)).text(format("%08lld", 10000000 + i));
            ins.text(closingDays[i] ? "25" : "").text(address()).text(address()).text(i % 4 == 0 ? address() : "").run();
        }
    }
    std::vector<std::string> vendorNames(s.vendors);
    {
        Insert ins(db, "INSERT INTO 廠商資料 (廠商代號, 廠商簡稱, 廠商全銜, 聯絡人, 發票稅率, 電話1, 統一編號, 通訊地址)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < s.vendors; ++i) {
            const unsigned r = rng();
            vendorNames[i] = company(r) + pick(kWorks, i);
            ins.text(format("V%04lld", i + 1)).text(vendorNames[i]).text(vendorNames[i] + pick(kSuffixes, r / 5));
            ins.text(person()).number(5).text(format("02-8%07lld", i)).text(format("%08lld", 20000000 + i)).text(address()).run();
        }
    }
    {
        Insert ins(db, "INSERT INTO 客戶牌價資料 (品名代號, 品名, 單價, 單位, 客戶代號, 客戶簡稱, 說明) VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < s.items; ++i) {
            const int customer = static_cast<int>(rng() % std::max(1, s.customers));
            ins.text(format("P%05lld", i + 1)).text(std::string(pick(kItems, rng())) + pick(kSpecs, rng()));
            ins.text(tenths(rng() % 500 + 5)).text(pick(kUnits, rng()));
            ins.text(s.customers ? customerCode(customer).toStdString() : "").text(s.customers ? customerNames[customer] : "");
            ins.text("").run();
        }
    }
    if (s.orders <= 0 || s.customers <= 0) {
        t.commit();
        return;
    }
    Insert header(db, "INSERT INTO 訂單作業 (訂單單號, 訂單日期, 客戶代號, 客戶單號, 聯絡電話, 請款年月, 送貨地址, 發票號碼, 備註,"
                      " 已收款, 合計, 稅額, 總計, 已收金額, 付款日期, 成本合計, 成本稅額, 成本總計, 報價單號)"
                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Insert line(db, "INSERT INTO 明細作業 (規格, 品名, 數量, 單位, 單價, 金額, 備註, 訂單單號, 序) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Insert cost(db, "INSERT INTO 訂單成本 (製作項目, 廠商代號, 廠商簡稱, 數量, 單位, 單價, 小計, 付款日期, 訂單單號, 序)"
                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const int months = s.years * 12;
    const long long base = std::max<long long>(1, s.lines / s.orders);
    int serial = 0;
    int lastMonth = -1;
    long long shift = 0; // an order takes lines from its pair's share: the total stays exact
    for (int i = 0; i < s.orders; ++i) {
        const int month = static_cast<int>(static_cast<long long>(i) * months / s.orders);
        serial = month == lastMonth ? serial + 1 : 1;
        lastMonth = month;
        const long long perMonth = (static_cast<long long>(s.orders) + months - 1) / months;
        const long long year = s.firstRocYear + month / 12, mon = month % 12 + 1;
        const long long day = 1 + (serial - 1) * 28 / perMonth;
        const std::string number = format("%03lld%02lld%04lld", year, mon, serial);
        const std::string date = format("%03lld%02lld%02lld", year, mon, day);
        const int customer = static_cast<int>(rng() % s.customers);
        long long count = static_cast<long long>(i + 1) * s.lines / s.orders - static_cast<long long>(i) * s.lines / s.orders;
        if (i % 2 == 0 && i + 1 < s.orders) {
            shift = base > 1 ? static_cast<long long>(rng() % base) : 0;
            count += shift;
        } else {
            count -= shift;
            shift = 0;
        }
        count = std::max<long long>(1, count);
        long long sum = 0;
        for (long long l = 1; l <= count; ++l) {
            const long long qty = (rng() % 50 + 1) * 100;
            const long long price = rng() % 80 + 1; // tenths
            const long long amount = (qty * price + 5) / 10;
            sum += amount;
            line.text(pick(kSpecs, rng())).text(pick(kItems, rng())).text(std::to_string(qty)).text(pick(kUnits, rng()));
            line.text(tenths(price)).text(std::to_string(amount)).text(l == 1 && i % 7 == 0 ? "急件" : "");
            line.text(number).number(l).run();
        }
        long long costSum = 0;
        if (i % 2 == 0) {
            const int vendor = static_cast<int>(rng() % std::max(1, s.vendors));
            const long long qty = (rng() % 20 + 1) * 100, price = rng() % 30 + 1;
            costSum = qty * price / 10;
            cost.text(pick(kWorks, rng())).text(format("V%04lld", vendor + 1)).text(s.vendors ? vendorNames[vendor] : "");
            cost.text(std::to_string(qty)).text(pick(kUnits, rng())).text(tenths(price)).number(costSum).text("");
            cost.text(number).number(1).run();
        }
        const bool old = year < s.firstRocYear + s.years - 1;
        const long long rate = closingDays[customer] || customer % 10 ? 5 : 0;
        const long long tax = (sum * rate + 50) / 100;
        const long long costTax = (costSum * 5 + 50) / 100;
        header.text(number).text(date).text(customerCode(customer).toStdString()).text(i % 5 == 0 ? format("PO%06lld", i) : "");
        header.text(format("02-2%07lld", customer)).text(format("%03lld%02lld", year, mon)).text(address());
        header.text(old && i % 3 == 0 ? format("AB%08lld", i) : "").text(i % 11 == 0 ? "請於週五前送達" : "");
        header.text(old ? "1" : "0").number(sum).number(tax).number(sum + tax).number(old ? sum + tax : 0);
        header.text(costSum ? date : "").number(costSum).number(costTax).number(costSum + costTax).text("").run();
    }
    t.commit();
}

} // namespace bench
