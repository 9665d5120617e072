/*
 * Builds the customer and vendor master forms from one set of words per kind. wordsOf keeps the
 * two PartnerWords; partnerSetup turns one into the data-entry frame's configuration (fields,
 * required columns, code cascades, delete guards, search criteria, result columns, print ranges);
 * the constructor hands that to build. buildDataPanel adds a quick-find strip and an Excel-import
 * toolbar under the fields, and Enter in a quick box or either 速查 button leads to quickFind, which
 * tries an exact match before falling back to the search panel. rosterSql builds the roster
 * statement from the shared print parameters for both the form's roster query and the roster
 * layouts, and openCustomerAt / openVendorAt pass a code on through OpenAtCode.
 */
#include "partners/PartnerForm.h"

#include "core/General.h"
#include "core/MenuForms.h"
#include "partners/Rosters.h"
#include "platform/report/Output.h"
#include "core/SharedState.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace platform;
using core::EntryField;

namespace partners {

// The two configurations are function-local statics, built on the first call and kept for the rest
// of the run; PartnerForm stores a reference to one, which is only sound because of that lifetime.
// Any kind other than Customer gets the vendor words.
const PartnerWords& wordsOf(PartnerKind kind)
{
    // Aggregate initialisation follows PartnerWords' member order, so the three lists are
    // codeOnlyTables, codeAndNameTables and guardTables in that order; reordering the struct's
    // members would silently shift them.
    static const PartnerWords customer{
        PartnerKind::Customer,
        QStringLiteral("客戶"),
        QStringLiteral("frm客戶管理系統"),
        QStringLiteral("客戶管理系統"),
        QStringLiteral("收款方式"),
        QStringLiteral("frm客戶資料匯入Excel"),
        {QStringLiteral("訂單作業"), QStringLiteral("報價作業"), QStringLiteral("收款銷帳資料"),
         QStringLiteral("發票列印作業")},
        {QStringLiteral("客戶發票登錄"), QStringLiteral("客戶牌價資料")},
        {QStringLiteral("訂單作業"), QStringLiteral("報價作業"), QStringLiteral("收款銷帳資料"),
         QStringLiteral("客戶發票登錄"), QStringLiteral("發票列印作業"), QStringLiteral("客戶牌價資料")},
        QStringLiteral("rpt客戶名冊資料表"),
        QStringLiteral("rpt客戶名冊資料表_簡表"),
    };
    static const PartnerWords vendor{
        PartnerKind::Vendor,
        QStringLiteral("廠商"),
        QStringLiteral("frm廠商管理系統"),
        QStringLiteral("廠商管理系統"),
        QStringLiteral("付款方式"),
        QStringLiteral("frm廠商資料匯入Excel"),
        {QStringLiteral("採購資料"), QStringLiteral("付款銷帳作業")},
        {QStringLiteral("訂單成本"), QStringLiteral("物料資料"), QStringLiteral("廠商發票登錄"),
         QStringLiteral("廠商牌價資料")},
        {QStringLiteral("訂單成本"), QStringLiteral("採購資料"), QStringLiteral("物料資料"),
         QStringLiteral("付款銷帳作業"), QStringLiteral("廠商發票登錄"), QStringLiteral("廠商牌價資料")},
        QStringLiteral("rpt廠商名冊資料表"),
        QStringLiteral("rpt廠商名冊資料表_簡表"),
    };
    return kind == PartnerKind::Customer ? customer : vendor;
}

// Fills params in the order of the statement's four placeholders: the code range ends, then the
// texts for the short name and the mailing address as containing() gives them.
QString rosterSql(PartnerKind kind, QVariantList& params)
{
    const PartnerWords& w = wordsOf(kind);
    // A range end never set is the empty text, as the print panel leaves it (never a Null).
    auto text = [](const QString& s) { return platform::nonNull(s); };
    params << text(PrintRangeFrom) << text(PrintRangeTo) << containing(PrintRange2From) << containing(PrintRange2To);
    // The table and columns come from the kind's words; %2, the code column, is used both for the
    // range and for the ORDER BY, so the roster runs in code order.
    return QStringLiteral("SELECT * FROM [%1] WHERE [%2] BETWEEN ? AND ? "
                          "AND IFNULL([%3], '') LIKE ? "
                          "AND IFNULL([通訊地址], '') LIKE ? ORDER BY [%2]")
        .arg(w.table(), w.codeColumn(), w.shortColumn());
}

namespace {

// Everything the data-entry frame needs for one kind, taken only from the PartnerWords it is
// given.
core::DataEntrySetup partnerSetup(const PartnerWords& w)
{
    core::DataEntrySetup s;
    s.formName = w.formName;
    s.caption = w.caption;
    // Lets the frame open at a code left in OpenAtCode, which openAt below sets.
    s.honourOpenAtCode = true;
    s.table = w.table();
    s.keyColumn = w.codeColumn();
    s.keyCaption = w.codeColumn();
    // 建檔日期 starts from a callable returning today's ROC date, unlike the fixed texts "5" for the
    // tax rate and "31" for the closing day.
    s.fields = {
        EntryField::text(w.codeColumn(), w.codeColumn() + u':', 10).upper(),
        EntryField::text(w.shortColumn(), w.shortColumn() + u':', 15).fills(w.fullColumn(), QStringLiteral("有限公司")),
        EntryField::date(QStringLiteral("建檔日期"), QStringLiteral("建檔日期:")).startsAs([] { return RocToday(); }),
        EntryField::text(w.fullColumn(), w.fullColumn() + u':', 50),
        EntryField::text(w.termsColumn, w.termsColumn + u':', 15),
        EntryField::text(QStringLiteral("負責人"), QStringLiteral("負  責  人:"), 20),
        EntryField::text(QStringLiteral("聯絡人"), QStringLiteral("聯  絡  人:"), 20),
        EntryField::number(QStringLiteral("發票稅率"), QStringLiteral("發票稅率:"), 4).startsAs(QStringLiteral("5")),
        EntryField::text(QStringLiteral("電話1"), QStringLiteral("電話 (一):"), 20),
        EntryField::text(QStringLiteral("電話2"), QStringLiteral("電話 (二):"), 20),
        EntryField::text(QStringLiteral("結帳日"), QStringLiteral("結  帳  日:"), 2).digits().startsAs(QStringLiteral("31")),
        EntryField::text(QStringLiteral("行動電話"), QStringLiteral("行動電話:"), 20),
        EntryField::text(QStringLiteral("傳真號碼"), QStringLiteral("傳真號碼:"), 20),
        EntryField::text(QStringLiteral("統一編號"), QStringLiteral("統一編號:"), 14),
        EntryField::text(QStringLiteral("通訊地址"), QStringLiteral("通訊地址:"), 80).wideRow().fills(QStringLiteral("送貨地址1")),
        EntryField::text(QStringLiteral("送貨地址1"), QStringLiteral("送貨地址:"), 80).wideRow(),
        EntryField::text(QStringLiteral("送貨地址2"), QString(), 80).wideRow(),
        EntryField::text(QStringLiteral("送貨地址3"), QString(), 80).wideRow(),
        EntryField::text(QStringLiteral("EMAIL"), QStringLiteral(" E - MAIL:"), 80).wideRow(),
        EntryField::text(QStringLiteral("備註"), QStringLiteral("備　　註:"), 80).wideRow(),
    };
    s.requiredColumns = {w.codeColumn(), w.shortColumn(), w.fullColumn()};
    s.focusAfterShow = w.shortColumn();
    // The last member of each cascade entry tells the two lists apart: tables that hold only the
    // code get no name columns and true, while tables that also copy the short name get the short
    // column twice and false.
    for (const QString& t : w.codeOnlyTables)
        s.cascade.push_back({t, w.codeColumn(), QString(), QString(), true});
    for (const QString& t : w.codeAndNameTables)
        s.cascade.push_back({t, w.codeColumn(), w.shortColumn(), w.shortColumn(), false});
    // Delete guards are added in guardTables order, so the tables are probed in that order before
    // a delete.
    for (const QString& t : w.guardTables)
        s.deleteGuard.push_back({t, w.codeColumn()});
    s.inUseMessage = QStringLiteral("因為此筆%1資料包含相關其它資料紀錄, 故無法刪除紀錄!").arg(w.party);

    // The order of the criteria matters: index 1 is the short name and index 2 the phone
    // (searching 電話1), the indices quickFind chooses when an exact match fails.
    s.criteria = {
        {w.codeColumn(), w.codeColumn() + u':', 10, w.codeColumn(), {}},
        {w.shortColumn(), w.shortColumn() + u':', 20, w.shortColumn(), {}},
        {QStringLiteral("聯絡電話"), QStringLiteral("聯絡電話:"), 19, QStringLiteral("電話1"), {}},
        {QStringLiteral("統一編號"), QStringLiteral("統一編號:"), 14, QStringLiteral("統一編號"), {}},
        {QStringLiteral("通訊地址"), QStringLiteral("通訊地址:"), 20, QStringLiteral("通訊地址"), {}},
        {QStringLiteral("結 帳 日"), QStringLiteral("結 帳 日:"), 2, QStringLiteral("結帳日"), {}},
    };
    // Index 1, the short name, is the criterion the search panel starts with.
    s.defaultCriterion = 1;
    s.resultColumns = {
        {w.codeColumn(), w.codeColumn(), 1100},
        {w.shortColumn(), w.shortColumn(), 1550},
        {QStringLiteral("聯絡人"), QStringLiteral("聯絡人"), 1200},
        {QStringLiteral("電話1"), QStringLiteral("聯絡電話"), 1800},
        {QStringLiteral("傳真號碼"), QStringLiteral("傳真號碼"), 1700},
        {QStringLiteral("行動電話"), QStringLiteral("行動電話"), 1500},
        {QStringLiteral("統一編號"), QStringLiteral("統一編號"), 1100},
    };

    // Index 0 (簡易報表) and 1 (詳細報表) are the report numbers that runReport receives.
    s.reports = {QStringLiteral("簡易報表"), QStringLiteral("詳細報表")};
    s.rangeAlwaysUsed = true;
    s.rangeFromShowsCode = false;
    s.widenEmptyRangeTo = 10;
    s.rangeBoxes = {
        {w.codeColumn() + u':', 10, true},
        {QStringLiteral("～"), 10, true},
        {w.shortColumn() + u':', 20, false},
        {QStringLiteral("通訊地址:"), 100, false},
    };
    return s;
}

} // namespace

// m_words refers to one of wordsOf's statics, so it stays valid for the form's whole life.
PartnerForm::PartnerForm(PartnerKind kind) : m_words(wordsOf(kind))
{
    build(partnerSetup(m_words));
}

// The frame's own fields are laid out first; the strip and the toolbar are then slotted into the
// same layout.
void PartnerForm::buildDataPanel(QWidget* panel, QVBoxLayout* layout)
{
    DataEntryForm::buildDataPanel(panel, layout);

    // The quick-find strip and the import toolbar under the fields.
    auto* strip = new QFrame(panel);
    strip->setObjectName(QStringLiteral("SSFrame1"));
    strip->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* h = new QHBoxLayout(strip);
    // Each call adds a caption, an input box and a 速查 button to the strip. Both buttons connect to
    // quickFindClicked, so either one searches on both boxes together.
    auto quickBox = [&](const QString& caption, const QString& boxName, int limit, const QString& buttonName) {
        h->addWidget(new QLabel(caption, strip));
        auto* box = new QLineEdit(strip);
        box->setObjectName(boxName);
        limitBox(box, limit);
        setBackColor(box, colorFromBgr(0xFFC0C0));
        markToolBox(box);
        h->addWidget(box, 1);
        auto* b = new QPushButton(QStringLiteral("速查"), strip);
        b->setObjectName(buttonName);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, &PartnerForm::quickFindClicked);
        h->addWidget(b);
        return box;
    };
    // The name box's caption is the party word, 客戶: or 廠商:.
    m_quickName = quickBox(m_words.party + u':', QStringLiteral("txt簡稱"), 20, QStringLiteral("scmd簡稱查詢"));
    m_quickPhone = quickBox(QStringLiteral("電話:"), QStringLiteral("txt電話"), 19, QStringLiteral("scmd電話查詢"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(strip, 1);
    QToolBar* bar = makeSecondToolbar(panel, {{QStringLiteral("excel"), QStringLiteral("匯入excel")}});
    // The Excel import window belongs to data exchange, registered under its form name.
    for (QAction* a : bar->actions())
        if (a->objectName() == u"excel")
            a->setEnabled(static_cast<bool>(menuForm(m_words.importForm)));
    bottom->addWidget(bar);
    // The strip row goes just before the layout's last item, so whatever the base panel put last
    // stays last.
    layout->insertLayout(layout->count() - 1, bottom);
}

bool PartnerForm::enterPressed(QWidget* field)
{
    // Returning true keeps the frame from handling this Enter as well.
    if (field == m_quickName || field == m_quickPhone) {
        // The search moves the focus itself.
        quickFindClicked();
        return true;
    }
    return DataEntryForm::enterPressed(field);
}

void PartnerForm::quickFindClicked()
{
    // Ignored while the form is busy; with both boxes empty only a message is shown.
    if (busy())
        return;
    const QString name = m_quickName->text().trimmed();
    const QString phone = m_quickPhone->text().trimmed();
    if (name.isEmpty() && phone.isEmpty()) {
        msgBox(QStringLiteral("請輸入欲查詢資料!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("訊息"));
        return;
    }
    quickFind(name, phone);
}

// At least one of the two texts must be non-empty, because the WHERE clause is built only from
// them. With name 甲 and no phone the statement is SELECT [客戶代號] FROM [客戶資料] WHERE [客戶簡稱] = ? LIMIT
// 1; with both, the two conditions are joined by AND.
void PartnerForm::quickFind(const QString& shortName, const QString& phone)
{
    QString found;
    bool hit = false;
    const bool ran = readReporting(QStringLiteral("速查錯誤"), [&](Connection& c) {
        QStringList where;
        QVariantList params;
        if (!shortName.isEmpty()) {
            where << u'[' + m_words.shortColumn() + QStringLiteral("] = ?");
            params << shortName;
        }
        if (!phone.isEmpty()) {
            where << QStringLiteral("[電話1] = ?");
            params << phone;
        }
        const Rows rows = c.select(QStringLiteral("SELECT [%1] FROM [%2] WHERE ").arg(m_words.codeColumn(), m_words.table())
                                       + where.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1"),
                                   params);
        hit = !rows.isEmpty();
        if (hit)
            found = rows.text(0, 0);
    });
    // When the read fails, readReporting has already reported the error under 速查錯誤 and nothing
    // else happens.
    if (!ran)
        return;
    if (hit) {
        showByCode(found);
        return;
    }
    // No exact match: a containment search on the same text, the short name winning.
    const QString nameText = m_quickName->text();
    const QString phoneText = m_quickPhone->text();
    enterSearchMode(false);
    if (!phone.isEmpty()) {
        // Criterion 2 is the phone in partnerSetup's order; it is chosen only when it is not
        // already chosen.
        if (chosenCriterion() != 2)
            chooseCriterion(2);
        setCriterionText(phoneText);
    }
    if (!shortName.isEmpty()) {
        if (chosenCriterion() != 1)
            chooseCriterion(1);
        setCriterionText(nameText);
    }
    runSearch();
}

void PartnerForm::secondToolbarClicked(const QString& key)
{
    if (key != u"excel")
        return;
    // Nothing opens when no import form is registered under that name.
    if (const FormFactory importForm = menuForm(m_words.importForm))
        showForm(importForm(), true);
}

QString PartnerForm::rosterQuery(QVariantList& params) const
{
    return rosterSql(m_words.kind, params);
}

void PartnerForm::runReport(int report, bool preview)
{
    // "簡易報表" (0) or "詳細報表"; the layout is made for this one run and released after it.
    std::unique_ptr<Report> layout;
    // Report 0 is the one-line short roster; every other number gives the full roster.
    if (report == 0)
        layout = std::make_unique<PartnerShortRoster>(m_words.kind);
    else
        layout = std::make_unique<PartnerRoster>(m_words.kind);
    platform::runReport(std::move(layout), preview ? ReportOutput::Preview : ReportOutput::PrintWithDialog, this);
}

namespace {

// A form that is open already keeps the record it shows and comes to the front; the code is
// left behind for no other form's first activation.
template <class F>
void openAt(const QString& code)
{
    // isOpen is asked before instance<F>(), so a form that this call brings into being still finds
    // the code waiting.
    OpenAtCode = FormRegistry::isOpen<F>() ? QString() : code;
    showForm(FormRegistry::instance<F>(), false);
}

} // namespace

void openCustomerAt(const QString& code)
{
    openAt<CustomerForm>(code);
}

void openVendorAt(const QString& code)
{
    openAt<VendorForm>(code);
}

} // namespace partners
