/*
 * Prints the receivables aging analysis in one of two layouts, chosen on ReceivableAgingForm.
 * PrintReceivableAging first copies the form's months, customer range and chosen status into the
 * shared print values, which both report builders read; so they must be set before either builder
 * runs. Without the brought-forward box, the report queries 應收帳齡分析 directly through detailSql.
 * With it, FillAgingWorkRows privately fills a work table with brought-forward and period sums per
 * customer, and the forward report prints the rows read back through 應收帳齡分析_前期未收. Both layouts
 * share the page heading and the column builder, and both show the received amount net of
 * discount.
 */
#include "receivables/AgingForm.h"

#include "core/General.h"
#include "core/Printing.h"
#include "core/SharedState.h"
#include "lookups/Lookups.h"
#include "lookups/PartyLookups.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace platform;

namespace receivables {

namespace {

// A parameter's text: trimmed, and the empty text (not Null) when empty, so that an empty range
// end compares as the empty text.
QString bound(const QString& text)
{
    const QString t = text.trimmed();
    return platform::nonNull(t);
}

const QString kHeadingFont = QStringLiteral("標楷體");
constexpr int kRight = 10800;

// The table and column names FillAgingWorkRows builds its statements from, for receivables.
const AgingWords kReceivable{QStringLiteral("應收帳齡分析_暫存"), QStringLiteral("應收帳齡分析"),
                             QStringLiteral("客戶代號"), QStringLiteral("請款年月"), QStringLiteral("應收金額"),
                             QStringLiteral("已收金額"), QStringLiteral("未收金額"),
                             QStringLiteral("應收帳齡分析_未收訂單")};

// The brought-forward condition of a status.
QString forwardCondition(const QString& kind)
{
    // 已收款 keeps customers with nothing outstanding but something billed; 未收款 keeps those with
    // anything outstanding. Any other kind, such as 全部, keeps those with either, so a customer
    // with both at zero never prints. Each condition ends in a space so ORDER BY can follow.
    if (kind == QStringLiteral("已收款"))
        return QStringLiteral("WHERE val(未收總計) = 0 AND val(應收金額) <> 0 ");
    if (kind == QStringLiteral("未收款"))
        return QStringLiteral("WHERE val(未收總計) <> 0 ");
    return QStringLiteral("WHERE val(未收總計) <> 0 OR val(應收金額) <> 0 ");
}

QString detailSql(QVariantList& params)
{
    // Appends in the order of the four placeholders below, so the caller must pass an empty list.
    // An empty range end becomes the empty text; for example, an empty start month takes every
    // month up to PrintDateTo.
    params << bound(PrintDateFrom) << bound(PrintDateTo) << bound(PrintRangeFrom) << bound(PrintRangeTo);
    QString ending;
    // Any other kind, such as 全部, adds no condition.
    if (FilterKind == QStringLiteral("已收款"))
        ending = QStringLiteral("AND val(已收金額) > 0 ");
    else if (FilterKind == QStringLiteral("未收款"))
        ending = QStringLiteral("AND val(未收金額) > 0 ");
    return QStringLiteral("SELECT * FROM 應收帳齡分析 WHERE 請款年月 BETWEEN ? AND ? AND +客戶代號 BETWEEN ? AND ? ") + ending
           + QStringLiteral("ORDER BY 客戶代號, 請款年月");
}

// The heading shared by both reports; `extra` adds the report's own fields.
ReportSection& heading(Report& r)
{
    // A group without a break field spans all rows. Its header, repeated on every page, takes the
    // place of the page header, which both builders set to zero height; its footer, group(0),
    // holds the grand totals.
    ReportGroup& all = r.addGroup().repeatHeader();
    ReportSection& head = all.header();
    head.setHeight(2175);
    head.field(QStringLiteral("txt公司名稱"), 90, 0, 10710, 540).font(kHeadingFont, 20).alignCenter();
    head.label(QStringLiteral("Label1"), QStringLiteral("應收帳齡分析表"), 3870, 540, 3150, 450)
        .font(kHeadingFont, 18)
        .alignCenter();
    // A field rather than a label, so the header's format handler can show the chosen status.
    head.field(QStringLiteral("lbl收款"), 90, 1080, 1800, 270);
    head.label(QStringLiteral("Label13"), QStringLiteral("頁　　次："), 8460, 1080, 1260, 270);
    head.field(QStringLiteral("txt頁次"), 9720, 1080, 1080, 270).pageNumber();
    head.label(QStringLiteral("Label6"), QStringLiteral("印表日期："), 8460, 1400, 1260, 270);
    head.field(QStringLiteral("txt印表日期"), 9720, 1400, 1080, 270);
    head.hline(90, 1750, kRight, QStringLiteral("Line1"));
    // Returned so each builder can add its column headings and its own fields.
    return head;
}

struct Column {
    const char* heading;
    const char* field;
    int left, width;
    bool amount;
};

// Headings, detail fields and rules of a column table; amounts "#,##0", right-aligned.
void addColumns(Report& r, ReportSection& head, const std::vector<Column>& columns)
{
    ReportSection& d = r.detail();
    d.setHeight(405);
    int n = 0;
    for (const Column& c : columns) {
        ++n;
        // Headings sit below Line1 at 1750 and are named lbl標題1 onward; a column with an empty
        // heading, such as the short name, gets no caption of its own.
        ReportControl& h = head.label(QStringLiteral("lbl標題%1").arg(n), QString::fromUtf8(c.heading), c.left, 1830,
                                      c.width, 270);
        head.hline(c.left, 2130, c.left + c.width);
        // Fields are created unbound; each builder binds those its data supplies and fills the
        // rest in format handlers.
        ReportControl& f = d.field(QString::fromUtf8(c.field), c.left, 60, c.width, 285);
        if (c.amount) {
            h.alignRight();
            f.alignRight().format(QStringLiteral("#,##0"));
        }
    }
}

// What a line shows as received: 已收金額 less the discount, blank when 0.
Decimal received(const Report& r, const QString& paid)
{
    // Example: 已收金額 "10000" with 折讓 "500" gives 9500. Blanking a zero is left to blankWhenZero.
    return Val(r.text(paid)) - Val(r.text(QStringLiteral("折讓")));
}

QString blankWhenZero(const Decimal& v, const QString& pattern = QStringLiteral("#,##0"))
{
    return v.isZero() ? QString() : formatNumber(v, pattern);
}

} // namespace

void FillAgingWorkRows(Connection& c, const AgingWords& w, const QString& from, const QString& periodWhere,
    const QVariantList& periodValues, const QString& codeFrom, const QString& codeTo)
{
    // What earlier periods bring forward is read from the open documents alone, the period by its
    // dates ("+": never the party's index over every year).
    c.execute(QStringLiteral("DELETE FROM ") + w.workTable);
    // Adds one brought-forward row per customer in the range: the open amounts of openSource dated
    // before from, with the four period columns at 0.
    c.execute(QStringLiteral("INSERT INTO %1 SELECT %2, dsum(val(%3)), 0, 0, 0, 0 FROM %4 "
                             "WHERE %5 < ? AND +%2 BETWEEN ? AND ? GROUP BY %2")
                  .arg(w.workTable, w.party, w.open, w.openSource, w.date),
        {from, codeFrom, codeTo});
    // periodWhere's own placeholders come first, then the two customer ends. For receivables,
    // periodWhere is "= ?" and the values are {month, codeFrom, codeTo}.
    QVariantList values = periodValues;
    values << codeFrom << codeTo;
    // Adds one period row per customer: billed, paid, open and discount sums, with the
    // brought-forward column at 0. A customer can therefore have one row of each kind, and the
    // work table's columns must follow this order.
    c.execute(QStringLiteral("INSERT INTO %1 SELECT %2, 0, dsum(val(%3)), dsum(val(%4)), dsum(val(%5)), dsum(val(折讓)) "
                             "FROM %6 WHERE %7 %8 AND +%2 BETWEEN ? AND ? GROUP BY %2")
                  .arg(w.workTable, w.party, w.billed, w.paid, w.open, w.source, w.date, periodWhere),
        values);
}

ReportRows ReceivableAgingRows()
{
    // Only the start month counts here; the form hides the end month while the brought-forward box
    // is checked.
    const QString month = bound(PrintDateFrom);
    const QString from = bound(PrintRangeFrom);
    const QString to = bound(PrintRangeTo);
    return core::PrivateWorkRows(
        [&](Connection& c) {
            // The month serves both as the forward limit (earlier months) and as the period (that
            // month alone).
            FillAgingWorkRows(c, kReceivable, month, QStringLiteral("= ?"), {month}, from, to);
        },
        QStringLiteral("SELECT * FROM 應收帳齡分析_前期未收 ") + forwardCondition(FilterKind)
            + QStringLiteral("ORDER BY 客戶代號"));
}

std::unique_ptr<Report> makeReceivableAgingReport()
{
    auto r = std::make_unique<Report>(QStringLiteral("rpt應收帳齡分析"));
    r->setTitle(QStringLiteral("應收帳齡分析表"));
    QVariantList params;
    // The query and its parameters are fixed when the report is built, from the shared print
    // values as they stand at that moment.
    const QString sql = detailSql(params);
    r->setQuery(sql, params);
    r->pageSetup().orientation = Orientation::Portrait;
    r->pageSetup().setMargins(400, 400, 200, 1000);
    r->setDefaultFont(QStringLiteral("新細明體"), 11);
    r->pageHeader().setHeight(0);
    r->pageFooter().setHeight(0);
    ReportSection& head = heading(*r);
    addColumns(*r, head,
               {{"請款月", "txt請款年月", 90, 720, false},
                {"客　　戶", "txt客戶代號", 855, 900, false},
                {"", "txt客戶簡稱", 1800, 1170, false},
                {"聯 絡 電 話", "txt電話1", 3015, 1440, false},
                {"應收金額", "txt應收金額", 4500, 1170, true},
                {"已收金額", "txt已收金額", 5715, 1170, true},
                {"未收金額", "txt未收金額", 6930, 1170, true},
                {"折  讓", "txt折讓", 8145, 1080, true},
                {"未收總計", "txt小計", 9270, 1530, true}});
    ReportSection& d = r->detail();
    d.control(QStringLiteral("txt請款年月")).bind(QStringLiteral("請款年月")).format(QStringLiteral("###/##"));
    // 已收金額, 折讓 and 小計 stay unbound; the detail handler sets them.
    for (const char* name : {"客戶代號", "客戶簡稱", "電話1", "應收金額", "未收金額"})
        d.control(QStringLiteral("txt") + QString::fromUtf8(name)).bind(QString::fromUtf8(name));

    // A rule under each customer's lines.
    ReportGroup& customer = r->addGroup().breakOn(QStringLiteral("客戶代號"));
    customer.header().setHeight(0);
    customer.footer().setHeight(15);
    customer.footer().hline(90, 0, kRight);

    ReportSection& foot = r->group(0).footer();
    foot.setHeight(495);
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 90, 90, 1260, 270);
    const QString wide = QStringLiteral("###,###,##0");
    foot.field(QStringLiteral("txt應收合計"), 4500, 90, 1170, 270).sum(QStringLiteral("應收金額")).format(wide).alignRight();
    // Filled from the running received sum by the footer handler.
    foot.field(QStringLiteral("txt已收合計"), 5715, 90, 1170, 270).alignRight();
    foot.field(QStringLiteral("txt未收合計"), 6930, 90, 1170, 270)
        .sum(QStringLiteral("未收金額"))
        .format(QStringLiteral("#,##0"))
        .alignRight();
    foot.field(QStringLiteral("txt折讓合計"), 8145, 90, 1080, 270).sum(QStringLiteral("折讓")).format(wide).alignRight();
    // Like 未收合計, this sums 未收金額; the per-customer subtotals add up to the same whole.
    foot.field(QStringLiteral("txt未收總計"), 9270, 90, 1530, 270)
        .sum(QStringLiteral("未收金額"))
        .format(QStringLiteral("#,##0"))
        .alignRight();
    foot.hline(90, 480, kRight);

    // Shared through the pointer by the handlers below: the previous customer code, the line count
    // within the customer, the customer's running unpaid sum and the received sum for the footer.
    struct State {
        QString previous;
        int lines = 0;
        Decimal customerSum;
        Decimal receivedSum;
    };
    auto state = std::make_shared<State>();
    Report* self = r.get();
    // Starting from the first row's code makes that row count as a repeat: lines goes from 0 to 1,
    // so its customer fields still show.
    r->onInitialize = [self, state] { state->previous = self->text(QStringLiteral("客戶代號"), 0); };
    head.onFormat = [self] {
        self->control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        self->control(QStringLiteral("lbl收款")).setText(FilterKind);
        self->control(QStringLiteral("txt印表日期")).setText(RocTodayText());
    };
    d.onFormat = [self, state] {
        const int row = self->rowIndex();
        const QString code = self->text(QStringLiteral("客戶代號"));
        // "*" after the last row makes that row always close its customer, so the final subtotal
        // prints.
        const QString next = self->endOfData() ? QStringLiteral("*") : self->text(QStringLiteral("客戶代號"), row + 1);
        state->customerSum += Val(self->text(QStringLiteral("未收金額")));
        ReportControl& subtotal = self->control(QStringLiteral("txt小計"));
        // Example: two rows of one customer with 未收金額 1000 and 500. The first hides 小計; the second
        // shows 1500 and clears the sum for the next customer.
        if (next != code) {
            subtotal.setValue(state->customerSum.toString());
            subtotal.show();
            state->customerSum = Decimal();
        } else {
            subtotal.hide();
        }
        if (code != state->previous) {
            state->previous = code;
            state->lines = 1;
        } else {
            ++state->lines;
        }
        // Code, short name and phone appear only on a customer's first line.
        for (const char* name : {"txt客戶代號", "txt客戶簡稱", "txt電話1"})
            self->control(QString::fromUtf8(name)).setVisible(state->lines == 1);
        const Decimal got = received(*self, QStringLiteral("已收金額"));
        state->receivedSum += got;
        // Shows the net received amount, blank when zero, after adding it to the footer's total.
        self->control(QStringLiteral("txt已收金額")).setText(blankWhenZero(got));
        self->control(QStringLiteral("txt折讓")).setText(blankWhenZero(Val(self->text(QStringLiteral("折讓")))));
    };
    foot.onFormat = [self, state, wide] {
        self->control(QStringLiteral("txt已收合計")).setText(blankWhenZero(state->receivedSum, wide));
        // Reads the computed discount total and blanks it when zero, matching the blank zero
        // discounts on the lines.
        const QVariant discounts = self->control(QStringLiteral("txt折讓合計")).value();
        if (Val(discounts.toString()).isZero())
            self->control(QStringLiteral("txt折讓合計")).setText(QString());
        // Cleared so a later formatting of the footer starts again from zero.
        state->receivedSum = Decimal();
    };
    return r;
}

std::unique_ptr<Report> makeReceivableAgingForwardReport(ReportRows rows)
{
    auto r = std::make_unique<Report>(QStringLiteral("rpt應收帳齡分析_前期未收"));
    r->setTitle(QStringLiteral("應收帳齡分析表"));
    r->setData(std::move(rows));
    r->pageSetup().orientation = Orientation::Portrait;
    r->pageSetup().setMargins(400, 400, 200, 1000);
    r->setDefaultFont(QStringLiteral("新細明體"), 11);
    r->pageHeader().setHeight(0);
    r->pageFooter().setHeight(0);
    ReportSection& head = heading(*r);
    // This layout covers a single month, printed in the heading under the status.
    head.label(QStringLiteral("Label14"), QStringLiteral("請款年月："), 90, 1400, 1260, 270);
    head.field(QStringLiteral("txt請款年月"), 1350, 1400, 1080, 270);
    addColumns(*r, head,
               {{"客　　戶", "txt客戶代號", 90, 1080, false},
                {"", "txt客戶簡稱", 1215, 1440, false},
                {"前期未收", "txt前期未收", 2700, 1260, true},
                {"應收金額", "txt應收金額", 4005, 1260, true},
                {"已收金額", "txt已收金額", 5310, 1260, true},
                {"未收金額", "txt未收金額", 6615, 1260, true},
                {"折  讓", "txt折讓", 7920, 1170, true},
                {"未收總計", "txt未收總計", 9135, 1665, true}});
    ReportSection& d = r->detail();
    // Only 已收金額 is left unbound; its net value comes from the detail handler.
    for (const char* name : {"客戶代號", "客戶簡稱", "前期未收", "應收金額", "未收金額", "折讓", "未收總計"})
        d.control(QStringLiteral("txt") + QString::fromUtf8(name)).bind(QString::fromUtf8(name));
    // A rule under every line, inside the 405 detail height.
    d.hline(90, 390, kRight);

    ReportSection& foot = r->group(0).footer();
    foot.setHeight(495);
    const QString wide = QStringLiteral("###,###,##0");
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 90, 90, 1080, 270);
    // Counts the printed rows.
    foot.field(QStringLiteral("txt筆數"), 1170, 90, 900, 270).count().alignRight();
    foot.label(QStringLiteral("Label8"), QStringLiteral("件"), 2115, 90, 360, 270);
    foot.field(QStringLiteral("txt前期合計"), 2700, 90, 1260, 270).sum(QStringLiteral("前期未收")).format(wide).alignRight();
    foot.field(QStringLiteral("txt應收合計"), 4005, 90, 1260, 270).sum(QStringLiteral("應收金額")).format(wide).alignRight();
    foot.field(QStringLiteral("txt已收合計"), 5310, 90, 1260, 270).alignRight();
    foot.field(QStringLiteral("txt折讓合計"), 7920, 90, 1170, 270).sum(QStringLiteral("折讓")).format(wide).alignRight();
    foot.field(QStringLiteral("txt未收總計合計"), 9135, 90, 1665, 270)
        .sum(QStringLiteral("未收總計"))
        .format(QStringLiteral("#,##0"))
        .alignRight();
    foot.hline(90, 480, kRight);

    auto receivedSum = std::make_shared<Decimal>();
    Report* self = r.get();
    head.onFormat = [self] {
        self->control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        self->control(QStringLiteral("lbl收款")).setText(FilterKind);
        self->control(QStringLiteral("txt印表日期")).setText(RocTodayText());
        self->control(QStringLiteral("txt請款年月")).setText(formatText(PrintDateFrom, QStringLiteral("###/##")));
    };
    d.onFormat = [self, receivedSum] {
        const Decimal got = received(*self, QStringLiteral("已收金額"));
        *receivedSum += got;
        // Unlike the first layout, a zero received amount is formatted here, not blanked.
        self->control(QStringLiteral("txt已收金額")).setText(formatNumber(got, QStringLiteral("#,##0")));
    };
    foot.onFormat = [self, receivedSum, wide] {
        // The footer shows the running net received sum, then clears it for a later formatting.
        self->control(QStringLiteral("txt已收合計")).setText(formatNumber(*receivedSum, wide));
        *receivedSum = Decimal();
    };
    return r;
}

ReceivableAgingForm::ReceivableAgingForm()
    : ReportCriteriaForm(QStringLiteral("frm應收帳齡分析"), QStringLiteral("應收帳齡分析"))
{
    m_months = addDateRange({QStringLiteral("年月"), QStringLiteral("請款年月:"), QStringLiteral("「請款年月」輸入錯誤!"),
                             DateKind::Month});
    m_customers = addPartyRange(Party::Customer, &lookups::showModal<lookups::CustomerLookup>);
    addOptions(QStringLiteral("收款"), QStringLiteral("收款狀態:"),
               {QStringLiteral("已收款"), QStringLiteral("未收款"), QStringLiteral("全部")}, 2);
    // While checked, the end month and its separator are hidden, since the brought-forward print
    // uses only the start month.
    QCheckBox* forward = addCheck(QStringLiteral("前期未收"), QStringLiteral("列印前期未收"));
    connect(forward, &QCheckBox::toggled, this, [this](bool on) {
        m_months.to->setHidden(on);
        m_months.between->setHidden(on);
    });
}

void ReceivableAgingForm::PrintReceivableAging(bool preview)
{
    PrintDateFrom = m_months.fromText();
    // Empty ends widen the range: the end month becomes "99999" and the end customer ten "z".
    PrintDateTo = m_months.toText(QStringLiteral("99999"));
    PrintRangeFrom = m_customers.fromText();
    PrintRangeTo = m_customers.toText(QString(10, u'z'));
    // Must follow the order given to addOptions, since the chosen index picks from this array.
    static const QString kinds[] = {QStringLiteral("已收款"), QStringLiteral("未收款"), QStringLiteral("全部")};
    FilterKind = kinds[chosenOption(QStringLiteral("收款"))];
    if (!findChild<QCheckBox*>(QStringLiteral("schk前期未收"))->isChecked()) {
        // The plain report reads the shared values set above as it is built.
        printLayout(makeReceivableAgingReport(), preview);
        return;
    }
    // The work rows are made and read privately: a failure prints nothing.
    ReportRows rows;
    try {
        WaitCursor wait;
        // Lets the wait cursor show before the work starts.
        doEvents();
        rows = ReceivableAgingRows();
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("處理資料錯誤"));
        return;
    }
    printLayout(makeReceivableAgingForwardReport(std::move(rows)), preview);
}

} // namespace receivables
