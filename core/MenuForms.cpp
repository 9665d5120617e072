#include "core/MenuForms.h"

#include "core/CompanyData.h"
#include "core/SystemMaintenance.h"
#include "partners/PartnerForm.h"
#include "staff_banks_phrases/BankForm.h"
#include "staff_banks_phrases/PhraseForm.h"
#include "staff_banks_phrases/StaffForm.h"

#include <QHash>

namespace {

QHash<QString, FormFactory>& factories()
{
    static QHash<QString, FormFactory> map;
    return map;
}

} // namespace

void registerMenuForm(const QString& controlName, FormFactory factory)
{
    if (factory)
        factories().insert(controlName, std::move(factory));
    else
        factories().remove(controlName);
}

FormFactory menuForm(const QString& controlName)
{
    return factories().value(controlName);
}

// The one table of the forms the menu opens, by the objectName of their item or button. Items
// not listed here are shown disabled until their form exists.
void InstallMenuForms()
{
    // 基本資料
    registerMenuForm(QStringLiteral("img客戶基本資料1"), singleInstance<partners::CustomerForm>());
    registerMenuForm(QStringLiteral("img廠商管理系統1"), singleInstance<partners::VendorForm>());
    registerMenuForm(QStringLiteral("img員工管理系統1"), singleInstance<staff_banks_phrases::StaffForm>());
    registerMenuForm(QStringLiteral("img片語基本資料1"), singleInstance<staff_banks_phrases::PhraseForm>());
    registerMenuForm(QStringLiteral("img銀行基本資料1"), singleInstance<staff_banks_phrases::BankForm>());

    // 系統維護
    registerMenuForm(QStringLiteral("img公司資料設定1"), singleInstance<CompanyForm>());
    registerMenuForm(QStringLiteral("img系統維護設定1"), singleInstance<MaintenanceForm>());
}
