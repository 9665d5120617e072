/*
 * Lists the phrases of one category, narrowed by code or text through a filter box and scmd確定. The
 * category always comes from LookupSeed: the first activation queries with no filter, and each
 * requery pairs LookupSeed with the trimmed filter box.
 */
#include "lookups/PhraseLookup.h"

#include "core/SharedState.h"
#include "lookups/DialogBase.h"

#include <QLineEdit>
#include <QPushButton>

namespace lookups {

// Only 內容 is shown; 代號 and 備註 are hidden yet still returned.
PhraseLookup::PhraseLookup(QWidget* parent)
    : LookupDialog({.objectName = "frm片語輔助視窗",
                    .caption = QStringLiteral("片語輔助視窗"),
                    .errorTitle = QStringLiteral("取得所有片語資料錯誤"),
                    .widthTwips = 5100,
                    .heightTwips = 6660,
                    .columns = {{0}, {4000}, {0}}},
                   parent)
{
    addLabel("lbl篩選", QStringLiteral("篩選內容："));
    m_filter = addBox("txt篩選", 0, 0);
    m_ok = addButton("scmd確定", QStringLiteral("確定"));
    connect(m_ok, &QPushButton::clicked, this, &PhraseLookup::requery);
}

void PhraseLookup::firstActivation()
{
    QueryPhrases(LookupSeed, QString());
}

bool PhraseLookup::enterInBox(QWidget* box)
{
    // Enter in any other box is left to the base dialog.
    if (box != m_filter)
        return false;
    requery();
    return true;
}

void PhraseLookup::requery()
{
    QueryPhrases(LookupSeed, m_filter->text().trimmed());
}

void PhraseLookup::QueryPhrases(const QString& category, const QString& filter)
{
    const QString select = QStringLiteral("SELECT 代號, 內容, 備註 FROM 片語資料 WHERE 類別 = ?");
    const QString order = QStringLiteral(" ORDER BY 代號");
    // The category is compared as text: one never set is the empty text.
    const QString exact = QStringLiteral("") + category;
    const QString pattern = containing(filter);
    // The first statement binds the category and then the pattern twice, in the order of its
    // placeholders; when it finds nothing, the second lists the whole category.
    fillList({{select + QStringLiteral(" AND (代號 LIKE ? OR 內容 LIKE ?)") + order, {exact, pattern, pattern}},
              {select + order, {exact}}});
}

QString pickPhrase(QWidget* parent, const QString& category)
{
    LookupSeed = category;
    showModal<PhraseLookup>(parent);
    // LookupResult is not erased here, so the rest of the picked row stays readable after the
    // call.
    return LookupText(1);
}

} // namespace lookups
