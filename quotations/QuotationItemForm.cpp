/*
 * Sets up the quotation item catalogue on the data-entry frame and adds its roster report. The
 * constructor fills one DataEntrySetup (fields, required code, search criteria, result columns)
 * and hands it to build. proposeKey keeps the frame's proposal when it fits the four-character
 * code, or else searches the stored codes for a free one. afterFieldsCleared reloads the unit
 * combo from the phrase table. runReport builds a QuotationItemRoster, which reads the shared
 * print range when it is constructed, so that range must be set before the roster is made.
 */
#include "quotations/QuotationItemForm.h"

#include "core/General.h"
#include "core/Printing.h"
#include "core/SharedState.h"

#include <QComboBox>
#include <QSet>

using namespace platform;
using core::EntryField;

namespace quotations {

namespace {

const QString kTable = QStringLiteral("報價資料");
const QString kCode = QStringLiteral("代號");
const QString kContent = QStringLiteral("報價內容");
constexpr int kCodeLength = 4;

} // namespace

QuotationItemForm::QuotationItemForm()
{
    core::DataEntrySetup s;
    s.formName = QStringLiteral("frm報價基本資料");
    s.caption = QStringLiteral("報價基本資料");
    s.table = kTable;
    s.keyColumn = kCode;
    s.keyCaption = kCode;
    // The code is typed in upper case and limited to kCodeLength. 單價 takes 10 places with 3
    // decimals. 單位 is a phrase combo of class "C-單位" whose entries afterFieldsCleared reloads.
    s.fields = {
        EntryField::text(kCode, QStringLiteral("代　　號:"), kCodeLength).upper(),
        EntryField::text(kContent, QStringLiteral("報價內容:"), 50).wideRow(),
        EntryField::fixed(QStringLiteral("單價"), QStringLiteral("單　　價:"), 10, 3),
        EntryField::phrases(QStringLiteral("單位"), QStringLiteral("單　　位:"), QStringLiteral("C-單位"), 0),
        EntryField::text(QStringLiteral("備註"), QStringLiteral("備　　註:"), 50).wideRow(),
    };
    s.columnsPerRow = 1;
    s.requiredColumns = {kCode};
    s.requiredMessage = QStringLiteral("「代號」欄位不可為空白!");
    s.focusAfterShow = kContent;
    s.keyWhenEmpty = QStringLiteral("0001");
    s.nextKeyErrorTitle = QStringLiteral("取得代號流水號錯誤");
    // The search can be by code or by content; each criterion names the column it is tested
    // against.
    s.criteria = {
        {QStringLiteral("代　　號"), QStringLiteral("代　　號:"), kCodeLength, kCode, {}},
        {QStringLiteral("報價內容"), QStringLiteral("報價內容:"), 50, kContent, {}},
    };
    s.criteriaOkCaption = QStringLiteral(" 確 定 ");
    s.criteriaCancelCaption = QStringLiteral(" 取 消 ");
    s.resultColumns = {
        {kCode, kCode, 1200},
        {kContent, kContent, 3800},
        {QStringLiteral("單價"), QStringLiteral("單價"), 1400},
        {QStringLiteral("單位"), QStringLiteral("單位"), 1000},
        {QStringLiteral("備註"), QStringLiteral("備註"), 2500},
    };
    build(s);
    // This form's criteria pop-up has a name of its own.
    criteriaFrame()->setObjectName(QStringLiteral("span查詢條件"));
}

QString QuotationItemForm::proposeKey(Connection& c)
{
    const QString proposal = DataEntryForm::proposeKey(c);
    // The frame's proposal is kept when it fits the four characters. An empty proposal also goes
    // on to the search below.
    if (!proposal.isEmpty() && proposal.size() <= kCodeLength)
        return proposal;
    // Past the field's length: the first free code of the same prefix, else of digits only.
    const Rows rows = c.select(QStringLiteral("SELECT 代號 FROM 報價資料"));
    QSet<QString> taken;
    for (int r = 0; r < rows.recordCount(); ++r)
        taken.insert(rows.text(0, r).trimmed().toUpper());
    // Tries prefix plus n, zero-padded to fill four characters, for n from 1 up to 10^width - 1.
    // With "AB" the width is 2 and it tries AB01 .. AB99. A prefix of four or more characters
    // leaves no width, so the result is "".
    auto firstFree = [&](const QString& prefix) {
        const int width = kCodeLength - static_cast<int>(prefix.size());
        int end = 1;
        for (int i = 0; i < width; ++i)
            end *= 10;
        for (int n = 1; width > 0 && n < end; ++n) {
            const QString code = prefix + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
            if (!taken.contains(code.toUpper()))
                return code;
        }
        return QString();
    };
    // The prefix is the run of non-digits at the start of the proposal. For "AB100" that is "AB",
    // which is tried first. Only when AB01 .. AB99 are all taken does the search move to 0001 ..
    // 9999. A proposal made only of digits goes straight to that range.
    int digit = 0;
    while (digit < proposal.size() && !proposal[digit].isDigit())
        ++digit;
    const QString prefix = proposal.left(digit);
    const QString samePrefix = prefix.isEmpty() ? QString() : firstFree(prefix);
    return samePrefix.isEmpty() ? firstFree(QString()) : samePrefix;
}

void QuotationItemForm::afterFieldsCleared()
{
    auto* combo = qobject_cast<QComboBox*>(field(QStringLiteral("單位")));
    // Outside this case, the combo is cleared and refilled on every call, so a phrase added
    // elsewhere shows up on the next new or shown item.
    if (!combo || !isVisible())
        return; // while the form is being built; its first activation fills it
    QStringList units;
    readReporting(QStringLiteral("取得所有單位資料錯誤"), [&](Connection& c) {
        const Rows rows = c.select(QStringLiteral("SELECT 內容 FROM 片語資料 WHERE 類別 = ? ORDER BY 代號"), {QStringLiteral("C-單位")});
        for (int r = 0; r < rows.recordCount(); ++r)
            units << rows.text(0, r).trimmed();
    });
    // The empty entry is always last, even when the read yields nothing. Index -1 leaves no unit
    // selected.
    units << QString();
    combo->clear();
    combo->addItems(units);
    combo->setCurrentIndex(-1);
}

void QuotationItemForm::runReport(int, bool preview)
{
    // The report number is not used. A preview goes to the screen; otherwise the roster prints
    // through the printer dialog.
    core::printReport(std::make_unique<QuotationItemRoster>(), preview ? ReportOutput::Preview : ReportOutput::PrintWithDialog,
                      {}, this);
}

QuotationItemRoster::QuotationItemRoster()
    : Report(QStringLiteral("rpt報價名冊資料表"))
{
    setTitle(QStringLiteral("報價名冊資料表"));
    QVariantList params;
    // The range SQL is built here from PrintRangeFrom and PrintRangeTo, so later changes to them
    // do not affect this roster.
    setQuery(core::DataEntryForm::rangeRosterSql(kTable, kCode, PrintRangeFrom, PrintRangeTo, params), params);
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(400, 400, 200, 1000);
    setDefaultFont(QStringLiteral("新細明體"), 12);

    ReportGroup& all = addGroup().repeatHeader();
    ReportSection& head = all.header();
    head.setHeight(2280);
    head.field(QStringLiteral("txt公司名稱"), 90, 0, 10710, 540).font(QStringLiteral("標楷體"), 20).alignCenter();
    head.label(QStringLiteral("Label1"), QStringLiteral("報價名冊資料表"), 3960, 540, 2970, 540)
        .font(QStringLiteral("標楷體"), 18)
        .alignCenter();
    head.label(QStringLiteral("Label6"), QStringLiteral("印表日期："), 90, 1425, 1260, 360);
    head.field(QStringLiteral("txt印表日期"), 1350, 1425, 1080, 360);
    head.label(QStringLiteral("Label10"), QStringLiteral("頁　　次："), 8820, 1425, 1260, 360);
    head.field(QStringLiteral("txt頁次"), 10080, 1425, 720, 360).pageNumber();
    head.hline(90, 1815, 10800, QStringLiteral("Line1"));
    struct Column {
        const char* heading;
        const char* column;
        int left, width, fieldLeft;
    };
    // fieldLeft matches left in every column except the price, whose field starts 15 units to the
    // right.
    const Column columns[] = {{"代　號", "代號", 90, 1080, 90},
                              {"報　　價　　內　　容", "報價內容", 1260, 4410, 1260},
                              {"單　價", "單價", 5760, 1350, 5775},
                              {"單位", "單位", 7200, 630, 7200},
                              {"備　　　　　註", "備註", 7920, 2880, 7920}};
    ReportSection& d = detail();
    d.setHeight(465);
    int n = 2;
    for (const Column& c : columns) {
        const QString column = QString::fromUtf8(c.column);
        head.label(QStringLiteral("Label%1").arg(n++), QString::fromUtf8(c.heading), c.left, 1905, c.width, 360).alignCenter();
        head.hline(c.left, 2265, c.left + c.width);
        ReportControl& f = d.field(QStringLiteral("txt") + column, c.fieldLeft, 75, c.width, 360);
        // The price is not bound. It is right aligned and gets its text in d.onFormat, where
        // FormatAmountText formats the 單價 column. Every other column is bound to its own column.
        if (column == u"單價")
            f.alignRight();
        else
            f.bind(column);
    }
    d.hline(90, 450, 10800, QStringLiteral("Line2"));
    // Runs each time the header is formatted, which happens on every page because the group
    // repeats its header. It puts in the company name and today's date.
    head.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt印表日期")).setText(RocTodayText());
    };
    d.onFormat = [this] { control(QStringLiteral("txt單價")).setText(FormatAmountText(text(QStringLiteral("單價")))); };

    ReportSection& foot = all.footer();
    foot.setHeight(555);
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 90, 90, 1260, 360);
    // Counts the detail rows, which gives the number of items printed.
    foot.field(QStringLiteral("txt筆數"), 1350, 90, 630, 360).count().alignCenter();
    foot.label(QStringLiteral("Label8"), QStringLiteral("件"), 1980, 90, 360, 360);
    foot.hline(90, 540, 10800, QStringLiteral("Line12"));
}

} // namespace quotations
