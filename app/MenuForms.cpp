// The one table of the forms the menu opens, by the objectName of their item or button. It lives
// where the program is put together, so that core never depends on a subsystem. Items not listed
// here are shown disabled until their form exists.
#include "core/MenuForms.h"

#include "core/CompanyData.h"
#include "core/SystemMaintenance.h"
#include "materials/MaterialForm.h"
#include "materials/StockDocumentForm.h"
#include "partners/PartnerForm.h"
#include "staff_banks_phrases/BankForm.h"
#include "staff_banks_phrases/PhraseForm.h"
#include "staff_banks_phrases/StaffForm.h"

void InstallMenuForms()
{
    // 基本資料
    registerMenuForm(QStringLiteral("img客戶基本資料1"), singleInstance<partners::CustomerForm>());
    registerMenuForm(QStringLiteral("img廠商管理系統1"), singleInstance<partners::VendorForm>());
    registerMenuForm(QStringLiteral("img員工管理系統1"), singleInstance<staff_banks_phrases::StaffForm>());
    registerMenuForm(QStringLiteral("img片語基本資料1"), singleInstance<staff_banks_phrases::PhraseForm>());
    registerMenuForm(QStringLiteral("img銀行基本資料1"), singleInstance<staff_banks_phrases::BankForm>());

    // 採購作業: materials and stock
    registerMenuForm(QStringLiteral("img物料管理系統1"), singleInstance<materials::MaterialForm>());
    registerMenuForm(QStringLiteral("img物料入庫作業1"), singleInstance<materials::StockInForm>());
    registerMenuForm(QStringLiteral("img物料出庫作業1"), singleInstance<materials::StockOutForm>());

    // 系統維護
    registerMenuForm(QStringLiteral("img公司資料設定1"), singleInstance<CompanyForm>());
    registerMenuForm(QStringLiteral("img系統維護設定1"), singleInstance<MaintenanceForm>());
}
