// The one table of the forms the menu opens, by the objectName of their item or button. It lives
// where the program is put together, so that core never depends on a subsystem. Items not listed
// here are shown disabled until their form exists.
#include "core/MenuForms.h"

#include "core/CompanyData.h"
#include "core/SystemMaintenance.h"
#include "memos/MemoForm.h"
#include "other_income/OtherIncomeForm.h"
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

    // 其他收支與備忘錄
    registerMenuForm(QStringLiteral("img其他收支作業1"), singleInstance<other_income::OtherIncomeForm>());
    registerMenuForm(QStringLiteral("img備忘錄及公告1"), singleInstance<memos::MemoForm>());

    // 系統維護
    registerMenuForm(QStringLiteral("img公司資料設定1"), singleInstance<CompanyForm>());
    registerMenuForm(QStringLiteral("img系統維護設定1"), singleInstance<MaintenanceForm>());
}
