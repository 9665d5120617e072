// The search panel: the criteria pop-up, the result grid and picking a row from it.
#include "core/frame/DataEntryForm.h"
#include "core/frame/FrameInternals.h"

#include "core/General.h"
#include "platform/Formats.h"
#include "platform/ListGrid.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace platform;

namespace core {
using namespace core::frame;

namespace {

// A form whose criterion lists start on their first choice sets this property (a list otherwise
// starts without a choice, which searches every row).
const char* const kListStartsOnFirst = "criterionListStartsOnFirst";

// Puts the choices of the criterion into the list, starting on the first or on none.
void fillCriterionList(QComboBox* list, const SearchCriterion& criterion, const QWidget* form)
{
    // The list is refilled from scratch, so any earlier choice is lost; index -1 leaves it without
    // a current choice, and 0 selects the first item.
    list->clear();
    list->addItems(criterion.choices);
    list->setCurrentIndex(form->property(kListStartsOnFirst).toBool() ? 0 : -1);
}

} // namespace

// Builds the whole search panel once: the button row, the grid, the criteria pop-up stacked in the
// same grid cell over it, and optional sort options beside it. It then applies the default
// criterion.
void DataEntryForm::buildSearchPanel()
{
    m_searchPanel = new QWidget;
    m_searchPanel->setObjectName(QStringLiteral("pic查詢明細表"));
    auto* v = new QVBoxLayout(m_searchPanel);
    auto* buttons = new QHBoxLayout;
    m_btnCriteria = new QPushButton(QStringLiteral("查詢條件"), m_searchPanel);
    m_btnCriteria->setObjectName(QStringLiteral("scmd查詢條件"));
    m_btnView = new QPushButton(QStringLiteral("看此資料"), m_searchPanel);
    m_btnView->setObjectName(QStringLiteral("scmd看此資料"));
    m_btnBackSearch = new QPushButton(QStringLiteral("回前畫面"), m_searchPanel);
    m_btnBackSearch->setObjectName(QStringLiteral("scmd回前畫面_查詢"));
    // Auto-default is off on every panel button, so pressing Enter in a box or in the grid does
    // not click one of them.
    for (QPushButton* b : {m_btnCriteria, m_btnView, m_btnBackSearch}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    v->addLayout(buttons);

    auto* area = new QWidget(m_searchPanel);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    m_grid = new ListGrid(area);
    m_grid->setObjectName(QStringLiteral("MSHFlexGrid1"));
    grid->addWidget(m_grid, 0, 0);

    // The criteria pop-up lies over the grid; it is open while it is shown in front of it.
    m_criteriaFrame = new QFrame(area);
    m_criteriaFrame->setObjectName(QStringLiteral("frame查詢條件"));
    m_criteriaFrame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_criteriaFrame->setAutoFillBackground(true);
    auto* fv = new QVBoxLayout(m_criteriaFrame);
    auto* heading = new QLabel(QStringLiteral("選擇查詢條件"), m_criteriaFrame);
    heading->setObjectName(QStringLiteral("Label22"));
    heading->setFont(boldFont(heading));
    fv->addWidget(heading);
    auto* opts = new QGridLayout;
    QStringList captions;
    for (const SearchCriterion& c : m_setup.criteria)
        captions << c.caption;
    m_criterionOptions = optionGroup(m_criteriaFrame, captions, QStringLiteral("sopt查詢條件"),
                                     [this](int i) { chooseCriterion(i); });
    // Three options per row: option 4, for example, goes to row 1, column 1.
    for (size_t i = 0; i < m_criterionOptions.size(); ++i)
        opts->addWidget(m_criterionOptions[i], static_cast<int>(i) / 3, static_cast<int>(i) % 3);
    fv->addLayout(opts);
    // The criterion boxes with their labels; box 0 serves every criterion, a list replaces it
    // under a criterion with fixed choices, further boxes are the form's own.
    auto* entry = new QGridLayout;
    // At least one box is always made, even when criterionBoxes is 0 or negative, so front() below
    // is safe. Each box also gets one remembered-text slot, which rememberCriteria later assigns
    // by index.
    for (int i = 0; i < std::max(1, m_setup.criterionBoxes); ++i) {
        auto* label = new QLabel(m_criteriaFrame);
        label->setObjectName(QStringLiteral("lbl查詢名稱%1").arg(i));
        auto* box = new QLineEdit(m_criteriaFrame);
        box->setObjectName(QStringLiteral("txt查詢內容%1").arg(i));
        markToolBox(box);
        entry->addWidget(label, i, 0);
        entry->addWidget(box, i, 1);
        m_criterionLabels.push_back(label);
        m_criterionBoxes.push_back(box);
        m_rememberedCriteria << QString();
    }
    // Box 0 and its label are the ones the chosen criterion drives; the others are left to the
    // form.
    m_criterionLabel = m_criterionLabels.front();
    m_criterionBox = m_criterionBoxes.front();
    if (m_setup.criterionUpperCase)
        SetUpperFilter(m_criterionBox);
    m_criterionList = new QComboBox(m_criteriaFrame);
    m_criterionList->setObjectName(QStringLiteral("cbo查詢類別"));
    m_criterionList->hide();
    markToolBox(m_criterionList);
    // The list shares row 0, column 1 with box 0; only one of the two is shown at a time.
    entry->addWidget(m_criterionList, 0, 1);
    entry->setColumnStretch(1, 1);
    fv->addLayout(entry);
    auto* okCancel = new QHBoxLayout;
    auto* ok = new QPushButton(m_setup.criteriaOkCaption, m_criteriaFrame);
    ok->setObjectName(QStringLiteral("scmd確定"));
    auto* cancel = new QPushButton(m_setup.criteriaCancelCaption, m_criteriaFrame);
    cancel->setObjectName(QStringLiteral("scmd取消"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    okCancel->addStretch(1);
    okCancel->addWidget(ok);
    okCancel->addWidget(cancel);
    fv->addLayout(okCancel);
    grid->addWidget(m_criteriaFrame, 0, 0, Qt::AlignCenter);
    m_criteriaFrame->hide();
    auto* areaRow = new QHBoxLayout;
    areaRow->addWidget(area, 1);
    v->addLayout(areaRow, 1);

    // While the pop-up is open, all three panel buttons are disabled; OK, Cancel and a sort click
    // are the only ways back, and each re-enables them.
    auto setPanelButtons = [this](bool on) {
        m_btnCriteria->setEnabled(on);
        m_btnView->setEnabled(on);
        m_btnBackSearch->setEnabled(on);
    };
    connect(m_btnCriteria, &QPushButton::clicked, this, [this, setPanelButtons] {
        setPanelButtons(false);
        m_criteriaFrame->show();
        m_criteriaFrame->raise();
        // Ready for typing: the criterion in the box (or the list) of the chosen criterion.
        QWidget* entry = m_criterionList->isVisible() ? static_cast<QWidget*>(m_criterionList) : m_criterionBox;
        entry->setFocus();
        SelectAllText(entry);
    });
    // OK closes the pop-up before searching, so runSearch reads the criterion as typed; focus then
    // goes to the grid for picking.
    connect(ok, &QPushButton::clicked, this, [this, setPanelButtons] {
        m_criteriaFrame->hide();
        setPanelButtons(true);
        runSearch();
        m_grid->setFocus();
    });
    connect(cancel, &QPushButton::clicked, this, [this, setPanelButtons] {
        m_criteriaFrame->hide();
        setPanelButtons(true);
    });
    // The sort options beside the grid: a click closes the criteria and searches again at once.
    if (!m_setup.sortOptions.empty()) {
        auto* sortFrame = new QFrame(m_searchPanel);
        sortFrame->setObjectName(QStringLiteral("frame排序"));
        sortFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        auto* sv = new QVBoxLayout(sortFrame);
        auto* sortHeading = new QLabel(m_setup.sortCaption, sortFrame);
        sortHeading->setFont(boldFont(sortHeading));
        sv->addWidget(sortHeading);
        QStringList sortCaptions;
        for (const SortOption& o : m_setup.sortOptions)
            sortCaptions << o.caption;
        m_sortOptions = optionGroup(sortFrame, sortCaptions, QStringLiteral("opt排序"), [this, setPanelButtons](int) {
            m_criteriaFrame->hide();
            setPanelButtons(true);
            runSearch();
        });
        for (QRadioButton* o : m_sortOptions)
            sv->addWidget(o);
        sv->addStretch(1);
        // An out-of-range default is pulled into range: with 5 options, 9 becomes 4 and -1 becomes
        // 0.
        const int chosen = std::clamp(m_setup.defaultSort, 0, static_cast<int>(m_sortOptions.size()) - 1);
        m_sortOptions[chosen]->setChecked(true);
        areaRow->addWidget(sortFrame);
    }
    connect(m_btnView, &QPushButton::clicked, this, [this] { pickRow(false); });
    connect(m_btnBackSearch, &QPushButton::clicked, this, [this] { goBack(); });
    connect(m_grid, &ListGrid::enterPressed, this, [this] { pickRow(true); });
    connect(m_grid, &ListGrid::rightButtonPressed, this, [this] { pickRow(true); });
    // The finished panel is added as a page of m_panels; setMode presumably shows it, but that is
    // not visible here.
    m_panels->addWidget(m_searchPanel);

    // The chosen criterion at load: its colour, label and limit, without touching the box.
    const int start = m_setup.defaultCriterion;
    // This mirrors chooseCriterion without clearing the box or moving focus. The list is not
    // filled here; enterSearchMode does that on each entry. An out-of-range default leaves no
    // criterion chosen.
    if (start >= 0 && start < static_cast<int>(m_criterionOptions.size())) {
        m_criterion = start;
        m_criterionOptions[start]->setChecked(true);
        for (size_t i = 0; i < m_criterionOptions.size(); ++i)
            setCaptionColor(m_criterionOptions[i], static_cast<int>(i) == start ? kRed : kGrey);
        const SearchCriterion& c = m_setup.criteria[start];
        m_criterionLabel->setText(c.label);
        limitBox(m_criterionBox, c.maxLength);
        m_criterionBox->setVisible(c.choices.isEmpty());
        m_criterionList->setVisible(!c.choices.isEmpty());
        criterionChosen(start);
    }
}

void DataEntryForm::searchEntry()
{
    enterSearchMode(true);
}

// Switches the form into search mode with the pop-up closed and the record buttons off. With
// refresh false it stops there and keeps the grid as it was.
void DataEntryForm::enterSearchMode(bool refresh)
{
    recordPrevious();
    m_btnCriteria->setEnabled(true);
    m_btnView->setEnabled(true);
    m_btnBackSearch->setEnabled(true);
    m_formMode = kSearch;
    m_criteriaFrame->hide();
    setMode(kSearch);
    setRecordButtonsEnabled(false);
    if (!refresh)
        return;
    // A pending reset puts the default criterion back. chooseCriterion clears box 0; if the
    // criterion is already the default, only the hook runs. The reset texts are then remembered,
    // so a later entry without reset restores them.
    if (m_searchResetPending) {
        m_searchResetPending = false;
        if (m_criterion != m_setup.defaultCriterion)
            chooseCriterion(m_setup.defaultCriterion);
        else
            criterionChosen(m_criterion); // the form's own boxes take their defaults again
        rememberCriteria();
    } else {
        // What was typed since the last search without running it is dropped.
        for (size_t i = 0; i < m_criterionBoxes.size(); ++i)
            m_criterionBoxes[i]->setText(m_rememberedCriteria.value(static_cast<int>(i)));
    }
    // A criterion list starts again on every entry: that of the chosen criterion, else the first one.
    const bool chosenHasList = m_criterion >= 0 && m_criterion < static_cast<int>(m_setup.criteria.size())
                               && !m_setup.criteria[m_criterion].choices.isEmpty();
    // When the chosen criterion has no list, the list still gets the choices of the first
    // criterion that has some. This means it is never left holding stale items.
    if (chosenHasList) {
        fillCriterionList(m_criterionList, m_setup.criteria[m_criterion], this);
    } else {
        for (const SearchCriterion& c : m_setup.criteria) {
            if (!c.choices.isEmpty()) {
                fillCriterionList(m_criterionList, c, this);
                break;
            }
        }
    }
    // Every refreshed entry searches again, so the grid reflects current data and criteria.
    runSearch();
    if (m_setup.focusGridAfterSearch)
        m_grid->setFocus();
}

void DataEntryForm::chooseCriterion(int index)
{
    // Out-of-range indexes, including -1, change nothing.
    if (index < 0 || index >= static_cast<int>(m_criterionOptions.size()))
        return;
    m_criterion = index;
    m_criterionOptions[index]->setChecked(true);
    for (size_t i = 0; i < m_criterionOptions.size(); ++i)
        setCaptionColor(m_criterionOptions[i], static_cast<int>(i) == index ? kRed : kGrey);
    const SearchCriterion& c = m_setup.criteria[index];
    m_criterionLabel->setText(c.label);
    if (!c.choices.isEmpty()) {
        m_criterionBox->hide();
        // Each criterion offers its own choices.
        QStringList shown;
        // The list is refilled only when its items differ from this criterion's choices, so
        // switching between criteria with identical choices keeps the current selection.
        for (int i = 0; i < m_criterionList->count(); ++i)
            shown << m_criterionList->itemText(i);
        if (shown != c.choices)
            fillCriterionList(m_criterionList, c, this);
        m_criterionList->show();
        criterionChosen(index);
        return;
    }
    m_criterionList->hide();
    m_criterionBox->show();
    // Switching to a typed criterion always empties box 0, then applies that criterion's length
    // limit.
    m_criterionBox->clear();
    limitBox(m_criterionBox, c.maxLength);
    if (m_setup.criterionFocusOnChoose)
        m_criterionBox->setFocus();
    criterionChosen(index);
}

// Has an empty body in this class; it is called after every criterion change, from both
// chooseCriterion and the load-time setup.
void DataEntryForm::criterionChosen(int) {}

// With no sort option checked, or none at all, this returns 0. searchSql only calls it when
// options exist.
int DataEntryForm::chosenSort() const
{
    for (size_t i = 0; i < m_sortOptions.size(); ++i)
        if (m_sortOptions[i]->isChecked())
            return static_cast<int>(i);
    return 0;
}

QLineEdit* DataEntryForm::criterionBox(int index) const
{
    // Out-of-range indexes give nullptr rather than failing, and callers such as showDateCriteria
    // test for that.
    return index >= 0 && index < static_cast<int>(m_criterionBoxes.size()) ? m_criterionBoxes[index] : nullptr;
}

QLabel* DataEntryForm::criterionLabel(int index) const
{
    return index >= 0 && index < static_cast<int>(m_criterionLabels.size()) ? m_criterionLabels[index] : nullptr;
}

void DataEntryForm::rememberCriteria()
{
    // Assignment by index relies on m_rememberedCriteria having one slot per box, which
    // buildSearchPanel guarantees. Stored texts are trimmed.
    for (size_t i = 0; i < m_criterionBoxes.size(); ++i)
        m_rememberedCriteria[static_cast<int>(i)] = m_criterionBoxes[i]->text().trimmed();
}

void DataEntryForm::setCriterionText(const QString& text)
{
    // Only box 0 is set, even when the chosen criterion currently shows the list instead.
    m_criterionBox->setText(text);
}

QString DataEntryForm::criterionText() const
{
    // The list's text is used whenever the chosen criterion has choices, even if box 0 still holds
    // old text.
    if (m_criterion >= 0 && m_criterion < static_cast<int>(m_setup.criteria.size())
        && !m_setup.criteria[m_criterion].choices.isEmpty())
        return m_criterionList->currentText().trimmed();
    return m_criterionBox->text().trimmed();
}

QString DataEntryForm::searchSql(QVariantList& params) const
{
    QStringList cols;
    for (const ResultColumn& r : m_setup.resultColumns)
        cols << (r.expression == r.name ? ident(r.name) : r.expression + QStringLiteral(" AS ") + ident(r.name));
    // The key column is appended last under the alias 'H' plus its name. With 3 result columns it
    // lands in grid column 3, which runSearch hides and pickRow reads.
    cols << ident(m_setup.keyColumn) + QStringLiteral(" AS ") + ident(u'H' + m_setup.keyColumn);
    QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                  + ident(m_setup.table);
    // With no criterion in range, there is no WHERE clause and params stays empty.
    if (m_criterion >= 0 && m_criterion < static_cast<int>(m_setup.criteria.size())) {
        sql += QStringLiteral(" WHERE ") + ident(m_setup.criteria[m_criterion].column)
               + QStringLiteral(" LIKE ?"); // a list without a choice: a Null text, searched as the empty text
        params << containing(criterionText());
    }
    // Without sort options, results are ordered by the key column.
    sql += QStringLiteral(" ORDER BY ")
           + (m_setup.sortOptions.empty() ? ident(m_setup.keyColumn) : m_setup.sortOptions[chosenSort()].orderBy);
    return sql;
}

void DataEntryForm::runSearch()
{
    // Criteria are remembered before the query, so even a failed search fixes them as the texts
    // restored on the next entry.
    rememberCriteria();
    platform::ListRows rows;
    const bool ran = readReporting(QStringLiteral("開始查詢錯誤"), [&](Connection& c) {
        QVariantList params;
        const QString sql = searchSql(params);
        rows = platform::ListRows::select(c, sql, params);
    });
    // If the read fails, the grid, the count and the buttons keep their previous state.
    if (!ran)
        return;
    m_status[1]->setText(QString::number(rows.recordCount()));
    // Row 0 is not a data row (pickRow rejects it), so the remembered row is at least 1.
    m_rememberedRow = std::max(1, m_grid->row());
    m_grid->bind(rows);
    if (rows.isEmpty()) {
        m_grid->setHighlightAlways(false);
        m_btnView->setEnabled(false);
    } else {
        m_grid->setHighlightAlways(true);
        // The previous row is kept when it still exists, otherwise the last one is used: row 5
        // with rowCount 4 gives row 3.
        m_grid->setRow(std::min(m_rememberedRow, m_grid->rowCount() - 1));
        m_btnView->setEnabled(true);
    }
    for (size_t i = 0; i < m_setup.resultColumns.size(); ++i)
        m_grid->setColWidth(static_cast<int>(i), m_setup.resultColumns[i].width);
    // Width 0 hides the appended key column while keeping its text readable by pickRow.
    m_grid->setColWidth(static_cast<int>(m_setup.resultColumns.size()), 0);
    doEvents();
}

void DataEntryForm::pickRow(bool testEmpty)
{
    // testEmpty is true for Enter and right-click on the grid, so those ignore rows with a blank
    // key. The view button passes false and shows even a blank key.
    if (m_grid->isEmptyResult())
        return;
    const int row = m_grid->row();
    if (row < 1)
        return;
    const QString code = m_grid->text(row, static_cast<int>(m_setup.resultColumns.size()));
    if (testEmpty && code.trimmed().isEmpty())
        return;
    showByCode(code);
}

void DataEntryForm::showDateCriteria(bool shown)
{
    // Needs at least three criterion boxes; boxes and labels were created in pairs, so labels 1
    // and 2 exist whenever these boxes do.
    QLineEdit* from = criterionBox(1);
    QLineEdit* to = criterionBox(2);
    if (!from || !to)
        return;
    for (QLineEdit* box : {from, to}) {
        // The property marks a box as already set up, so the digit filter and the padding
        // connection are attached once, however often this runs.
        if (box->property("dateCriterion").isNull()) {
            box->setProperty("dateCriterion", true);
            SetDigitFilter(box, 1);
            connect(box, &QLineEdit::editingFinished, box, [box] { PadFieldZeros(box, 7); });
        }
        // The 7-character limit is reapplied on every call, matching the padding width.
        limitBox(box, 7);
    }
    criterionLabel(1)->setText(QStringLiteral("起始日期:"));
    criterionLabel(2)->setText(QStringLiteral("結束日期:"));
    // Both dates are filled in every call, even when the boxes are being hidden. The start value
    // is the first five characters of RocDaysAgo60() followed by "01", seven characters in all.
    from->setText(RocDaysAgo60().left(5) + QStringLiteral("01"));
    to->setText(RocMonthEnd());
    for (int i = 1; i <= 2; ++i) {
        criterionLabel(i)->setVisible(shown);
        criterionBox(i)->setVisible(shown);
    }
}

QPushButton* DataEntryForm::addCriteriaButton(const QString& name, const QString& caption,
                                              const std::function<void()>& clicked)
{
    auto* button = new QPushButton(caption, m_criteriaFrame);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // The button is added to the end of the pop-up's vertical layout, below the OK/Cancel row.
    m_criteriaFrame->layout()->addWidget(button);
    connect(button, &QPushButton::clicked, this, clicked);
    return button;
}

} // namespace core
