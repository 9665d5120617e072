#include "partners/Rosters.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Formats.h"

#include <algorithm>

using namespace platform;

namespace partners {

namespace {

const QString kHeadingFont = QStringLiteral("標楷體");

// The title, the statement from the print parameters, the page and the font of a roster.
void startRoster(Report& r, PartnerKind kind, Orientation orientation, int bottomMargin, int points)
{
    r.setTitle(wordsOf(kind).rosterTitle());
    QVariantList params;
    const QString sql = rosterSql(kind, params);
    r.setQuery(sql, params);
    r.pageSetup().orientation = orientation;
    r.pageSetup().setMargins(400, 400, 400, bottomMargin);
    r.setDefaultFont(QStringLiteral("新細明體"), points);
}

// A caption followed on its right by the field bound to the column, both 270 high.
void captioned(ReportSection& s, const QString& caption, int left, const QString& column, int fieldLeft, int width,
               int top, bool bind = true)
{
    if (!caption.isNull())
        s.label(QStringLiteral("lbl") + column, caption, left, top, 1170, 270);
    ReportControl& f = s.field(QStringLiteral("txt") + column, fieldLeft, top, width, 270);
    if (bind)
        f.bind(column);
}

// Where the heading of a roster page puts its items (twips).
struct Heading {
    int left;      // the company name runs from here across the page ...
    int width;     // ... this wide; the rule under the heading ends at left + width
    int titleLeft; // the title under the company name
    int lineTop;   // the line of the print date and the page number
    int labelWidth;
    int dateLeft;
    int dateWidth;
    int pageLeft;  // the page caption; the page number follows it
    int ruleTop;
    QString dateLabel; // the names of the two captions
    QString pageLabel;
};

// The company name and the title, the print date and the page number, a rule under them; the
// company name and the date are filled each time the section is laid out.
void heading(Report& r, ReportSection& s, const QString& title, const Heading& h)
{
    s.field(QStringLiteral("txt公司名稱"), h.left, 0, h.width, 540).font(kHeadingFont, 20).alignCenter();
    s.label(QStringLiteral("Label1"), title, h.titleLeft, 540, 3150, 540).font(kHeadingFont, 18).alignCenter();
    s.label(h.dateLabel, QStringLiteral("印表日期："), h.left, h.lineTop, h.labelWidth, 270);
    s.field(QStringLiteral("txt列表日期"), h.dateLeft, h.lineTop, h.dateWidth, 270);
    s.label(h.pageLabel, QStringLiteral("頁　　次："), h.pageLeft, h.lineTop, h.labelWidth, 270);
    s.field(QStringLiteral("txt頁次"), h.pageLeft + h.labelWidth, h.lineTop, 720, 270).pageNumber();
    s.hline(h.left, h.ruleTop, h.left + h.width, QStringLiteral("Line3"));
    s.onFormat = [&r] {
        r.control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        r.control(QStringLiteral("txt列表日期")).setText(RocTodayText());
    };
}

} // namespace

QString rosterDateText(const QString& stored)
{
    // Each part as the general number reading gives it; plain digits (a stored date, once per
    // customer of a roster) are read directly. The text is made in one piece.
    QString out;
    out.reserve(16);
    auto part = [&](int from, int length) {
        const QStringView digits = QStringView(stored).mid(from, length);
        if (digits.size() == length
            && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            qsizetype lead = 0; // the number: the digits without their leading zeros
            while (lead + 1 < digits.size() && digits[lead] == u'0')
                ++lead;
            out += digits.sliced(lead);
        } else {
            out += QString::number(Val(stored.mid(from, length)).toLongLong());
        }
    };
    part(0, 3);
    out += QStringView(u" 年 ");
    part(3, 2);
    out += QStringView(u" 月 ");
    part(5, 2);
    out += QStringView(u" 日");
    return out;
}

PartnerRoster::PartnerRoster(PartnerKind kind) : Report(wordsOf(kind).fullLayout)
{
    const PartnerWords& w = wordsOf(kind);
    startRoster(*this, kind, Orientation::Portrait, 300, 11);

    ReportSection& head = pageHeader();
    head.setHeight(1650);
    heading(*this, head, w.rosterTitle(),
            {180, 10530, 3870, 1305, 1170, 1350, 1350, 7740, 1620, QStringLiteral("Label21"), QStringLiteral("Label28")});

    ReportSection& d = detail();
    d.setHeight(3165);
    const QString code = w.codeColumn();
    const QString shortName = w.shortColumn();
    const QString full = w.fullColumn();
    captioned(d, code + u'：', 180, code, 1350, 2430, 90);
    captioned(d, shortName + u'：', 3780, shortName, 4950, 2790, 90);
    captioned(d, QStringLiteral("建檔日期："), 7740, QStringLiteral("建檔日期"), 8910, 1800, 90, false);
    captioned(d, full + u'：', 180, full, 1350, 6390, 360);
    captioned(d, w.termsColumn + u'：', 7740, w.termsColumn, 8910, 1800, 360);
    captioned(d, QStringLiteral("負  責  人："), 180, QStringLiteral("負責人"), 1350, 2430, 630);
    captioned(d, QStringLiteral("聯  絡  人："), 3780, QStringLiteral("聯絡人"), 4950, 2790, 630);
    captioned(d, QStringLiteral("發票稅率："), 7740, QStringLiteral("發票稅率"), 8910, 360, 630);
    d.label(QStringLiteral("lbl百分比"), QStringLiteral("%"), 9270, 630, 270, 270);
    captioned(d, QStringLiteral("電話 (一)："), 180, QStringLiteral("電話1"), 1350, 2430, 900);
    captioned(d, QStringLiteral("電話 (二)："), 3780, QStringLiteral("電話2"), 4950, 2790, 900);
    captioned(d, QStringLiteral("結  帳  日："), 7740, QStringLiteral("結帳日"), 8910, 1800, 900);
    captioned(d, QStringLiteral("行動電話："), 180, QStringLiteral("行動電話"), 1350, 2430, 1170);
    captioned(d, QStringLiteral("傳真號碼："), 3780, QStringLiteral("傳真號碼"), 4950, 2790, 1170);
    captioned(d, QStringLiteral("統一編號："), 7740, QStringLiteral("統一編號"), 8910, 1800, 1170);
    captioned(d, QStringLiteral("通訊地址："), 180, QStringLiteral("通訊地址"), 1350, 9360, 1440);
    captioned(d, QStringLiteral("送貨地址："), 180, QStringLiteral("送貨地址1"), 1350, 9360, 1710);
    captioned(d, QString(), 180, QStringLiteral("送貨地址2"), 1350, 9360, 1980);
    captioned(d, QString(), 180, QStringLiteral("送貨地址3"), 1350, 9360, 2250);
    captioned(d, QStringLiteral(" E - MAIL："), 180, QStringLiteral("EMAIL"), 1350, 9360, 2520);
    captioned(d, QStringLiteral("備　　註："), 180, QStringLiteral("備註"), 1350, 9360, 2790);
    d.hline(180, 3150, 10710, QStringLiteral("Line2"));
    d.onFormat = [this] {
        control(QStringLiteral("txt建檔日期")).setText(rosterDateText(text(QStringLiteral("建檔日期"))));
    };
    pageFooter().setHeight(0);
}

PartnerShortRoster::PartnerShortRoster(PartnerKind kind) : Report(wordsOf(kind).shortLayout)
{
    const PartnerWords& w = wordsOf(kind);
    startRoster(*this, kind, Orientation::Landscape, 500, 10);
    pageHeader().setHeight(0);
    pageFooter().setHeight(0);

    // One group over the whole roster: its header is the heading of every page.
    ReportGroup& all = addGroup().repeatHeader();
    ReportSection& head = all.header();
    head.setHeight(2085);
    heading(*this, head, w.rosterTitle(),
            {90, 14670, 5850, 1440, 1080, 1080, 990, 12960, 1710, QStringLiteral("Label9"), QStringLiteral("Label12")});
    struct Column {
        QString heading;
        QString column;
        int left;
        int headingWidth;
        int fieldWidth;
    };
    const std::vector<Column> cols = {
        {w.codeColumn(), w.codeColumn(), 90, 945, 990},
        {w.party.left(1) + QStringLiteral("　　") + w.party.mid(1) + QStringLiteral("　　名　　稱"), w.fullColumn(), 1080, 3780, 3780},
        {QStringLiteral("聯  絡  電  話"), QStringLiteral("電話1"), 4905, 1440, 1440},
        {QStringLiteral("傳  真  號  碼"), QStringLiteral("傳真號碼"), 6390, 1440, 1440},
        {QStringLiteral("統一編號"), QStringLiteral("統一編號"), 7875, 900, 900},
        {QStringLiteral("聯 絡 人"), QStringLiteral("聯絡人"), 8820, 1035, 1035},
        {QStringLiteral("通　　　　訊　　　　地　　　　址"), QStringLiteral("通訊地址"), 9900, 4860, 4860},
    };
    detail().setHeight(375);
    int n = 0;
    for (const Column& c : cols) {
        ++n;
        head.label(QStringLiteral("lbl標題%1").arg(n), c.heading, c.left, 1785, c.headingWidth, 270).alignCenter();
        head.hline(c.left, 2070, c.left + c.headingWidth);
        detail().field(QStringLiteral("txt") + c.column, c.left, 60, c.fieldWidth, 270).bind(c.column);
    }
    detail().hline(90, 360, 14760, QStringLiteral("Line2"));

    onReportStart = [this] { m_printed = 0; };
    detail().onFormat = [this] { ++m_printed; };

    ReportSection& foot = all.footer();
    foot.setHeight(435);
    foot.label(QStringLiteral("Label10"), QStringLiteral("合　　計："), 90, 60, 1080, 270);
    foot.field(QStringLiteral("txt筆數"), 1170, 60, 540, 270);
    foot.label(QStringLiteral("Label11"), QStringLiteral("件"), 1710, 60, 360, 270);
    foot.hline(90, 360, 14760, QStringLiteral("Line11"));
    foot.onFormat = [this] { control(QStringLiteral("txt筆數")).setText(QString::number(m_printed)); };
}

} // namespace partners
