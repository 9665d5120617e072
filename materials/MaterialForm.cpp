/*
 * Sets up the material master form on the data-entry frame by filling one DataEntrySetup, handing
 * it to build, and then overriding some of the frame's search and print hooks. The setup declares
 * the fields, the line tables that receive a material's code and name (the same tables refuse the
 * deletion of a material they still name), the search criteria, and the print boxes that write the
 * shared print parameters. searchSql widens the vendor criterion to the vendor's short name. The
 * two stock check boxes made in buildPrintOptions feed both rosterQuery and the MaterialRoster
 * that runReport prints.
 */
#include "materials/MaterialForm.h"

#include "core/SharedState.h"
#include "lookups/PartyFields.h"
#include "materials/MaterialRoster.h"
#include "platform/Decimal.h"
#include "platform/ListGrid.h"
#include "platform/report/Output.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace platform;
using core::EntryField;
using core::PrintRangeBox;

namespace materials {

namespace {

const QString kCode = QStringLiteral("物料代號");
const QString kName = QStringLiteral("物料名稱");
constexpr int kCodeLength = 15;

core::DataEntrySetup materialSetup()
{
    core::DataEntrySetup s;
    s.formName = QStringLiteral("frm物料管理系統");
    s.caption = QStringLiteral("物料管理系統");
    s.exitQuestion = QStringLiteral("確定離開物料管理系統嗎？");
    s.table = QStringLiteral("物料資料");
    s.keyColumn = kCode;
    s.keyCaption = kCode;
    // In the tab order of the panel. The numbers are stored as their shortest text.
    s.fields = {
        EntryField::text(kCode, QStringLiteral("物料代號:"), kCodeLength).upper(),
        EntryField::text(kName, QStringLiteral("物料名稱:"), 50),
        EntryField::fixed(QStringLiteral("成本"), QStringLiteral("成　　本:"), 10, 3),
        EntryField::fixed(QStringLiteral("庫存"), QStringLiteral("庫　　存:"), 8, Decimal::kMaxScale).shown().startsAs(QStringLiteral("0")),
        EntryField::fixed(QStringLiteral("安全存量"), QStringLiteral("安全存量:"), 8, Decimal::kMaxScale),
        EntryField::phrases(QStringLiteral("單位"), QStringLiteral("單　　位:"), QStringLiteral("C-單位"), 0),
        EntryField::phrases(QStringLiteral("規格"), QStringLiteral("規        格:"), QStringLiteral("F-物料規格"), 0),
        lookups::vendorField(QStringLiteral("廠商代號"), QStringLiteral("廠商名稱:"), QStringLiteral("廠商簡稱")),
        EntryField::text(QStringLiteral("說明1"), QStringLiteral("說        明:"), 100).wideRow(),
        EntryField::text(QStringLiteral("說明2"), QString(), 100).wideRow(),
    };
    // Counting from zero, entry 7 is the vendor field in the list above; it is limited to 10 bytes
    // and upper-cased like the code.
    s.fields[7].maxBytes = 10;
    s.fields[7].upperCase = true;
    s.requiredColumns = {kCode, kName};
    s.focusAfterShow = kName;
    s.duplicateMessage = QStringLiteral("物料編號重複!");
    s.unlockQuestion = QStringLiteral("確定修改物料編號?");

    // The document lines that copy the material's code and name, on every edit save.
    const QStringList lineTables = {QStringLiteral("物料入庫明細"), QStringLiteral("物料出庫明細"), QStringLiteral("採購明細")};
    for (const QString& t : lineTables) {
        // Each of the three line tables both receives the cascade and blocks deletion, so this
        // list has to name every table that stores a material code.
        s.cascade.push_back({t, kCode, kName, kName, false});
        s.deleteGuard.push_back({t, kCode});
    }
    s.inUseMessage = QStringLiteral("此筆物料資料有出、入庫資料, 故無法刪除資料!");
    s.inUseTitle = QStringLiteral("警告");
    s.inUseIcon = MsgIcon::Exclamation;

    // The third criterion's column is 廠商代號; searchSql adds 廠商簡稱 when that criterion is chosen.
    s.criteria = {
        {kCode, QStringLiteral("物料代號:"), kCodeLength, kCode, {}},
        {kName, QStringLiteral("物料名稱:"), 50, kName, {}},
        {QStringLiteral("廠商名稱"), QStringLiteral("廠商名稱:"), 20, QStringLiteral("廠商代號"), {}}, // or 廠商簡稱
    };
    s.resultColumns = {
        {kCode, kCode, 1400},
        {kName, kName, 3800},
        {QStringLiteral("成本"), QStringLiteral("成本"), 800},
        {QStringLiteral("庫存"), QStringLiteral("庫存"), 800},
        {QStringLiteral("單位"), QStringLiteral("單位"), 600},
        {QStringLiteral("規格"), QStringLiteral("規格"), 1500},
        {QStringLiteral("廠商簡稱"), QStringLiteral("廠商"), 1000},
    };

    // The print panel: the code range (the upper code filled with "z"), a name fragment, a vendor
    // fragment with the vendor lookup, and the two stock conditions (buildPrintOptions).
    s.rangeAlwaysUsed = true;
    s.rangeFromShowsCode = false;
    // With this empty lower bound and an upper bound of fifteen "z" (also padded with "z"), an
    // untouched range runs from the empty text to fifteen z.
    PrintRangeBox from(QStringLiteral("物料代號:"), kCodeLength, true);
    from.initial = [] { return QStringLiteral(""); };
    PrintRangeBox to(QStringLiteral("～"), kCodeLength, true);
    to.padWithZ = true;
    to.initial = [] { return QString(kCodeLength, u'z'); };
    PrintRangeBox name(QStringLiteral("物料名稱:"), 50, false);
    // The name fragment is written to PrintDateFrom and the vendor fragment to PrintDateTo, and
    // rosterSql reads them back from there as the name and vendor patterns.
    name.feeds = &PrintDateFrom;
    name.initial = [] { return QStringLiteral(""); };
    PrintRangeBox vendor = lookups::partyRangeBox(QStringLiteral("廠商名稱:"), 20, &PrintDateTo, true,
                                                  QStringLiteral("scmd廠商"), QStringLiteral("廠商視窗"));
    // The lookup lists every vendor, whatever the box holds.
    vendor.lookup = [show = vendor.lookup](QWidget* form) {
        // Clearing the shared LookupSeed first keeps text left there by another lookup from
        // narrowing this one.
        LookupSeed.clear();
        show(form);
    };
    s.rangeBoxes = {from, to, name, vendor};
    return s;
}

} // namespace

MaterialForm::MaterialForm()
{
    build(materialSetup());
    lookupButton(QStringLiteral("廠商代號"))->setText(QStringLiteral("廠商視窗"));
    // Cost and stock are number texts: right-aligned like numbers.
    resultGrid()->setColAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    resultGrid()->setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
}

QString MaterialForm::searchSql(QVariantList& params) const
{
    QString sql = DataEntryForm::searchSql(params);
    // Counting from zero, criterion 2 is the vendor text.
    if (chosenCriterion() == 2) {
        // The vendor text is looked for in the vendor's code and in its short name.
        sql.replace(QStringLiteral("[廠商代號] LIKE ?"), QStringLiteral("([廠商代號] LIKE ? OR [廠商簡稱] LIKE ?)"));
        // The added placeholder takes a copy of the last bound value, so the code and the short
        // name are matched against the same pattern as long as the vendor pattern is the last
        // value bound.
        params << params.constLast();
    }
    return sql;
}

void MaterialForm::buildPrintOptions(QWidget* frame, QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    // rosterQuery and runReport both read these check boxes, so this method must have run before
    // either of them is called.
    m_positiveStock = new QCheckBox(QStringLiteral("庫存  < ０不印"), frame);
    m_positiveStock->setObjectName(QStringLiteral("schk庫存"));
    m_belowSafety = new QCheckBox(QStringLiteral("列印庫存 < 安全存量"), frame);
    m_belowSafety->setObjectName(QStringLiteral("schk安全存量"));
    row->addWidget(m_positiveStock);
    row->addWidget(m_belowSafety);
    row->addStretch(1);
    layout->addLayout(row);
}

QString MaterialForm::rosterQuery(QVariantList& params) const
{
    // Builds the same statement the roster runs, from the same two check boxes.
    return rosterSql({m_positiveStock->isChecked(), m_belowSafety->isChecked()}, params);
}

// The report number is not read because this form has only one printout.
void MaterialForm::runReport(int, bool preview)
{
    // The layout reads its rows when it is made, from the parameters just set.
    platform::runReport(std::make_unique<MaterialRoster>(RosterFilter{m_positiveStock->isChecked(), m_belowSafety->isChecked()}),
                        preview ? ReportOutput::Preview : ReportOutput::PrintWithDialog, this);
}

void openMaterialForm()
{
    showForm(FormRegistry::instance<MaterialForm>(), false);
}

} // namespace materials
