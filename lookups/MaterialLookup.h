// The material lookup.
#pragma once
#include "lookups/LookupDialog.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace lookups {

// frm物料輔助視窗. The search box txt篩選 starts with LookupSeed and the vendor box txt廠商 with
// ExtraFilter. The query widens itself until it finds rows: vendor and search text, the vendor
// alone, the search text alone, then every material. scmd確定 queries again with the boxes;
// scmd廠商 picks the vendor through the vendor lookup. Returns 物料代號, 物料名稱, 成本, 庫存, 單位,
// 規格, 廠商代號 (not shown) and 廠商 (the vendor's short name).
class MaterialLookup : public LookupDialog {
    Q_OBJECT
public:
    explicit MaterialLookup(QWidget* parent = nullptr);
    void QueryMaterials(const QString& search);

protected:
    void firstActivation() override;

private:
    void pickVendor();

    QLineEdit* m_vendor;
    QToolButton* m_vendorButton;
    QLineEdit* m_search;
    QPushButton* m_ok;
};

} // namespace lookups
