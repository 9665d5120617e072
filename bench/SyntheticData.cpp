/*
 * Fills a new database with generated business data whose documents agree with one another, for
 * benchmarks, and later counts any disagreements. DataSizes::resolved derives each negative count
 * from the order count before makeSyntheticDatabase uses it. makeSyntheticDatabase writes the
 * reference tables first, then walks the orders once, writing each with its lines, costs,
 * quotations and invoices while collecting what is owed and paid into vectors. Purchases add to
 * those vectors, receipts and payments are grouped from them, and the materials are written last
 * so their stock sums every movement. A fixed seed makes equal sizes give equal rows, and
 * checkConsistency runs one counting query per rule.
 */
#include "bench/SyntheticData.h"

#include "core/General.h"
#include "platform/Database.h"
#include "platform/Schema.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace platform;

namespace bench {

namespace {

// Word lists for names, addresses and document texts; pick indexes them modulo their length, so
// any random number selects a valid entry.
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
const char* const kDimensions[] = {"A4 雙面彩色", "A3 單面黑白", "銅版紙 150磅", "道林紙 80磅", "9x5.4cm 雙面", "B5 騎馬釘",
                              "模造紙 100磅", "牛皮紙 120磅", "上光 霧面", "燙金 局部"};
const char* const kUnits[] = {"張", "盒", "本", "份", "個", "式"};
const char* const kWorks[] = {"印刷", "製版", "裝訂", "上光", "輸出", "裁切"};
const char* const kMaterials[] = {"銅版紙", "道林紙", "模造紙", "牛皮紙", "卡紙", "描圖紙", "油墨", "版材", "膠膜", "燙金箔"};
const char* const kMaterialDimensions[] = {"菊全 150磅", "四六全 80磅", "A4 100磅", "B4 120磅", "黑色 1kg", "CTP 0.3mm", "霧面 32cm"};
const char* const kBanks[] = {"台灣銀行", "第一銀行", "華南銀行"};
const char* const kIncome[] = {"廢紙回收", "利息收入", "租金收入", "郵資", "水電費", "文具雜支", "運費"};
const char* const kMemos[] = {"客戶來電詢問交期", "下週一機台保養", "年終盤點", "新版名片樣張確認", "紙價調漲通知", "送貨車輛檢修"};

// Reduces r modulo the list length, so r needs no range check. For example, pick(kUnits, 13) gives
// 13 % 6 = 1, which is "盒".
template <size_t N>
const char* pick(const char* const (&list)[N], unsigned r)
{
    return list[r % N];
}

// Binds UTF-8 texts, numbers and nulls to a prepared statement of the raw engine, runs it.
class Insert {
public:
    // Prepares the SQL once; the statement is then reused for every row through text/number/null
    // calls followed by run. A prepare error throws DbError with the engine's message.
    Insert(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Insert() { sqlite3_finalize(m_stmt); }
    // Parameters are bound by position in call order, starting at 1. SQLITE_TRANSIENT makes the
    // engine copy the bytes, so passing temporary strings such as format(...) results is fine.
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
    Insert& null()
    {
        sqlite3_bind_null(m_stmt, ++m_index);
        return *this;
    }
    // An INSERT yields no rows, so anything other than SQLITE_DONE counts as a failure. Resetting
    // the statement and the index lets the next row bind again from parameter 1.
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
    // Holds the last bound position; it is 0 between rows.
    int m_index = 0;
};

// Always passes three long long arguments, so patterns may use up to three %lld conversions.
// Output longer than 63 bytes is cut off by snprintf.
std::string format(const char* pattern, long long a, long long b = 0, long long c = 0)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

// A number of tenths as text without trailing zeros: 15 -> "1.5", 30 -> "3".
std::string tenths(long long v)
{
    // For example, 205 gives "20.5" and 120 gives "12".
    return v % 10 == 0 ? std::to_string(v / 10) : format("%lld.%lld", v / 10, v % 10);
}

// A percentage of a whole amount rounded half away from zero (the amounts here are never negative).
long long percentOf(long long amount, long long rate)
{
    // With amount 1234 at rate 5: (6170 + 50) / 100 = 62. At rate 0 the result is always 0.
    return (amount * rate + 50) / 100;
}

// The calendar of the data: month 0 is January of the first ROC year.
struct Calendar {
    // The ROC year of month index 0; months counts all months of the data, at least 12.
    int firstRocYear;
    int months;
    // Month 14 falls in year firstRocYear + 1 as calendar month 3. gregorianMonth adds 1911 to the
    // year, and indexOf inverts monthText.
    long long year(int month) const { return firstRocYear + month / 12; }
    long long mon(int month) const { return month % 12 + 1; }
    std::string date(int month, int day) const { return format("%03lld%02lld%02lld", year(month), mon(month), day); }
    std::string monthText(int month) const { return format("%03lld%02lld", year(month), mon(month)); }
    std::string gregorianMonth(int month) const { return format("%04lld%02lld", year(month) + 1911, mon(month)); }
    std::string dashed(int month, int day) const { return format("%03lld-%02lld-%02lld", year(month), mon(month), day); }
    // The month index of a ROC year-and-month text (yyyMM).
    int indexOf(const QString& yyyMM) const { return (yyyMM.left(3).toInt() - firstRocYear) * 12 + yyyMM.mid(3, 2).toInt() - 1; }
};

// Items spread evenly over the months: the month, the serial within it (from 1) and the day (1 .. 28).
struct Slot {
    int month;
    int serial;
    int day;
};

// Month i falls in is i * months / count; first is the lowest index in that month. With count 10
// and months 4, i = 3 and 4 are month 1 with serials 1 and 2, perMonth is 3, and their days are 1
// and 1 + 28 / 3 = 10.
Slot slotOf(long long i, long long count, int months)
{
    const int month = static_cast<int>(i * months / count);
    const long long first = (static_cast<long long>(month) * count + months - 1) / months;
    const long long perMonth = (count + months - 1) / months;
    const int serial = static_cast<int>(i - first + 1);
    return {month, serial, static_cast<int>(1 + (serial - 1) * 28 / perMonth)};
}

// How many of `count` things fall on the i-th of n (spread evenly).
long long shareOf(long long i, long long n, long long count)
{
    // The differences of the rounded-down cumulative shares add up to exactly count. With n 3 and
    // count 10, the shares are 3, 3 and 4.
    return (i + 1) * count / n - i * count / n;
}

// One amount a receipt or a payment writes off: the party, the month it falls due, the document.
struct Due {
    // party is a customer or vendor index; item indexes the receivable or payables vector the dues
    // were built from.
    int party;
    int month;
    int item;
};

// Returns 0 for an empty group; groups built here always hold at least one due.
int monthOfGroup(const std::vector<Due>& g)
{
    int m = 0;
    for (const Due& d : g)
        m = std::max(m, d.month);
    return m;
}

// The write-off documents: one per party and month of the amounts due, then split (a party's
// month into single amounts) or joined (a party's following month into the one before) until the
// number of documents comes near the target. The month of a document is its latest amount's; the
// documents come in the order of their months.
std::vector<std::vector<Due>> groupDocuments(std::vector<Due> dues, long long target)
{
    // Sorting by party, month and item puts each party's dues for one month next to each other, so
    // one pass can cut them into groups.
    std::sort(dues.begin(), dues.end(), [](const Due& a, const Due& b) {
        return a.party != b.party ? a.party < b.party : a.month != b.month ? a.month < b.month : a.item < b.item;
    });
    std::vector<std::vector<Due>> groups;
    for (const Due& d : dues) {
        if (groups.empty() || groups.back().front().party != d.party || groups.back().front().month != d.month)
            groups.emplace_back();
        groups.back().push_back(d);
    }
    // A positive difference means too few documents, so groups are split; a negative one means too
    // many, so groups are joined.
    long long difference = target - static_cast<long long>(groups.size());
    std::vector<std::vector<Due>> out;
    out.reserve(groups.size() + std::max(0LL, difference));
    for (std::vector<Due>& g : groups) {
        // Joining happens only into the same party's previous document, which is that party's
        // earlier month because of the sort. For example, (P1, month 2) and (P1, month 3) with
        // difference -1 become one document of month 3.
        if (difference < 0 && !out.empty() && out.back().front().party == g.front().party) {
            out.back().insert(out.back().end(), g.begin(), g.end());
            ++difference;
            continue;
        }
        // Peels single dues off the back while more are wanted. A group of 3 with difference 5
        // becomes three one-due documents and leaves the difference at 3.
        while (difference > 0 && g.size() > 1) {
            out.push_back({g.back()});
            g.pop_back();
            --difference;
        }
        out.push_back(std::move(g));
    }
    // A stable sort keeps the party order inside each month; eachDocument relies on documents of
    // one month being contiguous.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return monthOfGroup(a) < monthOfGroup(b); });
    return out;
}

// Calls fn(month, k, first, count, document) for the k-th document, dated in the month after its
// latest amount, where that month's documents are the count from index first.
template <class F>
void eachDocument(std::vector<std::vector<Due>>& docs, F fn)
{
    // Each run of documents with the same latest month gets month + 1. For latest months 0, 0, 1,
    // fn gets (1, 0, 0, 2), (1, 1, 0, 2) and then (2, 2, 2, 1).
    for (size_t d = 0; d < docs.size();) {
        const int month = monthOfGroup(docs[d]) + 1;
        size_t end = d;
        while (end < docs.size() && monthOfGroup(docs[end]) + 1 == month)
            ++end;
        for (size_t k = d; k < end; ++k)
            fn(month, k, d, end - d, docs[k]);
        d = end;
    }
}

// What one receipt or payment line writes off.
struct Settlement {
    long long amount = 0;    // 本次沖帳
    long long allowance = 0; // 折讓金額
};

} // namespace

// A negative count means derive it as perFull per 200000 orders, rounded to nearest. For example,
// 1000 orders give (1000 × 50000 + 100000) / 200000 = 250 quotations. Materials default to one per
// 50 items, at least 10.
DataSizes DataSizes::resolved() const
{
    DataSizes s = *this;
    auto of = [&](int& n, long long perFull) {
        if (n < 0)
            n = static_cast<int>(std::max(0LL, (static_cast<long long>(s.orders) * perFull + 100000) / 200000));
    };
    of(s.quotations, 50000);
    of(s.purchases, 20000);
    of(s.receipts, 180000);
    of(s.payments, 44000);
    of(s.invoices, 133000);
    of(s.stockIns, 6000);
    of(s.stockOuts, 12000);
    of(s.otherIncome, 10000);
    of(s.memos, 4000);
    if (s.materials < 0)
        s.materials = std::max(10, s.items / 50);
    return s;
}

// Resolves first so that derived counts scale along with the rest; each count becomes at least 1.
// firstRocYear and years are not in the list and stay as they are.
DataSizes DataSizes::scaledBy(double f) const
{
    const DataSizes r = resolved();
    DataSizes s = r;
    auto scale = [f](int n) { return std::max(1, static_cast<int>(std::llround(n * f))); };
    for (int DataSizes::*m : {&DataSizes::customers, &DataSizes::vendors, &DataSizes::items, &DataSizes::orders,
                              &DataSizes::lines, &DataSizes::quotations, &DataSizes::purchases, &DataSizes::receipts,
                              &DataSizes::payments, &DataSizes::invoices, &DataSizes::materials, &DataSizes::stockIns,
                              &DataSizes::stockOuts, &DataSizes::otherIncome, &DataSizes::memos})
        s.*m = scale(r.*m);
    s.materials = std::max(10, s.materials);
    return s;
}

QString customerCode(int n)
{
    // n is 0-based and padded to five digits, so 0 gives "C00001"; larger numbers simply take more
    // digits.
    return QStringLiteral("C%1").arg(n + 1, 5, 10, QLatin1Char('0'));
}

void makeSyntheticDatabase(const QString& path, const DataSizes& sizes)
{
    const DataSizes s = sizes.resolved();
    createDatabase(path);
    Connection c(path);
    // The raw engine handle lets Insert bind and step statements directly for the bulk rows; the
    // Connection is used only for a few whole statements.
    auto* db = static_cast<sqlite3*>(c.sqliteHandle());
    // A negative cache_size is in KiB, so this allows the engine 256 MiB of page cache.
    c.execute(QStringLiteral("PRAGMA cache_size = -262144"));
    // A fixed seed and a fixed order of rng() calls make the same sizes produce the same rows;
    // adding or moving a call changes everything generated after it.
    std::mt19937 rng(20260101u);
    // Every row below goes into this one transaction, committed at the early return or at the end.
    Transaction t(c);
    c.execute(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱, 公司地址, 電話) VALUES ('測試印刷有限公司', '台北市中正區重慶南路一段1號', '02-23456789')"));
    // years is clamped to at least 1, so months is never 0 in the divisions that follow.
    const Calendar cal{s.firstRocYear, std::max(1, s.years) * 12};
    const int months = cal.months;

    // Three words are taken from different parts of one random number, so names vary without
    // consuming more random numbers.
    auto company = [&](unsigned r) {
        return std::string(pick(kWords, r)) + pick(kWords, r / 24 + 7) + pick(kTrades, r / 600);
    };
    auto person = [&] { return std::string(pick(kSurnames, rng())) + pick(kGiven, rng()); };
    auto address = [&] { return std::string(pick(kCities, rng())) + pick(kRoads, rng()) + format("%lld號", rng() % 300 + 1); };

    {
        Insert ins(db, "INSERT INTO 銀行資料 (銀行代號, 銀行名稱, 戶名, 帳號, 聯絡電話) VALUES (?, ?, ?, ?, ?)");
        // Writes exactly three banks, matching kBanks; receipts and payments later pick one with k
        // % 3.
        for (int i = 0; i < 3; ++i)
            ins.text(format("B%02lld", i + 1)).text(kBanks[i]).text("測試印刷有限公司").text(format("0%011lld", 12345678901LL + i))
                .text(format("02-2%07lld", 3000000 + i)).run();
    }
    {
        // The phrases offered for picking: the items, units, other-income contents, works and
        // materials the documents use, each in its category.
        Insert ins(db, "INSERT INTO 片語資料 (代號, 類別, 內容, 備註) VALUES (?, ?, ?, '')");
        // The serial restarts for each category, so every category's codes begin at 0001 after its
        // prefix.
        int serial = 0;
        auto phrases = [&](const char* category, const char* prefix, const auto& list) {
            serial = 0;
            for (const char* text : list)
                ins.text(std::string(prefix) + format("%04lld", ++serial)).text(category).text(text).run();
        };
        phrases("B-項目", "B-", kItems);
        phrases("C-單位", "C-", kUnits);
        phrases("D-收支內容", "D-", kIncome);
        phrases("E-製作項目", "E-", kWorks);
        phrases("F-物料規格", "F-", kDimensions);
    }
    const int staff = 6;
    std::vector<std::string> staffNames(staff);
    {
        Insert ins(db, "INSERT INTO 業務資料 (業務員代號, 業務員名稱, 到職日期, 離職日期, 電話1) VALUES (?, ?, ?, '', ?)");
        for (int i = 0; i < staff; ++i) {
            staffNames[i] = person();
            ins.text(format("S%02lld", i + 1)).text(staffNames[i]).text(cal.date(0, 1)).text(format("02-2%07lld", 4000000 + i)).run();
        }
    }

    std::vector<std::string> customerNames(s.customers);
    std::vector<long long> customerRates(s.customers);
    std::vector<std::string> closingDays(s.customers);
    {
        Insert ins(db, "INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 客戶全銜, 建檔日期, 聯絡人, 發票稅率, 電話1, 傳真號碼, 行動電話,"
                       " 統一編號, 結帳日, 通訊地址, 送貨地址1, 送貨地址2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < s.customers; ++i) {
            const unsigned r = rng();
            customerNames[i] = company(r);
            // One customer in ten has a 0 rate; orders, invoices and quotations take their tax
            // from this vector.
            customerRates[i] = i % 10 == 0 ? 0 : 5;
            // Every third customer closes on the 25th; the others get an empty closing day, which
            // BillingMonth receives as it is.
            closingDays[i] = i % 3 == 0 ? "25" : "";
            ins.text(customerCode(i).toStdString()).text(customerNames[i]).text(customerNames[i] + pick(kSuffixes, r / 7));
            ins.text(format("%03lld%02lld%02lld", s.firstRocYear + i % s.years, i % 12 + 1, i % 28 + 1)).text(person());
            ins.number(customerRates[i]).text(format("02-2%07lld", i)).text(format("02-3%07lld", i));
            ins.text(format("0912-%06lld", i)).text(format("%08lld", 10000000 + i));
            ins.text(closingDays[i]).text(address()).text(address()).text(i % 4 == 0 ? address() : "").run();
        }
    }
    std::vector<std::string> vendorNames(s.vendors);
    const long long vendorRate = 5;
    {
        Insert ins(db, "INSERT INTO 廠商資料 (廠商代號, 廠商簡稱, 廠商全銜, 聯絡人, 發票稅率, 電話1, 統一編號, 通訊地址)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < s.vendors; ++i) {
            const unsigned r = rng();
            vendorNames[i] = company(r) + pick(kWorks, i);
            ins.text(format("V%04lld", i + 1)).text(vendorNames[i]).text(vendorNames[i] + pick(kSuffixes, r / 5));
            ins.text(person()).number(vendorRate).text(format("02-8%07lld", i)).text(format("%08lld", 20000000 + i)).text(address()).run();
        }
    }
    auto vendorCode = [](int v) { return format("V%04lld", v + 1); };
    {
        Insert ins(db, "INSERT INTO 客戶牌價資料 (品名代號, 品名, 單價, 單位, 客戶代號, 客戶簡稱, 說明) VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < s.items; ++i) {
            // The modulus is clamped to 1 when there are no customers, and the code and name are
            // then written empty.
            const int customer = static_cast<int>(rng() % std::max(1, s.customers));
            ins.text(format("P%05lld", i + 1)).text(std::string(pick(kItems, rng())) + pick(kDimensions, rng()));
            ins.text(tenths(rng() % 500 + 5)).text(pick(kUnits, rng()));
            ins.text(s.customers ? customerCode(customer).toStdString() : "").text(s.customers ? customerNames[customer] : "");
            ins.text("").run();
        }
    }
    {
        Insert ins(db, "INSERT INTO 報價資料 (代號, 報價內容, 單價, 單位, 備註) VALUES (?, ?, ?, ?, '')");
        // Writes 100 quotation items with codes Q001 to Q100, which the unconverted quotation
        // lines draw from with rng() % 100 + 1.
        for (int i = 0; i < 100; ++i)
            ins.text(format("Q%03lld", i + 1)).text(std::string(pick(kItems, i)) + pick(kDimensions, i / 12)).number(i % 40 + 1)
                .text(pick(kUnits, i)).run();
    }

    // Materials: names and prices now, their stock once every document that moves it is made.
    struct Material {
        std::string code, name, unit;
        long long cost = 0; // whole
        int vendor = 0;
        long long stock = 0;
    };
    // At least one material exists, so the later rng() % materials.size() never divides by zero.
    std::vector<Material> materials(std::max(1, s.materials));
    for (int i = 0; i < static_cast<int>(materials.size()); ++i) {
        Material& m = materials[i];
        m.code = format("M%04lld", i + 1);
        m.name = std::string(pick(kMaterials, i)) + pick(kMaterialDimensions, i / 10);
        m.unit = i % 10 == 6 ? "公斤" : "令";
        // Costs range from 100 to 999 and are whole amounts, so purchase lines multiply them
        // exactly.
        m.cost = 100 + (i * 37) % 900;
        m.vendor = s.vendors ? i % s.vendors : 0;
    }

    // Without orders or customers, only what has been written so far is committed; purchases,
    // stock documents and the materials table are not written.
    if (s.orders <= 0 || s.customers <= 0) {
        t.commit();
        return;
    }

    // ---- orders, with their quotations and invoices ----

    // What the receipts and payments later write off.
    struct OrderDue {
        std::string number, billing;
        int customer;
        int billingMonth;
        long long total;
        Settlement received;
    };
    // month is the month the payable belongs to for grouping payments: an order's own month, or
    // the month after a purchase. kind and number name the source document.
    struct Payable {
        int vendor;
        int month;
        std::string date, kind, number;
        long long amount;
        Settlement paid;
    };
    std::vector<OrderDue> receivable;
    std::vector<Payable> payables;

    // Each order's header is written last in its loop pass, once its totals, invoice number,
    // received amount and quotation are known.
    Insert header(db, "INSERT INTO 訂單作業 (訂單單號, 訂單日期, 客戶代號, 客戶單號, 聯絡電話, 請款年月, 送貨地址, 發票號碼, 備註,"
                      " 已收款, 合計, 稅額, 總計, 已收金額, 付款日期, 成本合計, 成本稅額, 成本總計, 報價單號)"
                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Insert line(db, "INSERT INTO 明細作業 (規格, 品名, 數量, 單位, 單價, 金額, 備註, 訂單單號, 序) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Insert cost(db, "INSERT INTO 訂單成本 (製作項目, 廠商代號, 廠商簡稱, 數量, 單位, 單價, 小計, 付款日期, 訂單單號, 序)"
                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Insert quotation(db, "INSERT INTO 報價作業 (報價單號, 報價日期, 成交, 訂單單號, 客戶代號, 印件名稱, 成品規格, 數量, 成交單價,"
                         " 成交總價, 聯絡電話, 傳真電話, 聯絡人, 合計, 稅額, 總計, 備註)"
                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Insert quotationLine(db, "INSERT INTO 報價明細 (代號, 內容, 規格, 數量, 單位, 單價, 金額, 序, 報價單號) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Insert invoice(db, "INSERT INTO 發票列印作業 (發票號碼, 建檔日期, 建檔時間, 發票月份, 客戶代號, 課稅別, 作廢, 合計, 稅額, 總計,"
                       " 備註1, 備註2, 備註3, 內稅, 請款年月, 訂單單號, 列印)"
                       " VALUES (?, ?, ?, ?, ?, '應稅', 'N', ?, ?, ?, NULL, NULL, NULL, '0', NULL, ?, ?)");
    Insert invoiceLine(db, "INSERT INTO 發票明細 (品名代號, 發票品名, 數量, 單價, 金額, 序, 發票號碼) VALUES (NULL, ?, ?, ?, ?, ?, ?)");
    Insert roll(db, "INSERT INTO 發票月份資料 (發票月份, 發票號碼) VALUES (?, ?)");
    Insert customerRegister(db, "INSERT INTO 客戶發票登錄 (發票號碼, 發票日期, 客戶代號, 客戶簡稱, 金額, 發票稅額, 發票總額, 說明)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");

    struct Line {
        std::string dimensions, item, unit;
        long long quantity, price, amount; // price in tenths
    };
    // Quotations: two in five converted from an order (dated as the order), the others drawn for
    // any customer on an order's day; numbered per month in the order of the days.
    const long long converted = static_cast<long long>(s.quotations) * 2 / 5;
    const long long unconverted = s.quotations - converted;
    // Invoices: the periods of two months, each with the same share and rolls enough for it.
    const int periods = (months + 1) / 2;
    const long long perPeriod = (s.invoices + periods - 1) / periods;
    const long long rollsPerPeriod = std::max(1LL, (perPeriod + 249) / 250);
    // Period p starts at the even month index 2p, whose calendar month is odd, so month + 1 is at
    // most 12.
    auto periodText = [&](int p) {
        const int month = 2 * p;
        return format("%03lld%02lld%02lld", cal.year(month), cal.mon(month), cal.mon(month) + 1);
    };
    // Two letters from p, for example p 0 gives "AA" and p 27 gives "BB".
    auto periodLetters = [](int p) { return std::string{char('A' + (p / 26) % 26), char('A' + p % 26)}; };
    // Roll r of a period starts at number 10000000 + 250r; the roll check accepts numbers 0 to 249
    // past a roll's start.
    for (int p = 0; p < periods; ++p)
        for (long long r = 0; r < rollsPerPeriod; ++r)
            roll.text(periodText(p)).text(periodLetters(p) + format("%08lld", 10000000 + r * 250)).run();
    // Uses the same rounding as slotOf's first, so it gives the index of the first order of a
    // month.
    auto firstOrderOf = [&](int month) { return (static_cast<long long>(month) * s.orders + months - 1) / months; };
    long long issuedInPeriod = 0, handInvoices = 0;
    int period = -1;

    // The average number of lines per order, at least 1; it bounds the random shift between paired
    // orders.
    const long long base = std::max<long long>(1, s.lines / s.orders);
    int quotationMonth = -1, quotationSerial = 0;
    long long shift = 0; // an order takes lines from its pair's share: the total stays exact
    std::vector<Line> lines;
    for (int i = 0; i < s.orders; ++i) {
        const Slot slot = slotOf(i, s.orders, months);
        const std::string number = format("%03lld%02lld%04lld", cal.year(slot.month), cal.mon(slot.month), slot.serial);
        const std::string date = cal.date(slot.month, slot.day);
        const int customer = static_cast<int>(rng() % s.customers);
        const std::string customerText = customerCode(customer).toStdString();
        const long long rate = customerRates[customer];
        // One in 40 of the last month's orders is not billed yet (no billing month): the unbilled list's.
        const bool unbilled = slot.month == months - 1 && i % 40 == 3;
        const std::string billing =
            unbilled ? std::string()
                     : BillingMonth(QString::fromStdString(closingDays[customer]), QString::fromStdString(date)).toStdString();
        // An unbilled order is given month index months, past every month, so the received test
        // below never passes for it.
        const int billingMonth = unbilled ? months : cal.indexOf(QString::fromStdString(billing));
        long long count = static_cast<long long>(i + 1) * s.lines / s.orders - static_cast<long long>(i) * s.lines / s.orders;
        // An even order takes extra lines that its odd partner gives back. With base 4 and shift
        // 2, order i gets its share plus 2 and order i + 1 its share minus 2. A final unpaired
        // order takes none.
        if (i % 2 == 0 && i + 1 < s.orders) {
            shift = base > 1 ? static_cast<long long>(rng() % base) : 0;
            count += shift;
        } else {
            count -= shift;
            shift = 0;
        }
        // Every order has at least one line, so lines.front() below always exists.
        count = std::max<long long>(1, count);
        lines.clear();
        long long sum = 0;
        for (long long l = 1; l <= count; ++l) {
            Line ln;
            ln.quantity = (rng() % 50 + 1) * 100;
            ln.price = rng() % 80 + 1;
            // The quantity is a multiple of 100, so the amount is exact. For example, 300 at price
            // 12 tenths gives (3600 + 5) / 10 = 360.
            ln.amount = (ln.quantity * ln.price + 5) / 10;
            ln.dimensions = pick(kDimensions, rng());
            ln.item = pick(kItems, rng());
            ln.unit = pick(kUnits, rng());
            sum += ln.amount;
            line.text(ln.dimensions).text(ln.item).text(std::to_string(ln.quantity)).text(ln.unit);
            line.text(tenths(ln.price)).text(std::to_string(ln.amount)).text(l == 1 && i % 7 == 0 ? "急件" : "");
            line.text(number).number(l).run();
            lines.push_back(ln);
        }
        const long long tax = percentOf(sum, rate);
        const long long total = sum + tax;

        // Its cost line, every other order, payable to the vendor on the order's date.
        long long costSum = 0;
        // Only even orders get a cost line. qty is a multiple of 100, so qty × price / 10 stays a
        // whole number.
        if (i % 2 == 0 && s.vendors > 0) {
            const int vendor = static_cast<int>(rng() % s.vendors);
            const long long qty = (rng() % 20 + 1) * 100, price = rng() % 30 + 1;
            costSum = qty * price / 10;
            cost.text(pick(kWorks, rng())).text(vendorCode(vendor)).text(vendorNames[vendor]);
            cost.text(std::to_string(qty)).text(pick(kUnits, rng())).text(tenths(price)).number(costSum).text("");
            cost.text(number).number(1).run();
            // The payable includes the vendor's tax. It is paid in full unless it falls in the
            // last two months or i % 41 is 0; every 37th order is paid half.
            Payable p{vendor, slot.month, date, "訂單", number, costSum + percentOf(costSum, vendorRate), {}};
            if (slot.month < months - 2 && i % 41 != 0)
                p.paid.amount = i % 37 == 0 ? p.amount / 2 : p.amount;
            payables.push_back(p);
        }
        const long long costTax = percentOf(costSum, vendorRate);

        // Quotations of the day.
        if (slot.month != quotationMonth) {
            quotationMonth = slot.month;
            quotationSerial = 0;
        }
        auto quotationNumber = [&] {
            return format("%03lld%02lld%04lld", cal.year(slot.month), cal.mon(slot.month), ++quotationSerial);
        };
        std::string quotedAs;
        // The share is used as yes or no, so an order gets at most one converted quotation. That
        // quotation copies the order's lines and totals, and both rows name each other.
        if (shareOf(i, s.orders, converted)) {
            quotedAs = quotationNumber();
            const Line& first = lines.front();
            quotation.text(quotedAs).text(date).text("Y").text(number).text(customerText).text(first.item).text(first.dimensions);
            quotation.number(first.quantity).text(tenths(first.price)).number(first.amount);
            quotation.text(format("02-2%07lld", customer)).text(format("02-3%07lld", customer)).text(person());
            quotation.number(sum).number(tax).number(total).text("").run();
            for (size_t l = 0; l < lines.size(); ++l)
                quotationLine.text("").text(lines[l].item).text(lines[l].dimensions).number(lines[l].quantity).text(lines[l].unit)
                    .text(tenths(lines[l].price)).number(lines[l].amount).number(static_cast<long long>(l) + 1).text(quotedAs).run();
        }
        for (long long q = shareOf(i, s.orders, unconverted); q > 0; --q) {
            const int other = static_cast<int>(rng() % s.customers);
            const long long n = rng() % 3 + 1;
            long long qsum = 0;
            const std::string no = quotationNumber();
            for (long long l = 1; l <= n; ++l) {
                const long long qty = (rng() % 30 + 1) * 100, price = rng() % 60 + 1, amount = (qty * price + 5) / 10;
                qsum += amount;
                quotationLine.text(format("Q%03lld", rng() % 100 + 1)).text(pick(kItems, rng())).text(pick(kDimensions, rng()))
                    .number(qty).text(pick(kUnits, rng())).text(tenths(price)).number(amount).number(l).text(no).run();
            }
            const long long qtax = percentOf(qsum, customerRates[other]);
            quotation.text(no).text(date).text("N").text("").text(customerCode(other).toStdString()).text(pick(kItems, rng()));
            // An unconverted quotation gets quantity 1000, an empty unit price and a deal total of
            // 0.
            quotation.text(pick(kDimensions, rng())).number(1000).text("").number(0);
            quotation.text(format("02-2%07lld", other)).text(format("02-3%07lld", other)).text(person());
            quotation.number(qsum).number(qtax).number(qsum + qtax).text(i % 9 == 0 ? "報價有效期限三十天" : "").run();
        }

        // Invoices made from the order (four lines each) in its period's rolls, the period's share
        // spread evenly over its orders; some other orders were invoiced by hand (the register).
        const int p = slot.month / 2;
        if (p != period) {
            period = p;
            issuedInPeriod = 0;
        }
        // This gives the first order index and the number of orders of the two-month period, so
        // the period's budget can be prorated over them.
        const long long firstOfPeriod = firstOrderOf(2 * p), ordersOfPeriod = firstOrderOf(std::min(months, 2 * p + 2)) - firstOfPeriod;
        // The budget is capped at the rolls' capacity, so every issued number stays inside a roll
        // of its period.
        const long long budget = std::min(rollsPerPeriod * 250, shareOf(p, periods, s.invoices));
        // One invoice per four lines, rounded up; 9 lines need 3 invoices.
        const long long needed = (static_cast<long long>(lines.size()) + 3) / 4;
        std::string invoiceNo;
        // Invoices are issued only while the running count stays within the budget prorated to
        // this order. With budget 100 over 50 orders, the 10th order may bring the count to at
        // most 20. An order that does not fit gets no printed invoice.
        if (issuedInPeriod + needed <= budget * (i - firstOfPeriod + 1) / std::max(1LL, ordersOfPeriod)) {
            // Invoices of the last period are left unprinted.
            const std::string printed = p + 1 < periods ? "Y" : "N";
            for (size_t first = 0; first < lines.size(); first += 4) {
                // Numbers run consecutively in the period from the first roll's start. The last
                // number issued ends in invoiceNo, the order's highest invoice, as the check
                // expects.
                invoiceNo = periodLetters(p) + format("%08lld", 10000000 + issuedInPeriod++);
                long long isum = 0;
                for (size_t l = first; l < std::min(lines.size(), first + 4); ++l) {
                    isum += lines[l].amount;
                    invoiceLine.text(lines[l].item).number(lines[l].quantity).text(tenths(lines[l].price)).number(lines[l].amount)
                        .number(static_cast<long long>(l - first) + 1).text(invoiceNo).run();
                }
                const long long itax = percentOf(isum, rate);
                invoice.text(invoiceNo).text(cal.dashed(slot.month, slot.day))
                    .text(format("%02lld:%02lld", 9 + issuedInPeriod % 9, issuedInPeriod % 60)).text(periodText(p)).text(customerText);
                invoice.number(isum).number(itax).number(isum + itax).text(number).text(printed).run();
            }
        } else if (i % 10 == 7) {
            invoiceNo = "Z" + std::string(1, char('A' + p % 26)) + format("%08lld", 10000000 + handInvoices++);
            customerRegister.text(invoiceNo).text(date).text(customerText).text(customerNames[customer]).number(sum).number(tax)
                .number(total).text("訂單 " + number).run();
        }

        // Received: orders billed three months or more before the data ends, but a few; a few
        // others half; a discount on some.
        OrderDue due{number, billing, customer, billingMonth, total, {}};
        // Only orders billed more than three months before the data ends are received, except
        // every 53rd. Every 47th is received half; every 20th gets an allowance of total % 10,
        // with the amount covering the rest.
        if (billingMonth < months - 3 && i % 53 != 0) {
            if (i % 47 == 0) {
                due.received.amount = total / 2;
            } else {
                due.received.allowance = i % 20 == 0 ? total % 10 : 0;
                due.received.amount = total - due.received.allowance;
            }
            // Only received orders enter receivable, so receipts are built only from these.
            receivable.push_back(due);
        }
        // This stays 0 for orders not received, because due.received starts as zeros.
        const long long received = due.received.amount + due.received.allowance;

        header.text(number).text(date).text(customerText).text(i % 5 == 0 ? format("PO%06lld", i) : "");
        header.text(format("02-2%07lld", customer)).text(billing).text(address());
        header.text(invoiceNo).text(i % 11 == 0 ? "請於週五前送達" : "");
        // 已收款 is "1" exactly when the amount and allowance cover the total.
        header.text(received >= total ? "1" : "0").number(sum).number(tax).number(total).number(received);
        header.text(costSum ? date : "").number(costSum).number(costTax).number(costSum + costTax).text(quotedAs).run();
    }

    // ---- purchases: paid ones count in the stock ----
    {
        Insert head(db, "INSERT INTO 採購資料 (採購單號, 採購日期, 廠商代號, 聯絡電話, 傳真號碼, 申購人員代號, 申購人員, 採購人員代號,"
                        " 採購人員, 發票號碼, 帳款確認, 備註, 合計, 稅額, 總計) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert item(db, "INSERT INTO 採購明細 (物料代號, 物料名稱, 數量, 單位, 單價, 小計, 備註, 序, 採購單號) VALUES (?, ?, ?, ?, ?, ?, '', ?, ?)");
        Insert vendorRegister(db, "INSERT INTO 廠商發票登錄 (發票號碼, 發票日期, 廠商代號, 廠商簡稱, 金額, 發票稅額, 發票總額, 說明)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (int j = 0; j < s.purchases && s.vendors > 0; ++j) {
            const Slot slot = slotOf(j, s.purchases, months);
            const std::string number = format("%03lld%02lld%04lld", cal.year(slot.month), cal.mon(slot.month), slot.serial);
            const std::string date = cal.date(slot.month, slot.day);
            const int vendor = static_cast<int>(rng() % s.vendors);
            // A purchase is confirmed, meaning paid on the 5th of the next month, unless it falls
            // in the last month or j % 25 is 0. Only confirmed purchases add to stock and become
            // payables.
            const bool confirmed = slot.month + 1 < months && j % 25 != 0;
            const std::string paidOn = confirmed ? cal.date(slot.month + 1, 5) : "";
            const long long n = rng() % 4 + 1;
            long long sum = 0;
            for (long long l = 1; l <= n; ++l) {
                Material& m = materials[rng() % materials.size()];
                const long long qty = (rng() % 50 + 1) * 10;
                sum += qty * m.cost;
                item.text(m.code).text(m.name).number(qty).text(m.unit).number(m.cost).number(qty * m.cost).number(l).text(number).run();
                if (confirmed)
                    m.stock += qty;
            }
            const long long tax = percentOf(sum, vendorRate);
            const int requester = j % staff, buyer = (j / 7) % staff;
            // Only every other confirmed purchase has a vendor invoice; a "Y" number is written
            // both on the purchase and in the vendor register.
            const std::string invoiceNo = confirmed && j % 2 == 0 ? "Y" + std::string(1, char('A' + slot.month / 2 % 26))
                                                                        + format("%08lld", 10000000 + j)
                                                                  : "";
            head.text(number).text(date).text(vendorCode(vendor)).text(format("02-8%07lld", vendor)).text(format("02-9%07lld", vendor));
            head.text(format("S%02lld", requester + 1)).text(staffNames[requester]).text(format("S%02lld", buyer + 1)).text(staffNames[buyer]);
            head.text(invoiceNo).text(paidOn).text(j % 13 == 0 ? "請附出貨單" : "").number(sum).number(tax).number(sum + tax).run();
            if (!invoiceNo.empty())
                vendorRegister.text(invoiceNo).text(date).text(vendorCode(vendor)).text(vendorNames[vendor]).number(sum).number(tax)
                    .number(sum + tax).text("採購 " + number).run();
            if (confirmed) {
                Payable p{vendor, slot.month + 1, paidOn, "採購", number, sum + tax, {}};
                // A confirmed purchase is paid unless its payable month is among the last two or j
                // % 31 is 0. Every 29th is paid half, and every 23rd gets an allowance of amount %
                // 10.
                if (slot.month + 1 < months - 2 && j % 31 != 0) {
                    if (j % 29 == 0) {
                        p.paid.amount = p.amount / 2;
                    } else {
                        p.paid.allowance = j % 23 == 0 ? p.amount % 10 : 0;
                        p.paid.amount = p.amount - p.paid.allowance;
                    }
                }
                payables.push_back(p);
            }
        }
    }

    // ---- receipts: one per customer and billing month, dated in the month after ----
    {
        std::vector<Due> dues;
        // Each due's item is the index into receivable, through which every receipt line finds its
        // order.
        for (int k = 0; k < static_cast<int>(receivable.size()); ++k)
            dues.push_back({receivable[k].customer, receivable[k].billingMonth, k});
        std::vector<std::vector<Due>> docs = groupDocuments(std::move(dues), s.receipts);
        Insert head(db, "INSERT INTO 收款銷帳資料 (銷帳單號, 客戶代號, 日期, 支票金額, 支票號碼, 到期日, 入帳銀行, 現金, 匯款, 合計,"
                        " 請款年月, 備註, 收款未銷, 未收總計) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert item(db, "INSERT INTO 收款銷帳明細 (請款年月, 訂單單號, 應收金額, 已收金額, 未收金額, 本次沖帳, 折讓金額, 原資料,"
                        " 原本次沖帳, 原折讓金額, 序, 銷帳單號) VALUES (?, ?, ?, 0, ?, ?, ?, 'Y', ?, ?, ?, ?)");
        // Receipt numbers are the date plus a three-digit serial counted per date.
        std::map<std::string, int> serials; // per day
        eachDocument(docs, [&](int month, size_t k, size_t d, size_t n, const std::vector<Due>& g) {
            // Spreads the month's n documents over days 1 to 28; with n = 3 they fall on days 1,
            // 10 and 19.
            const int day = static_cast<int>(1 + (k - d) * 28 / n);
            const std::string date = cal.date(month, day);
            const std::string number = date + format("%03lld", ++serials[date]);
            long long applied = 0, open = 0;
            // The header carries the common billing month of its lines, or stays empty when a
            // joined document mixes billing months.
            std::string billing = receivable[g.front().item].billing;
            for (size_t l = 0; l < g.size(); ++l) {
                const OrderDue& o = receivable[g[l].item];
                if (o.billing != billing)
                    billing.clear();
                applied += o.received.amount;
                open += o.total - o.received.amount - o.received.allowance;
                // The lines fill 應收金額, 未收金額, 本次沖帳 and 折讓金額 and repeat the last two as the original
                // values; 已收金額 is the literal 0 in the SQL.
                item.text(o.billing).text(o.number).number(o.total).number(o.total).number(o.received.amount)
                    .number(o.received.allowance).number(o.received.amount).number(o.received.allowance)
                    .number(static_cast<long long>(l) + 1).text(number).run();
            }
            // Every 97th document receives 100 more than it writes off; this shows up as 收款未銷, so
            // 合計 less the lines' 本次沖帳 equals extra.
            const long long extra = k % 97 == 0 ? 100 : 0; // money not written off yet
            const int way = static_cast<int>(k % 3);        // cheque, remittance, cash
            const long long money = applied + extra;
            head.text(number).text(customerCode(g.front().party).toStdString()).text(date);
            // A cheque puts the money in 支票金額; a remittance or cash puts it in 現金, with 匯款 "1" for
            // a remittance. In every case 合計 equals 支票金額 + 現金.
            head.number(way == 0 ? money : 0).text(way == 0 ? format("AA%07lld", static_cast<long long>(k)) : "");
            head.text(way == 0 ? cal.date(std::min(months, month + 1), day) : "").text(way < 2 ? kBanks[k % 3] : "");
            head.number(way == 0 ? 0 : money).text(way == 1 ? "1" : "0").number(money).text(billing);
            head.text(extra ? "預收" : "").number(extra).number(open).run();
        });
    }

    // ---- payments: one per vendor and month of the payables, dated in the month after ----
    {
        std::vector<Due> dues;
        for (int k = 0; k < static_cast<int>(payables.size()); ++k)
            if (payables[k].paid.amount + payables[k].paid.allowance > 0)
                dues.push_back({payables[k].vendor, payables[k].month, k});
        std::vector<std::vector<Due>> docs = groupDocuments(std::move(dues), s.payments);
        Insert head(db, "INSERT INTO 付款銷帳作業 (付款單號, 廠商代號, 日期, 支票金額, 支票號碼, 到期日, 付款銀行, 匯款, 匯費扣款, 現金,"
                        " 合計, 支付用途, 付款年月, 付款年月1, 備註, 付款未銷, 未付總計) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert item(db, "INSERT INTO 付款銷帳明細 (付款年月, 來源, 幣別, 應付金額, 已付金額, 未付金額, 本次沖帳, 折讓金額, 原資料,"
                        " 原本次沖帳, 原折讓金額, 序, 付款單號) VALUES (?, ?, ?, ?, 0, ?, ?, ?, 'Y', ?, ?, ?, ?)");
        eachDocument(docs, [&](int month, size_t k, size_t d, size_t n, std::vector<Due>& g) {
            // Lines are ordered by the payable's date, so the first and last lines give the
            // header's 付款年月 and 付款年月1.
            std::sort(g.begin(), g.end(), [&](const Due& a, const Due& b) { return payables[a.item].date < payables[b.item].date; });
            const int day = static_cast<int>(1 + (k - d) * 28 / n);
            // Payment numbers are the Gregorian yyyyMM of the payment month plus a four-digit
            // index within that month.
            const std::string number = cal.gregorianMonth(month) + format("%04lld", static_cast<long long>(k - d + 1));
            long long applied = 0, open = 0;
            for (size_t l = 0; l < g.size(); ++l) {
                const Payable& p = payables[g[l].item];
                applied += p.paid.amount;
                open += p.amount - p.paid.amount - p.paid.allowance;
                item.text(p.date).text(p.kind).text(p.number).number(p.amount).number(p.amount).number(p.paid.amount)
                    .number(p.paid.allowance).number(p.paid.amount).number(p.paid.allowance)
                    .number(static_cast<long long>(l) + 1).text(number).run();
            }
            const int way = static_cast<int>(k % 3); // cheque, remittance less its fee, cash
            // A remittance above 30 pays 30 as fee, and 匯款 + 匯費扣款 still add up to the applied
            // amount, so 合計 equals the sum of the four money columns.
            const long long fee = way == 1 && applied > 30 ? 30 : 0;
            head.text(number).text(vendorCode(g.front().party)).text(cal.date(month, day));
            head.number(way == 0 ? applied : 0).text(way == 0 ? format("KB%07lld", static_cast<long long>(k)) : "");
            head.text(way == 0 ? cal.date(std::min(months, month + 1), day) : "").text(way < 2 ? kBanks[k % 3] : "");
            head.number(way == 1 ? applied - fee : 0).number(fee).number(way == 2 ? applied : 0).number(applied);
            head.text("貨款").text(payables[g.front().item].date).text(payables[g.back().item].date).text("");
            head.number(0).number(open).run();
        });
    }

    // ---- stock documents ----
    for (int kind = 0; kind < 2; ++kind) {
        const bool in = kind == 0;
        const int count = in ? s.stockIns : s.stockOuts;
        Insert head(db, in ? "INSERT INTO 物料入庫資料 (入庫單號, 入庫日期, 備註) VALUES (?, ?, ?)"
                           : "INSERT INTO 物料出庫資料 (出庫單號, 出庫日期, 備註) VALUES (?, ?, ?)");
        Insert item(db, in ? "INSERT INTO 物料入庫明細 (物料代號, 物料名稱, 數量, 單位, 序, 入庫單號) VALUES (?, ?, ?, ?, ?, ?)"
                           : "INSERT INTO 物料出庫明細 (物料代號, 物料名稱, 數量, 單位, 序, 出庫單號) VALUES (?, ?, ?, ?, ?, ?)");
        for (int j = 0; j < count; ++j) {
            const Slot slot = slotOf(j, count, months);
            const std::string number = format("%03lld%02lld%04lld", cal.year(slot.month), cal.mon(slot.month), slot.serial);
            head.text(number).text(cal.date(slot.month, slot.day)).text(j % 17 == 0 ? (in ? "退料" : "樣品") : "").run();
            const long long n = rng() % 3 + 1;
            for (long long l = 1; l <= n; ++l) {
                Material& m = materials[rng() % materials.size()];
                // Stock-ins move 10 to 200 in steps of 10, stock-outs 1 to 40, and each movement
                // is tallied into the material's stock.
                const long long qty = in ? (rng() % 20 + 1) * 10 : rng() % 40 + 1;
                m.stock += in ? qty : -qty;
                item.text(m.code).text(m.name).text(std::to_string(qty)).text(m.unit).number(l).text(number).run();
            }
        }
    }
    {
        // Materials are written only now, so 庫存 includes every stock-in, stock-out and confirmed
        // purchase line made above.
        Insert ins(db, "INSERT INTO 物料資料 (物料代號, 物料名稱, 成本, 單位, 庫存, 安全存量, 規格, 廠商代號, 廠商簡稱, 說明1, 說明2)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', '')");
        for (const Material& m : materials)
            ins.text(m.code).text(m.name).text(std::to_string(m.cost)).text(m.unit).text(std::to_string(m.stock)).text("100")
                .text(pick(kMaterialDimensions, static_cast<unsigned>(m.cost))).text(s.vendors ? vendorCode(m.vendor) : "")
                .text(s.vendors ? vendorNames[m.vendor] : "").run();
    }

    // ---- other income and memos, numbered per day ----
    {
        Insert ins(db, "INSERT INTO 其他收支資料 (單號, 日期, 內容, 金額, 備註) VALUES (?, ?, ?, ?, ?)");
        std::map<std::string, int> serials;
        for (int j = 0; j < s.otherIncome; ++j) {
            const Slot slot = slotOf(j, s.otherIncome, months);
            const std::string date = cal.date(slot.month, slot.day);
            const unsigned r = rng();
            // Numbers are the date plus a three-digit serial per date, as with receipts.
            ins.text(date + format("%03lld", ++serials[date])).text(date).text(pick(kIncome, r))
                .number(static_cast<long long>(r % 5000 + 100)).text(r % 9 == 0 ? "現金" : "").run();
        }
    }
    {
        Insert ins(db, "INSERT INTO 備忘錄 (代號, 日期, 對象, 摘要, 摘要2, 摘要3, 摘要4, 摘要5, 摘要6, 摘要7, 摘要8, 摘要9, 摘要10, 摘要11)"
                       " VALUES (?, ?, ?, ?, ?, ?, '', '', '', '', '', '', '', '')");
        std::map<std::string, int> serials;
        for (int j = 0; j < s.memos; ++j) {
            const Slot slot = slotOf(j, s.memos, months);
            const std::string date = cal.date(slot.month, slot.day);
            const unsigned r = rng();
            // s.customers is at least 1 here because of the early return; one random number in
            // three picks 全體同仁 instead of a customer name.
            ins.text(date + format("%02lld", ++serials[date])).text(date).text(r % 3 ? customerNames[r % s.customers] : "全體同仁")
                .text(pick(kMemos, r)).text(r % 2 ? pick(kMemos, r / 2) : "").text(r % 5 == 0 ? "請相關人員配合" : "").run();
        }
    }
    t.commit();
}

// Each check pairs a label with a query that counts its disagreeing rows; a count of 0 passes.
int checkConsistency(Connection& c, std::FILE* out)
{
    // Each check counts the rows that disagree. The amounts are whole numbers.
    const std::pair<const char*, const char*> checks[] = {
        {"an order's 合計 is the sum of its lines, 總計 = 合計 + 稅額",
         "SELECT COUNT(*) FROM 訂單作業 o LEFT JOIN (SELECT 訂單單號, SUM(CAST(金額 AS INTEGER)) AS s FROM 明細作業 GROUP BY 訂單單號) d"
         " ON d.訂單單號 = o.訂單單號 WHERE IFNULL(d.s, 0) <> IFNULL(o.合計, 0) OR IFNULL(o.總計, 0) <> IFNULL(o.合計, 0) + IFNULL(o.稅額, 0)"},
        {"an order's 成本合計 is the sum of its cost lines, 成本總計 = 成本合計 + 成本稅額",
         "SELECT COUNT(*) FROM 訂單作業 o LEFT JOIN (SELECT 訂單單號, SUM(小計) AS s FROM 訂單成本 GROUP BY 訂單單號) d"
         " ON d.訂單單號 = o.訂單單號 WHERE IFNULL(d.s, 0) <> IFNULL(o.成本合計, 0)"
         " OR IFNULL(o.成本總計, 0) <> IFNULL(o.成本合計, 0) + IFNULL(o.成本稅額, 0)"},
        {"an order's 已收金額 is what the receipt lines write off (本次沖帳 + 折讓), 已收款 whether it is all",
         "SELECT COUNT(*) FROM 訂單作業 o LEFT JOIN (SELECT 訂單單號, SUM(本次沖帳 + 折讓金額) AS s FROM 收款銷帳明細 GROUP BY 訂單單號) r"
         " ON r.訂單單號 = o.訂單單號 WHERE IFNULL(r.s, 0) <> IFNULL(o.已收金額, 0)"
         " OR (IFNULL(o.已收款, '0') = '1') <> (IFNULL(o.總計, 0) <= IFNULL(o.已收金額, 0))"},
        {"a receipt line names an order of the receipt's customer",
         "SELECT COUNT(*) FROM 收款銷帳明細 d JOIN 收款銷帳資料 h ON h.銷帳單號 = d.銷帳單號"
         " LEFT JOIN 訂單作業 o ON o.訂單單號 = d.訂單單號 WHERE o.客戶代號 IS NOT h.客戶代號 OR d.應收金額 <> o.總計"},
        {"a receipt's 合計 = 支票金額 + 現金, 收款未銷 = 合計 less its lines' 本次沖帳",
         "SELECT COUNT(*) FROM 收款銷帳資料 h LEFT JOIN (SELECT 銷帳單號, SUM(本次沖帳) AS s, COUNT(*) AS n FROM 收款銷帳明細 GROUP BY 銷帳單號) d"
         " ON d.銷帳單號 = h.銷帳單號 WHERE h.合計 <> IFNULL(h.支票金額, 0) + IFNULL(h.現金, 0)"
         " OR h.收款未銷 <> h.合計 - IFNULL(d.s, 0) OR IFNULL(d.n, 0) = 0"},
        {"a purchase's 合計 is the sum of its lines, 總計 = 合計 + 稅額",
         "SELECT COUNT(*) FROM 採購資料 h LEFT JOIN (SELECT 採購單號, SUM(小計) AS s FROM 採購明細 GROUP BY 採購單號) d"
         " ON d.採購單號 = h.採購單號 WHERE IFNULL(d.s, 0) <> IFNULL(h.合計, 0) OR IFNULL(h.總計, 0) <> IFNULL(h.合計, 0) + IFNULL(h.稅額, 0)"},
        {"a payment's 合計 = 支票金額 + 匯款 + 匯費扣款 + 現金, 付款未銷 = 合計 less its lines' 本次沖帳",
         "SELECT COUNT(*) FROM 付款銷帳作業 h LEFT JOIN (SELECT 付款單號, SUM(本次沖帳) AS s, COUNT(*) AS n FROM 付款銷帳明細 GROUP BY 付款單號) d"
         " ON d.付款單號 = h.付款單號 WHERE h.合計 <> IFNULL(h.支票金額, 0) + IFNULL(h.匯款, 0) + IFNULL(h.匯費扣款, 0) + IFNULL(h.現金, 0)"
         " OR h.付款未銷 <> h.合計 - IFNULL(d.s, 0) OR IFNULL(d.n, 0) = 0"},
        {"a payment line names a payable of the payment's vendor (a paid purchase, an order's costs) and its amount",
         "WITH s AS MATERIALIZED (SELECT 廠商代號, 來源, 單號, 應付金額 FROM 應付帳款來源)"
         " SELECT COUNT(*) FROM 付款銷帳明細 d JOIN 付款銷帳作業 h ON h.付款單號 = d.付款單號"
         " LEFT JOIN s ON s.來源 = d.來源 AND s.單號 = d.幣別 AND s.廠商代號 = h.廠商代號"
         " WHERE s.單號 IS NULL OR s.應付金額 <> d.應付金額"},
        {"no payable is paid beyond what it owes",
         "SELECT COUNT(*) FROM 採購未付明細 WHERE 未付金額 < 0"},
        {"a quotation's 合計 is the sum of its lines, 總計 = 合計 + 稅額",
         "SELECT COUNT(*) FROM 報價作業 h LEFT JOIN (SELECT 報價單號, SUM(金額) AS s FROM 報價明細 GROUP BY 報價單號) d"
         " ON d.報價單號 = h.報價單號 WHERE IFNULL(d.s, 0) <> IFNULL(h.合計, 0) OR IFNULL(h.總計, 0) <> IFNULL(h.合計, 0) + IFNULL(h.稅額, 0)"},
        {"a converted quotation (成交 Y) and its order name each other, with the same customer and totals",
         "SELECT COUNT(*) FROM 報價作業 q LEFT JOIN 訂單作業 o ON o.訂單單號 = q.訂單單號"
         " WHERE (IFNULL(q.訂單單號, '') <> '') <> (IFNULL(q.成交, '') = 'Y') OR (IFNULL(q.訂單單號, '') <> ''"
         " AND (o.報價單號 IS NOT q.報價單號 OR o.客戶代號 IS NOT q.客戶代號 OR o.總計 IS NOT q.總計))"},
        {"an order naming a quotation is that quotation's order",
         "SELECT COUNT(*) FROM 訂單作業 o LEFT JOIN 報價作業 q ON q.報價單號 = o.報價單號"
         " WHERE IFNULL(o.報價單號, '') <> '' AND q.訂單單號 IS NOT o.訂單單號"},
        {"an invoice's 合計 is the sum of its lines, 總計 = 合計 + 稅額, its customer its order's",
         "SELECT COUNT(*) FROM 發票列印作業 h LEFT JOIN (SELECT 發票號碼, SUM(金額) AS s FROM 發票明細 GROUP BY 發票號碼) d"
         " ON d.發票號碼 = h.發票號碼 LEFT JOIN 訂單作業 o ON o.訂單單號 = h.訂單單號"
         " WHERE IFNULL(d.s, 0) <> h.合計 OR h.總計 <> h.合計 + h.稅額 OR (IFNULL(h.訂單單號, '') <> '' AND o.客戶代號 IS NOT h.客戶代號)"},
        {"an invoice's number lies in a roll of its period",
         "SELECT COUNT(*) FROM 發票列印作業 i WHERE NOT EXISTS (SELECT 1 FROM 發票月份資料 r WHERE r.發票月份 = i.發票月份"
         " AND substr(r.發票號碼, 1, 2) = substr(i.發票號碼, 1, 2)"
         " AND CAST(substr(i.發票號碼, 3) AS INTEGER) - CAST(substr(r.發票號碼, 3) AS INTEGER) BETWEEN 0 AND 249)"},
        {"an invoiced order names its highest live invoice, and its invoices add up to its 合計",
         "SELECT COUNT(*) FROM (SELECT 訂單單號, MAX(發票號碼) AS m, SUM(合計) AS s FROM 發票列印作業 WHERE 作廢 = 'N'"
         " AND IFNULL(訂單單號, '') <> '' GROUP BY 訂單單號) i LEFT JOIN 訂單作業 o ON o.訂單單號 = i.訂單單號"
         " WHERE o.發票號碼 IS NOT i.m OR o.合計 <> i.s"},
        {"an order's 發票號碼 is a printed invoice or one in the customer register",
         "SELECT COUNT(*) FROM 訂單作業 o WHERE IFNULL(o.發票號碼, '') <> ''"
         " AND NOT EXISTS (SELECT 1 FROM 發票列印作業 i WHERE i.發票號碼 = o.發票號碼 AND i.訂單單號 = o.訂單單號)"
         " AND NOT EXISTS (SELECT 1 FROM 客戶發票登錄 r WHERE r.發票號碼 = o.發票號碼 AND r.客戶代號 = o.客戶代號 AND r.發票總額 = o.總計)"},
        {"a register row's 發票總額 = 金額 + 發票稅額; a vendor's invoice is its purchase's",
         "SELECT (SELECT COUNT(*) FROM 客戶發票登錄 WHERE 發票總額 <> 金額 + 發票稅額)"
         " + (SELECT COUNT(*) FROM 廠商發票登錄 r LEFT JOIN 採購資料 p ON p.發票號碼 = r.發票號碼"
         " WHERE r.發票總額 <> r.金額 + r.發票稅額 OR p.總計 IS NOT r.發票總額 OR p.廠商代號 IS NOT r.廠商代號)"},
        {"a material's 庫存 = stock-ins - stock-outs + the lines of paid purchases",
         "SELECT COUNT(*) FROM 物料資料 m WHERE CAST(m.庫存 AS INTEGER) <>"
         " IFNULL((SELECT SUM(CAST(數量 AS INTEGER)) FROM 物料入庫明細 WHERE 物料代號 = m.物料代號), 0)"
         " - IFNULL((SELECT SUM(CAST(數量 AS INTEGER)) FROM 物料出庫明細 WHERE 物料代號 = m.物料代號), 0)"
         " + IFNULL((SELECT SUM(d.數量) FROM 採購明細 d JOIN 採購資料 h ON h.採購單號 = d.採購單號"
         " WHERE d.物料代號 = m.物料代號 AND IFNULL(h.帳款確認, '') <> ''), 0)"},
    };
    int failed = 0;
    // Every check runs even after a failure, and each is printed as ok or FAIL with its row count.
    // The return value is the number of failed checks, not of rows.
    for (const auto& [what, sql] : checks) {
        const long long wrong = c.scalar(QString::fromUtf8(sql)).toLongLong();
        if (wrong)
            ++failed;
        // The pointer from qPrintable lives until the end of this full expression, which covers
        // the fprintf call.
        std::fprintf(out, "  %s %s%s\n", wrong ? "FAIL" : "ok  ", what, wrong ? qPrintable(QStringLiteral(": %1 rows").arg(wrong)) : "");
    }
    return failed;
}

} // namespace bench
