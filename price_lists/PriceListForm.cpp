#include "price_lists/PriceListForm.h"

#include "core/SharedState.h"
#include "lookups/CopyDialog.h"
#include "lookups/PartyFields.h"
#include "lookups/PartyLookups.h"
#include "platform/Big5.h"
#include "platform/Dialogs.h"
#include "platform/ListGrid.h"
#include "platform/report/Output.h"
#include "price_lists/PriceListReport.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace platform;
using core::EntryField;

namespace price_lists {

namespace {

const QString kName = QStringLiteral("品名");
const QString kPrice = QStringLiteral("單價");
const QString kUnit = QStringLiteral("單位");
const QString kRemark = QStringLiteral("說明");
const QString kCopyKey = QStringLiteral("複製");
constexpr int kUnitBytes = 4;

QString bracketed(const QString& name)
{
    return u'[' + name + u']';
}

// A result column: a stored column under its own name, or under the heading the list shows.
core::ResultColumn resultColumn(const QString& column, const QString& heading, int width)
{
    return {column == heading ? column : bracketed(column), heading, width};
}

core::DataEntrySetup priceListSetup(const PriceListWords& w)
{
    core::DataEntrySetup s;
    s.formName = w.formName();
    s.caption = w.table();
    // Esc and the close box ask the exit question (keyDown, queryUnload); "離開" leaves at once.
    s.exitQuestion.clear();
    s.honourOpenAtCode = true;
    s.columnsPerRow = 1;

    s.table = w.table();
    s.keyColumn = kItemCode;
    s.keyCaption = w.keyCaption;
    EntryField party = w.isVendor() ? lookups::vendorField(w.codeColumn(), w.partyLabel(), w.shortColumn())
                                          : lookups::customerField(w.codeColumn(), w.partyLabel(), w.shortColumn());
    party.lookupListsAll = true; // the button lists every party, whatever the box holds
    s.fields = {
        EntryField::text(kItemCode, w.codeLabel, 15).upper(),
        EntryField::text(kName, w.nameLabel, 50),
        EntryField::fixed(kPrice, QStringLiteral("單　　價:"), 10, 3),
        EntryField::phrases(kUnit, QStringLiteral("單　　位:"), QStringLiteral("C-單位"), kUnitBytes),
        party,
        EntryField::text(kRemark, QStringLiteral("說　　明:"), 255),
    };
    s.requiredColumns = {kItemCode, kName};
    s.requiredMessage = w.requiredMessage();
    // Both lists name the code 品名代號 in these texts.
    s.showFailedMessage = QStringLiteral("依品名代號顯示資料發生錯誤!");
    s.keyListErrorTitle = QStringLiteral("取得所有品名代號錯誤");
    s.nextKeyErrorTitle = QStringLiteral("取得品名代號流水號錯誤");
    s.focusAfterShow = kName;

    s.criteria = {
        {w.codeOption, w.codeLabel, 15, kItemCode, {}},
        {w.nameOption, w.nameLabel, 50, kName, {}},
        {w.party + QStringLiteral("名稱"), w.partyLabel(), 20, w.codeColumn(), {}}, // or the short name
        {QStringLiteral("說　　明"), QStringLiteral("說　　明:"), 50, kRemark, {}},
    };
    s.resultColumns = {
        resultColumn(kItemCode, w.keyCaption, 1500),
        resultColumn(kName, w.nameWord, 3000),
        resultColumn(kPrice, kPrice, 900),
        resultColumn(kUnit, kUnit, 900),
        resultColumn(w.shortColumn(), w.party, 1000),
        resultColumn(kRemark, kRemark, 2600),
    };
    s.sortOptions = {{w.codeSort, QStringLiteral("[品名代號]")},
                     {w.partySort, bracketed(w.codeColumn()) + QStringLiteral(", [品名代號]")}};
    s.sortCaption = QStringLiteral("排序方式");
    s.focusGridAfterSearch = true;

    // The options only mark a choice (列印單筆 at first); the four boxes decide what prints.
    s.rangeAlwaysUsed = true;
    s.startingRangeOption = 0;
    core::PrintRangeBox codeFrom = core::PrintRangeBox::code(w.codeLabel, 15, &PrintRangeFrom, false);
    codeFrom.initial = [] { return QString(); };
    core::PrintRangeBox codeTo = core::PrintRangeBox::code(QStringLiteral("～"), 15, &PrintRangeTo, true);
    core::PrintRangeBox name(w.nameLabel, 50, true);
    name.feeds = &PrintRange2From;
    const core::PrintRangeBox partyBox = lookups::partyRangeBox(w.partyLabel(), 20, &PrintRange2To, w.isVendor(),
                                                               QStringLiteral("scmd") + w.party, QStringLiteral("..."));
    s.rangeBoxes = {codeFrom, codeTo, name, partyBox};
    return s;
}

} // namespace

PriceListForm::PriceListForm(PriceListKind kind) : m_words(wordsOf(kind))
{
    build(priceListSetup(m_words));
    // This form's criteria pop-up has a name of its own.
    criteriaFrame()->setObjectName(QStringLiteral("span查詢條件"));
    lookupButton(m_words.codeColumn())->setText(m_words.isVendor() ? QStringLiteral("廠商視窗") : QStringLiteral("客戶視窗"));
    resultGrid()->setColAlignment(2, Qt::AlignRight);

    // The party lookup beside the search box, offered under the party criterion only.
    QLineEdit* box = criterionBox(0);
    for (QGridLayout* grid : criteriaFrame()->findChildren<QGridLayout*>()) {
        if (grid->indexOf(box) < 0)
            continue;
        m_searchParty = new QPushButton(QStringLiteral("..."), criteriaFrame());
        m_searchParty->setObjectName(QStringLiteral("scmd") + m_words.party + QStringLiteral("查詢"));
        m_searchParty->setAutoDefault(false);
        grid->addWidget(m_searchParty, 0, 2);
        connect(m_searchParty, &QPushButton::clicked, this, &PriceListForm::pickSearchParty);
        break;
    }
    criterionChosen(chosenCriterion());
}

void PriceListForm::buildDataPanel(QWidget* panel, QVBoxLayout* layout)
{
    QToolBar* bar = makeSecondToolbar(panel, {{kCopyKey, QStringLiteral("  複製  ")}});
    for (QAction* a : bar->actions())
        if (a->objectName() == kCopyKey)
            m_copy = a;
    m_copy->setToolTip(kCopyKey);
    m_copy->setEnabled(false);
    layout->addWidget(bar);
    DataEntryForm::buildDataPanel(panel, layout);
}

// ---- modes and the copy button ----

void PriceListForm::updateCopyButton()
{
    // In 修改 with an item to act on; never for a new item.
    m_copy->setEnabled(formMode() == kEdit && button(QStringLiteral("del"))->isEnabled());
}

void PriceListForm::addRecord()
{
    DataEntryForm::addRecord();
    updateCopyButton();
}

void PriceListForm::editRecord()
{
    DataEntryForm::editRecord();
    updateCopyButton();
}

void PriceListForm::showByCode(const QString& code)
{
    DataEntryForm::showByCode(code);
    updateCopyButton();
}

void PriceListForm::secondToolbarClicked(const QString& key)
{
    if (key == kCopyKey)
        copyItem();
}

void PriceListForm::copyItem()
{
    if (formMode() != kEdit || !m_copy->isEnabled())
        return;
    DialogConfirmed = false;
    DialogKey = nextKey();
    CopyKind = QStringLiteral("品名");
    lookups::showModal<lookups::CopyDialog>(this);
    if (DialogConfirmed)
        copyAs(DialogKey);
}

bool PriceListForm::copyAs(const QString& newCode)
{
    const QString code = newCode.trimmed();
    if (!validateRecord())
        return false;
    if (code.isEmpty()) {
        msgBox(setup().requiredMessage, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
        return false;
    }
    // The entries as a save writes them (the price to its places, an unconfirmed party left out),
    // under the new code.
    std::vector<std::pair<QString, QVariant>> written;
    fieldColumns(written, false);
    QStringList columns;
    QVariantList values;
    for (const auto& [column, value] : written) {
        columns << bracketed(column);
        values << (column == kItemCode ? QVariant(code) : value);
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(bracketed(m_words.table()), columns.join(QStringLiteral(", ")),
                                 QStringList(columns.size(), QStringLiteral("?")).join(u','));
    // A copy starts from 修改: its failures are update errors.
    if (!writeInTransaction(QStringLiteral("更新錯誤"), [&](Connection& c) { c.execute(sql, values); }))
        return false;
    msgBox(QStringLiteral("資料複製完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料更新"));
    showByCode(code);
    return true;
}

// ---- entry fields and saving ----

bool PriceListForm::enterPressed(QWidget* w)
{
    if (w == field(kItemCode))
        checkItemCode();
    return DataEntryForm::enterPressed(w);
}

void PriceListForm::checkItemCode()
{
    const QString code = fieldText(kItemCode).trimmed();
    // The shown item's own code is no duplicate of itself.
    if (formMode() == kEdit && code.compare(currentCode(), Qt::CaseInsensitive) == 0)
        return;
    bool taken = false;
    const bool read = readReporting(QStringLiteral("檢核品名代號錯誤"), [&](Connection& c) {
        taken = c.count(QStringLiteral("SELECT 1 FROM %1 WHERE [品名代號] = ?").arg(bracketed(m_words.table())), {code}) > 0;
    });
    if (read && taken)
        msgBox(setup().duplicateMessage, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("警告"));
}

QVariant PriceListForm::storedValue(const EntryField& f) const
{
    // The unit is cut to its bytes, never inside a double-byte character.
    if (f.column == kUnit)
        return LeftBytes(fieldText(kUnit).trimmed(), kUnitBytes);
    return DataEntryForm::storedValue(f);
}

void PriceListForm::afterSaved(bool update)
{
    // A new item, and one whose code was changed, are shown as stored; other edits stay as typed.
    if (!update || codeUnlocked())
        showByCode(currentCode());
}

// ---- search ----

void PriceListForm::criterionChosen(int index)
{
    SearchMode = static_cast<short>(index);
    if (m_searchParty)
        m_searchParty->setVisible(index == 2);
}

QString PriceListForm::searchSql(QVariantList& params) const
{
    QStringList columns;
    for (const core::ResultColumn& r : setup().resultColumns)
        columns << (r.expression == r.name ? bracketed(r.name) : r.expression + QStringLiteral(" AS ") + bracketed(r.name));
    columns << QStringLiteral("[品名代號] AS [H品名代號]");
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                  + bracketed(m_words.table());
    const int criterion = chosenCriterion();
    const QString pattern = containing(criterionText());
    if (criterion == 2) {
        sql += QStringLiteral(" WHERE (%1 LIKE ? OR %2 LIKE ?)")
                   .arg(bracketed(m_words.codeColumn()), bracketed(m_words.shortColumn()));
        params << pattern << pattern;
    } else if (criterion >= 0 && criterion < static_cast<int>(setup().criteria.size())) {
        sql += QStringLiteral(" WHERE ") + bracketed(setup().criteria[criterion].column) + QStringLiteral(" LIKE ?");
        params << pattern;
    }
    return sql + QStringLiteral(" ORDER BY ") + setup().sortOptions[chosenSort()].orderBy;
}

void PriceListForm::pickSearchParty()
{
    LookupSeed.clear(); // every party is listed
    if (m_words.isVendor())
        lookups::showModal<lookups::VendorLookup>(this);
    else
        lookups::showModal<lookups::CustomerLookup>(this);
    if (LookupText(1).isEmpty())
        return;
    setCriterionText(LookupText(1));
    criterionBox(0)->setFocus();
}

// ---- printing ----

QString PriceListForm::rosterQuery(QVariantList& params) const
{
    return priceListSql(m_words.kind, params);
}

void PriceListForm::runReport(int, bool preview)
{
    platform::runReport(std::make_unique<PriceListReport>(m_words.kind),
                        preview ? ReportOutput::Preview : ReportOutput::PrintWithDialog, this);
}

// ---- opening and closing ----

void PriceListForm::activated(bool first)
{
    // A code left for the form that names no item (a customer's code, say) opens it as the edit
    // command does.
    if (first && m_firstActivation && !OpenAtCode.trimmed().isEmpty()) {
        bool exists = true;
        readReporting(QStringLiteral("-"), [&](Connection& c) {
            exists = c.count(QStringLiteral("SELECT 1 FROM %1 WHERE [品名代號] = ?").arg(bracketed(m_words.table())),
                             {OpenAtCode.trimmed()})
                     > 0;
        });
        if (!exists)
            OpenAtCode.clear();
    }
    DataEntryForm::activated(first);
}

bool PriceListForm::keyDown(QKeyEvent* event, QWidget* target)
{
    if (event->key() != Qt::Key_Escape || (target && target->window() != this))
        return DataEntryForm::keyDown(event, target);
    if (!busy() && msgBox(m_words.exitQuestion(), MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes)
        unload();
    return true;
}

void PriceListForm::closeEvent(QCloseEvent* event)
{
    // The window's close box; a close by the program (Esc answered, "離開") asks nothing.
    m_closedByUser = event->spontaneous();
    DataEntryForm::closeEvent(event);
    m_closedByUser = false;
}

bool PriceListForm::queryUnload()
{
    return !m_closedByUser || msgBox(m_words.exitQuestion(), MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
}

} // namespace price_lists
