// Every printout a customer, a vendor or the tax office receives, filled with values at their entry
// limits (names of 25 characters, addresses of 40, codes of 10, amounts up to 9,999,999,999 and
// negative, quantities with two decimals, names of goods and remarks at their byte limits), must
// read unambiguously: no text over another, over a rule or out of its box, none narrowed below the
// legible minimum, none cut but the long free texts.
#include "support/LegibilityCheck.h"
#include "support/TestSupport.h"

#include "core/SharedState.h"
#include "invoicing/InvoicePrinting.h"
#include "invoicing/PeriodRegister.h"
#include "orders/DeliveryNote.h"
#include "platform/report/Output.h"
#include "platform/report/PageModel.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"
#include "purchasing/PurchaseOrderReport.h"
#include "quotations/QuotationSheet.h"

#include <QtTest>

using namespace platform;
using namespace testing;

namespace {

// Values at their entry limits.
const QString kName25 = QStringLiteral("華夏國際彩色印刷事業股份有限公司台北總公司營業一部"); // 25 characters
const QString kAddress40 = QStringLiteral("新北市板橋區中山路一段二百九十九巷一百二十三弄四十五號之六十七八樓之九十"); // 40
const QString kCode10 = QStringLiteral("MW00012345");
const QString kPhone = QStringLiteral("(02)2388-1234#56789"); // 19 bytes
const QString kTaxId14 = QStringLiteral("12345678901234");
const QString kInvoiceNo20 = QStringLiteral("WW12345678WW12345678");
const QString kMaxAmount = QStringLiteral("9999999999");
const QString kNegativeAmount = QStringLiteral("-999999999");
const QString kQuantity = QStringLiteral("9999999.99");
const QString kPrice = QStringLiteral("1234.5678");

// A text of so many bytes of the Big5 code page in ideographs.
QString ideographs(int bytes)
{
    const QString pattern = QStringLiteral("銅版紙雙面彩色印刷上光裁切裝訂摺頁打孔燙金壓紋");
    QString s;
    while (s.size() * 2 < bytes)
        s += pattern.at(s.size() % pattern.size());
    return s;
}

// Field-major data from rows given row by row.
std::vector<std::vector<QVariant>> fieldMajor(const std::vector<QVariantList>& rows)
{
    std::vector<std::vector<QVariant>> fields;
    for (const QVariantList& row : rows) {
        if (fields.size() < size_t(row.size()))
            fields.resize(row.size());
        for (int f = 0; f < row.size(); ++f)
            fields[f].push_back(row[f]);
    }
    return fields;
}

// With KESTA_PRINTOUT_DIR set, the pages are also written there as PDF, to be looked at.
void keepForLooking(const PageModel& pages, const QString& name)
{
    const QString dir = qEnvironmentVariable("KESTA_PRINTOUT_DIR");
    if (!dir.isEmpty())
        exportPdf(pages, dir + u'/' + name + QStringLiteral(".pdf"));
}

void setCompanyAtLimits()
{
    CompanyName = kName25;
    CompanyAddress = kAddress40;
    CompanyPhone = kPhone;
    CompanyFax = kPhone;
    CompanyTaxId = QStringLiteral("87654321");
}

} // namespace

class TestPrintouts : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ResetSharedState(); }

    // The delivery note: a full note of lines at their limits, the totals block with the largest
    // and the negative totals, and the longest delivery-note remark.
    void deliveryNote_data()
    {
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("continuous");
        QTest::newRow("largest") << kMaxAmount << QStringLiteral("500000000") << QStringLiteral("10499999999") << false;
        QTest::newRow("negative") << QStringLiteral("-9999999999") << QStringLiteral("-500000000")
                                  << QStringLiteral("-10499999999") << true;
    }
    void deliveryNote()
    {
        QFETCH(QString, sum);
        QFETCH(QString, tax);
        QFETCH(QString, total);
        QFETCH(bool, continuous);
        setCompanyAtLimits();
        ContinuousPaper = continuous;
        std::vector<QVariantList> rows;
        const QString amounts[] = {kMaxAmount, kNegativeAmount, kMaxAmount};
        for (int i = 0; i < 7; ++i) {
            rows.push_back({QStringLiteral("1151231999"), QStringLiteral("1151231"), kName25, QStringLiteral("王大明先生"),
                            kTaxId14, kPhone, kAddress40, ideographs(20), kInvoiceNo20, ideographs(20), ideographs(100),
                            kQuantity, QStringLiteral("公斤"), i % 2 ? kPrice : kMaxAmount, amounts[i % 3], i + 1,
                            ideographs(200), sum, tax, total, ideographs(255)});
        }
        orders::DeliveryNoteReport report;
        report.setData(fieldMajor(rows));
        const auto pages = report.render();
        QCOMPARE(pages->pageCount(), 1);
        keepForLooking(*pages, QStringLiteral("delivery-") + QTest::currentDataTag());
        CHECK_LEGIBLE(*pages, {QStringLiteral("fld規格"), QStringLiteral("fld品名"), QStringLiteral("fld備註"),
                               QStringLiteral("lbl說明")});
    }

    // The period register: a page of the largest invoices and its summary block with the roll's totals.
    void periodRegister()
    {
        InvoiceListArrays.clear();
        InvoiceListArrays.RegisterCompanyRows = fieldMajor({{kName25, kAddress40, QStringLiteral("87654321"), kPhone,
                                                              QStringLiteral("123456789")}});
        InvoiceListArrays.resetRolls(1);
        InvoiceListArrays.RollTaxableCount[0] = 250;
        InvoiceListArrays.RollVoidCount[0] = 250;
        InvoiceListArrays.RollBlankCount[0] = 250;
        InvoiceListArrays.RollInvoiceTotal[0] = Decimal::fromText(QStringLiteral("2499999999750"));
        InvoiceListArrays.RollSalesTotal[0] = Decimal::fromText(QStringLiteral("2380952380750"));
        InvoiceListArrays.RollTaxTotal[0] = Decimal::fromText(QStringLiteral("119047619000"));
        InvoiceListArrays.RollZeroRateSales[0] = Decimal::fromText(QStringLiteral("2499999999750"));
        InvoiceListArrays.RollTaxFreeSales[0] = Decimal::fromText(QStringLiteral("2499999999750"));
        std::vector<QVariantList> rows;
        for (int i = 0; i < 25; ++i)
            rows.push_back({QStringLiteral("WW%1").arg(10000000 + i), QStringLiteral("1151112"), kTaxId14, QStringLiteral("N"),
                            QStringLiteral("應稅"), QStringLiteral("476190476"), QStringLiteral("9523809523"), kMaxAmount,
                            QStringLiteral("1151130")});
        invoicing::PeriodRegisterReport report(QStringLiteral("1151112"));
        report.setData(fieldMajor(rows));
        const auto pages = report.render();
        QCOMPARE(pages->pageCount(), 1);
        QCOMPARE(pages->textOf(0, QStringLiteral("fld發票總金額_本表")), QStringLiteral("249,999,999,975"));
        QCOMPARE(pages->textOf(0, QStringLiteral("fld發票總金額_本月")), QStringLiteral("2,499,999,999,750"));
        keepForLooking(*pages, QStringLiteral("register"));
        CHECK_LEGIBLE(*pages);
        // The captions of the block, each in its own place.
        const QStringList texts = pages->texts(0);
        for (const char* caption : {"區\n分\n項\n目", "使 用 分 數", "(1)", "(2)=(1)100/105", "(3)=(2)5%", "本表合計", "本月總計",
                                    "(請蓋統一發票專用章)", "申報日期:   年   月   日"})
            QVERIFY2(texts.contains(QString::fromUtf8(caption)), caption);
    }

    // The purchase order: five lines at their limits and the largest totals.
    void purchaseOrder_data()
    {
        QTest::addColumn<QString>("total");
        QTest::newRow("largest") << QStringLiteral("10499999999");
        QTest::newRow("negative") << QStringLiteral("-10499999999");
    }
    void purchaseOrder()
    {
        QFETCH(QString, total);
        setCompanyAtLimits();
        std::vector<QVariantList> rows;
        for (int i = 0; i < 5; ++i)
            rows.push_back({QStringLiteral("1151231999"), QStringLiteral("1151231"), kCode10, kName25.left(10), kPhone,
                            kPhone, kInvoiceNo20, QStringLiteral("1151231"), i + 1, kCode10, ideographs(100), kQuantity,
                            QStringLiteral("公斤"), i % 2 ? kPrice : kMaxAmount, i % 2 ? kNegativeAmount : kMaxAmount,
                            ideographs(50), ideographs(200), ideographs(10), ideographs(10), kMaxAmount,
                            QStringLiteral("500000000"), total, ideographs(20)});
        purchasing::PurchaseOrderReport report;
        report.setData(fieldMajor(rows));
        const auto pages = report.render();
        QCOMPARE(pages->pageCount(), 1);
        keepForLooking(*pages, QStringLiteral("purchase-") + QTest::currentDataTag());
        CHECK_LEGIBLE(*pages, {QStringLiteral("fld產品名稱"), QStringLiteral("fld明細備註"), QStringLiteral("fld備註")});
    }
    // The four invoice layouts on the pre-printed stock: the company's 19 or 25 characters, a
    // 14-character buyer 統一編號, four lines with the 100-byte 品名 and the largest amounts.
    void invoiceLayouts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("company");
        QTest::newRow("rpt發票列印作業") << QStringLiteral("rpt發票列印作業") << kName25.left(19);
        QTest::newRow("rpt發票列印作業_xp") << QStringLiteral("rpt發票列印作業_xp") << kName25.left(19);
        QTest::newRow("rpt發票列印作業1") << QStringLiteral("rpt發票列印作業1") << kName25;
        QTest::newRow("rpt發票列印作業1_xp") << QStringLiteral("rpt發票列印作業1_xp") << kName25;
    }
    void invoiceLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(QString, company);
        QCOMPARE(invoicing::InvoiceLayoutName(layout.endsWith(QStringLiteral("_xp")) ? QStringLiteral("2") : QStringLiteral("1"),
                                              company),
                 layout);
        CompanyName = invoicing::InvoiceCompanyNameFor(layout, company);
        CompanyAddress = kAddress40;
        CompanyPhone = kPhone;
        CompanyTaxId = QStringLiteral("87654321");
        std::vector<QVariantList> rows;
        for (int i = 0; i < 4; ++i)
            rows.push_back({QStringLiteral("WW12345678"), QStringLiteral("115-12-31"), QStringLiteral("23:59"), kCode10, kName25,
                            kTaxId14, QStringLiteral("零稅率"), ideographs(100), kQuantity, i % 2 ? kPrice : kMaxAmount,
                            i % 2 ? kNegativeAmount : kMaxAmount, ideographs(50), ideographs(50), ideographs(50),
                            kMaxAmount, QStringLiteral("-999999999"), kMaxAmount});
        auto report = invoicing::MakeInvoiceLayout(layout);
        report->setData(fieldMajor(rows));
        const auto pages = report->render();
        QCOMPARE(pages->pageCount(), 1);
        // The free texts may be cut; so may the buyer's tax number of 14 characters on the two-line
        // layouts, whose one line holds date, time, tax number and tax kind.
        QStringList mayBeCut {QStringLiteral("fld發票品名"), QStringLiteral("fld備註1"), QStringLiteral("fld備註2"),
                              QStringLiteral("fld備註3"), QStringLiteral("fld公司地址")};
        if (layout.contains(u'1'))
            mayBeCut << QStringLiteral("fld客戶統一編號");
        keepForLooking(*pages, layout);
        CHECK_LEGIBLE(*pages, mayBeCut);
        // An ordinary 統一編號 of eight digits prints whole on every layout.
        PageItem taxId = *pages->itemsOf(0, QStringLiteral("fld客戶統一編號")).front();
        taxId.text = QStringLiteral("12345678");
        QVERIFY(!reportDrawnLines(taxId).front().cut);
    }

    // The quotation: the customer's 25-character full name, a 50-byte 印件名稱, fifteen lines at
    // their limits, the largest totals and the longest deal prices, typed or calculated.
    void quotationSheet_data()
    {
        QTest::addColumn<QString>("dealPrice");
        QTest::newRow("typed") << QStringLiteral("99999999999");
        QTest::newRow("calculated") << QStringLiteral("99999999.999");
    }
    void quotationSheet()
    {
        QFETCH(QString, dealPrice);
        setCompanyAtLimits();
        std::vector<QVariantList> rows;
        for (int i = 0; i < 15; ++i)
            rows.push_back({QStringLiteral("1151231999"), QStringLiteral("1151231"), kCode10, kName25, ideographs(50),
                            ideographs(20), QStringLiteral("99999999"), dealPrice, QString(), kPhone,
                            kPhone, QString(), QString(), ideographs(50), ideographs(20), kQuantity, QStringLiteral("公斤"),
                            i % 2 ? QStringLiteral("123456.789") : kMaxAmount, i % 2 ? kNegativeAmount : kMaxAmount,
                            ideographs(400), kMaxAmount, QStringLiteral("500000000"), QStringLiteral("10499999999")});
        quotations::QuotationSheet sheet;
        sheet.setData(fieldMajor(rows));
        const auto pages = sheet.render();
        QCOMPARE(pages->pageCount(), 1);
        QCOMPARE(pages->textOf(0, QStringLiteral("fld成交單價")), dealPrice);
        keepForLooking(*pages, QStringLiteral("quotation-") + QTest::currentDataTag());
        CHECK_LEGIBLE(*pages, {QStringLiteral("fld內容"), QStringLiteral("fld規格"), QStringLiteral("fld備註")});
        // The deal price reads as the value of "單價：", apart from it and as large as it.
        const QStringList faults = captionValueFaults(*pages, 0, QStringLiteral("lbl單價"), QStringLiteral("fld成交單價"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_MAIN(TestPrintouts)
#include "tst_printouts.moc"
