/*
 * Runs one stock document form, a header table plus numbered lines, whose tables, columns, caption
 * and stock sign all come from a StockKind, so the same code serves more than one kind of
 * document. The header fields come from the data-entry frame; the lines live in a four-column
 * SpreadGrid, and m_lineCount holds the number of used rows. Every save first takes back the stock
 * movement of the lines stored for the document and deletes them, then writes the header, inserts
 * the grid lines and moves the stock again, all on the save's connection. A delete takes the
 * movement back the same way. The search panel joins the header with its lines, and the print
 * panel runs the detail or the summary list.
 */
#include "materials/StockDocumentForm.h"

#include "core/Fml.h"
#include "core/frame/LineGrid.h"
#include "core/General.h"
#include "core/Numbering.h"
#include "core/SharedState.h"
#include "lookups/Fetch.h"
#include "lookups/Lookups.h"
#include "materials/MaterialForm.h"
#include "materials/Stock.h"
#include "platform/Big5.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/ListGrid.h"
#include "platform/SpreadGrid.h"
#include "platform/report/Output.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace platform;
using core::EntryField;
using core::PrintRangeBox;

namespace materials {

namespace {

const QString kCode = QStringLiteral("物料代號");
const QString kName = QStringLiteral("物料名稱");
const QString kQuantity = QStringLiteral("數量");
const QString kUnit = QStringLiteral("單位");
const QString kRemark = QStringLiteral("備註");
constexpr int kCodeBytes = 15;

// Brackets a table or column name taken from the StockKind so it can sit in the SQL text as it
// stands.
QString br(const QString& name)
{
    return u'[' + name + u']';
}

core::DataEntrySetup stockSetup(const StockKind& k)
{
    core::DataEntrySetup s;
    s.formName = k.form;
    s.caption = k.caption;
    s.exitQuestion = QStringLiteral("確定離開") + k.caption + QStringLiteral("嗎？");
    s.toolTips = {{QStringLiteral("print"), QStringLiteral("列印")}};
    s.table = k.header;
    s.keyColumn = k.number;
    s.keyCaption = k.number;
    s.fields = {
        EntryField::text(k.number, k.number + u':', 9).upper(),
        EntryField::date(k.date, k.date + u':').dateError(QStringLiteral("「日期」日期輸入錯誤!")),
        EntryField::text(kRemark, QStringLiteral("備　　註:"), 50).wideRow(),
    };
    s.requiredMessage = QStringLiteral("「") + k.number + QStringLiteral("」欄位不可為空白!");
    s.focusAfterShow = k.date;
    s.drawKeyAtSave = true; // an empty number box is drawn inside the save's transaction
    s.startsInAdd = true;

    // The search panel: number, material code or material name within a date range.
    s.criteria = {
        {k.number, k.number + u':', 10, k.number, {}},
        {kCode, QStringLiteral("物料代號:"), kCodeBytes, kCode, {}},
        {kName, QStringLiteral("物料名稱:"), 50, kName, {}},
    };
    // Box 0 holds the criterion text, and boxes 1 and 2 are the date range that criterionChosen
    // sets up.
    s.criterionBoxes = 3;
    s.focusGridAfterSearch = true;
    s.resultColumns = {{k.number, k.number, 1300}, {k.date, k.date, 1100}, {kCode, kCode, 1800},
                       {kName, kName, 4100},       {kQuantity, kQuantity, 1000}, {kUnit, kUnit, 600}};

    // The print panel: detail or summary over a date range, a code range and a name fragment. The
    // options only mark a choice (列印單筆 at first); the five boxes decide what prints.
    s.reports = {QStringLiteral("明細表"), QStringLiteral("彙總表")};
    s.rangeAlwaysUsed = true;
    s.rangeFromShowsCode = false;
    s.startingRangeOption = 0;
    s.printFocusBox = 0;       // the first date, ready to be typed over
    PrintRangeBox from = PrintRangeBox::date(k.date + u':', &PrintDateFrom, false);
    // Takes the first five characters of today's date and appends "01"; today 1130415 gives
    // 1130401, the first of the month.
    from.initial = [] { return RocToday().left(5) + QStringLiteral("01"); };
    PrintRangeBox to = PrintRangeBox::date(QStringLiteral("～"), &PrintDateTo, true);
    to.initial = [] { return RocMonthEnd(); };
    PrintRangeBox codeFrom = PrintRangeBox::code(QStringLiteral("物料代號:"), kCodeBytes, &PrintRangeFrom, false);
    codeFrom.initial = [] { return QStringLiteral(""); };
    PrintRangeBox codeTo = PrintRangeBox::code(QStringLiteral("～"), kCodeBytes, &PrintRangeTo, true);
    PrintRangeBox name(QStringLiteral("物料名稱:"), 50, false);
    name.feeds = &PrintRange2From;
    name.initial = [] { return QStringLiteral(""); };
    s.rangeBoxes = {from, to, codeFrom, codeTo, name};
    return s;
}

void warn(const QString& text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("訊息"));
}

} // namespace

StockDocumentForm::StockDocumentForm(const StockKind& kind) : m_kind(kind)
{
    build(stockSetup(kind));
    // This form's criteria pop-up has a name of its own.
    criteriaFrame()->setObjectName(QStringLiteral("span查詢條件"));
    // Counting from zero, result column 4 is 數量.
    resultGrid()->setColAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    // The dates of the search: digits only, a six-digit date gets its leading zero when left.
    for (int i : {1, 2}) {
        QLineEdit* box = criterionBox(i);
        SetDigitFilter(box, 1);
        connect(box, &QLineEdit::editingFinished, this, [box] { PadFieldZeros(box, 7); });
    }
}

void StockDocumentForm::buildDataPanel(QWidget* panel, QVBoxLayout* layout)
{
    DataEntryForm::buildDataPanel(panel, layout);
    delete layout->takeAt(layout->count() - 1); // the lines take the rest of the panel

    m_grid = new SpreadGrid(panel);
    m_grid->setObjectName(QStringLiteral("fml明細"));
    // The four columns are code, name, quantity and unit, and the handlers below tell them apart
    // by heading, not by number.
    m_grid->setMaxCol(4);
    m_grid->defineCol(1, kCode, 18, QString(), Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->defineCol(2, kName, 45, QString(), Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->defineCol(3, kQuantity, 12, QStringLiteral("0.00"), Qt::AlignRight | Qt::AlignVCenter);
    m_grid->defineCol(4, kUnit, 6.3, QString(), Qt::AlignLeft | Qt::AlignVCenter);
    FmlSetRowHeight(400, m_grid);
    FmlClear(m_grid);
    layout->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    m_deleteLine = new QPushButton(QStringLiteral("明細刪除"), panel);
    m_deleteLine->setObjectName(QStringLiteral("cmd刪除"));
    m_lookup = new QPushButton(QStringLiteral("輔助(F9)"), panel);
    m_lookup->setObjectName(QStringLiteral("cmd輔助"));
    for (QPushButton* b : {m_deleteLine, m_lookup}) {
        b->setAutoDefault(false);
        // Both buttons start disabled, and gridCellChanged turns them back on for the active cell.
        b->setEnabled(false);
        bottom->addWidget(b);
    }
    bottom->addStretch(1);
    QToolBar* bar = makeSecondToolbar(panel, {{QStringLiteral("物料"), QStringLiteral("  物料  ")}});
    for (QAction* a : bar->actions())
        if (a->objectName() == u"物料")
            a->setToolTip(QStringLiteral("物料管理系統"));
    bottom->addWidget(bar);
    layout->addLayout(bottom);

    connect(m_grid, &SpreadGrid::keyDown, this, &StockDocumentForm::gridKeyDown);
    connect(m_grid, &SpreadGrid::keyPress, this, &StockDocumentForm::gridKeyPress);
    connect(m_grid, &SpreadGrid::startEdit, this, &StockDocumentForm::gridStartEdit);
    connect(m_grid, &SpreadGrid::endEdit, this, &StockDocumentForm::gridEndEdit);
    connect(m_grid, &SpreadGrid::activeCellChanged, this, &StockDocumentForm::gridCellChanged);
    connect(m_grid, &SpreadGrid::dropDownPicked, this, &StockDocumentForm::unitPicked);
    connect(m_deleteLine, &QPushButton::clicked, this, &StockDocumentForm::deleteLine);
    // Focuses the grid and passes key code 120 through gridKeyDown, the same path that key code
    // takes when pressed in the grid; key is a local variable because gridKeyDown may rewrite it.
    connect(m_lookup, &QPushButton::clicked, this, [this] {
        m_grid->setFocus();
        int key = 120;
        gridKeyDown(key, 0);
    });
}

void StockDocumentForm::activated(bool first)
{
    DataEntryForm::activated(first);
    // The unit phrases are read only once, on the first activation.
    if (first && !m_phrasesLoaded)
        loadPhrases();
}

void StockDocumentForm::loadPhrases()
{
    m_phrasesLoaded = true;
    readPhrases(m_phrases);
}

void StockDocumentForm::afterFieldsCleared()
{
    DataEntryForm::afterFieldsCleared();
    // Returns early while the grid does not exist yet.
    if (!m_grid)
        return;
    FmlClear(m_grid);
    m_lineCount = 0;
    FmlEnableIfInRows(m_lineCount, m_grid, m_deleteLine);
}

void StockDocumentForm::prepareNewRecord()
{
    // No number is proposed: a box left empty gets the next number when the document is saved.
    QWidget* number = field(m_kind.number);
    SetFieldEditable(number);
    SetFieldHighlight(number);
    setFieldText(m_kind.date, RocToday());
    button(QStringLiteral("save"))->setEnabled(true);
    setEnabled(true);
    QWidget* date = field(m_kind.date);
    date->setFocus();
    SelectAllText(date);
}

QString StockDocumentForm::proposeKey(Connection& c)
{
    // This runs inside the save's transaction (drawKeyAtSave), so the number is drawn from the
    // header table's numbers as they stand at that moment, with a ROC year-month prefix for today.
    return core::NextDocumentNumber(c, m_kind.header, m_kind.number, core::NumberPrefix::RocMonth, platform::today(), 4);
}

bool StockDocumentForm::validateRecord()
{
    // An edited document must keep a number, while a new one may leave it empty so that proposeKey
    // fills it.
    if (formMode() == kEdit && fieldText(m_kind.number).trimmed().isEmpty()) {
        msgBox(setup().requiredMessage, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
        field(m_kind.number)->setFocus();
        return false;
    }
    return DataEntryForm::validateRecord();
}

void StockDocumentForm::saveRecord()
{
    // A value still being typed in the grid belongs to the document.
    if (m_grid && m_grid->isEditing())
        m_grid->commitEdit();
    DataEntryForm::saveRecord();
}

void StockDocumentForm::undoStoredLines(Connection& c, const QString& number)
{
    const Rows stored = c.select(QStringLiteral("SELECT [物料代號], [數量] FROM ") + br(m_kind.lines) + QStringLiteral(" WHERE ")
                                     + br(m_kind.number) + QStringLiteral(" = ?"),
                                 {number});
    // Taking back a stored line reverses it: with the kind's sign +1, a stored quantity of 5 moves
    // the material by -5. A material that no longer exists moves nothing, and the line is still
    // deleted.
    for (int r = 0; r < stored.recordCount(); ++r)
        MoveStock(c, stored.text(0, r), stored.value(1, r), -m_kind.sign);
    c.execute(QStringLiteral("DELETE FROM ") + br(m_kind.lines) + QStringLiteral(" WHERE ") + br(m_kind.number)
                  + QStringLiteral(" = ?"),
              {number});
}

void StockDocumentForm::writeRecord(Connection& c, bool update)
{
    // The stored lines' movement is taken back under the number as it was loaded, before the base
    // class writes the header, which may be under a new number.
    if (update)
        undoStoredLines(c, currentCode().trimmed());
    DataEntryForm::writeRecord(c, update);
    // This is the number the header was just written under, which may have been drawn during this
    // save.
    const QString number = keyBeingSaved();
    const QString insert = QStringLiteral("INSERT INTO ") + br(m_kind.lines) + QStringLiteral(" ([物料代號], [物料名稱], [數量], [單位], [序], ")
                           + br(m_kind.number) + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?)");
    // Only the first m_lineCount grid rows are saved, and each one stores its row number as [序],
    // which readDetails sorts by. For example, an edit that raises a line of a +1 kind from 5 to 8
    // first moves -5, then +8, for a net +3.
    for (int r = 1; r <= m_lineCount; ++r) {
        const QString code = m_grid->text(r, 1).trimmed();
        // The quantity is parsed once and used both for the stored text and for the movement, so
        // the two always agree.
        const Decimal quantity = Val(m_grid->text(r, 3));
        c.execute(insert, {code, m_grid->text(r, 2).trimmed(), quantity.normalized().toString(),
                           m_grid->text(r, 4).trimmed(), r, number});
        MoveStock(c, code, quantity, m_kind.sign);
    }
}

void StockDocumentForm::removeRecord(Connection& c, const QString& code)
{
    // The header is removed first; its lines and their movement follow on the same connection.
    DataEntryForm::removeRecord(c, code); // a document deleted elsewhere meanwhile: not found, nothing moves
    undoStoredLines(c, code);
}

void StockDocumentForm::readDetails(Connection& c, const QString& code)
{
    const Rows rows = c.select(QStringLiteral("SELECT [物料代號], [物料名稱], [數量], [單位] FROM ") + br(m_kind.lines)
                                   + QStringLiteral(" WHERE ") + br(m_kind.number) + QStringLiteral(" = ? ORDER BY [序]"),
                               {code});
    // Lines come back in [序] order, so the grid shows them in the order they were saved.
    FmlPutData(m_grid, rows);
    m_lineCount = rows.recordCount();
    FmlEnableIfInRows(m_lineCount, m_grid, m_deleteLine);
}

void StockDocumentForm::afterSaved(bool update)
{
    if (update) {
        DataEntryForm::afterSaved(update);
        return;
    }
    showByCode(currentCode()); // the document just saved, whatever its number
}

bool StockDocumentForm::enterPressed(QWidget* w)
{
    if (w == field(kRemark)) {
        m_grid->setFocus();
        // Pressing Enter in the remark box jumps to the first cell of the lines.
        m_grid->setActiveCell(1, 1);
        return true;
    }
    return DataEntryForm::enterPressed(w);
}

void StockDocumentForm::secondToolbarClicked(const QString& key)
{
    if (key == u"物料")
        openMaterialForm();
}

// ---- the lines grid ----

void StockDocumentForm::gridStartEdit(QString& text, bool&)
{
    const QString head = m_grid->colHeading(m_grid->col());
    // Editing a code or a name starts from the cell's current text.
    if (head == kCode || head == kName)
        text = m_grid->text(m_grid->row(), m_grid->col());
}

void StockDocumentForm::gridEndEdit(QString& text, bool&)
{
    const int row = m_grid->row();
    const QString head = m_grid->colHeading(m_grid->col());
    if (head == kCode) {
        // Lengths count Big5 bytes, so a Chinese character counts as two; eight of them (16 bytes)
        // are over the 15-byte code limit.
        if (big5Length(text) > kCodeBytes) {
            text = LeftBytes(text, kCodeBytes);
            warn(QStringLiteral("最多只可輸入15個字元!"));
            m_grid->setFocus();
            return; // nothing looked up, nothing counted
        }
        // A code that matches a material fills the lookup texts; otherwise the material lookup
        // opens, seeded with the typed text.
        FetchMaterial(text.trimmed());
        if (LookupText(0).isEmpty()) {
            LookupSeed = text;
            lookups::showModal<lookups::MaterialLookup>(this);
        }
        m_grid->setFocus();
        if (LookupText(0).isEmpty()) {
            // No material: the cell keeps what it held before.
            m_grid->discardEditCommit();
            return;
        }
        putMaterial(row);
    } else if (head == kName) {
        if (big5Length(text) > 50) {
            text = LeftBytes(text, 50);
            warn(QStringLiteral("最多只可輸入50個字!"));
        }
    } else if (head == kQuantity) {
        // An over-long quantity is only cut to 10 bytes. A shorter one is rounded and normalized:
        // "12.345" gives "12.35", "3.10" gives "3.1", and text without a leading number gives "0".
        if (big5Length(text) > 10) {
            text = LeftBytes(text, 10);
            warn(QStringLiteral("最多只可輸入10個字!"));
        } else {
            text = Val(text).rounded(2).normalized().toString();
        }
    } else if (head == kUnit) {
        if (big5Length(text) > 4) {
            text = LeftBytes(text, 4);
            warn(QStringLiteral("最多只可輸入4個字!"));
        }
    }
    m_grid->setFocus();
    // Every finished edit, except a refused code, recounts the used lines and updates the delete
    // button.
    countLine();
}

void StockDocumentForm::putMaterial(int row)
{
    // Lookup texts 0, 1 and 4 fill the code, name and unit, and the quantity is left as typed.
    m_grid->setText(row, 1, LookupText(0));
    m_grid->setText(row, 2, LookupText(1));
    m_grid->setText(row, 4, LookupText(4));
}

void StockDocumentForm::countLine()
{
    core::countLines(m_lineCount, m_grid, m_deleteLine);
}

bool StockDocumentForm::pickMaterial()
{
    LookupSeed = m_grid->activeText();
    lookups::showModal<lookups::MaterialLookup>(this);
    m_grid->setFocus();
    if (LookupText(0).isEmpty())
        return false;
    putMaterial(m_grid->row());
    countLine();
    return true;
}

void StockDocumentForm::gridKeyDown(int& keyCode, int)
{
    // Only key code 120 is handled, and only on a row whose previous row is filled; the key is
    // then swallowed in every column, but it acts only in the code column.
    if (keyCode != 120 || !FmlPrevRowFilled(m_grid))
        return;
    keyCode = 0;
    if (m_grid->colHeading(m_grid->col()) != kCode)
        return;
    const int row = m_grid->row();
    if (pickMaterial())
        m_grid->setActiveCell(row, 2);
}

void StockDocumentForm::gridKeyPress(int& keyCode)
{
    // Typing is refused on a row while the row above it is empty, so lines are entered one after
    // another.
    if (!FmlPrevRowFilled(m_grid)) {
        keyCode = 0;
        msgBox(QStringLiteral("前一列資料尚未輸入!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("警告"));
        return;
    }
    const QString head = m_grid->colHeading(m_grid->col());
    if (head == kCode)
        keyCode = UpperKey(keyCode);
    else if (head == kQuantity)
        keyCode = FilterKey(keyCode, 3);
}

void StockDocumentForm::gridCellChanged()
{
    // Each move hides the unit list and disables both buttons, and only the cell just entered
    // turns them back on.
    m_unitList = m_grid->findDropDown(m_grid->objectName());
    if (GridDropDown* list = m_grid->dropDown(m_unitList))
        list->setShown(false);
    m_lookup->setEnabled(false);
    m_deleteLine->setEnabled(false);
    if (!FmlPrevRowFilled(m_grid))
        return;
    const QString head = m_grid->colHeading(m_grid->col());
    if (head == kCode) {
        FmlEnableIfPrevRowFilled(m_lookup, m_grid);
    } else if (head == kUnit) {
        // The unit column shows the phrase list read by loadPhrases.
        m_unitList = core::showUnitList(m_grid, m_unitList, m_phrases);
    }
    FmlEnableIfInRows(m_lineCount, m_grid, m_deleteLine);
}

void StockDocumentForm::unitPicked(int id)
{
    // A pick from the unit list counts as an edit of the line.
    if (core::takeDropDownPick(m_grid, id))
        countLine();
}

void StockDocumentForm::deleteLine()
{
    if (core::deleteActiveLine(m_lineCount, m_grid, m_deleteLine))
        m_grid->setFocus();
}

// ---- search and print ----

void StockDocumentForm::criterionChosen(int)
{
    // captions[0] is empty and never used; boxes 1 and 2 become the start and end date, seven
    // characters each.
    const QString captions[] = {QString(), QStringLiteral("起始日期:"), QStringLiteral("結束日期:")};
    for (int i : {1, 2}) {
        if (QLabel* label = criterionLabel(i)) {
            label->setText(captions[i]);
            label->show();
        }
        if (QLineEdit* box = criterionBox(i)) {
            box->setMaxLength(7);
            box->show();
        }
    }
    if (QLineEdit* box = criterionBox(1))
        box->setText(RocDaysAgo60().left(5) + QStringLiteral("01"));
    if (QLineEdit* box = criterionBox(2))
        box->setText(RocMonthEnd());
}

QString StockDocumentForm::searchSql(QVariantList& params) const
{
    const QString h = br(m_kind.header);
    const QString d = br(m_kind.lines);
    const QString n = br(m_kind.number);
    // Criterion 1 searches the lines' material code, criterion 2 their material name, and any
    // other choice searches the document number.
    const QString criterionColumn = chosenCriterion() == 1   ? d + QStringLiteral(".[物料代號]")
                                    : chosenCriterion() == 2 ? d + QStringLiteral(".[物料名稱]")
                                                             : h + u'.' + n;
    // There are three values, in placeholder order: the criterion pattern and the two dates.
    params << containing(criterionBox(0)->text().trimmed()) << criterionBox(1)->text().trimmed()
           << criterionBox(2)->text().trimmed();
    // The LEFT JOIN keeps documents that have no lines, with their line columns empty; the highest
    // numbers come first, and each document's lines follow in [序] order.
    return QStringLiteral("SELECT ") + h + u'.' + n + QStringLiteral(" AS ") + n + QStringLiteral(", ") + h + u'.'
           + br(m_kind.date) + QStringLiteral(" AS ") + br(m_kind.date) + QStringLiteral(", ") + d
           + QStringLiteral(".[物料代號] AS [物料代號], ") + d + QStringLiteral(".[物料名稱] AS [物料名稱], ") + d
           + QStringLiteral(".[數量] AS [數量], ") + d + QStringLiteral(".[單位] AS [單位], ") + h + u'.' + n
           + QStringLiteral(" AS ") + br(u'H' + m_kind.number) + QStringLiteral(" FROM ") + h + QStringLiteral(" LEFT JOIN ")
           + d + QStringLiteral(" ON ") + h + u'.' + n + QStringLiteral(" = ") + d + u'.' + n + QStringLiteral(" WHERE ")
           + criterionColumn + QStringLiteral(" LIKE ? AND ") + h + u'.' + br(m_kind.date)
           + QStringLiteral(" BETWEEN ? AND ? ORDER BY ") + h + u'.' + n + QStringLiteral(" DESC, ") + d
           + QStringLiteral(".[序]");
}

QString StockDocumentForm::rosterQuery(QVariantList& params) const
{
    // Report 1 is the summary (彙總表); any other number gives the detail.
    return stockListSql(m_kind, chosenReport() == 1, params);
}

void StockDocumentForm::runReport(int report, bool preview)
{
    std::unique_ptr<Report> layout;
    if (report == 1)
        layout = std::make_unique<StockSummaryList>(m_kind);
    else
        layout = std::make_unique<StockDetailList>(m_kind);
    platform::runReport(std::move(layout), preview ? ReportOutput::Preview : ReportOutput::PrintWithDialog, this);
}

} // namespace materials
