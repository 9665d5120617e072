/*
 * Builds a report's criteria window: a toolbar, a grid of captioned rows, and print, preview and
 * leave buttons. Callers add rows (date ranges, code ranges, one party range, lookup text, option
 * groups, checks), and each add records its boxes. The first activation then loads the party list
 * and fills defaults for the rows added so far. A print click runs checkRanges, then
 * checkCriteria, then resolves both party codes against the loaded list, and only after that calls
 * print. printLayout passes a finished layout through core::printReport, so the company data is
 * read first.
 */
#include "core/ReportCriteriaForm.h"
#include "core/Printing.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "core/ShellWidgets.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/report/Output.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

using namespace platform;

namespace core {

namespace {

// Grid columns of a row: caption, lower box, its name, "～", upper box, its name.
enum Column { kCaption, kFrom, kFromName, kBetween, kTo, kToName, kColumns };

// The table, the code and short-name columns, and the caption and messages that differ between a
// vendor and a customer party range.
struct PartyWords {
    QString table, code, shortName, caption, missing, loadError;
};

PartyWords wordsOf(ReportCriteriaForm::Party party)
{
    if (party == ReportCriteriaForm::Party::Vendor)
        return {QStringLiteral("廠商資料"), QStringLiteral("廠商代號"), QStringLiteral("廠商簡稱"),
                QStringLiteral("廠　　商:"), QStringLiteral("請先新增「廠商資料」!"), QStringLiteral("取得所有廠商資料錯誤")};
    return {QStringLiteral("客戶資料"), QStringLiteral("客戶代號"), QStringLiteral("客戶簡稱"),
            QStringLiteral("客　　戶:"), QStringLiteral("請先新增「客戶資料」!"), QStringLiteral("取得所有客戶資料錯誤")};
}

// The digits of a date box: 5 for a month (yyyMM), 7 for a day (yyyMMdd).
int padWidth(ReportCriteriaForm::DateKind kind)
{
    return kind == ReportCriteriaForm::DateKind::Month ? 5 : 7;
}

// The first and the last day of the current month with dashes ("113-03-01", "113-03-31").
QString dashed(const QString& rocDate)
{
    // Inserts dashes after the year and the month, for example "1130301" becomes "113-03-01".
    return rocDate.left(3) + u'-' + rocDate.mid(3, 2) + u'-' + rocDate.mid(5, 2);
}

} // namespace

QString ReportCriteriaForm::Range::fromText() const
{
    return from->text().trimmed();
}

QString ReportCriteriaForm::Range::toText(const QString& whenEmpty) const
{
    // An empty upper box yields the caller's whenEmpty value instead of the empty text.
    const QString t = to->text().trimmed();
    return t.isEmpty() ? whenEmpty : t;
}

ReportCriteriaForm::ReportCriteriaForm(const QString& name, const QString& caption)
{
    // Every opening loads the form afresh: empty boxes, then the defaults at the first activation.
    shell::setUpWindow(this, name, caption, true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QToolBar* toolbar = shell::addToolbar(this, Qt::ToolButtonTextUnderIcon, 24);
    m_exitKey = shell::addToolButton(toolbar, QStringLiteral("exit"), QStringLiteral("   離開   "),
                                     QStringLiteral("離開(ESC)"), art::Glyph::Exit, [this] { unload(); });
    layout->addWidget(toolbar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 12);
    body->setSpacing(12);
    layout->addLayout(body, 1);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* panelLayout = new QVBoxLayout(panel);
    auto* heading = new QLabel(QStringLiteral("條件設定"), panel);
    heading->setObjectName(QStringLiteral("Label21"));
    heading->setFont(programFont(QString(), 12, true));
    heading->setStyleSheet(QStringLiteral("color: rgb(0, 0, 200);"));
    panelLayout->addWidget(heading);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(10);
    panelLayout->addLayout(m_grid);
    body->addWidget(panel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto addButton = [&](const QString& objectName, const QString& text, std::function<void()> handler) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(objectName);
        b->setAutoDefault(false);
        b->setMinimumWidth(100);
        connect(b, &QPushButton::clicked, this, std::move(handler));
        buttons->addWidget(b);
        return b;
    };
    addButton(QStringLiteral("ssc列印"), QStringLiteral("列印"), [this] { printClicked(false); });
    addButton(QStringLiteral("ssc預覽列印"), QStringLiteral("預覽列印"), [this] { printClicked(true); });
    m_closeButton = addButton(QStringLiteral("ssc回前畫面_列印"), QStringLiteral("離　　開"), [this] { unload(); });
    body->addLayout(buttons);

    QStatusBar* status = shell::addStatusBar(this);
    shell::addStatusPanel(status, 1, 0, QString());
    shell::addDatePanel(status, 2, 80);
    layout->addWidget(status);
}

ReportCriteriaForm::~ReportCriteriaForm() = default;

void ReportCriteriaForm::setCloseCaptions(const QString& button, const QString& toolbarExit)
{
    m_closeButton->setText(button);
    m_exitKey->setText(toolbarExit);
}

// ---- rows ----

int ReportCriteriaForm::addRow(const QString& caption)
{
    // The post-increment gives each added row the next grid row; the row number is also stored in
    // the caption's Index property.
    const int row = m_rows++;
    auto* label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setProperty("Index", row);
    m_grid->addWidget(label, row, kCaption);
    return row;
}

QLineEdit* ReportCriteriaForm::addBox(const QString& name, int maxChars, int row, int column)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setMaxLength(maxChars);
    SelectAllOnEntry(box);
    m_grid->addWidget(box, row, column, Qt::AlignLeft);
    // The first box added on any row is remembered so that the first activation focuses it and
    // selects its text.
    if (!m_firstBox)
        m_firstBox = box;
    return box;
}

namespace {

QLabel* betweenLabel(QWidget* parent, QGridLayout* grid, int row)
{
    auto* l = new QLabel(QStringLiteral("～"), parent);
    l->setObjectName(QStringLiteral("lbl1"));
    grid->addWidget(l, row, kBetween);
    return l;
}

// A range of two boxes without names: from, "～" and to next to one another on the row.
void closeUpRange(QGridLayout* grid, int row, const ReportCriteriaForm::Range& r)
{
    auto* line = new QHBoxLayout;
    // Moves the three widgets out of their separate grid cells into one line that spans from kFrom
    // to the last column, with a stretch so that they stay left.
    for (QWidget* w : std::initializer_list<QWidget*>{r.from, r.between, r.to}) {
        grid->removeWidget(w);
        line->addWidget(w);
    }
    line->addStretch(1);
    grid->addLayout(line, row, kFrom, 1, kColumns - kFrom);
}

} // namespace

ReportCriteriaForm::Range ReportCriteriaForm::addDateRange(const DateRangeSetup& setup)
{
    const int row = addRow(setup.caption);
    // A dashed day needs 9 characters ("113-03-01"); the other kinds use their digit width, 7 or
    // 5.
    const int maxChars = setup.kind == DateKind::DashedDay ? 9 : padWidth(setup.kind);
    Range r;
    r.from = addBox(QStringLiteral("txt%1_起").arg(setup.name), maxChars, row, kFrom);
    r.between = betweenLabel(this, m_grid, row);
    r.to = addBox(QStringLiteral("txt%1_末").arg(setup.name), maxChars, row, kTo);
    closeUpRange(m_grid, row, r);
    for (QLineEdit* box : {r.from, r.to}) {
        // Dashed boxes get no digit filter because they must accept the dashes.
        if (setup.kind == DateKind::DashedDay)
            continue;
        SetDigitFilter(box, 1);
        // Day boxes are padded to 7 digits as soon as editing ends; month boxes are padded only
        // later, in checkRanges.
        if (setup.kind == DateKind::Day)
            connect(box, &QLineEdit::editingFinished, box, [box] { PadFieldZeros(box, 7); });
    }
    m_dates.push_back({r, setup});
    return r;
}

ReportCriteriaForm::Range ReportCriteriaForm::addCodeRange(const CodeRangeSetup& setup)
{
    const int row = addRow(setup.caption);
    Range r;
    r.from = addBox(QStringLiteral("txt%1_起").arg(setup.name), setup.maxChars, row, kFrom);
    r.between = betweenLabel(this, m_grid, row);
    r.to = addBox(QStringLiteral("txt%1_末").arg(setup.name), setup.maxChars, row, kTo);
    closeUpRange(m_grid, row, r);
    SetUpperFilter(r.from);
    SetUpperFilter(r.to);
    m_codes.push_back({r, setup});
    return r;
}

ReportCriteriaForm::PartyRange ReportCriteriaForm::addPartyRange(Party party, Lookup lookup)
{
    // m_party holds a single range, so a second call would overwrite the first one's boxes and
    // lookup.
    Q_ASSERT(!m_party.from); // one party range per form
    const PartyWords w = wordsOf(party);
    m_partyKind = party;
    m_partyLookup = std::move(lookup);
    const int row = addRow(w.caption);
    PartyRange& r = m_party;
    // The boxes are named after the party's code column plus 0 or 1, for example "txt客戶代號0" and
    // "txt客戶代號1".
    r.from = addBox(QStringLiteral("txt%1%2").arg(w.code).arg(0), 10, row, kFrom);
    r.fromName = new QLabel(this);
    r.fromName->setObjectName(QStringLiteral("lbl%1%2").arg(w.shortName).arg(0));
    r.fromName->setMinimumWidth(100);
    m_grid->addWidget(r.fromName, row, kFromName);
    r.between = betweenLabel(this, m_grid, row);
    r.to = addBox(QStringLiteral("txt%1%2").arg(w.code).arg(1), 10, row, kTo);
    r.toName = new QLabel(this);
    r.toName->setObjectName(QStringLiteral("lbl%1%2").arg(w.shortName).arg(1));
    r.toName->setMinimumWidth(100);
    m_grid->addWidget(r.toName, row, kToName);
    // For each box the name label is cleared on every edit. Because of this, a cancelled lookup in
    // resolvePartyBox keeps an edited code only while its label still shows a name.
    for (auto [box, name] : {std::pair{r.from, r.fromName}, std::pair{r.to, r.toName}}) {
        SetUpperFilter(box);
        // Any change of the code forgets the party it named.
        connect(box, &QLineEdit::textChanged, name, [name = name] { name->clear(); });
    }
    return r;
}

QLineEdit* ReportCriteriaForm::addLookupText(const LookupTextSetup& setup)
{
    const int row = addRow(setup.caption);
    QLineEdit* box = addBox(QStringLiteral("txt") + setup.name, setup.maxChars, row, kFrom);
    m_grid->removeWidget(box);
    auto* line = new QHBoxLayout;
    line->addWidget(box);
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("scmd") + setup.name);
    button->setText(QStringLiteral("…"));
    button->setToolTip(setup.buttonTip);
    // With no focus, Tab moves between the boxes without stopping on the lookup button.
    button->setFocusPolicy(Qt::NoFocus);
    line->addWidget(button);
    line->addStretch(1);
    m_grid->addLayout(line, row, kFrom, 1, kColumns - kFrom);
    if (setup.upperCase)
        SetUpperFilter(box);
    // The box text seeds the lookup; an empty LookupText(0) afterwards means nothing was chosen.
    // element selects which returned field goes into the box.
    connect(button, &QToolButton::clicked, this, [this, box, lookup = setup.lookup, element = setup.element] {
        LookupSeed = box->text().trimmed();
        lookup(this);
        if (LookupText(0).isEmpty())
            return;
        box->setText(LookupText(element));
        box->setFocus();
    });
    return box;
}

QButtonGroup* ReportCriteriaForm::addOptions(const QString& name, const QString& caption, const QStringList& options,
                                             int chosen)
{
    const int row = addRow(caption);
    auto* group = new QButtonGroup(this);
    group->setObjectName(QStringLiteral("sopt") + name);
    auto* line = new QHBoxLayout;
    for (int i = 0; i < options.size(); ++i) {
        auto* b = new QRadioButton(options.at(i), this);
        b->setObjectName(QStringLiteral("sopt%1%2").arg(name).arg(i));
        // Only the option at index chosen starts checked; an index outside the list leaves none
        // checked.
        b->setChecked(i == chosen);
        group->addButton(b, i);
        line->addWidget(b);
    }
    line->addStretch(1);
    m_grid->addLayout(line, row, kFrom, 1, kColumns - kFrom);
    m_options.insert(name, group);
    return group;
}

int ReportCriteriaForm::chosenOption(const QString& name) const
{
    QButtonGroup* group = m_options.value(name);
    // Returns -1 both for a name that was never added and for a group with no checked button.
    return group ? group->checkedId() : -1;
}

QCheckBox* ReportCriteriaForm::addCheck(const QString& name, const QString& caption, bool on)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QStringLiteral("schk") + name);
    box->setChecked(on);
    // A check box has no caption label; it takes a row of its own and spans the columns from kFrom
    // to the end.
    m_grid->addWidget(box, m_rows++, kFrom, 1, kColumns - kFrom);
    return box;
}

// ---- opening ----

int ReportCriteriaForm::LoadPartyList()
{
    const PartyWords w = wordsOf(m_partyKind);
    // The wait cursor is optional so that it can be reset before the error message; doEvents lets
    // the cursor show before the query runs.
    std::optional<WaitCursor> wait(std::in_place);
    doEvents();
    try {
        Connection c;
        m_partyList = c.select(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1").arg(w.code, w.shortName, w.table));
        // Status codes: 0 means rows were read, 1 means the table is empty, 9 means reading
        // failed. activated keeps the defaults unless the status is 0.
        return m_partyList.isEmpty() ? 1 : 0;
    } catch (const DbError& e) {
        // Resolving then finds nothing, without a message of its own for every box.
        m_partyList = Rows({w.code, w.shortName}, {});
        wait.reset();
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, w.loadError);
        return 9;
    }
}

void ReportCriteriaForm::activated(bool first)
{
    if (!first)
        return;
    CenterForm(this);
    std::optional<WaitCursor> wait(std::in_place);
    doEvents();
    // The form stays disabled while the party list loads and the defaults are filled, and it is
    // enabled again on every return path.
    setEnabled(false);
    if (m_party.from) {
        const int status = LoadPartyList();
        if (status == 1) {
            wait.reset();
            msgBox(wordsOf(m_partyKind).missing, MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
        }
        // When the party list is empty or unreadable, no defaults are filled; the boxes stay
        // empty.
        if (status != 0) {
            setEnabled(true);
            return;
        }
    }
    const QString today = RocToday();
    for (const DateRange& d : m_dates) {
        if (!d.setup.thisMonth)
            continue;
        switch (d.setup.kind) {
        case DateKind::Day:
            // Example: today "1130315" gives "1130301" to RocMonthEnd(), the current month's first
            // and last day.
            d.boxes.from->setText(today.left(5) + QStringLiteral("01"));
            d.boxes.to->setText(RocMonthEnd());
            break;
        case DateKind::Month:
            d.boxes.from->setText(today.left(5));
            d.boxes.to->setText(today.left(5));
            break;
        case DateKind::DashedDay:
            d.boxes.from->setText(dashed(today.left(5) + QStringLiteral("01")));
            d.boxes.to->setText(dashed(RocMonthEnd()));
            break;
        }
    }
    for (const CodeRange& c : m_codes)
        if (c.setup.widestTo > 0)
            c.boxes.to->setText(QString(c.setup.widestTo, u'z'));
    if (m_party.from) {
        // The list is known to have rows here (status 0), so the defaults are the first and last
        // party in code order.
        const int last = m_partyList.recordCount() - 1;
        m_party.from->setText(m_partyList.text(0, 0));
        m_party.fromName->setText(m_partyList.text(1, 0));
        m_party.to->setText(m_partyList.text(0, last));
        m_party.toName->setText(m_partyList.text(1, last));
    }
    // fillDefaults runs after the built-in defaults, so it can replace any of them.
    fillDefaults();
    setEnabled(true);
    if (m_firstBox) {
        m_firstBox->setFocus();
        SelectAllText(m_firstBox);
    }
}

// ---- keys ----

bool ReportCriteriaForm::keyDown(QKeyEvent* event, QWidget* target)
{
    if (event->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    // Enter in a party box resolves the code with a lookup, then still reaches Form::keyDown so
    // that the focus moves on.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_party.from) {
        // The party is resolved; the Enter goes on to move the focus.
        if (target == m_party.from)
            resolvePartyBox(0, true);
        else if (target == m_party.to)
            resolvePartyBox(1, true);
    }
    return Form::keyDown(event, target);
}

void ReportCriteriaForm::resolvePartyBox(int index, bool withLookup)
{
    QLineEdit* box = index == 0 ? m_party.from : m_party.to;
    QLabel* name = index == 0 ? m_party.fromName : m_party.toName;
    const QString text = box->text().trimmed();
    // A code not found in the list opens the lookup only when withLookup is set; printing resolves
    // without it.
    if (!FindArrayRow(m_partyList, text) && withLookup) {
        LookupSeed = text;
        m_partyLookup(this);
        // Cancelled while the box still names its party: both stay.
        if (LookupText(0).isEmpty() && !name->text().isEmpty())
            return;
    }
    box->setText(LookupText(0));
    name->setText(LookupText(1));
}

// ---- printing ----

bool ReportCriteriaForm::checkRanges()
{
    for (const DateRange& d : m_dates) {
        if (d.setup.kind == DateKind::DashedDay)
            continue;
        for (QLineEdit* box : {d.boxes.from, d.boxes.to}) {
            // Hidden boxes are not checked, so a form can hide one side of a date range without
            // failing validation.
            if (box->isHidden())
                continue;
            PadFieldZeros(box, padWidth(d.setup.kind));
            const QString text = box->text().trimmed();
            // A month is checked as the first day of that month, for example "11303" is checked as
            // "1130301".
            const bool valid = d.setup.kind == DateKind::Month ? CheckRocDate(text + QStringLiteral("01")) == 0
                                                               : CheckRocDate(text) == 0;
            if (!valid) {
                // The first invalid box stops the check: its range's message is shown and that box
                // takes the focus.
                msgBox(d.setup.message, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("錯誤"));
                box->setFocus();
                return false;
            }
        }
    }
    return true;
}

void ReportCriteriaForm::printClicked(bool preview)
{
    // checkCriteria runs only after every date box has passed, and the party codes are resolved
    // only after both checks succeed.
    if (!checkRanges() || !checkCriteria())
        return;
    if (m_party.from) {
        WaitCursor wait;
        resolvePartyBox(0, false);
        resolvePartyBox(1, false);
    }
    print(preview);
}

platform::PrintResult ReportCriteriaForm::printLayout(std::unique_ptr<Report> layout, bool preview,
                                                     bool confirmPrinter, const QString& emptyText)
{
    // A preview wins over confirmPrinter; without a preview, confirmPrinter chooses between
    // printing with a dialog and printing directly.
    const ReportOutput output
        = preview ? ReportOutput::Preview : (confirmPrinter ? ReportOutput::PrintWithDialog : ReportOutput::Print);
    platform::PrintOptions options;
    options.emptyText = emptyText;
    return core::printReport(std::move(layout), output, options, this);
}

} // namespace core
