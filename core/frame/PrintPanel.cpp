// The print panel: the report choice, single / all / range, the range boxes, and the roster run
// from the shared print parameters.
#include "core/frame/DataEntryForm.h"
#include "core/frame/FrameInternals.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"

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
        sql += QStringLiteral("WHERE ") + ident(key) + QStringLiteral(" BETWEEN ? AND ? ORDER BY ") + ident(key);
        params << from << to;
    }
    return sql;
}

void DataEntryForm::buildPrintPanel()
{
    m_printPanel = new QWidget;
    m_printPanel->setObjectName(QStringLiteral("pic列印"));
    auto* v = new QVBoxLayout(m_printPanel);
    auto* frame = new QFrame(m_printPanel);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* fv = new QVBoxLayout(frame);

    if (m_setup.reports.size() >= 2) {
        auto* heading = new QLabel(QStringLiteral("選擇報表"), frame);
        heading->setObjectName(QStringLiteral("Label22"));
        heading->setFont(boldFont(heading));
        fv->addWidget(heading);
        auto* row = new QHBoxLayout;
        m_reportOptions = optionGroup(frame, m_setup.reports, QStringLiteral("sopt選擇報表"),
                                      [this](int i) { chooseReport(i); });
        for (QRadioButton* o : m_reportOptions)
            row->addWidget(o);
        row->addStretch(1);
        fv->addLayout(row);
    }
    buildPrintOptions(frame, fv);

    auto* heading = new QLabel(QStringLiteral("條件設定"), frame);
    heading->setObjectName(QStringLiteral("Label21"));
    heading->setFont(boldFont(heading));
    fv->addWidget(heading);
    auto* options = new QGridLayout;
    m_rangeOptions = optionGroup(frame, {QStringLiteral("列印單筆"), QStringLiteral("列印全部"), QStringLiteral("列印範圍")},
                                 QStringLiteral("sopt條件設定"), [this](int i) { chooseRangeOption(i); });
    for (int i = 0; i < static_cast<int>(m_rangeOptions.size()); ++i)
        options->addWidget(m_rangeOptions[i], i, 0);
    m_singleLabel = new QLabel(frame);
    m_singleLabel->setObjectName(QStringLiteral("lbl列印單筆"));
    m_singleLabel->setMinimumWidth(120);
    options->addWidget(m_singleLabel, 0, 1, Qt::AlignLeft);

    // The range boxes: 0 and 1 the code range, further boxes texts of the form's own.
    auto* ranges = new QGridLayout;
    for (size_t i = 0; i < m_setup.rangeBoxes.size(); ++i) {
        const PrintRangeBox& b = m_setup.rangeBoxes[i];
        auto* edit = new QLineEdit(frame);
        edit->setObjectName(QStringLiteral("txt列印範圍%1").arg(i));
        limitBox(edit, b.maxLength);
        if (b.upperCase)
            SetUpperFilter(edit);
        m_rangeBoxes.push_back(edit);
        auto* label = new QLabel(b.label, frame);
        if (i < 2) {
            // The code range: two boxes as wide as a code, "from ～ to".
            label->setObjectName(i == 0 ? QStringLiteral("Label2_1") : QStringLiteral("Label2_0"));
            ranges->addWidget(label, 0, static_cast<int>(i) * 2);
            ranges->addWidget(edit, 0, static_cast<int>(i) * 2 + 1);
            if (b.maxLength > 0 && b.maxLength <= 20)
                edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(b.maxLength + 2, u'N')) + 12);
        } else {
            label->setObjectName(QStringLiteral("Label2_%1").arg(i));
            ranges->addWidget(label, static_cast<int>(i) - 1, 0);
            ranges->addWidget(edit, static_cast<int>(i) - 1, 1, 1, 4);
        }
    }
    ranges->setColumnStretch(4, 1);
    options->addLayout(ranges, 2, 1);
    fv->addLayout(options);
    v->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    auto* preview = new QPushButton(QStringLiteral("預覽列印"), m_printPanel);
    preview->setObjectName(QStringLiteral("ssc預覽列印"));
    auto* print = new QPushButton(QStringLiteral("列印"), m_printPanel);
    print->setObjectName(QStringLiteral("ssc列印"));
    auto* back = new QPushButton(QStringLiteral("回前畫面"), m_printPanel);
    back->setObjectName(QStringLiteral("ssc回前畫面_列印"));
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

    // The options chosen at load: the first report, all records.
    if (!m_reportOptions.empty()) {
        m_reportOptions[0]->setChecked(true);
        for (size_t i = 0; i < m_reportOptions.size(); ++i)
            setCaptionColor(m_reportOptions[i], i == 0 ? kBlue : kGrey);
    }
    m_rangeOptions[1]->setChecked(true);
    for (size_t i = 0; i < m_rangeOptions.size(); ++i)
        setCaptionColor(m_rangeOptions[i], i == 1 ? kBlue : kGrey);
    setLabelColors(m_singleLabel, kGrey, colorFromBgr(kLightGrey));
}

QLineEdit* DataEntryForm::rangeBox(int index) const
{
    return index >= 0 && index < static_cast<int>(m_rangeBoxes.size()) ? m_rangeBoxes[index] : nullptr;
}

int DataEntryForm::chosenReport() const
{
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
    return 1;
}

void DataEntryForm::printEntry()
{
    recordPrevious();
    m_formMode = kPrint;
    setMode(kPrint);
    setRecordButtonsEnabled(false);
    for (QLineEdit* e : m_rangeBoxes)
        EnableField(e);
    m_singleLabel->setText(m_currentCode);
    if (m_setup.rangeFromShowsCode)
        m_rangeBoxes[0]->setText(m_currentCode);
    const int keyLength = m_setup.fields.empty() ? 10 : m_setup.fields.front().maxBytes;
    m_rangeBoxes[1]->setText(QString(keyLength, u'z'));
}

void DataEntryForm::chooseReport(int index)
{
    for (size_t i = 0; i < m_reportOptions.size(); ++i) {
        setCaptionColor(m_reportOptions[i], static_cast<int>(i) == index ? kBlue : kGrey);
        if (static_cast<int>(i) == index)
            m_reportOptions[i]->setChecked(true);
    }
}

void DataEntryForm::chooseRangeOption(int index)
{
    for (size_t i = 0; i < m_rangeOptions.size(); ++i) {
        setCaptionColor(m_rangeOptions[i], static_cast<int>(i) == index ? kBlue : kGrey);
        if (static_cast<int>(i) == index)
            m_rangeOptions[i]->setChecked(true);
    }
    const bool lockBoxes = !m_setup.rangeAlwaysUsed;
    if (index == 0) {
        setLabelColors(m_singleLabel, kRed, palette().color(QPalette::Button));
        if (lockBoxes) {
            LockField(m_rangeBoxes[0]);
            LockField(m_rangeBoxes[1]);
        }
    } else if (index == static_cast<int>(m_rangeOptions.size()) - 1) {
        setLabelColors(m_singleLabel, kGrey, colorFromBgr(kLightGrey));
        if (lockBoxes) {
            EnableField(m_rangeBoxes[0]);
            EnableField(m_rangeBoxes[1]);
        }
        m_rangeBoxes[0]->setFocus();
    } else {
        setLabelColors(m_singleLabel, kGrey, colorFromBgr(kLightGrey));
        if (lockBoxes) {
            LockField(m_rangeBoxes[0]);
            LockField(m_rangeBoxes[1]);
        }
    }
}

QString DataEntryForm::rosterQuery(QVariantList& params) const
{
    return rangeRosterSql(m_setup.table, m_setup.keyColumn, PrintRangeFrom, PrintRangeTo, params);
}

void DataEntryForm::runReport(int, bool) {}

void DataEntryForm::buildPrintOptions(QWidget*, QVBoxLayout*) {}

void DataEntryForm::printRoster(bool preview)
{
    QString failure;
    try {
        bool nothing = false;
        {
            WaitCursor wait;
            auto boxText = [this](int i) { return i < static_cast<int>(m_rangeBoxes.size()) ? m_rangeBoxes[i]->text().trimmed() : QString(); };
            auto upper = [this, &boxText] {
                QString to = boxText(1);
                if (to.isEmpty() && m_setup.widenEmptyRangeTo > 0)
                    to = QString(m_setup.widenEmptyRangeTo, u'z');
                return to;
            };
            if (m_setup.rangeAlwaysUsed) {
                PrintRangeFrom = boxText(0);
                PrintRangeTo = upper();
                PrintRange2From = boxText(2);
                PrintRange2To = boxText(3);
            } else {
                switch (chosenRangeOption()) {
                case 0:
                    PrintRangeFrom = QStringLiteral("-8");
                    PrintRangeTo = m_singleLabel->text().trimmed();
                    break;
                case 1:
                    PrintRangeFrom = QStringLiteral("-9");
                    PrintRangeTo.clear();
                    break;
                default:
                    PrintRangeFrom = boxText(0);
                    PrintRangeTo = upper();
                    break;
                }
            }
            QVariantList params;
            const QString sql = rosterQuery(params);
            Connection c;
            if (c.count(sql, params) == 0) {
                nothing = true;
            } else {
                const Rows company = c.select(QStringLiteral("SELECT * FROM [公司基本資料]"));
                if (company.isEmpty())
                    throw DbError(QStringLiteral("公司基本資料沒有任何資料!"));
                CompanyName = company.text(QStringLiteral("公司名稱"), 0);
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
    if (!failure.isNull())
        msgBox(failure, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("印表錯誤"));
}

} // namespace core
