/*
 * Prints cheque lists: received cheques grouped by deposit bank, or issued cheques as one list,
 * each over a range on either the transaction date or the due date. ChequeListForm collects the
 * dates, the bank for received cheques and the choice of date, and copies them into the shared
 * print variables. makeChequeListReport then builds the layout, whose query chequeListSql binds
 * those variables when it is called. Both layouts share the letterhead from heading() and the
 * columns from addColumns(). Page numbers restart per bank for received cheques and run through
 * the whole report for issued ones.
 */
#include "receivables/ChequeListForm.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "lookups/Lookups.h"
#include "lookups/StaffBankLookups.h"
#include "platform/Formats.h"

#include <QButtonGroup>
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
const QString kDateMask = QStringLiteral("###/##/##");
// Right edge in twips of every rule drawn across the page.
constexpr int kRight = 10800;

// The per-side texts of the form: its object name and caption, and the first report option. It
// also holds the date caption shown for that option, and the caption at opening, which the form
// also uses to find that label.
struct Words {
    const char* name;
    const char* caption;
    const char* firstOption;
    const char* firstLabel;
    const char* openingLabel;
};
const Words kWords[] = {
    {"frm應收票據明細", "應收票據明細", "收款日期", "收 款 日:", "收款日期:"},
    {"frm應付票據明細", "應付票據明細", "付款日期", "付 款 日:", "付 款 日:"},
};

const Words& wordsOf(ChequeSide side)
{
    // Index 0 for received cheques, 1 for issued.
    return kWords[side == ChequeSide::Received ? 0 : 1];
}

struct Column {
    const char* heading;
    const char* field;
    const char* column; // empty: a blank column
    int left, width;
};

// Places numbered headings lbl標題1, lbl標題2, … each with a rule under it. A detail field is made
// only for columns with a column name, so a column with an empty name prints its heading over a
// blank space.
void addColumns(Report& r, ReportSection& head, std::initializer_list<Column> columns)
{
    ReportSection& d = r.detail();
    d.setHeight(465);
    int n = 0;
    for (const Column& c : columns) {
        ++n;
        head.label(QStringLiteral("lbl標題%1").arg(n), QString::fromUtf8(c.heading), c.left, 1905, c.width, 270)
            .alignCenter();
        head.hline(c.left, 2265, c.left + c.width);
        if (*c.column)
            d.field(QString::fromUtf8(c.field), c.left, 60, c.width, 285).bind(QString::fromUtf8(c.column));
    }
    d.hline(90, 450, kRight);
    // The due date gets the date mask only when the column list includes it. The amount control is
    // taken unconditionally, and both lists here include txt支票金額.
    if (ReportControl* due = d.findControl(QStringLiteral("txt到期日")))
        due->format(kDateMask).alignCenter();
    d.control(QStringLiteral("txt支票金額")).format(QStringLiteral("#,##0")).alignRight();
}

// Sets the common page setup and font, makes the group's header repeat on each page, and lays out
// the letterhead; lbl標題 is a field whose text onFormat sets to the title. Returns the header for
// the caller's own captions and columns.
ReportSection& heading(Report& r, ReportGroup& group)
{
    r.pageSetup().orientation = Orientation::Portrait;
    r.pageSetup().setMargins(400, 400, 200, 1000);
    r.setDefaultFont(QStringLiteral("新細明體"), 12);
    r.pageHeader().setHeight(0);
    r.pageFooter().setHeight(0);
    ReportSection& head = group.repeatHeader().header();
    head.setHeight(2280);
    head.field(QStringLiteral("txt公司名稱"), 90, 0, 10710, 540).font(kHeadingFont, 20).alignCenter();
    head.field(QStringLiteral("lbl標題"), 3870, 540, 3150, 450).font(kHeadingFont, 18).alignCenter();
    head.label(QStringLiteral("Label13"), QStringLiteral("頁　　次："), 8460, 1080, 1260, 270);
    head.field(QStringLiteral("txt頁次"), 9720, 1080, 1080, 270);
    head.label(QStringLiteral("Label6"), QStringLiteral("印表日期："), 8460, 1425, 1260, 270);
    head.field(QStringLiteral("txt印表日期"), 9720, 1425, 1080, 270);
    head.hline(90, 1815, kRight, QStringLiteral("Line1"));
    return head;
}

} // namespace

QString chequeListSql(ChequeSide side, bool byDueDate, QVariantList& params)
{
    // The range applies to 到期日 when listing by due date, else to 日期; e.g. byDueDate false gives
    // "日期 BETWEEN ? AND ?".
    const QString date = byDueDate ? QStringLiteral("到期日") : QStringLiteral("日期");
    params << bound(PrintDateFrom) << bound(PrintDateTo);
    // Issued cheques bind only the two dates and are not filtered by bank.
    if (side == ChequeSide::Issued)
        return QStringLiteral("SELECT * FROM 付款銷帳明細表 WHERE %1 BETWEEN ? AND ? AND val(支票金額) > 0 "
                              "ORDER BY 到期日, 付款銀行")
            .arg(date);
    // The third value is what containing() makes of the bank text, matched by LIKE. IFNULL makes a
    // cheque with no bank compare as the empty text instead of as NULL. Rows are ordered by bank
    // first so the bank groups are contiguous.
    params << containing(bound(PrintRangeFrom));
    // With each cheque the latest billing month its receipt wrote a non-zero amount off.
    return QStringLiteral("SELECT 收款銷帳明細表.*, (SELECT 請款年月 FROM 收款銷帳明細 "
                          "WHERE 收款銷帳明細.銷帳單號 = 收款銷帳明細表.銷帳單號 AND val(本次沖帳) <> 0 "
                          "ORDER BY 請款年月 DESC LIMIT 1) AS 最近請款年月 "
                          "FROM 收款銷帳明細表 WHERE %1 BETWEEN ? AND ? AND IFNULL(入帳銀行, '') LIKE ? "
                          "AND val(支票金額) > 0 ORDER BY 入帳銀行, 到期日, 客戶代號")
        .arg(date);
}

std::unique_ptr<Report> makeChequeListReport(ChequeSide side, bool byDueDate)
{
    const bool received = side == ChequeSide::Received;
    auto r = std::make_unique<Report>(received ? QStringLiteral("rpt應收票據明細") : QStringLiteral("rpt應付票據明細"));
    // Received cheques are titled by the chosen date; issued cheques always get one title.
    const QString title = received ? (byDueDate ? QStringLiteral("支票到期明細表") : QStringLiteral("收款票據明細表"))
                                   : QStringLiteral("應付票據明細表");
    r->setTitle(title);
    QVariantList params;
    const QString sql = chequeListSql(side, byDueDate, params);
    r->setQuery(sql, params);
    // The handlers capture this raw pointer to the report that holds them.
    Report* self = r.get();

    if (received) {
        // One group per bank, each on new pages numbered from 1.
        ReportGroup& bank = r->addGroup().breakOn(QStringLiteral("入帳銀行"));
        ReportSection& head = heading(*r, bank);
        head.label(QStringLiteral("Label14"), QStringLiteral("入帳銀行："), 90, 1425, 1260, 270);
        head.field(QStringLiteral("txt入帳銀行"), 1350, 1425, 7110, 270).bind(QStringLiteral("入帳銀行"));
        addColumns(*r, head,
                   {{"代收日期", "", "", 90, 1080},
                    {"客　戶", "txt客戶簡稱", "客戶簡稱", 1215, 1350},
                    {"支 票 號 碼", "txt支票號碼", "支票號碼", 2610, 1620},
                    {"到期日", "txt到期日", "到期日", 4275, 990},
                    {"金　額", "txt支票金額", "支票金額", 5310, 1260},
                    {"請款月", "txt請款年月", "最近請款年月", 6615, 810},
                    {"經 辦 人", "", "", 7470, 990},
                    {"入帳狀況", "", "", 8505, 1080},
                    {"備　註", "", "", 9630, 1170}});
        r->detail().control(QStringLiteral("txt請款年月")).format(QStringLiteral("###/##")).alignCenter();
        r->detail().field(QStringLiteral("txt銷帳單號"), 0, 0, 0, 0).bind(QStringLiteral("銷帳單號")).hidden();
        ReportSection& foot = bank.footer();
        foot.setHeight(600);
        foot.setNewPageAfter(true);
        foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 90, 90, 1260, 270);
        // The bank footer counts the bank's cheques and sums their amounts.
        foot.field(QStringLiteral("txt筆數"), 1350, 90, 720, 270).count().alignCenter();
        foot.label(QStringLiteral("Label8"), QStringLiteral("件"), 2115, 90, 360, 270);
        foot.field(QStringLiteral("txt支票金額合計"), 4070, 60, 2500, 330)
            .sum(QStringLiteral("支票金額"))
            .format(QStringLiteral("#,##0"))
            .fontSize(14)
            .alignRight();
        foot.hline(90, 540, kRight);
        // Bank name and page number shared by copies of the handler; page 0 marks that no header
        // has printed yet. E.g. bank X on two pages then bank Y gives pages 1, 2, 1.
        auto state = std::make_shared<std::pair<QString, int>>(QString(), 0);
        head.onFormat = [self, state, title] {
            const QString bankName = self->text(QStringLiteral("入帳銀行"));
            if (state->second == 0 || bankName != state->first) {
                state->first = bankName;
                state->second = 1;
            } else {
                ++state->second;
            }
            self->control(QStringLiteral("txt公司名稱")).setText(CompanyName);
            self->control(QStringLiteral("txt印表日期")).setText(RocTodayText());
            self->control(QStringLiteral("lbl標題")).setText(title);
            self->control(QStringLiteral("txt頁次")).setText(QString::number(state->second));
        };
        return r;
    }

    // Issued cheques form one group over all rows, with pages numbered by the report's
    // pageNumber().
    ReportGroup& all = r->addGroup();
    ReportSection& head = heading(*r, all);
    head.field(QStringLiteral("lbl日期"), 90, 1425, 1620, 270);
    head.field(QStringLiteral("txt到期日_起"), 1530, 1425, 990, 270).alignCenter();
    head.label(QStringLiteral("Label15"), QStringLiteral("～"), 2520, 1425, 360, 270);
    head.field(QStringLiteral("txt到期日_末"), 2880, 1425, 990, 270).alignCenter();
    addColumns(*r, head,
               {{"銀　　　　　行", "txt付款銀行", "付款銀行", 90, 2790},
                {"帳　　　號", "txt帳號", "帳號", 2925, 1980},
                {"到期日", "txt到期日", "到期日", 4950, 990},
                {"金　　額", "txt支票金額", "支票金額", 5985, 1530},
                {"支  票  號  碼", "txt支票號碼", "支票號碼", 7560, 1800},
                {"廠　商", "txt廠商簡稱", "廠商簡稱", 9405, 1395}});
    ReportSection& foot = all.footer();
    foot.setHeight(540);
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 90, 90, 1260, 270);
    foot.field(QStringLiteral("txt支票金額合計"), 4515, 60, 3000, 330)
        .sum(QStringLiteral("支票金額"))
        .format(QStringLiteral("#,##0"))
        .fontSize(14)
        .alignRight();
    foot.hline(90, 450, kRight);
    head.onFormat = [self, title, byDueDate] {
        self->control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        self->control(QStringLiteral("lbl標題")).setText(title);
        self->control(QStringLiteral("lbl日期")).setText(byDueDate ? QStringLiteral("到期日起迄：")
                                                                   : QStringLiteral("付款日起迄："));
        // The header shows the entered range through the date mask, e.g. 0940101 as 094/01/01.
        self->control(QStringLiteral("txt到期日_起")).setText(formatText(PrintDateFrom, kDateMask));
        self->control(QStringLiteral("txt到期日_末")).setText(formatText(PrintDateTo, kDateMask));
        self->control(QStringLiteral("txt印表日期")).setText(RocTodayText());
        self->control(QStringLiteral("txt頁次")).setText(QString::number(self->pageNumber()));
    };
    return r;
}

ChequeListForm::ChequeListForm(ChequeSide side)
    : ReportCriteriaForm(QString::fromUtf8(wordsOf(side).name), QString::fromUtf8(wordsOf(side).caption)), m_side(side)
{
    const Words& w = wordsOf(side);
    // The date range opens with the side's opening caption; the loop below finds that label by
    // this same text.
    m_dates = addDateRange({QStringLiteral("日期"), QString::fromUtf8(w.openingLabel), QStringLiteral("「日期」輸入錯誤!")});
    // The date range's caption follows the chosen date.
    QLabel* dateLabel = nullptr;
    // Keeps the last label whose text matches, renames it lbl銷帳日0 and hands it to the option
    // handler to retitle.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QString::fromUtf8(w.openingLabel))
            dateLabel = l;
    dateLabel->setObjectName(QStringLiteral("lbl銷帳日0"));
    // Only received cheques get a bank lookup; for issued cheques no bank field is added.
    if (side == ChequeSide::Received)
        m_bank = addLookupText({QStringLiteral("入帳銀行"), QStringLiteral("入帳銀行:"), 20,
                                &lookups::showModal<lookups::BankLookup>, 1, false, QStringLiteral("銀行視窗")});
    QButtonGroup* options = addOptions(QStringLiteral("選擇報表"), QStringLiteral("選擇報表"),
                                       {QString::fromUtf8(w.firstOption), QStringLiteral("到期日")}, 0);
    // Option 0 restores the side's first caption; option 1 shows 到 期 日.
    connect(options, &QButtonGroup::idClicked, this, [dateLabel, first = QString::fromUtf8(w.firstLabel)](int id) {
        dateLabel->setText(id == 0 ? first : QStringLiteral("到 期 日:"));
    });
}

void ChequeListForm::PrintCheques(bool preview)
{
    PrintDateFrom = m_dates.fromText();
    // An empty upper date falls back to 9999999, at or above any seven-digit date.
    PrintDateTo = m_dates.toText(QStringLiteral("9999999"));
    // The bank is read only when the form has one. Issued cheques leave PrintRangeFrom as it was,
    // and their query does not bind it.
    if (m_bank)
        PrintRangeFrom = m_bank->text().trimmed();
    // Option 1 (到期日) selects the due-date list.
    printLayout(makeChequeListReport(m_side, chosenOption(QStringLiteral("選擇報表")) == 1), preview);
}

} // namespace receivables
