// The list grid: the rows of a query shown as a read-only table with a heading row, used by every
// search panel and lookup dialog. Rows are numbered as the forms number them: row 0 is the heading
// row, the data rows are 1 .. rowCount() - 1. Columns are numbered from 0.
#pragma once
#include "platform/Database.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QTableView>
#include <memory>
#include <vector>

namespace platform {

class ListGridModel;

// The rows a list shows, read in one pass and kept compactly: each column's texts lie in one
// buffer, so a list of tens of thousands of rows costs no value object per cell. A copy shares the
// rows. Texts are as a list shows them: Null as the empty text, a real number as its exact decimal
// text (5.0 -> "5"), every other value as its text (untrimmed).
class ListRows {
public:
    ListRows();
    explicit ListRows(const Rows& rows); // from a snapshot already read
    // Runs a query with bound values on the connection and reads all its rows. Throws DbError with
    // the engine's description.
    static ListRows select(Connection& connection, const QString& sql, const QVariantList& params = {});

    int fieldCount() const;
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    const QStringList& names() const;
    QString text(int field, int record) const; // empty outside the rows
    // The same text without a copy where the rows hold it; a real number is written into spare.
    QStringView view(int field, int record, QString& spare) const;
    bool isNull(int field, int record) const; // false outside the rows
    bool isNumber(int field, int record) const; // an integer or a real value
    // The same names and the same cells, kind and text, in the same order.
    bool operator==(const ListRows& other) const;

private:
    struct Data;
    std::shared_ptr<const Data> m_data;
};

// The list colours, in the order of the program's seven colour texts.
struct GridColours {
    QColor outside;       // the area outside the cells
    QColor cells;
    QColor headingBack;
    QColor headingText;
    QColor selection;
    QColor selectionText;
    QColor lines;         // the grid lines

    bool isValid() const { return cells.isValid(); }
    // From seven decimal colour texts (a colour number with red in the low byte) in that order; a
    // text that is no number takes the same place of fallback.
    static GridColours fromTexts(const QStringList& texts, const QStringList& fallback = {});
};

class ListGrid : public QTableView {
    Q_OBJECT
public:
    explicit ListGrid(QWidget* parent = nullptr);
    ~ListGrid() override;

    // Shows the rows; the heading row shows the column names. An empty result shows the heading and
    // one empty data row of height 0. The current row becomes 1 unless keepRow is set (then it is
    // restored, clamped to the last row). Rows the same as those shown (not empty) are kept as they
    // are: the list is not repainted for them.
    void bind(const ListRows& rows, bool keepRow = false);
    // The same from a snapshot (each cell is converted once).
    void bind(const Rows& rows);
    void bind(const Rows& rows, bool keepRow);
    void clear();
    const ListRows& boundRows() const;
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
    // Colours the list; without colours, with the default ones (when the program has set them).
    void applyGridColors(const GridColours& colours);
    void applyGridColors();
    // The colours applyGridColors() takes, set once at start-up.
    static void setDefaultColours(const GridColours& colours);
    static const GridColours& defaultColours();

    // The face and size the lists' twip widths were made for: a 9-point Ming face (180 twips, 12
    // pixels at 15 twips a pixel). Every list grid takes it.
    static QFont listFont();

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
    GridColours m_colours;
};

} // namespace platform
