#include "staff_banks_phrases/PhraseForm.h"

#include "core/General.h"
#include "platform/Formats.h"
#include "staff_banks_phrases/MasterSetup.h"
#include "staff_banks_phrases/Rosters.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

using namespace platform;
using core::EntryField;

namespace staff_banks_phrases {

namespace {

const QString kCode = QStringLiteral("代號");
const QString kCategory = QStringLiteral("類別");
const QString kText = QStringLiteral("內容");
const QString kRemark = QStringLiteral("備註");

core::DataEntrySetup phraseSetup()
{
    core::DataEntrySetup s =
        masterSetup(QStringLiteral("frm片語基本資料"), QStringLiteral("片語基本資料"), QStringLiteral("片語資料"), kCode, kCategory);
    EntryField category;
    category.column = kCategory;
    category.caption = QStringLiteral("類　　別:");
    category.kind = EntryField::Kind::Choice;
    category.choices = PhraseForm::categories();
    // In the order the save writes them; the tab order puts the category first.
    s.fields = {
        EntryField::text(kCode, QStringLiteral("代　　號:"), 6).upper(),
        category,
        EntryField::text(kText, QStringLiteral("內　　容:"), 50).wideRow(),
        EntryField::text(kRemark, QStringLiteral("備　　註:"), 50).wideRow(),
    };
    s.focusAfterShow = kText;
    s.readOnlyWhenShown = {kCategory};
    s.showFailedMessage = QStringLiteral("依片語代號顯示資料發生錯誤!");
    s.keyListErrorTitle = QStringLiteral("取得所有片語代號錯誤");
    s.nextKeyErrorTitle = QStringLiteral("-"); // a failed proposal leaves the code empty, silently

    s.criteria = {
        {QStringLiteral("類　　別"), QStringLiteral("類　　別:"), 0, kCategory, PhraseForm::categories()},
        {QStringLiteral("代　　號"), QStringLiteral("代　　號:"), 6, kCode, {}},
        {QStringLiteral("內　　容"), QStringLiteral("內　　容:"), 20, kText, {}},
    };
    browsingSearch(s);
    s.resultColumns = {
        {kCategory, kCategory, 1500},
        {kCode, kCode, 1300},
        {kText, kText, 3800},
        {kRemark, kRemark, 3300},
    };
    // Range boxes as long as the code (6), letters in capitals; the upper box proposed as "zzzzzz".
    return s;
}

} // namespace

const QStringList& PhraseForm::categories()
{
    static const QStringList list = {QStringLiteral("B-項目"), QStringLiteral("C-單位"), QStringLiteral("D-收支內容"),
                                     QStringLiteral("E-製作項目"), QStringLiteral("F-物料規格")};
    return list;
}

QString PhraseForm::nextCodeOf(Connection& c, const QString& category)
{
    const QString prefix = category.left(2);
    const Rows rows = c.select(QStringLiteral("SELECT [代號] FROM [片語資料] WHERE [類別] = ? ORDER BY [代號] DESC LIMIT 1"),
                               {category});
    // The serial follows the greatest code of the category, whatever prefix that code has; a code
    // whose last four characters read as no positive number starts the serials again at 1.
    Decimal serial(1);
    if (!rows.isEmpty())
        serial = std::max(Decimal(1), Val(rows.value(0, 0).toString().right(4)) + Decimal(1));
    // The code is unique over all categories: the first serial still free.
    return core::DataEntryForm::freeCode(c, QStringLiteral("片語資料"), kCode,
                                         prefix + formatNumber(serial, QStringLiteral("0000")));
}

PhraseForm::PhraseForm()
{
    build(phraseSetup());
    m_category = static_cast<QComboBox*>(field(kCategory));
    // Category, code, text, remark.
    setTabOrder(m_category, field(kCode));
    connect(m_category, &QComboBox::activated, this, [this] { categoryPicked(); });
    // The code of the shown phrase on the print panel starts in red.
    if (auto* single = findChild<QLabel*>(QStringLiteral("lbl列印單筆"))) {
        QPalette pal = single->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        single->setPalette(pal);
    }
}

void PhraseForm::buildDataPanel(QWidget* panel, QVBoxLayout* layout)
{
    auto* grid = new QGridLayout;
    int row = 0;
    for (const QString& column : {kCategory, kCode, kText, kRemark}) {
        QWidget* w = field(column);
        const auto& fields = setup().fields;
        const auto it = std::find_if(fields.begin(), fields.end(), [&](const EntryField& f) { return f.column == column; });
        auto* label = new QLabel(it->caption, panel);
        label->setObjectName(QStringLiteral("lbl標題") + column);
        label->setBuddy(w);
        grid->addWidget(label, row, 0);
        grid->addWidget(w, row, 1, 1, column == kText || column == kRemark ? 2 : 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
    layout->addLayout(grid);
    layout->addStretch(1);
}

QString PhraseForm::proposeKey(Connection& c)
{
    const QString category = m_category->currentText().trimmed();
    return category.isEmpty() ? QString() : nextCodeOf(c, category);
}

void PhraseForm::categoryPicked()
{
    if (m_formMode == kAdd && m_category->currentIndex() >= 0)
        showProposedKey(nextKey());
}

void PhraseForm::prepareNewRecord()
{
    SetFieldEditable(field(kCode));
    SetFieldEditable(m_category);
    button(QStringLiteral("save"))->setEnabled(true);
    setEnabled(true);
    // The clearing has refilled the list with the five categories.
    m_category->setFocus();
    const int last = m_lastCategory.isEmpty() ? -1 : m_category->findText(m_lastCategory);
    m_category->setCurrentIndex(last >= 0 ? last : 0);
    categoryPicked();
    if (last >= 0) {
        QWidget* text = field(kText);
        text->setFocus();
        SelectAllText(text);
    }
    doEvents();
}

void PhraseForm::writeRecord(Connection& c, bool update)
{
    DataEntryForm::writeRecord(c, update);
    m_lastCategory = fieldText(kCategory).trimmed();
}

void PhraseForm::runReport(int, bool preview)
{
    runRoster(std::make_unique<PhraseRoster>(), preview, this);
}

} // namespace staff_banks_phrases
