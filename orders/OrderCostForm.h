// frm訂單成本: what one order costs. The order form opens it modally for the order it shows
// (HandoverNo). The grid fml明細 holds the cost lines (訂單成本: 製作項目, 廠商代號, 廠商簡稱, 數量,
// 單位, 單價, 小計, 付款日期); every line is taxed at its own vendor's rate, rounded per line, and the
// totals go into the order's 成本合計 / 成本稅額 / 成本總計 with the default 付款日期. A save replaces
// all cost lines of the order in one transaction; the toolbar's 成本 prints the order's cost analysis
// as last saved. The grid's column table and its own rules (the vendor price list, vendor
// lookups, line dates, clearing the vendor) are in OrderCostLines.cpp; the editing itself is
// core::LineEditor's.
#pragma once
#include "core/frame/LineGrid.h"
#include "platform/Database.h"
#include "platform/Forms.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace platform {
class SpreadGrid;
}

namespace orders {

class OrderCostForm : public platform::Form {
    Q_OBJECT
public:
    // orderDate: the order date the order form shows, the default payment date of an order that has
    // none.
    explicit OrderCostForm(const QString& orderDate = QString(), QWidget* parent = nullptr);

    platform::SpreadGrid* grid() const { return m_grid; }
    int lineCount() const { return m_lineCount; }

    void ShowOrderCost();
    // Validates, recalculates and stores; true when stored.
    bool SaveOrderCost();
    void PrintOrderCostAnalysis();
    void RecalcOrderCost();

    bool keyDown(QKeyEvent* event, QWidget* target) override;

protected:
    void activated(bool first) override;

private:
    void LoadPhrases();
    QString storedState(platform::Connection& c) const;
    void runToolbar(const QString& key);

    // grid (OrderCostLines.cpp)
    void buildGrid();
    void attachLines();
    void placeVendorPrice(int row);
    bool placeVendor(int row);
    void enterPayDate(int row, int col, const QString& text);

    QString m_orderDate;
    QString m_orderNo;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_number = nullptr;          // lbl訂單單號
    QLineEdit* m_payDate = nullptr;      // txt付款日期
    QLabel* m_sum = nullptr;             // lbl合計
    QLabel* m_tax = nullptr;             // lbl稅額
    QLabel* m_total = nullptr;           // lbl總計
    platform::SpreadGrid* m_grid = nullptr;
    QPushButton* m_deleteLine = nullptr; // cmd刪除
    QPushButton* m_lineLookup = nullptr; // cmd輔助
    int m_lineCount = 0;
    std::unique_ptr<core::LineEditor> m_lines; // the line editing of fml明細
    bool m_loading = false;
    platform::Rows m_phrases;
    QString m_shownState; // the stored lines and cost columns as last shown or saved
};

} // namespace orders
