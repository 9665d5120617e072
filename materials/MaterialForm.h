// The material master form frm物料管理系統 ("物料管理系統") over 物料資料, on the data-entry frame.
//
// 庫存, the running stock, is shown and never typed: a new material starts at "0", and an edit save
// leaves the stored stock alone, so that a stock document or purchase order saved meanwhile at
// another workstation keeps its movement (materials/Stock.h moves it). Every save of an edited
// material carries its code and name into the stock-in, stock-out and purchase lines that name it,
// in the save's transaction; a material that any such line names cannot be deleted.
#pragma once
#include "core/frame/DataEntryForm.h"

class QCheckBox;

namespace materials {

class MaterialForm : public core::DataEntryForm {
    Q_OBJECT
public:
    MaterialForm();

protected:
    QString searchSql(QVariantList& params) const override;
    void buildPrintOptions(QWidget* frame, QVBoxLayout* layout) override;
    QString rosterQuery(QVariantList& params) const override;
    void runReport(int report, bool preview) override;

private:
    QCheckBox* m_positiveStock = nullptr; // schk庫存
    QCheckBox* m_belowSafety = nullptr;   // schk安全存量
};

// Opens the material form without waiting, as the menu and the stock documents' "物料" key do: a
// form open already only comes to the front.
void openMaterialForm();

} // namespace materials
