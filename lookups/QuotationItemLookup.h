// The quotation-item lookup.
#pragma once
#include "lookups/LookupDialog.h"

namespace lookups {

// frm報價輔助視窗: every row of the quotation item catalogue 報價資料. It empties LookupSeed when
// it opens. Returns 代號, 報價內容, 單價, 單位 and 備註 (not shown).
class QuotationItemLookup : public LookupDialog {
    Q_OBJECT
public:
    explicit QuotationItemLookup(QWidget* parent = nullptr);
    void QueryQuotationItems(const QString& search);

protected:
    void firstActivation() override;
};

} // namespace lookups
