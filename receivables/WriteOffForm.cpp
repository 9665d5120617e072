/*
 * Runs the write-off document form: a header of money boxes and a party, and a grid of the party's
 * open items against which the money is written off line by line. The party's open items are
 * loaded into the grid by position, and the typed amount and allowance cells drive the three
 * running figures. A save reads the document's stored lines before rewriting the header and the
 * lines. It then hands the per-item differences to the setup's settle hook inside the same
 * transaction. The m_filling flag is raised while stored data is put into boxes or grid, so the
 * change handlers leave the figures alone.
 */
#include "receivables/WriteOffForm.h"

#include "core/Fml.h"
#include "core/General.h"
#include "core/Printing.h"
#include "core/SharedState.h"
#include "lookups/StaffBankLookups.h"
#include "platform/Big5.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/SpreadGrid.h"
#include "platform/report/Output.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform;

namespace receivables {

namespace {

const QString kErrorTitle = QStringLiteral("錯誤");

// Every figure the form shows or passes to a message goes through this, as the text of the
// normalized decimal.
QString plain(const Decimal& d)
{
    return d.normalized().toString();
}

} // namespace

// The key of an item in the maps of contributions: its kind and its number.
static QString itemKey(const QString& kind, const QString& item)
{
    // Kind and number are joined by the control character 0x1f, which itemChange splits on; the
    // kind is trimmed and the number trimmed and upper-cased, so kind "S" with " ab12" and "ab12 "
    // both give one key.
    return kind.trimmed() + QChar(0x1f) + item.trimmed().toUpper();
}

// Keys come only from itemKey, so the separator is always found: the part after it is the item,
// the part before it the kind.
static ItemChange itemChange(const QString& key, const Decimal& before, const Decimal& after, const QString& party)
{
    const qsizetype cut = key.indexOf(QChar(0x1f));
    return {key.mid(cut + 1), before, after, key.left(cut), party};
}

WriteOffForm::WriteOffForm(WriteOffSetup setup) : m_wo(std::move(setup))
{
    core::DataEntrySetup s = m_wo.frame;
    // The document number is drawn inside the save (proposeKey), and the party and filter boxes
    // turn read-only once a document is shown.
    s.drawKeyAtSave = true;
    s.readOnlyWhenShown = QStringList{m_wo.partyColumn} + m_wo.filterColumns;
    s.browseOrder = {m_wo.dateColumn, s.keyColumn};
    build(s);
    lookupButton(m_wo.partyColumn)->setText(m_wo.partyButtonCaption);
    for (const QString& money : m_wo.moneyColumns)
        if (auto* box = qobject_cast<QLineEdit*>(field(money)))
            connect(box, &QLineEdit::textChanged, this, [this] { recalcTotal(); });
    // Every change of the party clears its name and the write-off grid.
    if (auto* party = qobject_cast<QLineEdit*>(field(m_wo.partyColumn)))
        connect(party, &QLineEdit::textChanged, this, [this] {
            // fillFields raises m_filling while it sets the party, so showing a stored document
            // does not wipe the grid.
            if (!m_filling)
                clearGrid(100);
        });
    // A party picked through the lookup button: on to the first money box.
    if (QPushButton* b = lookupButton(m_wo.partyColumn))
        connect(b, &QPushButton::clicked, this, [this] {
            // The name label is filled only when the lookup resolved a party, so a cancelled
            // lookup leaves the focus where it was.
            if (!nameLabel(m_wo.partyColumn)->text().isEmpty() && !m_wo.moneyColumns.isEmpty())
                field(m_wo.moneyColumns.first())->setFocus();
        });
    // The filter boxes are watched for focus loss, where eventFilter pads them with zeros.
    for (const QString& filter : m_wo.filterColumns)
        if (QWidget* w = field(filter))
            w->installEventFilter(this);
}

int WriteOffForm::col(const QString& column) const
{
    // Linear search over the configured columns; grid columns are 1-based, and 0 is returned for a
    // name that is not among them.
    for (size_t i = 0; i < m_wo.columns.size(); ++i)
        if (m_wo.columns[i].name == column)
            return static_cast<int>(i) + 1;
    return 0;
}

Decimal WriteOffForm::cell(int row, const QString& column) const
{
    // Reads the cell's text as a decimal, so an empty cell counts as whatever Val gives for empty
    // text.
    return Val(m_grid->text(row, col(column)));
}

// ---- the data panel ----

void WriteOffForm::buildDataPanel(QWidget* panel, QVBoxLayout* layout)
{
    DataEntryForm::buildDataPanel(panel, layout);
    // Removing the last item drops the stretch the base adds, so the grid added below with stretch
    // 1 takes the spare height.
    delete layout->takeAt(layout->count() - 1); // the base's closing stretch: the grid takes the room

    // The buttons and the check box stand right after the boxes they serve.
    auto button = [&](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, panel);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    auto figure = [&](const QString& name) {
        auto* l = new QLabel(QStringLiteral("0"), panel);
        l->setObjectName(name);
        l->setMinimumWidth(90);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    if (!m_wo.flagColumn.isEmpty()) {
        m_flag = new QCheckBox(m_wo.flagCaption, panel);
        m_flag->setObjectName(QStringLiteral("chk") + m_wo.flagColumn);
        // The flag box sits after the last money box, so a setup with a flag column needs at least
        // one money column.
        placeAfterField(m_wo.moneyColumns.last(), {m_flag});
    }
    if (!m_wo.bankButton.isEmpty()) {
        m_bank = button(m_wo.bankButton, m_wo.bankCaption);
        placeAfterField(m_wo.bankColumn, {m_bank});
        connect(m_bank, &QPushButton::clicked, this, [this] {
            // The seed and the previous result are cleared first, so a cancelled lookup leaves
            // LookupText(0) empty and the bank box unchanged; on a pick the box gets
            // LookupText(1).
            LookupSeed.clear();
            ClearLookupResult();
            lookups::showModal<lookups::BankLookup>(this);
            if (!LookupText(0).isEmpty()) {
                setFieldText(m_wo.bankColumn, LookupText(1));
                if (!m_wo.moneyColumns.isEmpty())
                    field(m_wo.moneyColumns.last())->setFocus();
            }
        });
    }
    m_load = button(m_wo.loadButton, m_wo.loadCaption);
    connect(m_load, &QPushButton::clicked, this, [this] { loadOpenItems(); });
    m_batch = button(m_wo.batchButton, m_wo.batchCaption);
    connect(m_batch, &QPushButton::clicked, this, [this] { allocate(); });
    // Both buttons follow the last filter box, so every setup needs at least one filter column.
    placeAfterField(m_wo.filterColumns.last(), {m_load, m_batch});
    m_total = figure(m_wo.totalLabel);
    m_unapplied = figure(m_wo.unappliedLabel);
    auto* totalCaption = new QLabel(m_wo.totalCaption, panel);
    auto* unappliedCaption = new QLabel(m_wo.unappliedCaption, panel);
    // Only when both slot fields are named do the figures go into the fields' empty places;
    // otherwise caption and figure pairs share one right-aligned row under the fields.
    if (!m_wo.totalAfter.isEmpty() && !m_wo.unappliedAfter.isEmpty()) {
        placeInSlotAfter(m_wo.totalAfter, totalCaption, m_total);
        placeInSlotAfter(m_wo.unappliedAfter, unappliedCaption, m_unapplied);
    } else {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        for (QWidget* w : std::initializer_list<QWidget*>{totalCaption, m_total, unappliedCaption, m_unapplied})
            row->addWidget(w);
        layout->addLayout(row);
    }

    buildGrid(panel);
    layout->addWidget(m_grid, 1);
    auto* bottom = new QHBoxLayout;
    if (!m_wo.deleteLineButton.isEmpty()) {
        m_deleteLine = new QPushButton(m_wo.deleteLineCaption, panel);
        m_deleteLine->setObjectName(m_wo.deleteLineButton);
        m_deleteLine->setAutoDefault(false);
        // Starts disabled; endCellEdit enables it as edits end.
        m_deleteLine->setEnabled(false);
        bottom->addWidget(m_deleteLine);
    }
    if (!m_wo.helpButton.isEmpty()) {
        auto* help = new QPushButton(m_wo.helpCaption, panel);
        help->setObjectName(m_wo.helpButton);
        help->setAutoDefault(false);
        bottom->addWidget(help);
        connect(help, &QPushButton::clicked, this, [this] {
            m_grid->setFocus();
            int key = 120; // F9
            gridKeyDown(key, 0);
        });
    }
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(m_wo.openTotalCaption, panel));
    m_openTotal = figure(m_wo.openTotalLabel);
    bottom->addWidget(m_openTotal);
    layout->addLayout(bottom);
}

void WriteOffForm::buildGrid(QWidget* panel)
{
    m_grid = new SpreadGrid(panel);
    m_grid->setObjectName(QStringLiteral("fml明細"));
    m_grid->setMaxCol(static_cast<int>(m_wo.columns.size()));
    for (size_t i = 0; i < m_wo.columns.size(); ++i) {
        const WriteOffColumn& c = m_wo.columns[i];
        const int n = static_cast<int>(i) + 1;
        // Grid column n shows lines-table column n-1, with its name as heading when no heading is
        // set; writeRecord and FmlPutData rely on this positional match.
        m_grid->defineCol(n, c.heading.isEmpty() ? c.name : c.heading, c.width, c.format, c.alignment | Qt::AlignVCenter);
        m_grid->setColHidden(n, c.hidden);
    }
    FmlSetRowHeight(400, m_grid);
    clearGrid(100);
    connect(m_grid, &SpreadGrid::keyPress, this, [this](int& key) { gridKeyPress(key); });
    connect(m_grid, &SpreadGrid::keyDown, this, [this](int& key, int shift) { gridKeyDown(key, shift); });
    connect(m_grid, &SpreadGrid::startEdit, this, [this](QString&, bool& cancel) {
        const int c = m_grid->col();
        // Only the amount and allowance cells of loaded rows can be edited; every other cell and
        // every row past m_usedRows refuses the edit.
        if (m_grid->row() > m_usedRows || (c != col(m_wo.amountColumn) && c != col(m_wo.allowanceColumn)))
            cancel = true;
    });
    connect(m_grid, &SpreadGrid::endEdit, this, [this](QString& text, bool& cancel) { endCellEdit(text, cancel); });
    connect(m_grid, &SpreadGrid::recalculated, this, [this] {
        // While stored lines are being put into the grid the recalculation is ignored, so the
        // stored figures set by fillFields stay on screen.
        if (!m_filling)
            recalcWriteOffTotals();
    });
}

void WriteOffForm::clearGrid(int rows)
{
    // The party box can change before the grid is built, so a missing grid is ignored.
    if (!m_grid)
        return;
    // The used-row count is reset with the grid, since every loop over lines runs 1 .. m_usedRows.
    m_usedRows = 0;
    FmlClear(m_grid);
    m_grid->setMaxRow(rows);
}

void WriteOffForm::afterFieldsCleared()
{
    clearGrid(100);
    if (m_flag)
        m_flag->setChecked(false);
    // The three labels are created together in buildDataPanel, so checking one guards the others.
    if (m_total) {
        m_total->setText(QStringLiteral("0"));
        m_unapplied->setText(QStringLiteral("0"));
    }
}

void WriteOffForm::setNewDocumentButtons(bool on)
{
    // Loading open items and picking a party are allowed only for a new document; readDetails
    // turns both off for a stored one.
    m_load->setEnabled(on);
    if (QPushButton* b = lookupButton(m_wo.partyColumn))
        b->setEnabled(on);
}

// ---- modes ----

void WriteOffForm::prepareNewRecord()
{
    // Cleared so that writeRecord and the base treat the next save as an insert with no old
    // number.
    m_currentCode.clear();
    SetFieldEditable(field(m_wo.partyColumn));
    for (const QString& filter : m_wo.filterColumns)
        SetFieldEditable(field(filter));
    setNewDocumentButtons(true);
    if (m_flag)
        m_flag->setChecked(false);
    m_total->setText(QStringLiteral("0"));
    m_unapplied->setText(QStringLiteral("0"));
    setFieldText(m_wo.dateColumn, RocToday());
    DataEntryForm::prepareNewRecord();
}

QString WriteOffForm::proposeKey(Connection& c)
{
    // The next number for today in the header table's key column, with the setup's prefix kind and
    // serial width.
    return core::NextDocumentNumber(c, setup().table, setup().keyColumn, m_wo.numbering, platform::today(),
                                    m_wo.serialDigits);
}

int WriteOffForm::loadKeyList()
{
    const int status = DataEntryForm::loadKeyList();
    // A status of 1 runs the setup's whenNoDocument hook in its own transaction, titled with its
    // own error title; the status is returned unchanged either way.
    if (status == 1 && m_wo.whenNoDocument)
        writeInTransaction(m_wo.whenNoDocumentErrorTitle, m_wo.whenNoDocument, false);
    return status;
}

// ---- showing ----

void WriteOffForm::fillFields(const Rows& rows)
{
    // The party's name is no column of the header: readDetails reads it.
    m_filling = true;
    // While m_filling is set the party box's change handler leaves the grid alone and recalcTotal
    // returns early.
    for (const core::EntryField& f : setup().fields)
        setFieldText(f.column, rows.text(f.column, 0));
    m_filling = false;
    // Only the stored text "1" checks the box; anything else, empty included, leaves it clear.
    if (m_flag)
        m_flag->setChecked(rows.text(m_wo.flagColumn, 0) == u"1");
    // Stored amounts show as plain numbers.
    for (const QString& money : m_wo.moneyColumns)
        setFieldText(money, plain(Val(rows.text(money, 0))));
    // Setting the money boxes above fires recalcTotal; the labels are written after that, so the
    // stored figures, not recomputed ones, are what shows.
    m_total->setText(plain(Val(rows.text(m_wo.totalColumn, 0))));
    m_unapplied->setText(plain(Val(rows.text(m_wo.unappliedColumn, 0))));
    m_openTotal->setText(plain(Val(rows.text(m_wo.openTotalColumn, 0))));
}

void WriteOffForm::readDetails(Connection& c, const QString& code)
{
    // A document whose party is no longer on file is not shown.
    const Rows party = c.select(QStringLiteral("SELECT p.%1 FROM %2 h INNER JOIN %3 p ON h.%4 = p.%4 WHERE h.%5 = ?")
                                    .arg(m_wo.partyNameColumn, setup().table, m_wo.partyTable, m_wo.partyColumn,
                                         setup().keyColumn),
                                {code});
    // The inner join yields no row when the party code is no longer in the party table, and the
    // document is then refused.
    if (party.isEmpty())
        throw DbError(QStringLiteral("找不到此筆資料的往來對象!"));
    const QString name = party.text(0, 0);
    nameLabel(m_wo.partyColumn)->setText(name.trimmed());
    // A stored document cannot reload open items or change party.
    setNewDocumentButtons(false);
    const Rows lines = c.select(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3")
                                    .arg(m_wo.linesTable, m_wo.keyOfLinesColumn, m_wo.seqColumn),
                                {code});
    m_filling = true;
    m_usedRows = 0;
    FmlClear(m_grid);
    // At least one row is kept so the grid never has zero rows; m_usedRows takes the true count,
    // which may be 0.
    m_grid->setMaxRow(std::max(1, lines.recordCount()));
    FmlPutData(m_grid, lines);
    m_usedRows = lines.recordCount();
    m_filling = false;
}

QVariantList WriteOffForm::readSnapshot(Connection& c, const QString& code)
{
    QVariantList state = DataEntryForm::readSnapshot(c, code);
    // An empty base snapshot stands for a document not found and is returned without reading
    // lines.
    if (state.isEmpty())
        return state;
    const Rows lines = c.select(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3")
                                    .arg(m_wo.linesTable, m_wo.keyOfLinesColumn, m_wo.seqColumn),
                                {code});
    // Every value of every line is appended flat after the header's values, in sequence order, so
    // a change to any line changes the snapshot.
    for (int r = 0; r < lines.recordCount(); ++r)
        for (const QVariant& v : lines.record(r))
            state << v;
    return state;
}

// ---- entry ----

bool WriteOffForm::enterPressed(QWidget* w)
{
    // Enter in the remark goes into the grid's first cell; in the party it fetches the party (or
    // opens its lookup) and then moves on, as in every other box.
    if (w == field(QStringLiteral("備註"))) {
        // Enter in the remark box lands on the grid's first cell instead of moving to another box.
        m_grid->setFocus();
        m_grid->setActiveCell(1, 1);
        return true;
    }
    return DataEntryForm::enterPressed(w);
}

bool WriteOffForm::eventFilter(QObject* watched, QEvent* event)
{
    // On focus loss a filter box is padded with leading zeros to filterPadWidth; a width of 0
    // turns this off, and the event still goes on to the base.
    if (event->type() == QEvent::FocusOut && m_wo.filterPadWidth > 0)
        for (const QString& filter : m_wo.filterColumns)
            if (watched == field(filter))
                PadFieldZeros(field(filter), m_wo.filterPadWidth);
    return DataEntryForm::eventFilter(watched, event);
}

void WriteOffForm::recalcTotal()
{
    // Nothing happens before the labels exist or while stored data is being filled in.
    if (!m_total || m_filling)
        return;
    Decimal total;
    for (const QString& money : m_wo.moneyColumns)
        total += Val(fieldText(money));
    m_total->setText(plain(total));
    // Without allowancesOnTotalChange the unapplied part is left to recalcWriteOffTotals, which
    // subtracts the written-off amounts alone.
    if (!m_wo.allowancesOnTotalChange) {
        recalcWriteOffTotals();
        return;
    }
    Decimal applied;
    // With it, allowances are subtracted too: boxes of 1000 and 500 give a total of 1500; lines
    // with amount 1200 and allowance 100 leave 200, against 300 from recalcWriteOffTotals.
    for (int r = 1; r <= m_usedRows; ++r)
        applied += cell(r, m_wo.amountColumn) + cell(r, m_wo.allowanceColumn);
    m_unapplied->setText(plain(total - applied));
}

void WriteOffForm::recalcWriteOffTotals()
{
    if (!m_total)
        return;
    Decimal applied, open;
    for (int r = 1; r <= m_usedRows; ++r) {
        const Decimal amount = cell(r, m_wo.amountColumn);
        applied += amount;
        // What stays open per line is its open amount less the amount and the allowance: open 800,
        // amount 700, allowance 50 leaves 50.
        open += cell(r, m_wo.openColumn) - amount - cell(r, m_wo.allowanceColumn);
    }
    // The unapplied part is the total label's value less the amounts only; allowances do not use
    // received money.
    m_unapplied->setText(plain(Val(m_total->text()) - applied));
    m_openTotal->setText(plain(open));
}

void WriteOffForm::loadOpenItems()
{
    // The grid is emptied to one row first, so a failed query or an empty result leaves a single
    // empty row.
    clearGrid(1);
    Rows rows;
    // readReporting returns false on failure, after reporting it under the load error title, and
    // the grid stays empty.
    if (!readReporting(m_wo.loadErrorTitle, [&](Connection& c) {
            QVariantList params;
            // The setup's statement reads the form's boxes, such as the party and filters, and
            // binds its values into params.
            const QString sql = m_wo.openItemsSql(*this, params);
            rows = c.select(sql, params);
        }))
        return;
    if (rows.isEmpty() && !m_wo.noOpenItemsMessage.isEmpty())
        msgBox(m_wo.noOpenItemsMessage, MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
    m_grid->setMaxRow(std::max(1, rows.recordCount()));
    FmlPutData(m_grid, rows);
    m_usedRows = rows.recordCount();
    recalcWriteOffTotals();
}

// A greedy spread in grid order: each row gets the lesser of its open amount and what remains, and
// its allowance is set to 0. A total of 1000 over open amounts 600, 300 and 400 gives 600, 300 and
// 100, and every later row 0.
void WriteOffForm::allocate()
{
    Decimal remaining = Val(m_total->text());
    // A zero total leaves the grid as it is.
    if (remaining.isZero())
        return;
    {
        SpreadGrid::LoadGuard load(m_grid);
        for (int r = 1; r <= m_usedRows; ++r) {
            const Decimal open = cell(r, m_wo.openColumn);
            const Decimal amount = open > remaining ? remaining : open;
            m_grid->setText(r, col(m_wo.amountColumn), plain(amount));
            m_grid->setText(r, col(m_wo.allowanceColumn), QStringLiteral("0"));
            remaining -= amount;
        }
    }
    // The guard's scope closes before this, so the totals are recomputed once over the whole
    // spread.
    recalcWriteOffTotals();
}

// ---- the grid ----

void WriteOffForm::gridKeyPress(int& key)
{
    // No key is taken until the previous row is filled; the key is cancelled and a warning shown.
    if (!FmlPrevRowFilled(m_grid)) {
        key = 0;
        msgBox(QStringLiteral("前一列資料尚未輸入!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("警告"));
        return;
    }
    const int c = m_grid->col();
    const bool typed = c == col(m_wo.amountColumn) || c == col(m_wo.allowanceColumn);
    // Outside the typed cells of loaded rows every key but 13 is dropped; inside them FilterKey
    // filters the key with mode 1.
    if (m_usedRows == 0 || m_grid->row() > m_usedRows || !typed)
        key = key == 13 ? 13 : 0;
    else
        key = FilterKey(key, 1);
}

void WriteOffForm::gridKeyDown(int& key, int)
{
    if (!FmlPrevRowFilled(m_grid))
        return;
    const int c = m_grid->col();
    const bool typed = c == col(m_wo.amountColumn) || c == col(m_wo.allowanceColumn);
    // Key 113 is always dropped, and key 46 is dropped outside the amount and allowance columns.
    if (key == 113 || (key == 46 && !typed))
        key = 0;
}

void WriteOffForm::endCellEdit(QString& text, bool& cancel)
{
    // The edit position is preferred, falling back to the current cell when the grid reports 0 for
    // it.
    const int row = m_grid->editRow() ? m_grid->editRow() : m_grid->row();
    const int c = m_grid->editCol() ? m_grid->editCol() : m_grid->col();
    if (c == col(m_wo.amountColumn) || c == col(m_wo.allowanceColumn)) {
        // The grid's own commit is discarded and the cell is written here instead, rounded to a
        // whole number: "1234.6" becomes "1235".
        m_grid->discardEditCommit();
        const QString formatted = plain(Val(text).rounded(0));
        // A result longer than 10 Big5 bytes is cut to its first 10 bytes and the user warned.
        if (big5Length(formatted) > 10) {
            m_grid->setText(row, c, LeftBytes(formatted, 10));
            msgBox(QStringLiteral("最多只可輸入10個字元!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("訊息"));
        } else {
            m_grid->setText(row, c, formatted);
        }
    }
    if (!cancel)
        FmlCountRow(m_usedRows, m_grid);
    if (m_deleteLine)
        FmlEnableIfInRows(m_usedRows, m_grid, m_deleteLine);
}

// ---- saving ----

bool WriteOffForm::validateRecord()
{
    // A pending cell edit is committed and the figures recomputed first, so the checks and the
    // save see the final amounts.
    m_grid->commitEdit();
    recalcWriteOffTotals();
    PadFieldZeros(field(m_wo.dateColumn), 7);
    // A party code that resolved to no name is cleared, so the required check below refuses it.
    if (nameLabel(m_wo.partyColumn)->text().trimmed().isEmpty())
        setFieldText(m_wo.partyColumn, QString());
    // Each refusal shows its message, focuses and selects the offending box when it exists, and
    // returns false.
    auto refuse = [this](const QString& text, MsgIcon icon, const QString& column, const QString& title = kErrorTitle) {
        msgBox(text, MsgButtons::Ok, icon, title);
        if (QWidget* w = field(column)) {
            w->setFocus();
            SelectAllText(w);
        }
        return false;
    };
    const QString key = setup().keyColumn;
    if (fieldText(key).trimmed().isEmpty())
        return refuse(QStringLiteral("「") + setup().keyCaption + QStringLiteral("」欄位不可為空白!"), MsgIcon::Critical, key);
    if (nameLabel(m_wo.partyColumn)->text().trimmed().isEmpty() || fieldText(m_wo.dateColumn).trimmed().isEmpty())
        return refuse(m_wo.requiredMessage, MsgIcon::Critical, m_wo.partyColumn);
    for (const QString& date : QStringList{m_wo.dateColumn} + m_wo.checkedDates) {
        const QString text = fieldText(date).trimmed();
        // The main date is checked even when empty; the other dates only when filled. A
        // CheckRocDate result of 9 counts as invalid.
        if ((date == m_wo.dateColumn || !text.isEmpty()) && CheckRocDate(text) == 9) {
            QString message = QStringLiteral("「") + date + QStringLiteral("」日期輸入錯誤!");
            // A field's own date message, when set, replaces the generic one.
            for (const core::EntryField& f : setup().fields)
                if (f.column == date && !f.dateMessage.isEmpty())
                    message = f.dateMessage;
            return refuse(message, MsgIcon::Exclamation, date);
        }
    }
    bool any = false;
    // A document needs at least one line with a non-zero amount or allowance; lines with only an
    // open amount do not count.
    for (int r = 1; r <= m_usedRows && !any; ++r)
        any = !cell(r, m_wo.amountColumn).isZero() || !cell(r, m_wo.allowanceColumn).isZero();
    if (!any) {
        msgBox(QStringLiteral("至少要有一筆銷帳資料才可儲存!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("警告"));
        return false;
    }
    return true;
}

std::map<QString, Decimal> WriteOffForm::storedContributions(Connection& c, const QString& number) const
{
    std::map<QString, Decimal> out;
    // With no kind column the statement selects the literal '' so the row shape stays four columns
    // and every key gets an empty kind.
    const QString kind = m_wo.itemKindColumn.isEmpty() ? QStringLiteral("''") : m_wo.itemKindColumn;
    const Rows rows = c.select(QStringLiteral("SELECT %1, %2, %3, %6 FROM %4 WHERE %5 = ?")
                                   .arg(m_wo.itemColumn, m_wo.amountColumn, m_wo.allowanceColumn, m_wo.linesTable,
                                        m_wo.keyOfLinesColumn, kind),
                               {number});
    for (int r = 0; r < rows.recordCount(); ++r)
        out[itemKey(rows.text(3, r), rows.text(0, r))] += Val(rows.text(1, r)) + Val(rows.text(2, r));
    return out;
}

void WriteOffForm::settle(Connection& c, const std::map<QString, Decimal>& before,
                          const std::map<QString, Decimal>& after) const
{
    if (!m_wo.settle)
        return;
    std::vector<ItemChange> changes;
    const QString party = fieldText(m_wo.partyColumn).trimmed();
    // Each item appears once: items in before carry their new value, 0 when gone, and items only
    // in after start from 0. Before {A:500, B:200} and after {A:300, C:100} give A 500→300, B
    // 200→0 and C 0→100.
    for (const auto& [item, amount] : before) {
        const auto now = after.find(item);
        changes.push_back(itemChange(item, amount, now == after.end() ? Decimal() : now->second, party));
    }
    for (const auto& [item, amount] : after)
        if (!before.count(item))
            changes.push_back(itemChange(item, Decimal(), amount, party));
    m_wo.settle(c, changes);
}

void WriteOffForm::writeRecord(Connection& c, bool update)
{
    const QString number = keyBeingSaved();
    const QString old = m_currentCode.trimmed();
    // The stored contributions are read under the old number inside the save's transaction, before
    // anything is rewritten; an insert starts from none.
    const std::map<QString, Decimal> before = update ? storedContributions(c, old) : std::map<QString, Decimal>{};

    // The header, in the table's order of columns.
    std::vector<std::pair<QString, QVariant>> columns;
    // The header columns follow the setup's field order; money boxes are stored as numbers, the
    // key column gets the number being saved, and other boxes are stored as trimmed text.
    for (const core::EntryField& f : setup().fields) {
        if (m_wo.moneyColumns.contains(f.column))
            columns.emplace_back(f.column, storedNumber(Val(fieldText(f.column))));
        else
            columns.emplace_back(f.column, f.column == setup().keyColumn ? number : fieldText(f.column).trimmed());
    }
    if (m_flag)
        columns.emplace_back(m_wo.flagColumn, m_flag->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    const Decimal total = Val(m_total->text());
    columns.emplace_back(m_wo.totalColumn, storedNumber(total));
    columns.emplace_back(m_wo.unappliedColumn, storedNumber(Val(m_unapplied->text())));
    columns.emplace_back(m_wo.openTotalColumn, storedNumber(Val(m_openTotal->text())));
    QStringList names;
    QVariantList values;
    for (const auto& [name, value] : columns) {
        names << name;
        values << value;
    }
    const QString table = setup().table;
    if (!update) {
        c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, names.join(QStringLiteral(", ")), QStringList(names.size(), QStringLiteral("?")).join(u',')),
                  values);
    } else {
        // The old number is bound last for the WHERE, after one value per SET column.
        values << old;
        const int changed = c.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                          .arg(table, names.join(QStringLiteral(" = ?, ")), setup().keyColumn),
                                      values);
        // No row updated means the document was deleted elsewhere; throwing here rolls the save
        // back.
        if (changed == 0)
            throw DbError(QStringLiteral("找不到要更新的資料錄, 此筆資料可能已被刪除!"));
        // The old lines are deleted and the shown ones reinserted, so the lines table always
        // mirrors the grid.
        c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_wo.linesTable, m_wo.keyOfLinesColumn), {old});
    }

    // The lines with an amount, numbered by their grid row.
    QStringList lineNames;
    for (const WriteOffColumn& w : m_wo.columns)
        lineNames << w.name;
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(m_wo.linesTable, lineNames.join(QStringLiteral(", ")),
                                    QStringList(lineNames.size(), QStringLiteral("?")).join(u','));
    std::map<QString, Decimal> after;
    Decimal applied;
    for (int r = 1; r <= m_usedRows; ++r) {
        const Decimal amount = cell(r, m_wo.amountColumn);
        const Decimal allowance = cell(r, m_wo.allowanceColumn);
        // Rows with neither amount nor allowance are not stored, so stored sequence numbers keep
        // the grid row and can have gaps.
        if (amount.isZero() && allowance.isZero())
            continue;
        QVariantList line;
        for (const WriteOffColumn& w : m_wo.columns) {
            // The mark column is always "Y", and the two stored-copy columns take this save's
            // amount and allowance.
            if (w.name == m_wo.storedMarkColumn)
                line << QStringLiteral("Y");
            else if (w.name == m_wo.storedAmountColumn)
                line << storedNumber(amount);
            else if (w.name == m_wo.storedAllowanceColumn)
                line << storedNumber(allowance);
            else if (w.name == m_wo.seqColumn)
                line << r;
            else if (w.name == m_wo.keyOfLinesColumn)
                line << number;
            else if (w.format.isEmpty())
                line << m_grid->text(r, col(w.name)).trimmed();
            else
                line << storedNumber(cell(r, w.name));
        }
        c.execute(insert, line);
        after[itemKey(m_wo.itemKindColumn.isEmpty() ? QString() : m_grid->text(r, col(m_wo.itemKindColumn)),
                      m_grid->text(r, col(m_wo.itemColumn)))] += amount + allowance;
        // Only amounts count against the total, as in recalcWriteOffTotals.
        applied += amount;
    }
    // The money written off never exceeds the money received.
    if (applied > total)
        throw DbError(m_wo.overAppliedMessage.arg(plain(applied), plain(total)));
    // The settle hook sees the lines as stored before the save and as just written; a DbError from
    // it undoes the whole save.
    settle(c, before, after);
}

void WriteOffForm::afterSaved(bool)
{
    // The document is shown again from the database, so the screen shows what was stored.
    showByCode(currentCode());
}

void WriteOffForm::removeRecord(Connection& c, const QString& code)
{
    // The contributions are read before the delete, since afterwards there are no lines left to
    // read.
    const std::map<QString, Decimal> before = storedContributions(c, code);
    DataEntryForm::removeRecord(c, code); // a document deleted elsewhere: "not found", nothing changes
    c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_wo.linesTable, m_wo.keyOfLinesColumn), {code});
    // An empty after map turns every stored item into a change to 0.
    settle(c, before, {});
}

// ---- printing ----

void WriteOffForm::printRoster(bool preview)
{
    // When the print criteria are not read, nothing is printed.
    if (!readPrintCriteria())
        return;
    core::printReport(makeReport(chosenReport()), preview ? ReportOutput::Preview : ReportOutput::PrintWithDialog,
                      m_wo.printOptions, this);
}

} // namespace receivables
