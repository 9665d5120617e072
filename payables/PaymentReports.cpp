/*
 * Builds the four printed payment documents over 付款銷帳明細表: a listing by vendor, a note for the
 * vendor to sign, a filled-in cheque, and a remittance notice. Each constructor first builds its
 * statement and parameters from the shared print settings (FilterKind, PrintRangeFrom/To,
 * PrintDateFrom/To). It then lays out sections in fixed coordinates, binds controls to columns,
 * and fills the unbound controls in onFormat callbacks as each band prints. The free *Sql
 * functions and chequeDateParts are the only logic that can be checked apart from the layouts.
 */
#include "payables/PaymentReports.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Database.h"
#include "platform/Formats.h"

using namespace platform;

namespace payables {

namespace {

const QString kTitleFont = QStringLiteral("標楷體");
const QString kBodyFont = QStringLiteral("新細明體");
const QString kDateMask = QStringLiteral("###/##/##");
const QString kAmount = QStringLiteral("#,##0");
const QString kFrom = QStringLiteral("SELECT * FROM [付款銷帳明細表] ");

// "-8": the one value in PrintRangeTo; otherwise the range.
QString byNumberOrRange(const QString& column, QVariantList& params)
{
    // PrintRangeFrom is only the switch here; in the single-value case it is not bound, and
    // exactly one parameter is appended instead of two.
    if (PrintRangeFrom == u"-8") {
        params << PrintRangeTo;
        return QStringLiteral("WHERE %1 = ? ").arg(column);
    }
    params << PrintRangeFrom << PrintRangeTo;
    return QStringLiteral("WHERE %1 BETWEEN ? AND ? ").arg(column);
}

} // namespace

QString paymentListSql(QVariantList& params)
{
    const QString order = QStringLiteral("ORDER BY 廠商代號, 日期, 付款單號");
    // Kinds "1" and "2" reuse the same single-or-range helper on different columns. Any other
    // FilterKind falls through to the vendor-and-date filter below.
    if (FilterKind == u"1")
        return kFrom + byNumberOrRange(QStringLiteral("付款單號"), params) + order;
    if (FilterKind == u"2")
        return kFrom + byNumberOrRange(QStringLiteral("日期"), params) + order;
    // These four values bind to the four placeholders in order, dates first and then vendors. Each
    // is trimmed, so padded input still matches.
    params << PrintDateFrom.trimmed() << PrintDateTo.trimmed() << PrintRangeFrom.trimmed() << PrintRangeTo.trimmed();
    // Found by date; the vendor range ("+": no index of its own) tested on the payments found.
    return kFrom + QStringLiteral("WHERE 日期 BETWEEN ? AND ? AND +廠商代號 BETWEEN ? AND ? ") + order;
}

QString acknowledgementSql(QVariantList& params)
{
    return kFrom + byNumberOrRange(QStringLiteral("付款單號"), params) + QStringLiteral("ORDER BY 付款單號");
}

QString chequeSql(QVariantList& params)
{
    return kFrom + byNumberOrRange(QStringLiteral("付款單號"), params)
           + QStringLiteral("AND val(支票金額) > 0 ORDER BY 付款單號");
}

QString remittanceSql(QVariantList& params)
{
    // "-9" selects every remitted payment with no range and no parameters, so params stays empty.
    if (PrintRangeFrom == u"-9")
        return kFrom + QStringLiteral("WHERE val(匯款) > 0 ORDER BY 付款單號");
    // The helper's WHERE clause ends in a space, so the appended AND joins it into one condition.
    return kFrom + byNumberOrRange(QStringLiteral("付款單號"), params)
           + QStringLiteral("AND val(匯款) > 0 ORDER BY 付款單號");
}

QStringList chequeDateParts(const QString& due)
{
    // Only the trimmed length decides the split: seven characters split 3+2+2 and six split 2+2+2.
    // Each part goes through toInt, so leading zeros drop and a non-numeric part becomes 0.
    const QString d = due.trimmed();
    auto number = [](const QString& part) { return QString::number(part.toInt()); };
    if (d.size() == 7)
        return {number(d.mid(0, 3)), number(d.mid(3, 2)), number(d.mid(5, 2))};
    if (d.size() == 6)
        return {number(d.mid(0, 2)), number(d.mid(2, 2)), number(d.mid(4, 2))};
    // Three empty strings rather than an empty list, so callers can index parts[0..2] without a
    // size check.
    return {QString(), QString(), QString()};
}

// ---- the payment list ----

PaymentListReport::PaymentListReport() : Report(QStringLiteral("rpt付款銷帳明細表"))
{
    QVariantList params;
    // The statement is built before PrintRangeFrom is overwritten below, while "-8" still selects
    // the single-value branch.
    setQuery(paymentListSql(params), params);
    // The single number or date shows as both ends of the range.
    if (PrintRangeFrom == u"-8" && (FilterKind == u"1" || FilterKind == u"2"))
        PrintRangeFrom = PrintRangeTo;
    setTitle(QStringLiteral("付款銷帳明細表"));
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(400, 400, 200, 1000);
    setDefaultFont(kBodyFont, 11);
    pageHeader().setHeight(0);
    pageFooter().setHeight(0);
    // The outer group has no break column, so its header and footer wrap the whole report.
    // repeatHeader keeps the column headings on each page.
    ReportGroup& all = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1")).repeatHeader();
    // Rows arrive ordered by 廠商代號 first, so each vendor forms one contiguous group. Its 15-high
    // footer draws a rule under that vendor's payments.
    ReportGroup& vendor = addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("GroupFooter2")).breakOn(QStringLiteral("廠商代號"));
    vendor.header().setHeight(0);
    vendor.footer().setHeight(15);
    vendor.footer().hline(0, 0, 11160);
    detail().setHeight(405);

    ReportSection& head = all.header();
    head.setHeight(2085);
    head.field(QStringLiteral("txt公司名稱"), 0, 0, 11160, 540).font(kTitleFont, 20).alignCenter();
    head.label(QStringLiteral("Label1"), QStringLiteral("付款銷帳明細表"), 3960, 540, 3240, 480).font(kTitleFont, 18).alignCenter();
    head.label(QStringLiteral("Label9"), QStringLiteral("頁　　次："), 9000, 1125, 1080, 270);
    head.field(QStringLiteral("txt頁次"), 10080, 1125, 900, 270);
    head.label(QStringLiteral("lbl起迄"), QString(), 0, 1395, 1080, 270);
    head.field(QStringLiteral("txt日期1"), 1080, 1395, 1170, 270).alignCenter();
    head.label(QStringLiteral("Label13"), QStringLiteral("～"), 2250, 1395, 270, 270).alignCenter();
    head.field(QStringLiteral("txt日期2"), 2520, 1395, 1170, 270).alignCenter();
    head.label(QStringLiteral("Label6"), QStringLiteral("印表日期："), 9000, 1395, 1080, 270);
    head.field(QStringLiteral("txt印表日期"), 10080, 1395, 900, 270);
    head.hline(0, 1710, 11160, QStringLiteral("Line1"));
    struct Column {
        QString heading, column;
        int left, width;
        TextAlign align;
        QString format;
    };
    const TextAlign L = TextAlign::Left, C = TextAlign::Center, R = TextAlign::Right;
    const std::vector<Column> columns = {
        {QStringLiteral("付款單號"), QStringLiteral("付款單號"), 0, 1260, C, {}},
        {QStringLiteral("廠　商"), QStringLiteral("廠商簡稱"), 1305, 1620, L, {}},
        {QStringLiteral("付款日期"), QStringLiteral("日期"), 2970, 990, C, kDateMask},
        {QStringLiteral("支票號碼"), QStringLiteral("支票號碼"), 4005, 1800, L, {}},
        {QStringLiteral("支票金額"), QStringLiteral("支票金額"), 5850, 1260, R, kAmount},
        {QStringLiteral("匯   款"), QStringLiteral("匯款"), 7155, 1260, R, kAmount},
        {QStringLiteral("現   金"), QStringLiteral("現金"), 8460, 1260, R, kAmount},
        {QStringLiteral("合   計"), QStringLiteral("合計"), 9765, 1395, R, kAmount}};
    // Each column yields a heading label ("lbl" plus column), an underline, and a bound detail
    // field ("txt" plus column) sharing the same left and width. For example, 支票金額 spans
    // 5850..7110 in both.
    for (const Column& c : columns) {
        head.label(QStringLiteral("lbl") + c.column, c.heading, c.left, 1785, c.width, 270).alignCenter();
        head.hline(c.left, 2070, c.left + c.width);
        ReportControl& f = detail().field(QStringLiteral("txt") + c.column, c.left, 60, c.width, 300).bind(c.column).align(c.align);
        if (!c.format.isEmpty())
            f.format(c.format);
    }
    head.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt印表日期")).setText(RocTodayText());
        // Any kind other than "1" or "2" shows the payment-date range, and its label reads 日期起迄.
        const bool byNumber = FilterKind == u"1";
        const bool byDate = FilterKind == u"2";
        control(QStringLiteral("lbl起迄")).setText(byNumber ? QStringLiteral("單號起迄：") : QStringLiteral("日期起迄："));
        const QString from = byNumber || byDate ? PrintRangeFrom : PrintDateFrom;
        const QString to = byNumber || byDate ? PrintRangeTo : PrintDateTo;
        // Only kind "1" shows the raw payment numbers. Both date cases pass through the ###/##/##
        // mask.
        control(QStringLiteral("txt日期1")).setText(byNumber ? from : formatText(from, kDateMask));
        control(QStringLiteral("txt日期2")).setText(byNumber ? to : formatText(to, kDateMask));
    };
    control(QStringLiteral("txt頁次")).pageNumber();

    ReportSection& foot = all.footer();
    foot.setHeight(495);
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 0, 60, 1080, 300);
    // Only columns formatted with kAmount get a total, so the footer holds four sums, named by
    // column plus "1" (e.g. txt支票金額1).
    for (const Column& c : columns)
        if (c.format == kAmount)
            foot.field(QStringLiteral("txt") + c.column + QStringLiteral("1"), c.left, 60, c.width, 300)
                .sum(c.column).format(kAmount).alignRight();
    foot.hline(0, 450, 11160, QStringLiteral("Line3"));

    // Clearing at report start makes a second run show the first vendor's name again instead of
    // hiding it.
    onReportStart = [this] { m_previous.clear(); };
    // The vendor's short name on the first line of each run of its payments.
    detail().onFormat = [this] {
        const QString code = text(QStringLiteral("廠商代號")).trimmed();
        // The comparison uses the trimmed code, so codes differing only in padding count as the
        // same vendor.
        control(QStringLiteral("txt廠商簡稱")).setVisible(code != m_previous);
        m_previous = code;
    };
}

// ---- the acknowledgement note ----

AcknowledgementReport::AcknowledgementReport() : Report(QStringLiteral("rpt應付帳款簽回條"))
{
    QVariantList params;
    setQuery(acknowledgementSql(params), params);
    setTitle(QStringLiteral("應付帳款簽回條"));
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(400, 400, 200, 0);
    setDefaultFont(kBodyFont, 14);
    pageHeader().setHeight(0);
    pageFooter().setHeight(0);
    ReportSection& d = detail();
    // One detail band per row, 10380 high: each payment gets its own note.
    d.setHeight(10380);
    d.field(QStringLiteral("txt公司名稱"), 90, 0, 10710, 540).font(kTitleFont, 20).alignCenter();
    d.label(QStringLiteral("Label1"), QStringLiteral("應付帳款簽回條"), 3870, 540, 3150, 540).font(kTitleFont, 18).alignCenter();
    // Horizontal rules at 1530..5130 in 720 steps frame five rows of fields. The rule at 7650
    // closes the remarks and signature block.
    for (int y : {1530, 2250, 2970, 3690, 4410, 5130, 7650})
        d.hline(90, y, 10800);
    for (int x : {90, 10800})
        d.vline(x, 1530, 7650);
    for (int x : {1530, 5400, 6840})
        d.vline(x, 1530, 4410);
    // Below 4410 only the caption divider at 1530 continues, so 支付用途 and the remarks span the full
    // width.
    d.vline(1530, 4410, 7650);
    d.vline(8640, 5130, 7650);
    struct Pair {
        QString caption, column;
        int left, top;
        QString format;
    };
    const std::vector<Pair> pairs = {
        {QStringLiteral("廠商名稱"), QStringLiteral("廠商簡稱"), 180, 1710, {}},
        {QStringLiteral("支票金額"), QStringLiteral("支票金額"), 180, 2430, kAmount},
        {QStringLiteral("到  期  日"), QStringLiteral("到期日"), 180, 3150, kDateMask},
        {QStringLiteral("付款日期"), QStringLiteral("日期"), 180, 3870, kDateMask},
        {QStringLiteral("現        金"), QStringLiteral("現金"), 5490, 1710, kAmount},
        {QStringLiteral("支票號碼"), QStringLiteral("支票號碼"), 5490, 2430, {}},
        {QStringLiteral("付款銀行"), QStringLiteral("付款銀行"), 5490, 3150, {}},
        {QStringLiteral("付款單號"), QStringLiteral("付款單號"), 5490, 3870, {}}};
    // Each caption label is 1260 wide, and its bound field starts 1440 to the right. So 廠商名稱 at
    // 180 has its value at 1620, and 現金 at 5490 has its value at 6930.
    for (const Pair& p : pairs) {
        d.label(QStringLiteral("lbl") + p.column, p.caption, p.left, p.top, 1260, 360);
        ReportControl& f = d.field(QStringLiteral("txt") + p.column, p.left + 1440, p.top, 3600, 360).bind(p.column);
        if (!p.format.isEmpty())
            f.format(p.format);
    }
    d.label(QStringLiteral("Label支付用途"), QStringLiteral("支付用途"), 180, 4590, 1260, 360);
    d.field(QStringLiteral("txt支付用途"), 1620, 4590, 9090, 360).bind(QStringLiteral("支付用途"));
    d.label(QStringLiteral("Label備註"), QStringLiteral("備　　註"), 180, 5310, 1260, 360);
    d.label(QStringLiteral("Label備註1"), QStringLiteral("貴公司之貨款收到無誤後，"), 1620, 5310, 6840, 360);
    d.label(QStringLiteral("Label備註2"), QStringLiteral("請於右欄簽收後傳真或寄回，"), 1620, 5760, 6840, 360);
    d.label(QStringLiteral("Label備註3"), QStringLiteral("謝謝！"), 1620, 6210, 6840, 360);
    const QStringList sign = {QStringLiteral("廠"), QStringLiteral("商"), QStringLiteral("回"), QStringLiteral("簽")};
    // The four characters stack vertically in the 8640..10800 column, 540 apart from 5310.
    for (int i = 0; i < sign.size(); ++i)
        d.label(QStringLiteral("Label簽%1").arg(i), sign[i], 8730, 5310 + i * 540, 360, 360);
    d.label(QStringLiteral("LabelTEL"), QStringLiteral("ＴＥＬ"), 180, 7830, 900, 360);
    // The TEL and FAX fields are unbound and take the company's values in onFormat.
    d.field(QStringLiteral("txtTEL"), 1080, 7830, 3600, 360);
    d.label(QStringLiteral("LabelFAX"), QStringLiteral("ＦＡＸ"), 5490, 7830, 900, 360);
    d.field(QStringLiteral("txtFAX"), 6390, 7830, 3600, 360);
    d.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txtTEL")).setText(CompanyPhone);
        control(QStringLiteral("txtFAX")).setText(CompanyFax);
    };
}

// ---- the cheque ----

ChequeReport::ChequeReport() : Report(QStringLiteral("rpt列印支票"))
{
    setTitle(QStringLiteral("列印支票"));
    QVariantList params;
    setQuery(chequeSql(params), params);
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(200, 180, 100, 500);
    setDefaultFont(kBodyFont, 12);
    pageHeader().setHeight(0);
    pageFooter().setHeight(0);
    // The group breaks on each payment number; its header and footer have zero height, so they add
    // nothing to the cheque's layout.
    ReportGroup& payment = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1")).breakOn(QStringLiteral("付款單號"));
    payment.header().setHeight(0);
    payment.footer().setHeight(0);
    ReportSection& d = detail();
    // Coordinates in this band are the cheque stock's printing positions, not a drawn form.
    d.setHeight(3210);
    d.field(QStringLiteral("txt廠商全銜"), 2250, 765, 3600, 360).bind(QStringLiteral("廠商全銜"));
    d.field(QStringLiteral("txt年"), 6855, 720, 360, 360).alignCenter();
    d.field(QStringLiteral("txt月"), 7480, 720, 360, 360).alignCenter();
    d.field(QStringLiteral("txt日"), 8055, 720, 360, 360).alignCenter();
    d.field(QStringLiteral("txt金額"), 2250, 1260, 6300, 360);
    d.field(QStringLiteral("txt支票金額"), 2250, 1620, 2070, 360).bind(QStringLiteral("支票金額")).format(kAmount);
    // The due date and number are bound but hidden: they load with the row without printing.
    d.field(QStringLiteral("txt到期日"), 6480, 0, 1260, 360).bind(QStringLiteral("到期日")).hidden();
    d.field(QStringLiteral("txt付款單號"), 1710, 180, 1260, 360).bind(QStringLiteral("付款單號")).hidden();
    const QStringList crossing = {QStringLiteral("禁"), QStringLiteral("止"), QStringLiteral("背"),
                                  QStringLiteral("書"), QStringLiteral("轉"), QStringLiteral("讓")};
    for (int i = 0; i < crossing.size(); ++i)
        d.label(QStringLiteral("Label%1").arg(i + 1), crossing[i], 6120, 1935 + i * 180, 360, 180).fontSize(8);
    // The box and its inner vertical line at 6480 enclose the six stacked crossing characters, 180
    // apart from 1935.
    d.box(6120, 1890, 1710, 1230);
    d.vline(6480, 1890, 3120);
    d.onFormat = [this] {
        // A due date of any length other than six or seven leaves year, month and day blank.
        const QStringList parts = chequeDateParts(text(QStringLiteral("到期日")));
        control(QStringLiteral("txt年")).setText(parts[0]);
        control(QStringLiteral("txt月")).setText(parts[1]);
        control(QStringLiteral("txt日")).setText(parts[2]);
        // The amount from the stored value, never from the formatted text.
        control(QStringLiteral("txt金額"))
            .setText(QStringLiteral("$ ") + formatText(Val(text(QStringLiteral("支票金額"))).normalized().toString(), QStringLiteral("###,###,##0.00")));
    };
}

// ---- the remittance notice ----

RemittanceNoticeReport::RemittanceNoticeReport() : Report(QStringLiteral("rpt應付帳款通知單"))
{
    QVariantList params;
    setQuery(remittanceSql(params), params);
    setTitle(QStringLiteral("應付帳款通知單"));
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(400, 400, 200, 0);
    setDefaultFont(kBodyFont, 14);
    pageHeader().setHeight(0);
    pageFooter().setHeight(0);
    ReportSection& d = detail();
    d.setHeight(10380);
    d.field(QStringLiteral("txt公司名稱"), 90, 0, 10710, 540).font(kTitleFont, 20).alignCenter();
    d.label(QStringLiteral("Label1"), QStringLiteral("應付帳款通知單"), 3870, 540, 3150, 540).font(kTitleFont, 18).alignCenter();
    // The rules at 1530..5130 match the five field rows placed below. The rule at 6300 closes the
    // 備註 row.
    for (int y : {1530, 2250, 2970, 3690, 4410, 5130, 6300})
        d.hline(90, y, 10800);
    for (int x : {90, 1530, 10800})
        d.vline(x, 1530, 6300);
    for (int x : {5400, 6840})
        d.vline(x, 1530, 5130);
    struct Cell {
        QString caption, control, column;
        QString format;
    };
    // Each row pairs a left cell with a right cell. Cells with no column (列印日期, 請款月份) stay unbound
    // and are filled in onFormat. 匯款日期 shows the bound 到期日.
    const std::vector<std::pair<Cell, Cell>> rows = {
        {{QStringLiteral("廠商名稱"), QStringLiteral("txt廠商簡稱"), QStringLiteral("廠商簡稱"), {}},
         {QStringLiteral("列印日期"), QStringLiteral("txt列印日期"), {}, kDateMask}},
        {{QStringLiteral("請款月份"), QStringLiteral("txt請款月份"), {}, {}},
         {QStringLiteral("匯款日期"), QStringLiteral("txt到期日"), QStringLiteral("到期日"), kDateMask}},
        {{QStringLiteral("請款金額"), QStringLiteral("txt應付金額"), QStringLiteral("應付金額"), kAmount},
         {QStringLiteral("匯款金額"), QStringLiteral("txt匯款"), QStringLiteral("匯款"), kAmount}},
        {{QStringLiteral("匯費扣款"), QStringLiteral("txt匯費扣款"), QStringLiteral("匯費扣款"), kAmount},
         {QStringLiteral("匯入帳號"), QStringLiteral("txt帳號"), QStringLiteral("帳號"), {}}},
        {{QStringLiteral("付款單號"), QStringLiteral("txt付款單號"), QStringLiteral("付款單號"), {}},
         {QStringLiteral("付款銀行"), QStringLiteral("txt付款銀行"), QStringLiteral("付款銀行"), {}}}};
    int top = 1710;
    // Label numbering starts at 2 because Label1 is the title.
    int n = 2;
    for (const auto& [left, right] : rows) {
        // Left captions sit at 180 with 3690-wide fields at 1620. Right captions sit at 5490 with
        // 3780-wide fields at 6930.
        for (const auto& [cell, captionLeft] : {std::pair{left, 180}, std::pair{right, 5490}}) {
            d.label(QStringLiteral("Label%1").arg(n++), cell.caption, captionLeft, top, 1260, 360);
            ReportControl& f = d.field(cell.control, captionLeft + 1440, top, captionLeft == 180 ? 3690 : 3780, 360);
            if (!cell.column.isEmpty())
                f.bind(cell.column);
            if (!cell.format.isEmpty())
                f.format(cell.format);
        }
        // Rows land at 1710, 2430, 3150, 3870 and 4590, each centred in one band of the 720-step
        // grid.
        top += 720;
    }
    d.label(QStringLiteral("Label備註"), QStringLiteral("備　　註"), 180, 5490, 1260, 360);
    d.field(QStringLiteral("txt備註"), 1620, 5490, 9180, 360).bind(QStringLiteral("備註"));
    d.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt列印日期")).setValue(RocToday()); // through the field's date mask
        // The billing month: the payment date of the payment's first line, without its day.
        QString month;
        try {
            Connection c;
            // A new connection and one query per printed payment. The row with the lowest 序
            // supplies the value.
            const QVariant first = c.scalar(QStringLiteral("SELECT 付款年月 FROM [付款銷帳明細] WHERE 付款單號 = ? ORDER BY 序 LIMIT 1"),
                                            {text(QStringLiteral("付款單號")).trimmed()});
            // The value is masked as ###/##/## and then cut at the last slash, so a masked
            // ddd/dd/dd keeps ddd/dd. With no slash past the first character, the month is blank.
            const QString date = formatText(textOf(first).trimmed(), kDateMask);
            const qsizetype slash = date.lastIndexOf(u'/');
            month = slash > 0 ? date.left(slash) : QString();
        } catch (const DbError&) {
            month.clear(); // the notice prints without its month
        }
        control(QStringLiteral("txt請款月份")).setText(month);
    };
}

} // namespace payables
