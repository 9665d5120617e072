// The list grid: the rows of a query shown as a read-only table with a heading row, used by every
// search panel and lookup dialog. Rows are numbered as the forms number them: row 0 is the heading
// row, the data rows are 1 .. rowCount() - 1. Columns are numbered from 0.
#pragma once
#include "platform/Database.h"

#include <QColor>
#include <QString>
#include <QTableView>
#include <vector>

namespace platform {

class ListGridModel;

class ListGrid : public QTableView {
    Q_OBJECT
public:
    explicit ListGrid(QWidget* parent = nullptr);
    ~ListGrid() override;

    // Shows the rows (a snapshot that outlives its connection); the heading row shows the column
    // names. An empty result shows the heading and one empty data row of height 0. The current row
    // becomes 1 unless keepRow is set (then it is restored, clamped to the last row).
    void bind(const Rows& rows);
    void bind(const Rows& rows, bool keepRow);
    void clear();
    const Rows& boundRows() const;
    bool isEmptyResult() const;

    int rowCount() const;  // including the heading row: 2 for an empty result
    int colCount() const;
    QString text(int row, int col) const; // row 0: the heading
    // Current row; setting it clamps to 1 .. rowCount() - 1 and selects that whole row.
    int row() const;
    void setRow(int row);

    // Widths in twips (15 a pixel); 0 hides the column, whose text stays readable.
    void setColWidth(int col, int twips);
    int colWidth(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment); // heading included
    Qt::Alignment colAlignment(int col) const; // numbers right and texts left unless set
    // Show the selected row highlighted always (default) or never.
    void setHighlightAlways(bool always);
    bool highlightAlways() const { return m_highlightAlways; }
    // The list colours from the seven decimal colour texts GridColor1 .. GridColor7: cells
    // GridColor2, heading background GridColor3 and text GridColor4, selection GridColor5 and text
    // GridColor6, area outside the cells GridColor1, grid lines GridColor7.
    void applyGridColors();

    QString tag() const { return m_tag; }
    void setTag(const QString& t) { m_tag = t; }

signals:
    void enterPressed();       // Enter on a data row
    void rowDoubleClicked();   // double click on a data row
    void rightButtonPressed(); // right mouse button pressed on the list
    void currentRowChanged(int row);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void applyColWidths();
    void updateStyle();

    ListGridModel* m_model;
    QString m_tag;
    std::vector<int> m_colWidths; // twips, -1: not set
    bool m_highlightAlways = true;
    bool m_colored = false;
    QColor m_colors[7];
};

} // namespace platform
