// Shared fixtures of the lookup tests: a database with a few customers, vendors, staff, banks,
// phrases, priced items, materials and quotation items, the two open-amount views, and helpers
// that drive a lookup as its user does.
#pragma once
#include "core/SharedState.h"
#include "lookups/Lookups.h"
#include "platform/Dialogs.h"
#include "platform/ListGrid.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QtTest>

namespace lookuptest {

inline void seed(testing::TempDatabase& db)
{
    const QString customer = QStringLiteral(
        "INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 電話1, 傳真號碼, 聯絡人, 發票稅率, 統一編號, 結帳日, 通訊地址,"
        " 送貨地址1, 送貨地址2, 送貨地址3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    db.exec(customer, {"C001", "大同印刷", "02-1111", "02-1112", "王大明", 5, "12345678", "25", "台北市一路",
                       "台北市二路", "", QVariant()});
    db.exec(customer, {"C002", "O'Brien 公司", "02-2222", "", "", 0, "", "", "", "", "", ""});
    db.exec(customer, {"C003", "永豐紙業", "03-3333", "", "", 5, "", "10", "", "", "", ""});
    const QString vendor = QStringLiteral(
        "INSERT INTO 廠商資料 (廠商代號, 廠商簡稱, 電話1, 發票稅率, 結帳日) VALUES (?, ?, ?, ?, ?)");
    db.exec(vendor, {"V001", "光明紙行", "02-5555", 5, "20"});
    db.exec(vendor, {"V002", "彩色製版", "03-1234", 5, ""});
    db.exec(vendor, {"V003", "快速裝訂", "04-9999", 0, ""});

    // The open receivables come from the orders through 訂單未銷明細, the open payables from the
    // confirmed purchases and the payments through 採購未付明細.
    const QString open = QStringLiteral("INSERT INTO 訂單作業 (訂單單號, 客戶代號, 請款年月, 總計, 已收金額)"
                                        " VALUES (?, ?, '09403', ?, ?)");
    db.exec(open, {"094030001", "C001", 100, 0});
    db.exec(open, {"094030002", "C001", 50, 0});
    db.exec(open, {"094030003", "C002", 80, 80});
    db.exec(open, {"094030004", "c003", 30, 50}); // codes match without regard to letter case
    const QString payable = QStringLiteral("INSERT INTO 採購資料 (採購單號, 廠商代號, 帳款確認, 總計) VALUES (?, ?, '0940320', ?)");
    db.exec(payable, {"094030001", "V001", 300});
    db.exec(payable, {"094030002", "V002", 200});
    db.exec(payable, {"094030003", "V003", 10});
    db.exec(payable, {"094030004", "V003", 20});
    db.exec(QStringLiteral("INSERT INTO 付款銷帳作業 (付款單號, 廠商代號, 日期) VALUES ('2005030001', 'V002', '0940325'),"
                           " ('2005030002', 'V003', '0940325')"));
    db.exec(QStringLiteral("INSERT INTO 付款銷帳明細 (付款年月, 來源, 幣別, 本次沖帳, 折讓金額, 序, 付款單號) VALUES"
                           " ('0940320', '採購', '094030002', 200, 0, 1, '2005030001'),"
                           " ('0940320', '採購', '094030004', 15, 5, 1, '2005030002')"));

    const QString staff = QStringLiteral("INSERT INTO 業務資料 (業務員代號, 業務員名稱, 離職日期) VALUES (?, ?, ?)");
    db.exec(staff, {"S01", "張三", QVariant()});
    db.exec(staff, {"S02", "李四", ""});
    db.exec(staff, {"S03", "王五", "0990101"});
    db.exec(staff, {"S04", "趙六", "x"});

    const QString bank = QStringLiteral("INSERT INTO 銀行資料 (銀行代號, 銀行名稱, 戶名, 帳號) VALUES (?, ?, ?, ?)");
    db.exec(bank, {"B2", "第一銀行", "大同公司", "222-333"});
    db.exec(bank, {"B1", "台灣銀行", "大同公司", "111-222"});

    const QString phrase = QStringLiteral("INSERT INTO 片語資料 (代號, 類別, 內容, 備註) VALUES (?, ?, ?, ?)");
    db.exec(phrase, {"B-0001", "B-項目", "印刷", ""});
    db.exec(phrase, {"B-0002", "B-項目", "裝訂", ""});
    db.exec(phrase, {"C-0001", "C-單位", "張", "紙張"});
    db.exec(phrase, {"C-0002", "C-單位", "本", ""});
    db.exec(phrase, {"C-0003", "C-單位", "O'clock", ""});

    const QString item = QStringLiteral("INSERT INTO 報價資料 (代號, 報價內容, 單價, 單位, 備註) VALUES (?, ?, ?, ?, ?)");
    db.exec(item, {"Q1", "海報", 100.5, "張", "彩色"});
    db.exec(item, {"Q2", "名片", 2, "盒", ""});

    const QString customerPrice = QStringLiteral(
        "INSERT INTO 客戶牌價資料 (品名代號, 品名, 單價, 單位, 客戶代號, 客戶簡稱, 說明) VALUES (?, ?, ?, ?, ?, ?, ?)");
    db.exec(customerPrice, {"P001", "DM", 1.5, "張", "C001", "大同印刷", "雙面"});
    db.exec(customerPrice, {"P002", "海報", 12, "張", "C003", "永豐紙業", ""});
    db.exec(customerPrice, {"P003", "名片", 300, "盒", QVariant(), QVariant(), ""});
    db.exec(customerPrice, {"P004", "O'Neil 卡", 8, "張", "C002", "O'Brien 公司", ""});
    const QString vendorPrice = QStringLiteral(
        "INSERT INTO 廠商牌價資料 (品名代號, 品名, 單價, 單位, 廠商代號, 廠商簡稱, 說明) VALUES (?, ?, ?, ?, ?, ?, ?)");
    db.exec(vendorPrice, {"W001", "製版", 500, "式", "V002", "彩色製版", ""});
    db.exec(vendorPrice, {"W002", "裝訂", 3, "本", "V003", "快速裝訂", "膠裝"});

    const QString material = QStringLiteral(
        "INSERT INTO 物料資料 (物料代號, 物料名稱, 成本, 單位, 庫存, 安全存量, 規格, 廠商代號, 廠商簡稱, 說明1, 說明2)"
        " VALUES (?, ?, ?, ?, ?, '0', ?, ?, ?, '', '')");
    db.exec(material, {"M001", "銅版紙", "1.25", "張", "100", "A4", "V001", "光明紙行"});
    db.exec(material, {"M002", "模造紙", "0.8", "張", "-5", "B4", "V001", "光明紙行"});
    db.exec(material, {"M003", "油墨", "350", "罐", "2", "", "V002", "彩色製版"});
    db.exec(material, {"M004", "膠帶", "20", "捲", "10", "", QVariant(), QVariant()});
}

// The texts of one column of the list, data rows only.
inline QStringList column(platform::ListGrid* list, int col = 0)
{
    QStringList out;
    if (list->isEmptyResult())
        return out;
    for (int r = 1; r < list->rowCount(); ++r)
        out << list->text(r, col);
    return out;
}

inline QStringList headings(platform::ListGrid* list)
{
    QStringList out;
    for (int c = 0; c < list->colCount(); ++c)
        out << list->text(0, c);
    return out;
}

// A point on the current row (in a shown column), where a user would click.
inline QPoint currentRowPoint(platform::ListGrid* list)
{
    for (int c = 0; c < list->colCount(); ++c) {
        QRect r = list->visualRect(list->model()->index(list->row() - 1, c));
        if (r.isValid() && r.height() > 0 && r.width() > 0)
            return r.center();
    }
    return QPoint(5, 5);
}

// Picks or cancels as the user does: "enter", "dblclick", "right", "esc" or "close".
inline void act(platform::ListGrid* list, const QString& how)
{
    if (how == QLatin1String("enter"))
        QTest::keyClick(list, Qt::Key_Return);
    else if (how == QLatin1String("dblclick"))
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, currentRowPoint(list));
    else if (how == QLatin1String("right"))
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, currentRowPoint(list));
    else if (how == QLatin1String("esc"))
        QTest::keyClick(list, Qt::Key_Escape);
    else if (how == QLatin1String("close"))
        list->window()->close();
}

// LookupResult elements 0 .. n - 1 as the texts they hold.
inline QStringList result(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << LookupResult[static_cast<size_t>(i)].toString();
    return out;
}

// The first element from which LookupResult is empty to its end (21 when full).
inline int filledUpTo()
{
    int last = 0;
    for (int i = 0; i < static_cast<int>(LookupResult.size()); ++i)
        if (!LookupResult[static_cast<size_t>(i)].toString().isEmpty())
            last = i + 1;
    return last;
}

// Replaces the text of a box by typing, as after entering it (its text is selected on entry).
inline void retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Delete);
        return;
    }
    for (char32_t c : text.toUcs4()) {
        const QString t = QString::fromUcs4(&c, 1);
        if (c < 128) {
            QTest::keyClick(box, static_cast<char>(c));
        } else {
            QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, t, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, t, Qt::NoModifier);
        }
    }
}

// Shows the lookup of that objectName modally, as its caller does.
inline void showLookup(const QString& name)
{
    using namespace lookups;
    using Show = void (*)(QWidget*);
    static const std::pair<const char*, Show> shows[] = {
        {"frm客戶輔助視窗", &showModal<CustomerLookup>},
        {"frm廠商輔助視窗", &showModal<VendorLookup>},
        {"frm客戶輔助視窗_帳款", &showModal<ReceivableCustomerLookup>},
        {"frm廠商輔助視窗_帳款", &showModal<PayableVendorLookup>},
        {"frm業務輔助視窗", &showModal<StaffLookup>},
        {"frm銀行輔助視窗", &showModal<BankLookup>},
        {"frm片語輔助視窗", &showModal<PhraseLookup>},
        {"frm品名輔助視窗", &showModal<PricedItemLookup>},
        {"frm物料輔助視窗", &showModal<MaterialLookup>},
        {"frm報價輔助視窗", &showModal<QuotationItemLookup>},
    };
    for (const auto& [objectName, show] : shows) {
        if (name == QString::fromUtf8(objectName)) {
            show(nullptr);
            return;
        }
    }
    QFAIL("no such lookup");
}

// Shows a lookup under a script and hands it to drive while it is open.
inline void runLookup(platform::DialogScript& script, const QString& name,
                      const std::function<void(lookups::LookupDialog*)>& drive)
{
    bool driven = false;
    script.onModal([&](QDialog* d) {
        auto* lookup = qobject_cast<lookups::LookupDialog*>(d);
        QVERIFY(lookup);
        QCOMPARE(lookup->objectName(), name);
        driven = true;
        drive(lookup);
    });
    showLookup(name);
    QVERIFY(driven);
}

} // namespace lookuptest
