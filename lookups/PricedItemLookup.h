// The priced-item lookup over the customer or the vendor price list.
#pragma once
#include "lookups/LookupDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace lookups {

// frm品名輔助視窗. FilterKind "廠商" lists 廠商牌價資料, anything else 客戶牌價資料. The party box
// txt客戶 starts with LookupPartyFilter and the item box txt篩選 with LookupSeed; the list is the
// items whose party code or short name contains the one and whose code or name contains the
// other, and an empty result stays empty. scmd確定 (or Enter in txt篩選) queries again; scmd客戶
// picks the party through the customer or vendor lookup. Returns the seven columns 品名代號 (代號),
// 品名 (製作項目), 單價, 單位, party code, party short name and 說明.
class PricedItemLookup : public LookupDialog {
    Q_OBJECT
public:
    explicit PricedItemLookup(QWidget* parent = nullptr);
    void QueryPriceList(const QString& party, const QString& item);
    bool vendorMode() const { return m_vendorMode; }

protected:
    void loaded() override;
    void firstActivation() override;
    bool enterInBox(QWidget* box) override;

private:
    void requery();
    void pickParty();

    bool m_vendorMode = false;
    QLabel* m_partyLabel;
    QLineEdit* m_party;
    QToolButton* m_partyButton;
    QLineEdit* m_item;
    QPushButton* m_ok;
};

} // namespace lookups
