// The phrase lookup: the phrases of one category.
#pragma once
#include "lookups/LookupDialog.h"

class QLineEdit;
class QPushButton;

namespace lookups {

// frm片語輔助視窗: LookupSeed holds the category ("B-項目", "C-單位", ...); the filter box
// txt篩選 narrows the list by code or text, and a filter that matches nothing lists the whole
// category. Returns 代號 (not shown), 內容 and 備註.
class PhraseLookup : public LookupDialog {
    Q_OBJECT
public:
    explicit PhraseLookup(QWidget* parent = nullptr);
    void QueryPhrases(const QString& category, const QString& filter);

protected:
    void firstActivation() override;
    bool enterInBox(QWidget* box) override;

private:
    void requery();
    QLineEdit* m_filter;
    QPushButton* m_ok;
};

// Opens the phrase lookup of a category over `parent`; the phrase picked (its 內容), empty when none.
QString pickPhrase(QWidget* parent, const QString& category);

} // namespace lookups
