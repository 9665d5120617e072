/*
 * Criteria panels for three order reports. Each constructor adds its range rows, and 分項業績統計 also
 * adds an item combo. print() copies the chosen values into the shared print variables and only
 * then calls a report factory from orders/CostReports.h, because the reports read those variables
 * when they build or run their queries. The finished report goes to printLayout.
 */
#include "orders/CostAnalysisForms.h"

#include "core/SharedState.h"
#include "lookups/PartyLookups.h"
#include "lookups/Lookups.h"
#include "orders/CostReports.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

using namespace platform;

namespace orders {

namespace {

const QString kDateMessage = QStringLiteral("「訂單日期」日期輸入錯誤!");

// The order dates and numbers into the print variables, an empty upper end widened.
void readOrderRanges(const core::ReportCriteriaForm::Range& dates, const core::ReportCriteriaForm::Range& numbers)
{
    // An empty upper date becomes "9999999", which CostReports treats as no date range; an empty
    // upper number becomes nine 'z'.
    PrintDateFrom = dates.fromText();
    PrintDateTo = dates.toText(QStringLiteral("9999999"));
    PrintRange2From = numbers.fromText();
    PrintRange2To = numbers.toText(QString(9, u'z'));
}

} // namespace

// ---- 成本分析表 ----

CostAnalysisForm::CostAnalysisForm() : ReportCriteriaForm(QStringLiteral("frm成本分析表"), QStringLiteral("成本分析表"))
{
    m_dates = addDateRange({QStringLiteral("日期"), QStringLiteral("訂單日期:"), kDateMessage});
    m_numbers = addCodeRange({QStringLiteral("單號"), QStringLiteral("訂單單號:"), 9, 9});
    addOptions(QStringLiteral("紙張大小"), QStringLiteral("紙張大小:"),
               {QStringLiteral("半張(雷射或噴墨)"), QStringLiteral("中一刀"), QStringLiteral("A4")}, 0);
}

void CostAnalysisForm::print(bool preview)
{
    readOrderRanges(m_dates, m_numbers);
    const int paper = chosenOption(QStringLiteral("紙張大小"));
    // Only option 1 (中一刀) sets ContinuousPaper, which costAnalysisPage reads; A4 (option 2) leaves
    // it false.
    ContinuousPaper = paper == 1;
    if (paper != 0) {
        printLayout(makeCostAnalysisReport(), preview, true);
        return;
    }
    // The half sheet: the work rows are laid out and read privately, then printed.
    std::unique_ptr<Report> report;
    // The half-sheet factory reads and lays out every row as it is constructed. A DbError there
    // shows a message, and nothing is printed.
    try {
        WaitCursor wait;
        doEvents();
        report = makeHalfSheetCostAnalysisReport();
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("印表錯誤"));
        return;
    }
    printLayout(std::move(report), preview, true);
}

// ---- 成本分析總表 ----

CostSummaryForm::CostSummaryForm() : ReportCriteriaForm(QStringLiteral("frm成本分析總表"), QStringLiteral("成本分析總表"))
{
    m_dates = addDateRange({QStringLiteral("日期"), QStringLiteral("訂單日期:"), kDateMessage});
    m_numbers = addCodeRange({QStringLiteral("單號"), QStringLiteral("訂單單號:"), 9, 9});
}

void CostSummaryForm::print(bool preview)
{
    readOrderRanges(m_dates, m_numbers);
    printLayout(makeCostSummaryReport(), preview, true);
}

// ---- 分項業績統計 ----

ItemisedSalesForm::ItemisedSalesForm()
    : ReportCriteriaForm(QStringLiteral("frm分項業績統計"), QStringLiteral("分項業績統計"))
{
    m_dates = addDateRange({QStringLiteral("日期"), QStringLiteral("訂單日期:"), kDateMessage});
    m_customers = addPartyRange(Party::Customer, &lookups::showModal<lookups::CustomerLookup>);
    // The item filter: a free text with the item phrases to choose from, on the criteria's last row.
    auto* grid = findChild<QGridLayout*>();
    // rowCount() is the next free row, so the item filter goes below every criteria row added
    // above.
    const int row = grid->rowCount();
    auto* caption = new QLabel(QStringLiteral("項　　目:"), this);
    caption->setObjectName(QStringLiteral("Label項目"));
    grid->addWidget(caption, row, 0);
    m_items = new QComboBox(this);
    m_items->setObjectName(QStringLiteral("cbo項目"));
    m_items->setEditable(true);
    // Typed text stays a filter and is never added to the list.
    m_items->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(m_items, row, 1, 1, 5);
}

void ItemisedSalesForm::activated(bool first)
{
    // The phrases are loaded only on first activation, before the base handling runs.
    if (first)
        LoadItemChoices();
    ReportCriteriaForm::activated(first);
}

void ItemisedSalesForm::LoadItemChoices()
{
    m_items->clear();
    try {
        WaitCursor wait;
        Connection c;
        const Rows rows = c.select(QStringLiteral("SELECT 內容 FROM 片語資料 WHERE 類別 = ? ORDER BY 代號"),
                                   {QStringLiteral("B-項目")});
        for (int r = 0; r < rows.recordCount(); ++r)
            m_items->addItem(rows.text(0, r));
        // Adding items can make the first phrase the current text; clearing it means no item
        // filter applies unless one is chosen.
        m_items->setEditText(QString());
    } catch (const DbError& e) {
        // On failure the list stays empty, because it was cleared above, but free text can still
        // be typed.
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("取得所有片語資料錯誤"));
    }
}

void ItemisedSalesForm::print(bool preview)
{
    // Written out here because the customers go into PrintRange rather than PrintRange2, and an
    // empty upper customer code widens to ten 'z'.
    PrintDateFrom = m_dates.fromText();
    PrintDateTo = m_dates.toText(QStringLiteral("9999999"));
    PrintRangeFrom = m_customers.fromText();
    PrintRangeTo = m_customers.toText(QString(10, u'z'));
    // makeItemisedSalesReport binds this trimmed text through containing() against 規格 LIKE.
    ExtraFilter = m_items->currentText().trimmed();
    printLayout(makeItemisedSalesReport(), preview, true);
}

} // namespace orders
