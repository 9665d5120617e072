// The print panel: the report choice, single / all / range, the range boxes, and the roster run
// from the shared print parameters.
#include "core/frame/DataEntryForm.h"
#include "core/frame/FrameInternals.h"
#include "core/Printing.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/BoxWidths.h"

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

// The range start carries a marker that readPrintCriteria sets. With "-8", the single record whose
// key equals the range end is chosen. With "-9", all records are chosen, in key order. Any other
// start is read as a closed range, from start to end inclusive. The values are appended to the
// params in the same order as the placeholders.
QString DataEntryForm::rangeRosterSql(const QString& table, const QString& key, const QString& from,
                                      const QString& to, QVariantList& params)
{
    QString sql = QStringLiteral("SELECT * FROM ") + ident(table) + u' ';
    if (from == QLatin1String("-8")) {
        sql += QStringLiteral("WHERE ") + ident(key) + QStringLiteral(" = ?");
        params << to;
    } else if (from == QLatin1String("-9")) {
        sql += QStringLiteral("ORDER BY ") + ident(key);
    } else {
        // A range end never set is the empty text, as the print panel leaves it (never a Null).
        sql += QStringLiteral("WHERE ") + ident(key) + QStringLiteral(" BETWEEN ? AND ? ORDER BY ") + ident(key);
        params << platform::nonNull(from) << platform::nonNull(to);
    }
    return sql;
}

void DataEntryForm::buildPrintPanel()
{
    // The panel is a box frame holding the report choice, the options and the range boxes, with a
    // row of buttons below it. It is added as one page of m_panels.
    m_printPanel = new QWidget;
    m_printPanel->setObjectName(QStringLiteral("pic列印"));
    auto* v = new QVBoxLayout(m_printPanel);
    auto* frame = new QFrame(m_printPanel);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* fv = new QVBoxLayout(frame);

    // With fewer than two reports, no choice is built and m_reportOptions stays empty, so
    // chosenReport returns 0.
    if (m_setup.reports.size() >= 2) {
        auto* heading = new QLabel(QStringLiteral("選擇報表"), frame);
        heading->setObjectName(QStringLiteral("Label22"));
        heading->setFont(boldFont(heading));
        fv->addWidget(heading);
        m_reportOptions = optionGroup(frame, m_setup.reports, QStringLiteral("sopt選擇報表"),
                                      [this](int i) { chooseReport(i); });
        std::vector<std::vector<int>> rows = m_setup.reportRows;
        // Without a layout from the setup, every report is placed on a single row in the setup's
        // order.
        if (rows.empty()) {
            rows.emplace_back();
            for (size_t i = 0; i < m_reportOptions.size(); ++i)
                rows.front().push_back(static_cast<int>(i));
        }
        // In columns, so that the arrow keys move between the choices as they stand.
        auto* grid = new QGridLayout;
        int columns = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c)
                grid->addWidget(m_reportOptions.at(rows[r][c]), static_cast<int>(r), static_cast<int>(c), Qt::AlignLeft);
            columns = std::max(columns, static_cast<int>(rows[r].size()));
        }
        // The stretch goes to the column after the widest row, which keeps the choices packed to
        // the left.
        grid->setColumnStretch(columns, 1);
        fv->addLayout(grid);
    }
    buildPrintOptions(frame, fv);
    buildPrintCriteria(frame, fv);
    v->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    auto* preview = new QPushButton(QStringLiteral("預覽列印"), m_printPanel);
    preview->setObjectName(QStringLiteral("ssc預覽列印"));
    auto* print = new QPushButton(QStringLiteral("列印"), m_printPanel);
    print->setObjectName(QStringLiteral("ssc列印"));
    auto* back = new QPushButton(QStringLiteral("回前畫面"), m_printPanel);
    back->setObjectName(QStringLiteral("ssc回前畫面_列印"));
    // autoDefault is off so that Enter in a range box does not press one of these buttons.
    for (QPushButton* b : {preview, print, back}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    v->addLayout(buttons);
    v->addStretch(1);
    connect(preview, &QPushButton::clicked, this, [this] { printRoster(true); });
    connect(print, &QPushButton::clicked, this, [this] { printRoster(false); });
    connect(back, &QPushButton::clicked, this, [this] { goBack(); });
    m_panels->addWidget(m_printPanel);

    // The options chosen at load: the first report, and the setup's range option (all records).
    if (!m_reportOptions.empty())
        chooseReport(0);
    if (!m_rangeOptions.empty())
        chooseRangeOption(m_setup.startingRangeOption);
}

void DataEntryForm::buildPrintCriteria(QWidget* frame, QVBoxLayout* fv)
{
    auto* heading = new QLabel(QStringLiteral("條件設定"), frame);
    heading->setObjectName(QStringLiteral("Label21"));
    heading->setFont(boldFont(heading));
    fv->addWidget(heading);
    auto* options = new QGridLayout;
    // Three options, read by index: 0 is a single record, 1 is all records, 2 is a range.
    // chooseRangeOption treats the last index as the range.
    m_rangeOptions = optionGroup(frame, {QStringLiteral("列印單筆"), QStringLiteral("列印全部"), QStringLiteral("列印範圍")},
                                 QStringLiteral("sopt條件設定"), [this](int i) { chooseRangeOption(i); });
    for (int i = 0; i < static_cast<int>(m_rangeOptions.size()); ++i)
        options->addWidget(m_rangeOptions[i], i, 0);
    m_singleLabel = new QLabel(frame);
    m_singleLabel->setObjectName(QStringLiteral("lbl列印單筆"));
    m_singleLabel->setMinimumWidth(120);
    options->addWidget(m_singleLabel, 0, 1, Qt::AlignLeft);

    // The range boxes, a row each unless a box goes on after the one before it ("from ～ to").
    // Boxes 0 and 1 are the code range unless the setup says otherwise. The rows' captions and first
    // boxes stand in two columns; what follows on a row keeps close to the box before it.
    auto* ranges = new QGridLayout;
    // Starts at -1 so that the first box opens row 0.
    int row = -1;
    QHBoxLayout* line = nullptr;
    std::vector<QHBoxLayout*> lines;
    for (size_t i = 0; i < m_setup.rangeBoxes.size(); ++i) {
        const PrintRangeBox& b = m_setup.rangeBoxes[i];
        auto* edit = new QLineEdit(frame);
        edit->setObjectName(QStringLiteral("txt列印範圍%1").arg(i));
        limitBox(edit, b.maxLength);
        if (b.kind != PrintRangeBox::Kind::Text) {
            // Boxes of a kind other than Text take digits only.
            SetDigitFilter(edit, 1);
            edit->installEventFilter(this); // padded when left
        } else if (b.upperCase) {
            SetUpperFilter(edit);
        }
        m_rangeBoxes.push_back(edit);
        auto* label = new QLabel(b.label, frame);
        label->setObjectName(i == 0 ? QStringLiteral("Label2_1") : i == 1 ? QStringLiteral("Label2_0") : QStringLiteral("Label2_%1").arg(i));
        // Without parameters of their own, boxes 0 and 1 are the code range, on one row.
        const bool sameRow = b.sameRow || (i == 1 && !b.feeds && !m_setup.rangeBoxes[0].feeds);
        // Checking the line as well means the first box opens a row even if its setup asks for the
        // same row.
        if (!sameRow || !line) {
            ++row;
            line = new QHBoxLayout;
            lines.push_back(line);
            ranges->addWidget(label, row, 0);
            ranges->addLayout(line, row, 1);
        } else {
            line->addWidget(label);
        }
        line->addWidget(edit);
        if (b.maxLength > 0 && b.maxLength <= kWholeLimit)
            fitToLongestValue(edit, true);
        QPushButton* button = nullptr;
        if (b.lookup) {
            button = new QPushButton(b.buttonCaption.isEmpty() ? QStringLiteral("...") : b.buttonCaption, frame);
            button->setObjectName(b.button);
            button->setAutoDefault(false);
            line->addWidget(button);
            // The button keeps the index and looks the box up in the setup only when clicked. It
            // seeds the lookup with the box's trimmed text. When the lookup's first element comes
            // back empty, nothing was picked and the box is left as it was.
            connect(button, &QPushButton::clicked, this, [this, i] {
                const PrintRangeBox& box = m_setup.rangeBoxes[i];
                LookupSeed = m_rangeBoxes[i]->text().trimmed();
                box.lookup(this);
                if (LookupText(0).isEmpty())
                    return;
                m_rangeBoxes[i]->setText(LookupText(box.pickElement));
                m_rangeBoxes[i]->setFocus();
            });
        }
        // Pushed for every box, with a null where the box has no lookup, so index i names the same
        // box in both vectors. setRangeBoxesLocked relies on this.
        m_rangeButtons.push_back(button);
    }
    for (QHBoxLayout* l : lines)
        l->addStretch(1);
    options->addLayout(ranges, 2, 1);
    fv->addLayout(options);
}

QLineEdit* DataEntryForm::rangeBox(int index) const
{
    // Gives a null for any index outside the boxes, for example a focus box that the setup leaves
    // negative.
    return index >= 0 && index < static_cast<int>(m_rangeBoxes.size()) ? m_rangeBoxes[index] : nullptr;
}

int DataEntryForm::chosenReport() const
{
    // Returns 0 when no report is checked or there are no report options.
    for (size_t i = 0; i < m_reportOptions.size(); ++i)
        if (m_reportOptions[i]->isChecked())
            return static_cast<int>(i);
    return 0;
}

int DataEntryForm::chosenRangeOption() const
{
    for (size_t i = 0; i < m_rangeOptions.size(); ++i)
        if (m_rangeOptions[i]->isChecked())
            return static_cast<int>(i);
    // With no option checked, the choice counts as all records.
    return 1;
}

void DataEntryForm::printEntry()
{
    // The record that was showing is recorded before the mode changes to printing.
    recordPrevious();
    m_formMode = kPrint;
    setMode(kPrint);
    setRecordButtonsEnabled(false);
    for (QLineEdit* e : m_rangeBoxes)
        EnableField(e);
    for (QPushButton* b : m_rangeButtons)
        if (b)
            b->setEnabled(true);
    // The single-record choice prints the record that was being shown.
    if (m_singleLabel)
        m_singleLabel->setText(m_currentCode);
    // The length of the first field sets how many 'z' characters fill the upper end. For example,
    // a field of 6 bytes gives "zzzzzz". Without fields, the length is 10.
    const int keyLength = m_setup.fields.empty() ? 10 : m_setup.fields.front().maxBytes;
    for (size_t i = 0; i < m_rangeBoxes.size(); ++i) {
        const PrintRangeBox& b = m_setup.rangeBoxes[i];
        // The order of precedence is: the box's own initial value, then a box that feeds a
        // parameter (left as it is), then box 0 with the shown code, then box 1 with the 'z' text.
        if (b.initial)
            m_rangeBoxes[i]->setText(b.initial());
        else if (b.feeds)
            continue; // a box of its own parameter keeps what it holds
        else if (i == 0 && m_setup.rangeFromShowsCode)
            m_rangeBoxes[i]->setText(m_currentCode);
        else if (i == 1)
            m_rangeBoxes[i]->setText(QString(keyLength, u'z'));
    }
    // Filled only now, so the box's whole text is selected as it stands.
    if (QLineEdit* box = rangeBox(m_setup.printFocusBox)) {
        box->setFocus();
        SelectAllText(box);
    }
}

// The chosen report's caption turns blue and the others grey. Only the chosen option is checked;
// the group's exclusivity clears the others.
void DataEntryForm::chooseReport(int index)
{
    for (size_t i = 0; i < m_reportOptions.size(); ++i) {
        setCaptionColor(m_reportOptions[i], static_cast<int>(i) == index ? kBlue : kGrey);
        if (static_cast<int>(i) == index)
            m_reportOptions[i]->setChecked(true);
    }
}

// Locks or unlocks the boxes the range options decide on: the code range (boxes 0 and 1).
void DataEntryForm::setRangeBoxesLocked(bool locked)
{
    // At most two boxes are touched. The buttons share their index because m_rangeButtons runs
    // parallel to m_rangeBoxes.
    const size_t count = std::min<size_t>(2, m_rangeBoxes.size());
    for (size_t i = 0; i < count; ++i) {
        locked ? LockField(m_rangeBoxes[i]) : EnableField(m_rangeBoxes[i]);
        if (m_rangeButtons[i])
            m_rangeButtons[i]->setEnabled(!locked);
    }
}

void DataEntryForm::chooseRangeOption(int index)
{
    for (size_t i = 0; i < m_rangeOptions.size(); ++i) {
        setCaptionColor(m_rangeOptions[i], static_cast<int>(i) == index ? kBlue : kGrey);
        if (static_cast<int>(i) == index)
            m_rangeOptions[i]->setChecked(true);
    }
    // With the three standard options, index 2 is the range.
    const bool range = index == static_cast<int>(m_rangeOptions.size()) - 1;
    if (index == 0)
        setLabelColors(m_singleLabel, kRed, palette().color(QPalette::Button));
    else
        setLabelColors(m_singleLabel, kGrey, colorFromBgr(kLightGrey));
    // When the range is always used, the boxes stay unlocked whatever option is chosen.
    if (!m_setup.rangeAlwaysUsed)
        setRangeBoxesLocked(!range);
    if (range && !m_rangeBoxes.empty())
        m_rangeBoxes[0]->setFocus();
}

// Reads the shared range values, so it gives the current choice only after readPrintCriteria has
// set them.
QString DataEntryForm::rosterQuery(QVariantList& params) const
{
    return rangeRosterSql(m_setup.table, m_setup.keyColumn, PrintRangeFrom, PrintRangeTo, params);
}

void DataEntryForm::runReport(int, bool) {}

void DataEntryForm::buildPrintOptions(QWidget*, QVBoxLayout*) {}

// What a box gives its print parameter: its trimmed text. An empty upper end widens: a date to
// "9999999", a padded code to "z" all along.
QString DataEntryForm::rangeValue(size_t index) const
{
    const PrintRangeBox& b = m_setup.rangeBoxes[index];
    const QString text = m_rangeBoxes[index]->text().trimmed(); // a box's text is never Null
    // An end date left blank becomes "9999999".
    if (b.kind == PrintRangeBox::Kind::DateEnd && text.isEmpty())
        return QStringLiteral("9999999");
    if (b.padWithZ)
        return text + QString(std::max(0, b.maxLength - static_cast<int>(text.size())), u'z');
    // A blank upper end of the code range is widened only when the setup gives a width for it.
    if (index == 1 && !b.feeds && text.isEmpty() && m_setup.widenEmptyRangeTo > 0)
        return QString(m_setup.widenEmptyRangeTo, u'z');
    return text;
}

bool DataEntryForm::readPrintCriteria()
{
    // Dates that the form checks come first; the box with a wrong one gets the focus.
    for (size_t i = 0; i < m_rangeBoxes.size(); ++i) {
        const PrintRangeBox& b = m_setup.rangeBoxes[i];
        // Only non-Text boxes that carry their own date message are checked, and each is padded to
        // 7 digits before the check.
        if (b.kind == PrintRangeBox::Kind::Text || b.dateMessage.isEmpty())
            continue;
        PadFieldZeros(m_rangeBoxes[i], 7);
        if (CheckRocDate(m_rangeBoxes[i]->text().trimmed()) == 9) {
            msgBox(b.dateMessage, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("錯誤"));
            m_rangeBoxes[i]->setFocus();
            SelectAllText(m_rangeBoxes[i]);
            // A false result stops printing, with the focus left on the box that is wrong.
            return false;
        }
    }
    // Without a parameter of its own, each of the first four boxes fills the shared value at its
    // position. Boxes after those fill nothing.
    QString* const byPosition[] = {&PrintRangeFrom, &PrintRangeTo, &PrintRange2From, &PrintRange2To};
    // When the range options govern the code range, boxes 0 and 1 are skipped here, and the start
    // and end come from the markers below.
    const bool markers = !m_setup.rangeAlwaysUsed && !m_rangeOptions.empty();
    for (size_t i = 0; i < m_rangeBoxes.size(); ++i) {
        const PrintRangeBox& b = m_setup.rangeBoxes[i];
        QString* target = b.feeds ? b.feeds : i < 4 ? byPosition[i] : nullptr;
        if (!target)
            continue;
        if (markers && i < 2)
            continue; // the code range goes by the markers below
        *target = rangeValue(i);
    }
    if (markers) {
        switch (chosenRangeOption()) {
        case 0:
            PrintRangeFrom = QStringLiteral("-8");
            // The label holds the code that printEntry put there.
            PrintRangeTo = m_singleLabel->text().trimmed();
            break;
        case 1:
            PrintRangeFrom = QStringLiteral("-9");
            PrintRangeTo.clear();
            break;
        default:
            // The range option takes the boxes' values as rangeValue widens them.
            PrintRangeFrom = m_rangeBoxes.empty() ? QString() : rangeValue(0);
            PrintRangeTo = m_rangeBoxes.size() < 2 ? QString() : rangeValue(1);
            break;
        }
    }
    return true;
}

void DataEntryForm::printRoster(bool preview)
{
    // Stops without a message here; readPrintCriteria has already shown one.
    if (!readPrintCriteria())
        return;
    QString failure;
    try {
        // The flag lets the block end, and with it the wait cursor and the connection, before the
        // message is shown.
        bool nothing = false;
        {
            WaitCursor wait;
            QVariantList params;
            const QString sql = rosterQuery(params);
            Connection c;
            if (c.count(sql, params) == 0) {
                nothing = true;
            } else {
                // Printing goes on only when the company table holds at least one row. Otherwise
                // the DbError thrown here lands in the error message below.
                if (c.count(QStringLiteral("SELECT * FROM [公司基本資料]")) == 0)
                    throw DbError(QStringLiteral("公司基本資料沒有任何資料!"));
                LoadCompanyVariables();
            }
        }
        if (nothing) {
            msgBox(QStringLiteral("查無任何資料!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("訊息"));
            return;
        }
        runReport(chosenReport(), preview);
    } catch (const DbError& e) {
        failure = e.description();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // failure stays Null when printing went ahead or when the empty-result message was shown.
    if (!failure.isNull())
        msgBox(failure, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("印表錯誤"));
}

} // namespace core
