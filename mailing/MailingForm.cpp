/*
 * Builds the bulk-mailing form for one party kind, with criteria boxes above the SpreadGrid fml明細
 * and output buttons below. On first activation every party is read into m_parties, which resolves
 * typed codes before the party lookup dialog is tried. 確認 refills the grid, and the grid's edit,
 * key and click handlers keep m_usedRows in step with the filled rows. Each output button first
 * saves the rows marked "Y" as this workstation's list, then previews from that saved list rather
 * than from the grid.
 */
#include "mailing/MailingForm.h"

#include "core/Fml.h"
#include "core/General.h"
#include "core/Printing.h"
#include "core/SharedState.h"
#include "lookups/PartyLookups.h"
#include "mailing/LabelPrinterDialog.h"
#include "mailing/MailingReports.h"
#include "payables/PayablesReports.h"
#include "platform/Big5.h"
#include "platform/Dialogs.h"
#include "platform/SpreadGrid.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform;

namespace mailing {

namespace {

// Grid columns are numbered from 1 in the order of fill's SELECTs, whose literal 'Y' lands in the
// 列印 column.
constexpr int kCols = 5;
constexpr int kColCode = 1, kColName = 2, kColPhone = 3, kColContact = 4, kColPrint = 5;
// Byte limit of the contact, measured by big5Length and cut with LeftBytes.
constexpr int kContactBytes = 20;

void warn(const QString& text, const QString& title)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, title);
}

// autoDefault is off so Enter in a box never presses the button. Buttons without a tab stop still
// take focus on click.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, bool tabStop)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (!tabStop)
        b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

} // namespace

MailingForm::MailingForm(PartyKind kind) : m_kind(kind), m_words(wordsOf(kind))
{
    const bool customer = kind == PartyKind::Customer;
    setObjectName(customer ? QStringLiteral("frm大宗郵件明細") : QStringLiteral("frm大宗郵件明細_廠商"));
    setWindowTitle(customer ? QStringLiteral("大宗郵件明細") : QStringLiteral("大宗郵件明細(廠商)"));
    setReleaseOnUnload(true);
    auto* v = new QVBoxLayout(this);

    auto* criteria = new QGridLayout;
    auto* rangeCaption = new QLabel(customer ? QStringLiteral("請款年月:") : QStringLiteral("付款日期:"), this);
    criteria->addWidget(rangeCaption, 0, 0);
    if (customer) {
        m_month = new QLineEdit(this);
        m_month->setObjectName(QStringLiteral("txt請款年月"));
        // Five digits, completed with zeros by PadFieldZeros on leaving the box. fill appends "01"
        // and checks the result with CheckRocDate, so "11203" is tested as "1120301".
        m_month->setMaxLength(5);
        SetDigitFilter(m_month, 1);
        SelectAllOnEntry(m_month);
        connect(m_month, &QLineEdit::editingFinished, m_month, [this] { PadFieldZeros(m_month, 5); });
        criteria->addWidget(m_month, 0, 1);
    } else {
        const QString names[2] = {QStringLiteral("txt日期_起"), QStringLiteral("txt日期_末")};
        for (int i = 0; i < 2; ++i) {
            QLineEdit* box = new QLineEdit(this);
            box->setObjectName(names[i]);
            box->setMaxLength(7);
            SetDigitFilter(box, 1);
            SelectAllOnEntry(box);
            connect(box, &QLineEdit::editingFinished, box, [box] { PadFieldZeros(box, 7); });
            m_dates[i] = box;
        }
        criteria->addWidget(m_dates[0], 0, 1);
        criteria->addWidget(new QLabel(QStringLiteral("～"), this), 0, 2);
        criteria->addWidget(m_dates[1], 0, 3);
    }
    criteria->addWidget(new QLabel(m_words.kind + QStringLiteral("名稱:"), this), 1, 0);
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txt%1%2").arg(m_words.codeColumn).arg(i));
        box->setMaxLength(10);
        SetUpperFilter(box);
        SelectAllOnEntry(box);
        auto* name = new QLabel(this);
        name->setObjectName(QStringLiteral("lbl%1%2").arg(m_words.shortColumn).arg(i));
        name->setMinimumWidth(120);
        // Any edit of a code clears its name label. resolveCodeBox relies on that empty label to
        // tell an unresolved code from one still matching its name.
        connect(box, &QLineEdit::textChanged, name, [name] { name->clear(); });
        m_codes[i] = box;
        m_names[i] = name;
    }
    auto* range = new QHBoxLayout;
    range->addWidget(m_codes[0]);
    range->addWidget(m_names[0]);
    range->addWidget(new QLabel(QStringLiteral("～"), this));
    range->addWidget(m_codes[1]);
    range->addWidget(m_names[1]);
    criteria->addLayout(range, 1, 1, 1, 3);
    QPushButton* confirm = button(this, QStringLiteral("cmd確認"), QStringLiteral("確認"), false);
    criteria->addWidget(confirm, 1, 4);
    v->addLayout(criteria);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("SSFrame1"));
    auto* fh = new QHBoxLayout(frame);
    m_grid = new SpreadGrid(frame);
    m_grid->setObjectName(QStringLiteral("fml明細"));
    m_grid->setMaxCol(kCols);
    m_grid->setMaxRow(SpreadGrid::kMaxRows);
    m_grid->defineCol(kColCode, m_words.codeColumn, 12);
    m_grid->defineCol(kColName, m_words.shortColumn, 23);
    m_grid->defineCol(kColPhone, QStringLiteral("聯絡電話"), 20.3);
    m_grid->defineCol(kColContact, QStringLiteral("聯絡人"), 16);
    m_grid->defineCol(kColPrint, QStringLiteral("列印"), 7);
    fh->addWidget(m_grid, 1);
    auto* side = new QVBoxLayout;
    m_help = button(frame, QStringLiteral("cmd輔助"), QStringLiteral("輔助(F9)"), false);
    m_deleteRow = button(frame, QStringLiteral("cmd刪除"), QStringLiteral("明細刪除"), false);
    m_deleteRow->setEnabled(false);
    side->addWidget(m_help);
    side->addWidget(m_deleteRow);
    side->addStretch(1);
    fh->addLayout(side);
    v->addWidget(frame, 1);

    auto* outputs = new QHBoxLayout;
    QPushButton* envelope = button(this, QStringLiteral("scmd橫式信封"), QStringLiteral("橫式信封"), true);
    QPushButton* labels = button(this, QStringLiteral("scmd橫式標籤"), QStringLiteral("橫式標籤"), true);
    QPushButton* list = button(this, QStringLiteral("scmd郵件明細"), QStringLiteral("郵件明細"), true);
    QPushButton* back = button(this, QStringLiteral("ssc回前畫面"), QStringLiteral("回前畫面"), false);
    for (QPushButton* b : {envelope, labels, list, back})
        outputs->addWidget(b);
    v->addLayout(outputs);
    resize(820, 600);

    connect(confirm, &QPushButton::clicked, this, [this] { fill(); });
    connect(m_help, &QPushButton::clicked, this, [this] {
        m_grid->setFocus();
        // Key code 120 goes through gridKeyDown, the same path the grid's own key takes for the
        // 輔助(F9) lookup.
        int key = 120;
        gridKeyDown(key);
    });
    connect(m_deleteRow, &QPushButton::clicked, this, [this] { deleteRow(); });
    connect(envelope, &QPushButton::clicked, this, [this] { PrintMail(QStringLiteral("橫式信封")); });
    connect(labels, &QPushButton::clicked, this, [this] { PrintMail(QStringLiteral("橫式標籤")); });
    connect(list, &QPushButton::clicked, this, [this] { PrintMail(QStringLiteral("郵件明細")); });
    connect(back, &QPushButton::clicked, this, [this] { unload(); });

    connect(m_grid, &SpreadGrid::keyDown, this, [this](int& k, int) { gridKeyDown(k); });
    connect(m_grid, &SpreadGrid::keyPress, this, [this](int& k) { gridKeyPress(k); });
    // An edit that starts with empty text on the code or contact column starts from the cell's
    // current value instead.
    connect(m_grid, &SpreadGrid::startEdit, this, [this](QString& t, bool&) {
        const int col = m_grid->col();
        if (t.isEmpty() && (col == codeCol() || col == contactCol()))
            t = m_grid->text(m_grid->row(), col);
    });
    connect(m_grid, &SpreadGrid::endEdit, this, [this](QString& t, bool& c) { gridEndEdit(t, c); });
    connect(m_grid, &SpreadGrid::cellClicked, this, [this](int, int) { gridClicked(); });
    connect(m_grid, &SpreadGrid::activeCellChanged, this, [this] { selectionChanged(); });

    CenterForm(this);
    move(x(), 1570 / 15);
    ClearFields(this);
    FmlSetRowHeight(400, m_grid);
    FmlClear(m_grid);
}

// These three columns are found by their headings, while fillActiveRow and other writes use the
// kCol constants.
int MailingForm::codeCol() const
{
    return m_grid->findCol(m_words.codeColumn);
}

int MailingForm::contactCol() const
{
    return m_grid->findCol(QStringLiteral("聯絡人"));
}

int MailingForm::printCol() const
{
    return m_grid->findCol(QStringLiteral("列印"));
}

void MailingForm::activated(bool first)
{
    if (!first)
        return;
    setEnabled(false);
    const int result = LoadPartyList();
    setEnabled(true);
    if (result == 1) {
        msgBox(QStringLiteral("請先新增「%1」!").arg(m_words.partyTable), MsgButtons::Ok, MsgIcon::Information,
               QStringLiteral("訊息"));
        return;
    }
    if (result != 0)
        return;
    // m_parties is in code order, so the range defaults to the first and last codes and their
    // names. For example, with codes A01 to C09 the boxes get A01 and C09.
    const int last = m_parties.recordCount() - 1;
    for (int i = 0; i < 2; ++i) {
        const int r = i == 0 ? 0 : last;
        m_codes[i]->setText(m_parties.text(0, r).trimmed());
        m_names[i]->setText(m_parties.text(1, r).trimmed());
    }
    if (m_month) {
        m_month->clear();
        m_month->setFocus();
    } else {
        m_dates[0]->setFocus();
    }
}

// Returns 0 when parties were read, 1 when the table is empty, and 9 after showing a database
// error. On error m_parties is emptied, so findParty then sees fewer than two fields.
int MailingForm::LoadPartyList()
{
    WaitCursor wait;
    try {
        Connection c;
        m_parties = c.select(QStringLiteral("SELECT %1, %2, 電話1 AS 聯絡電話, 傳真號碼, 聯絡人, 發票稅率, 統一編號, 結帳日, "
                                            "通訊地址, 送貨地址1, 送貨地址2, 送貨地址3 FROM %3 ORDER BY %1")
                                 .arg(m_words.codeColumn, m_words.shortColumn, m_words.partyTable));
    } catch (const DbError& e) {
        m_parties = Rows();
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("取得所有%1錯誤").arg(m_words.partyTable));
        return 9;
    }
    return m_parties.isEmpty() ? 1 : 0;
}

// The party whose code or short name is the key, from the list read at opening, into LookupResult.
static bool findParty(const Rows& parties, const QString& key)
{
    // An empty Rows, as left by a failed load, calls ClearLookupResult and reports no match.
    if (parties.fieldCount() < 2) {
        ClearLookupResult();
        return false;
    }
    return FindArrayRow(parties, key);
}

bool MailingForm::pickParty(const QString& seed)
{
    // The seed is passed through the shared LookupSeed. Success is judged by a non-empty first
    // lookup text once the modal closes.
    LookupSeed = seed;
    if (m_kind == PartyKind::Customer)
        lookups::showModal<lookups::CustomerLookup>(this);
    else
        lookups::showModal<lookups::VendorLookup>(this);
    return !LookupText(0).isEmpty();
}

void MailingForm::resolveCodeBox(int index)
{
    QLineEdit* box = m_codes[index];
    const QString key = box->text().trimmed();
    // The list read at opening is tried first, and the dialog only when it misses. On a miss, a
    // box whose label was emptied by an edit is cleared, while one still showing a name keeps its
    // text.
    if (findParty(m_parties, key) || pickParty(key)) {
        box->setText(LookupText(0));
        m_names[index]->setText(LookupText(1));
    } else if (m_names[index]->text().isEmpty()) {
        box->clear();
        m_names[index]->clear();
    }
}

bool MailingForm::keyDown(QKeyEvent* e, QWidget* target)
{
    // Enter on either code box resolves it, and the base handler still sees the key afterwards.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        for (int i = 0; i < 2; ++i)
            if (target == m_codes[i])
                resolveCodeBox(i);
    }
    return Form::keyDown(e, target);
}

void MailingForm::fill()
{
    if (m_month) {
        const QString month = m_month->text().trimmed();
        if (!month.isEmpty() && CheckRocDate(month + QStringLiteral("01")) != 0) {
            msgBox(QStringLiteral("「請款年月」日期輸入錯誤!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("錯誤"));
            m_month->setFocus();
            return;
        }
    } else {
        // Vendor dates go into the shared PrintDateFrom and PrintDateTo, which also receive the
        // 9999999 filled in below.
        PrintDateFrom = m_dates[0]->text().trimmed();
        PrintDateTo = m_dates[1]->text().trimmed();
    }
    // The count and grid are cleared before querying, so an error or an empty result leaves an
    // empty grid.
    m_usedRows = 0;
    FmlClear(m_grid);
    const QString first = m_codes[0]->text().trimmed();
    const QString last = m_codes[1]->text().trimmed();
    const PartyWords& w = m_words;
    try {
        WaitCursor wait;
        Connection c;
        Rows rows;
        // There are three sources. Customers with a month read 每月請款, and vendors with either date
        // read the payables view. Every other case, including a customer with no month, reads the
        // party table over the code range.
        if (m_month && !m_month->text().trimmed().isEmpty()) {
            rows = c.select(QStringLiteral("SELECT DISTINCT 客戶代號, 客戶簡稱, 電話1, 聯絡人, 'Y' FROM 每月請款 "
                                           "WHERE 請款年月 = ? AND 客戶代號 BETWEEN ? AND ? ORDER BY 客戶代號"),
                            {m_month->text().trimmed(), first, last});
        } else if (!m_month && !(PrintDateFrom.isEmpty() && PrintDateTo.isEmpty())) {
            // An open end is filled in: from 1120101 with no end date searches 1120101 to 9999999.
            if (PrintDateTo.isEmpty())
                PrintDateTo = QStringLiteral("9999999");
            // The payables view is defined with the payables; without it there is nothing to list.
            const bool hasView = c.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"),
                                          {QStringLiteral("應付帳款核對單")})
                                     .toInt()
                                 > 0;
            if (hasView) {
                // Its rows of the range, read by date first (the view as it stands works out every
                // year's documents).
                QVariantList params;
                // PayableLinesTable returns SQL text that is prefixed to the SELECT reading 核對單,
                // and it appends its bound values to params, so the two are used together.
                const QString lines = payables::PayableLinesTable(PrintDateFrom, PrintDateTo, first, last, params);
                rows = c.select(lines + QStringLiteral("SELECT DISTINCT 廠商代號, 廠商簡稱, 電話1, 聯絡人, 'Y' FROM 核對單 "
                                                       "ORDER BY 廠商代號"),
                                params);
            }
        } else {
            rows = c.select(QStringLiteral("SELECT %1, %2, 電話1, 聯絡人, 'Y' FROM %3 WHERE %1 BETWEEN ? AND ? ORDER BY %1")
                                .arg(w.codeColumn, w.shortColumn, w.partyTable),
                            {first, last});
        }
        if (rows.isEmpty()) {
            warn(QStringLiteral("查無任何資料!"), QStringLiteral("訊息"));
        } else {
            m_usedRows = rows.recordCount();
            FmlPutData(m_grid, rows);
        }
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
    }
    selectionChanged();
}

bool MailingForm::isDuplicate() const
{
    // Compares the picked code with the code of every row from 1 to m_usedRows.
    const QString code = LookupText(0);
    for (int r = 1; r <= m_usedRows; ++r)
        if (m_grid->text(r, kColCode).trimmed() == code)
            return true;
    return false;
}

void MailingForm::fillActiveRow()
{
    const int row = m_grid->row();
    // When the row came from findParty, indexes 0, 1, 2 and 4 follow the column order of
    // LoadPartyList's SELECT (3 is the fax). Each value is cut to its byte width before trimming.
    m_grid->setText(row, kColCode, LeftBytes(LookupText(0), 10).trimmed());
    m_grid->setText(row, kColName, LeftBytes(LookupText(1), 20).trimmed());
    m_grid->setText(row, kColPhone, LeftBytes(LookupText(2), 20).trimmed());
    m_grid->setText(row, kColContact, LeftBytes(LookupText(4), kContactBytes).trimmed());
    m_grid->setText(row, kColPrint, QStringLiteral("Y"));
}

void MailingForm::gridEndEdit(QString& text, bool& cancel)
{
    // discardEditCommit runs first. The branches below then set the cell text themselves for a
    // found code or a contact.
    m_grid->discardEditCommit();
    const int col = m_grid->col();
    if (col == codeCol()) {
        if (findParty(m_parties, text.trimmed()) || pickParty(text)) {
            if (isDuplicate()) {
                warn(QStringLiteral("此筆%1重複! 請重新點選資料!").arg(m_words.partyTable), QStringLiteral("警告"));
                cancel = true;
            } else {
                fillActiveRow();
            }
        }
    } else if (col == contactCol()) {
        // The contact is limited to 20 bytes: 12 Chinese characters at 24 bytes are cut to the
        // first 10.
        if (big5Length(text) > kContactBytes) {
            m_grid->setText(m_grid->row(), col, LeftBytes(text, kContactBytes));
            msgBox(QStringLiteral("最多只可輸入20個字元!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("訊息"));
        } else {
            m_grid->setText(m_grid->row(), col, text);
        }
    }
    m_grid->setFocus();
    if (!cancel) {
        // After an accepted edit the used-row count is recounted from the grid, and the delete
        // button follows whether the active row lies within it.
        FmlCountRow(m_usedRows, m_grid);
        FmlEnableIfInRows(m_usedRows, m_grid, m_deleteRow);
    }
}

void MailingForm::gridKeyPress(int& keyCode)
{
    // Typing is refused while the row above is unfilled, so rows are filled from the top without
    // gaps.
    if (!FmlPrevRowFilled(m_grid)) {
        keyCode = 0;
        warn(QStringLiteral("前一列資料尚未輸入!"), QStringLiteral("警告"));
        return;
    }
    const int col = m_grid->col();
    // The code column is uppercased. Every column but code and contact swallows all keys except 13
    // (carriage return), so name, phone and 列印 cannot be typed into.
    if (col == codeCol())
        keyCode = UpperKey(keyCode);
    else if (col != contactCol() && keyCode != 13)
        keyCode = 0;
}

void MailingForm::gridKeyDown(int& keyCode)
{
    const bool prevFilled = FmlPrevRowFilled(m_grid);
    // The lookup runs only when the previous-row check passes and the code column is active. A
    // successful, non-duplicate pick fills the row, recounts and moves to the name column.
    if (keyCode == 120 && prevFilled && m_grid->col() == codeCol()) {
        if (pickParty(m_grid->activeText().trimmed())) {
            if (isDuplicate()) {
                warn(QStringLiteral("此筆%1重複! 請重新點選資料!").arg(m_words.partyTable), QStringLiteral("警告"));
            } else {
                fillActiveRow();
                FmlCountRow(m_usedRows, m_grid);
                FmlEnableIfInRows(m_usedRows, m_grid, m_deleteRow);
                m_grid->setCol(kColName);
            }
        }
    }
    if (!prevFilled) {
        keyCode = 0;
        return;
    }
    if (m_grid->isEditing())
        return;
    if (keyCode == 46) {
        // Outside editing, key 46 on the code column clears columns 1 to kCols of the active row
        // without changing m_usedRows. Key 113 is always swallowed.
        if (m_grid->col() == codeCol())
            m_grid->clearRange(m_grid->row(), 1, m_grid->row(), kCols);
        keyCode = 0;
    } else if (keyCode == 113) {
        keyCode = 0;
    }
}

void MailingForm::gridClicked()
{
    const int row = m_grid->row();
    // Clicking 列印 on a row with a code flips it: "Y" becomes "N", and any other value becomes "Y".
    if (m_grid->col() == printCol() && !m_grid->text(row, kColCode).trimmed().isEmpty())
        m_grid->setText(row, kColPrint, m_grid->text(row, kColPrint) == QStringLiteral("Y") ? QStringLiteral("N") : QStringLiteral("Y"));
    FmlEnableIfInRows(m_usedRows, m_grid, m_deleteRow);
}

void MailingForm::selectionChanged()
{
    // Returns without touching the buttons while the row above is unfilled, so they keep their
    // earlier state.
    if (!FmlPrevRowFilled(m_grid))
        return;
    if (m_grid->col() == codeCol())
        FmlEnableIfPrevRowFilled(m_help, m_grid);
    else
        m_help->setEnabled(false);
    FmlEnableIfInRows(m_usedRows, m_grid, m_deleteRow);
}

void MailingForm::deleteRow()
{
    if (m_grid->row() > m_usedRows)
        return;
    FmlDeleteRow(m_grid, 0);
    --m_usedRows;
    FmlEnableIfInRows(m_usedRows, m_grid, m_deleteRow);
    m_grid->setFocus();
}

int MailingForm::SaveMailList()
{
    // An open edit is committed first so its text reaches the saved list.
    m_grid->commitEdit();
    std::vector<Addressee> list;
    // Only rows marked "Y" are saved, in grid order, which SaveList numbers as 序.
    for (int r = 1; r <= m_usedRows; ++r)
        if (m_grid->text(r, kColPrint).trimmed() == QStringLiteral("Y"))
            list.push_back({m_grid->text(r, kColCode).trimmed(), m_grid->text(r, kColContact).trimmed()});
    try {
        WaitCursor wait;
        Connection c;
        SaveList(c, m_kind, Workstation(), list);
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("儲存錯誤"));
        return 9;
    }
    return 0;
}

void MailingForm::PrintMail(const QString& output)
{
    // Nothing is printed unless the save succeeded. The saved list is then read back with
    // ListQuery for this workstation. Company variables load only when it has rows, and the inner
    // scope ends the wait cursor and connection before any message or preview appears.
    if (SaveMailList() != 0)
        return;
    const QString workstation = Workstation();
    try {
        bool empty = false;
        {
            WaitCursor wait;
            Connection c;
            empty = c.select(ListQuery(m_kind), {workstation}).isEmpty();
            if (!empty)
                core::LoadCompanyVariables();
        }
        if (empty) {
            warn(QStringLiteral("查無任何資料!"), QStringLiteral("訊息"));
            return;
        }
        if (output == QStringLiteral("郵件明細")) {
            core::printReport(MailListReport(m_kind, workstation), ReportOutput::Preview, {}, this);
        } else if (output == QStringLiteral("橫式標籤")) {
            // The label dialog reads LabelPartyKind, so it is set to this form's kind word before
            // showing it.
            LabelPartyKind = m_words.kind;
            lookups::showModal<LabelPrinterDialog>(this);
        } else if (output == QStringLiteral("橫式信封")) {
            core::printReport(EnvelopeReport(m_kind, workstation), ReportOutput::Preview, {}, this);
        }
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("印表錯誤"));
    }
}

} // namespace mailing
