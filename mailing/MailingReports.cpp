/*
 * Builds the three printouts of a saved mailing list as platform::Report layouts. Each one starts
 * from startLayout, which binds ListQuery to a single workstation, so a layout reads only that
 * workstation's rows, in code order, when it runs. The register puts its heading in a group header
 * that repeats on every page, and it numbers its lines with a counter shared by the detail and the
 * footer. The envelope starts a new face whenever the party code changes, and it breaks the page
 * after every row but the last. The labels pick one of two paper setups from the setup number.
 */
#include "mailing/MailingReports.h"

#include "core/General.h"
#include "core/SharedState.h"

using namespace platform;

namespace mailing {

namespace {

const QString kTitleFont = QStringLiteral("標楷體");
// These are the two ends of every full-width rule; the register's address field also ends at
// kRuleRight (3465 + 7245 = 10710).
constexpr int kRuleLeft = 90, kRuleRight = 10710;

// Sets what all three layouts share: the list query with the workstation as its only bound value,
// the default font, and an empty page header and footer. Any heading therefore lives in a group
// header, and callers then set their own page setup.
std::unique_ptr<Report> startLayout(const QString& name, const QString& title, PartyKind kind, const QString& workstation)
{
    auto r = std::make_unique<Report>(name);
    r->setTitle(title);
    r->setQuery(ListQuery(kind), {workstation});
    r->setDefaultFont(QStringLiteral("新細明體"), 11);
    r->pageHeader().setHeight(0);
    r->pageFooter().setHeight(0);
    return r;
}

// Picks the first text for customers and the second for vendors.
QString vendorName(PartyKind kind, const QString& customerName, const QString& vendorName)
{
    return kind == PartyKind::Customer ? customerName : vendorName;
}

} // namespace

std::unique_ptr<Report> MailListReport(PartyKind kind, const QString& workstation)
{
    const PartyWords& w = wordsOf(kind);
    auto r = startLayout(vendorName(kind, QStringLiteral("rpt大宗郵件明細"), QStringLiteral("rpt大宗郵件明細_廠商")),
                         QStringLiteral("大宗郵件明細表"), kind, workstation);
    // The format handlers keep this raw pointer because r itself is moved out to the caller; the
    // pointer stays valid as long as the returned Report lives.
    Report* rep = r.get();
    r->pageSetup().orientation = Orientation::Portrait;
    r->pageSetup().setMargins(400, 400, 400, 1000);
    r->setPrintWidth(10740);

    ReportGroup& g = r->addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"));
    // Repeating the group header puts the title, sender, date, page number and column captions on
    // every page, which is why startLayout leaves the page header empty.
    g.repeatHeader();
    ReportSection& head = g.header();
    head.setHeight(2265);
    head.label(QStringLiteral("Label1"), QStringLiteral("大宗郵件明細表"), 3960, 90, 2880, 540).font(kTitleFont, 18).alignCenter();
    head.label(QStringLiteral("Label16"), QStringLiteral("種　　類："), 90, 990, 1170, 270);
    head.label(QStringLiteral("Label14"), QStringLiteral("頁　　次："), 7920, 990, 1170, 270);
    head.field(QStringLiteral("txt頁次"), 9000, 990, 1080, 270).pageNumber();
    head.label(QStringLiteral("Label15"), QStringLiteral("寄  件  人："), 90, 1260, 1170, 270);
    head.field(QStringLiteral("txt公司名稱"), 1170, 1260, 6750, 270);
    head.label(QStringLiteral("Label6"), QStringLiteral("寄件日期："), 7920, 1260, 1170, 270);
    head.field(QStringLiteral("txt印表日期"), 9000, 1260, 1080, 270);
    head.label(QStringLiteral("Label17"), QStringLiteral("詳細地址："), 90, 1530, 1170, 270);
    head.field(QStringLiteral("txt公司地址"), 1170, 1530, 6660, 270); // ends short of "電話號碼："
    head.label(QStringLiteral("Label18"), QStringLiteral("電話號碼："), 7920, 1530, 1170, 270);
    head.field(QStringLiteral("txt電話"), 9000, 1530, 1710, 270);
    head.hline(kRuleLeft, 1890, kRuleRight, QStringLiteral("Line4"));
    struct Column {
        QString caption;
        int left, width;
    };
    const Column columns[] = {{QStringLiteral("序號"), 90, 540},          {QStringLiteral("掛號號碼"), 675, 900},
                              {QStringLiteral("收 件 人 姓 名"), 1620, 1800}, {QStringLiteral("通　訊　地　址"), 3465, 4140},
                              {QStringLiteral("回執"), 7650, 540},        {QStringLiteral("航空"), 8235, 540},
                              {QStringLiteral("印刷物"), 8820, 720},      {QStringLiteral("重量"), 9585, 540},
                              {QStringLiteral("郵資"), 10170, 540}};
    int n = 0;
    for (const Column& c : columns) {
        ++n;
        ReportControl& l = head.label(QStringLiteral("lbl欄%1").arg(n), c.caption, c.left, 1950, c.width, 270);
        // Only the fourth caption, the address, stays left-aligned, like the address text printed
        // under it.
        if (n != 4)
            l.alignCenter();
        head.hline(c.left, 2250, c.left + c.width, QStringLiteral("Line欄%1").arg(n));
    }
    // This runs each time the header is formatted, so every page carries the current company
    // values and today's date.
    head.onFormat = [rep] {
        rep->control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        rep->control(QStringLiteral("txt公司地址")).setText(CompanyAddress);
        rep->control(QStringLiteral("txt電話")).setText(CompanyPhone);
        rep->control(QStringLiteral("txt印表日期")).setText(RocTodayText());
    };

    const QString nameField = QStringLiteral("fld") + w.shortColumn;
    ReportSection& d = r->detail();
    d.setHeight(420);
    d.field(QStringLiteral("txt序號"), 90, 75, 540, 270).alignCenter();
    // Code and name in a smaller size, on two lines when they need them.
    d.field(nameField, 1620, 30, 1800, 360).fontSize(9).multiLine();
    // The address field runs from 3465 to the right rule, so it also covers the blank columns 回執
    // through 郵資.
    d.field(QStringLiteral("txt通訊地址"), 3465, 75, 7245, 270).bind(QStringLiteral("通訊地址"));
    d.field(QStringLiteral("txt") + w.codeColumn, 1620, 75, 900, 270).bind(w.codeColumn).hidden();
    d.field(QStringLiteral("txt") + w.shortColumn, 2520, 75, 900, 270).bind(w.shortColumn).hidden();
    d.hline(kRuleLeft, 405, kRuleRight, QStringLiteral("Line5"));
    // The line number runs across pages; the footer counts the same lines.
    auto lines = std::make_shared<int>(0);
    d.onFormat = [rep, lines, nameField, w] {
        ++*lines;
        rep->control(QStringLiteral("txt序號")).setText(QString::number(*lines));
        // The visible name cell shows the row's code, a space and its short name; code A01 with
        // short name X prints "A01 X".
        rep->control(nameField).setText(rep->text(w.codeColumn) + u' ' + rep->text(w.shortColumn));
    };

    ReportSection& foot = g.footer();
    foot.setHeight(510);
    foot.label(QStringLiteral("Label22"), QStringLiteral("合　　計："), 90, 90, 1170, 270).alignCenter();
    foot.field(QStringLiteral("txt筆數"), 1260, 90, 630, 270).alignCenter();
    foot.label(QStringLiteral("Label23"), QStringLiteral("件"), 1890, 90, 285, 270).alignCenter();
    foot.hline(kRuleLeft, 450, kRuleRight, QStringLiteral("Line6"));
    foot.onFormat = [rep, lines] { rep->control(QStringLiteral("txt筆數")).setText(QString::number(*lines)); };
    return r;
}

std::unique_ptr<Report> EnvelopeReport(PartyKind kind, const QString& workstation)
{
    const PartyWords& w = wordsOf(kind);
    auto r = startLayout(vendorName(kind, QStringLiteral("rpt橫式信封"), QStringLiteral("rpt橫式信封_廠商")),
                         QStringLiteral("橫式信封"), kind, workstation);
    Report* rep = r.get();
    r->pageSetup().orientation = Orientation::Landscape;
    r->pageSetup().setPaperSize(PaperEnvelopeDL);
    r->pageSetup().setMargins(300, 500, 200, 500);
    r->setPrintWidth(11475);

    ReportGroup& g = r->addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"));
    // A new envelope face is formatted whenever the party code changes from one row to the next.
    g.breakOn(w.codeColumn);
    ReportSection& face = g.header();
    face.setHeight(4815);
    face.field(QStringLiteral("txt通訊地址"), 2070, 2250, 9090, 810).bind(QStringLiteral("通訊地址")).fontSize(18).multiLine();
    face.field(QStringLiteral("txt") + w.fullColumn, 3150, 3240, 8010, 540).bind(w.fullColumn).fontSize(22);
    face.field(QStringLiteral("txt收信人"), 5310, 3960, 5850, 540).fontSize(18);
    face.onFormat = [rep] {
        rep->control(QStringLiteral("txt收信人")).setText(rep->text(QStringLiteral("聯絡人")) + QStringLiteral("  先生／小姐　啟"));
    };
    g.footer().setHeight(0);
    // Every addressee on an envelope of its own.
    r->detail().setHeight(0);
    // The zero-height detail exists only to break the page after each row; the last row gets no
    // break, so no blank envelope follows it.
    r->detail().onFormat = [rep] {
        if (!rep->endOfData())
            rep->detail().breakPageAfterThis();
    };
    return r;
}

std::unique_ptr<Report> LabelReport(PartyKind kind, int setup, const QString& workstation)
{
    const PartyWords& w = wordsOf(kind);
    const bool first = setup == 1;
    // Setup 1 selects the first pair of layout names, and any other number selects the second
    // setup's names, paper and positions.
    const QString name = kind == PartyKind::Customer ? (first ? QStringLiteral("rpt橫式標籤") : QStringLiteral("rpt橫式標籤_xp"))
                                                     : (first ? QStringLiteral("rpt橫式標籤_廠商") : QStringLiteral("rpt橫式標籤_廠商xp"));
    auto r = startLayout(name, QStringLiteral("橫式標籤"), kind, workstation);
    Report* rep = r.get();
    // This overrides the size 11 that startLayout set.
    r->setDefaultFont(QStringLiteral("新細明體"), 12);
    PageSetup& page = r->pageSetup();
    page.orientation = Orientation::Portrait;
    if (first) {
        page.setCustomPaper(7704, 2160);
        page.setMargins(600, 0, 0, 0);
    } else {
        page.setPaperSize(100);
        page.setPaperWidth(7800);
        page.setPaperHeight(2200);
        page.setMargins(600, 0, 0, 200);
    }
    r->setPrintWidth(first ? 6360 : 6645);

    const QString nameLine = QStringLiteral("fld") + w.fullColumn;
    ReportSection& d = r->detail();
    d.setHeight(first ? 1410 : 1350);
    if (first) {
        d.label(QStringLiteral("Label1"), QStringLiteral("TO："), 270, 90, 630, 360);
        d.field(QStringLiteral("txt通訊地址"), 810, 90, 5490, 540).bind(QStringLiteral("通訊地址")).multiLine();
        d.field(nameLine, 630, 630, 5670, 360).fontSize(14);
    } else {
        d.label(QStringLiteral("Label1"), QStringLiteral("TO:"), 283, 310, 426, 360);
        d.field(QStringLiteral("txt通訊地址"), 709, 310, 5527, 360).bind(QStringLiteral("通訊地址"));
        d.field(nameLine, 567, 670, 5669, 360);
    }
    // A zero-size hidden field is bound to the full name, while the visible name line is filled in
    // by the format handler.
    d.field(QStringLiteral("txt") + w.fullColumn, 0, 0, 0, 0).bind(w.fullColumn).hidden();
    d.onFormat = [rep, nameLine, w] {
        rep->control(nameLine).setText(rep->text(w.fullColumn) + QStringLiteral("　收"));
    };
    return r;
}

} // namespace mailing
