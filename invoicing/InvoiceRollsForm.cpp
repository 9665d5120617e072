/*
 * Editing window for the 發票月份資料 rolls, each a period and the first number of a roll, shown as grid
 * rows. loadRolls fills the grid and keeps the rows read in m_loaded, which is the baseline for
 * the next save. Key and end-of-edit handlers restrict what is typed and keep m_rowCount and the
 * status count current. saveRolls checks the grid's rolls, asks before removing rolls that already
 * have invoices, writes only the changes from m_loaded, and then makes the saved rolls the new
 * baseline. Closing by the toolbar, Esc or the close box goes through m_asked, so the user is
 * asked at most once.
 */
#include "invoicing/InvoiceRollsForm.h"

#include "core/Fml.h"
#include "core/General.h"
#include "core/ShellArt.h"
#include "core/ShellWidgets.h"
#include "invoicing/InvoiceNumbers.h"
#include "platform/Big5.h"
#include "platform/Dialogs.h"
#include "platform/SpreadGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

using namespace platform;

namespace invoicing {

namespace {
// Grid columns are 1-based; grid rows are 1-based too, from 1 to m_rowCount.
constexpr int kColPeriod = 1, kColNumber = 2;
}

InvoiceRollsForm::InvoiceRollsForm()
{
    setObjectName(QStringLiteral("frm發票月份資料"));
    setWindowTitle(QStringLiteral("發票月份資料"));
    setReleaseOnUnload(true);
    auto* v = new QVBoxLayout(this);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(24, 24));
    QAction* exit = m_toolbar->addAction(art::toolIcon(art::Glyph::Exit), QStringLiteral("   離開   "));
    exit->setObjectName(QStringLiteral("exit"));
    exit->setToolTip(QStringLiteral("離開(ESC)"));
    QAction* save = m_toolbar->addAction(art::toolIcon(art::Glyph::Save), QStringLiteral("儲存"));
    save->setObjectName(QStringLiteral("save"));
    save->setToolTip(QStringLiteral("儲存(F8)"));
    connect(exit, &QAction::triggered, this, [this] {
        // m_asked stops queryUnload from asking again during unload.
        m_asked = true; // the toolbar's exit closes at once
        unload();
    });
    connect(save, &QAction::triggered, this, [this] {
        // The toolbar stays disabled while the save and its message boxes run, so a second save
        // cannot start from it.
        m_toolbar->setEnabled(false);
        saveRolls();
        m_toolbar->setEnabled(true);
    });
    v->addWidget(m_toolbar);

    auto* h = new QHBoxLayout;
    m_grid = new SpreadGrid(this);
    m_grid->setObjectName(QStringLiteral("fml明細"));
    m_grid->setMaxCol(2);
    m_grid->setMaxRow(SpreadGrid::kMaxRows);
    m_grid->defineCol(kColPeriod, QStringLiteral("發票月份"), 12);
    m_grid->defineCol(kColNumber, QStringLiteral("發票號碼"), 16);
    FmlSetRowHeight(400, m_grid);
    h->addWidget(m_grid, 1);
    m_deleteRow = new QPushButton(QStringLiteral("明細刪除"), this);
    m_deleteRow->setObjectName(QStringLiteral("cmd刪除"));
    m_deleteRow->setAutoDefault(false);
    // Clicking the button leaves focus and the active cell in the grid; deleteRow acts on
    // m_grid->row().
    m_deleteRow->setFocusPolicy(Qt::NoFocus);
    m_deleteRow->setEnabled(false);
    auto* side = new QVBoxLayout;
    side->addWidget(m_deleteRow);
    side->addStretch(1);
    h->addLayout(side);
    v->addLayout(h, 1);

    QStatusBar* status = shell::addStatusBar(this);
    shell::addStatusPanel(status, 1, 64, QStringLiteral("總筆數"));
    m_count = shell::addStatusPanel(status, 2, 0, QStringLiteral("0"));
    shell::addDatePanel(status, 3, 80);
    v->addWidget(status);
    resize(520, 560);

    connect(m_grid, &SpreadGrid::keyPress, this, [this](int& k) { gridKeyPress(k); });
    // Typing into an empty edit starts from the cell's current text.
    connect(m_grid, &SpreadGrid::startEdit, this, [this](QString& t, bool&) {
        if (t.isEmpty())
            t = m_grid->text(m_grid->row(), m_grid->col());
    });
    connect(m_grid, &SpreadGrid::endEdit, this, [this](QString& t, bool& c) { gridEndEdit(t, c); });
    connect(m_grid, &SpreadGrid::activeCellChanged, this,
            [this] { FmlEnableIfInRows(m_rowCount, m_grid, m_deleteRow); });
    connect(m_deleteRow, &QPushButton::clicked, this, [this] { deleteRow(); });
}

void InvoiceRollsForm::activated(bool first)
{
    // The rolls are read only on the first activation; switching back to the window keeps unsaved
    // edits.
    if (first)
        loadRolls();
    m_grid->setFocus();
}

void InvoiceRollsForm::loadRolls()
{
    WaitCursor wait;
    // State is cleared before the query, so a failed read leaves an empty grid and a count of 0.
    m_rowCount = 0;
    m_loaded.clear();
    FmlClear(m_grid);
    try {
        Connection c;
        const Rows rows = c.select(QStringLiteral("SELECT 發票月份, 發票號碼 FROM 發票月份資料 ORDER BY 發票月份, 發票號碼"));
        m_rowCount = rows.recordCount();
        for (int r = 0; r < m_rowCount; ++r)
            m_loaded.push_back({rows.text(0, r).trimmed(), rows.text(1, r).trimmed()});
        if (m_rowCount > 0) {
            FmlPutData(m_grid, rows);
            m_grid->setActiveCell(m_rowCount, kColNumber);
        }
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
    }
    counted();
}

void InvoiceRollsForm::counted()
{
    FmlEnableIfInRows(m_rowCount, m_grid, m_deleteRow);
    m_count->setText(QString::number(m_rowCount));
}

void InvoiceRollsForm::gridKeyPress(int& k)
{
    // Setting k to 0 swallows the key: a new row cannot start until the previous one is filled.
    if (!FmlPrevRowFilled(m_grid)) {
        k = 0;
        msgBox(QStringLiteral("前一列資料尚未輸入!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("警告"));
        return;
    }
    k = m_grid->col() == kColNumber ? UpperKey(k) : FilterKey(k, 1);
}

void InvoiceRollsForm::gridEndEdit(QString& text, bool&)
{
    // Lengths are measured in Big5 bytes: 7 for a period, 10 for a number. Longer text is cut to
    // that many bytes.
    const int limit = m_grid->col() == kColPeriod ? 7 : 10;
    if (big5Length(text) > limit) {
        text = LeftBytes(text, limit);
        msgBox(QStringLiteral("最多只可輸入%1個字!").arg(limit), MsgButtons::Ok, MsgIcon::Exclamation,
               QStringLiteral("訊息"));
    } else if (m_grid->col() == kColPeriod && !text.trimmed().isEmpty()) {
        text = text.trimmed().rightJustified(7, u'0'); // 940102 -> 0940102
    } else if (m_grid->col() == kColNumber) {
        text = text.toUpper();
    }
    // The row count is recomputed after every edit, which also updates the delete button and
    // status panel.
    FmlCountRow(m_rowCount, m_grid);
    counted();
}

void InvoiceRollsForm::deleteRow()
{
    // With 3 rows and the cursor on row 4, the blank row after the last, nothing is deleted.
    if (m_grid->row() > m_rowCount)
        return;
    FmlDeleteRow(m_grid, 0);
    --m_rowCount;
    counted();
    m_grid->setFocus();
}

bool InvoiceRollsForm::saveRolls()
{
    // The edit in progress is committed first so it is part of what gets saved.
    m_grid->commitEdit();
    std::vector<InvoiceRoll> wanted;
    for (int r = 1; r <= m_rowCount; ++r)
        wanted.push_back({m_grid->text(r, kColPeriod).trimmed(), m_grid->text(r, kColNumber).trimmed()});
    int bad = -1;
    const QString problem = CheckInvoiceRolls(wanted, bad);
    if (!problem.isEmpty()) {
        msgBox(problem, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("儲存錯誤"));
        m_grid->setFocus();
        // bad is a 0-based index into wanted; the grid row is one higher.
        m_grid->setActiveCell(bad + 1, kColPeriod);
        return false;
    }
    try {
        std::vector<InvoiceRoll> issued;
        {
            Connection c;
            // Only rolls removed since loading and already holding invoices are reported; the
            // connection closes before the question is asked.
            issued = IssuedRollsRemoved(c, m_loaded, wanted);
        }
        if (!issued.empty()) {
            QStringList names;
            for (const InvoiceRoll& r : issued)
                names << r.period + u' ' + r.first;
            if (msgBox(QStringLiteral("下列發票號碼已開立發票, 確定要刪除?\n") + names.join(u'\n'), MsgButtons::YesNo,
                       MsgIcon::Question, QStringLiteral("詢問"))
                != MsgAnswer::Yes)
                return false;
        }
        WaitCursor wait;
        Connection c;
        Transaction t(c);
        WriteInvoiceRolls(c, m_loaded, wanted);
        t.commit();
        // Later saves diff against what this window wrote. Rolls added by other workstations stay
        // in the table but are not shown until the window reloads.
        m_loaded = wanted;
    } catch (const DbError& e) {
        // A duplicate period and number from the database gets a specific message.
        msgBox(e.isDuplicateKey() ? QStringLiteral("「發票月份」、「發票號碼」重複!") : e.description(), MsgButtons::Ok,
               MsgIcon::Critical, QStringLiteral("儲存錯誤"));
        return false;
    }
    msgBox(QStringLiteral("資料儲存完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料儲存"));
    return true;
}

bool InvoiceRollsForm::keyDown(QKeyEvent* e, QWidget* target)
{
    if (e->key() == Qt::Key_F8) {
        saveRolls();
        return true;
    }
    // While a cell is being edited, Esc goes to the grid instead of leaving the window.
    if (e->key() == Qt::Key_Escape && !m_grid->isEditing()) {
        leave();
        return true;
    }
    return Form::keyDown(e, target);
}

bool InvoiceRollsForm::leave()
{
    if (msgBox(QStringLiteral("確定離開發票月份資料嗎？"), MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return false;
    // The answer is recorded so queryUnload does not ask a second time.
    m_asked = true;
    return unload();
}

bool InvoiceRollsForm::queryUnload()
{
    // The close box asks as Esc does; the toolbar's exit and Esc have settled it already.
    if (m_asked)
        return true;
    if (msgBox(QStringLiteral("確定離開發票月份資料嗎？"), MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return false;
    m_asked = true;
    return true;
}

} // namespace invoicing
