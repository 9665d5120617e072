// The customer rosters of a large customer file: the preview shows the first page at once, the
// pages stay small, and the page totals are right once the layout has gone through.
#include "PartnerTesting.h"

#include "partners/Rosters.h"
#include "platform/Dialogs.h"
#include "platform/report/Output.h"
#include "platform/report/Preview.h"
#include "support/MemoryUse.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>

#ifdef __SANITIZE_ADDRESS__
// The sanitizer runtime's count of the heap bytes the program holds.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace platform;
using namespace partnertest;

namespace {

constexpr int kCustomers = 50000;

// Memory this program holds in kB: its resident set, or under AddressSanitizer (whose shadow memory
// and quarantine of freed blocks swell the resident set) the heap bytes still allocated.
long long heldKb()
{
#ifdef __SANITIZE_ADDRESS__
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return testing::procStatusKb("VmRSS:");
#endif
}

void fillCustomers(testing::TempDatabase& db)
{
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 客戶全銜, 建檔日期, 收款方式, 負責人, 聯絡人, 發票稅率, 電話1, "
        "電話2, 結帳日, 行動電話, 傳真號碼, 統一編號, 通訊地址, 送貨地址1, EMAIL, 備註) "
        "SELECT printf('C%06d', i), '客戶' || i, '客戶' || i || '印刷有限公司', '0940315', '月結', '王大明', '陳小姐', 5, "
        "printf('02-2%07d', i), printf('02-3%07d', i), '25', printf('0912%06d', i), printf('02-4%07d', i), "
        "printf('%08d', i), '台北市中正區重慶南路一段' || i || '號', '新北市板橋區文化路' || i || '號', "
        "printf('c%06d@example.com.tw', i), '每月二十五日結帳' FROM n"),
        {kCustomers});
}

} // namespace

class TestPartnerRosterVolume : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    void fullRosterOfFiftyThousand()
    {
        testing::TempDatabase db;
        fillCustomers(db);
        PrintRangeFrom = QString();
        PrintRangeTo = QStringLiteral("zzzzzzzzzz");
        const long long before = heldKb();

        DialogScript script;
        script.showReportPreviews = true;
        QElapsedTimer timer;
        qint64 firstPage = -1;
        QString countAtOnce;
        script.onModal([&](QDialog* d) {
            firstPage = timer.elapsed();
            auto* preview = qobject_cast<ReportPreview*>(d);
            countAtOnce = testing::child<QLabel>(d, QStringLiteral("lblPageCount"))->text();
            QCOMPARE(preview->currentPage(), 0);
            // The last page lays out the rest; the number of pages is known then.
            QTest::keyClick(d, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(preview->currentPage(), kCustomers / 4 - 1);
            QCOMPARE(testing::child<QLabel>(d, QStringLiteral("lblPageCount"))->text(), QStringLiteral("共 12500 頁"));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        timer.start();
        const PrintResult result = runReport(std::make_unique<partners::PartnerRoster>(PartnerKind::Customer),
            ReportOutput::Preview);
        QCOMPARE(result, PrintResult::Previewed);
        qInfo("first page shown after %lld ms (%s)", firstPage, qPrintable(countAtOnce));
        QVERIFY(firstPage >= 0); // its time is the bench's to measure, not a test's
        QVERIFY(countAtOnce.endsWith(QStringLiteral("+ 頁"))); // still counting when the first page shows

        // The test's script has every page laid out at the end of the run.
        const PageModel& pages = *script.reports.first().pages;
        const long long grown = (heldKb() - before) / 1024;
        qInfo("pages: %d, memory grown by %lld MB, peak %lld MB", pages.pageCount(), grown,
            testing::procStatusKb("VmHWM:") / 1024);
        QVERIFY2(grown < 100, qPrintable(QStringLiteral("%1 MB").arg(grown)));
        QCOMPARE(pages.pageCount(), kCustomers / 4); // four customers a page
        const int last = pages.pageCount() - 1;
        QCOMPARE(pages.textOf(0, QStringLiteral("txt頁次")), QStringLiteral("1"));
        QCOMPARE(pages.textsOf(last, QStringLiteral("txt客戶代號")).last(), QStringLiteral("C050000"));
        QCOMPARE(pages.textsOf(last, QStringLiteral("txt通訊地址")).last(), QStringLiteral("台北市中正區重慶南路一段50000號"));
        QCOMPARE(pages.textsOf(1234, QStringLiteral("lbl電話1")).first(), QStringLiteral("電話 (一)："));
    }
};

QTEST_MAIN(TestPartnerRosterVolume)
#include "tst_partner_roster_volume.moc"
