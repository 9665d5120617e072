// The one table of the forms the menu opens, by the objectName of their item or button, panel by
// panel in the menu's order. It lives where the program is put together, so that core never
// depends on a subsystem. Items not listed here are shown disabled.
#include "core/MenuForms.h"

#include "core/CompanyData.h"
#include "core/SystemMaintenance.h"
#include "exchange/ConversionForm.h"
#include "exchange/ExcelForms.h"
#include "exchange/ExchangeForms.h"
#include "invoice_registers/InvoiceRegisterForm.h"
#include "invoicing/InvoiceForm.h"
#include "invoicing/InvoiceLists.h"
#include "invoicing/InvoiceRollsForm.h"
#include "invoicing/PeriodRegister.h"
#include "invoicing/SeveralInvoicesForm.h"
#include "mailing/MailingForm.h"
#include "materials/MaterialForm.h"
#include "materials/StockDocumentForm.h"
#include "memos/MemoForm.h"
#include "orders/CostAnalysisForms.h"
#include "orders/DailyOrders.h"
#include "orders/DeliveryRemarks.h"
#include "orders/OrderForm.h"
#include "other_income/OtherIncomeForm.h"
#include "partners/PartnerForm.h"
#include "payables/IssuedChequesForm.h"
#include "payables/PayablesReports.h"
#include "payables/PaymentForm.h"
#include "price_lists/PriceListForm.h"
#include "purchasing/PurchaseForm.h"
#include "purchasing/PurchaseList.h"
#include "quotations/DefaultRemarkForm.h"
#include "quotations/QuotationForm.h"
#include "quotations/QuotationItemForm.h"
#include "quotations/QuotationListForm.h"
#include "receivables/AgingForm.h"
#include "receivables/BillingLists.h"
#include "receivables/ChequeListForm.h"
#include "receivables/ReceiptForm.h"
#include "staff_banks_phrases/BankForm.h"
#include "staff_banks_phrases/PhraseForm.h"
#include "staff_banks_phrases/StaffForm.h"

// Registers one form factory per objectName by calling registerMenuForm for each entry; the keys
// must match the widgets' objectNames character for character. The menu items carry an img prefix
// and a trailing 1, the data-exchange buttons a scmd prefix, and the forms that other forms open
// by name a frm prefix. Each key appears once in this table. Entries are grouped by the panel
// comments, and their order inside a group follows the menu.
void InstallMenuForms()
{
    // 訂單作業
    registerMenuForm(QStringLiteral("img訂單作業系統1"), singleInstance<orders::OrderForm>());
    // The remaining entries of the 訂單作業 panel all come from the orders namespace, with one form
    // class per key, including the two cost-analysis forms that share one header.
    registerMenuForm(QStringLiteral("img每日訂單明細1"), singleInstance<orders::DailyOrdersForm>());
    registerMenuForm(QStringLiteral("img成本分析表1"), singleInstance<orders::CostAnalysisForm>());
    registerMenuForm(QStringLiteral("img成本分析總表1"), singleInstance<orders::CostSummaryForm>());
    registerMenuForm(QStringLiteral("img分項業績統計1"), singleInstance<orders::ItemisedSalesForm>());
    registerMenuForm(QStringLiteral("img送貨附註說明1"), singleInstance<orders::DeliveryRemarksForm>());

    // 報價作業
    registerMenuForm(QStringLiteral("img報價作業系統1"), singleInstance<quotations::QuotationForm>());
    registerMenuForm(QStringLiteral("img報價基本資料1"), singleInstance<quotations::QuotationItemForm>());
    registerMenuForm(QStringLiteral("img已成交明細表1"), singleInstance<quotations::ClosedQuotationListForm>());
    registerMenuForm(QStringLiteral("img未成交明細表1"), singleInstance<quotations::OpenQuotationListForm>());
    registerMenuForm(QStringLiteral("img備註預設值1"), singleInstance<quotations::DefaultRemarkForm>());

    // 應收管理
    registerMenuForm(QStringLiteral("img收款銷帳作業1"), singleInstance<receivables::ReceiptForm>());
    // The billing list, monthly billing and unbilled list forms come from
    // receivables/BillingLists.h, so a form added to that header needs its own key here to become
    // enabled.
    registerMenuForm(QStringLiteral("img請款明細表1"), singleInstance<receivables::BillingStatementForm>());
    registerMenuForm(QStringLiteral("img每月請款總表1"), singleInstance<receivables::MonthlyBillingForm>());
    registerMenuForm(QStringLiteral("img應收帳齡分析1"), singleInstance<receivables::ReceivableAgingForm>());
    registerMenuForm(QStringLiteral("img未請款明細表1"), singleInstance<receivables::UnbilledOrdersForm>());
    registerMenuForm(QStringLiteral("img應收票據明細1"), singleInstance<receivables::ReceivedChequesForm>());
    // The customer mailing form belongs to the mailing namespace but sits in the receivables
    // panel; its key differs from the vendor one below only by the _廠商 part.
    registerMenuForm(QStringLiteral("img大宗郵件明細1"), singleInstance<mailing::CustomerMailingForm>());

    // 基本資料
    registerMenuForm(QStringLiteral("img客戶基本資料1"), singleInstance<partners::CustomerForm>());
    registerMenuForm(QStringLiteral("img廠商管理系統1"), singleInstance<partners::VendorForm>());
    registerMenuForm(QStringLiteral("img員工管理系統1"), singleInstance<staff_banks_phrases::StaffForm>());
    registerMenuForm(QStringLiteral("img片語基本資料1"), singleInstance<staff_banks_phrases::PhraseForm>());
    registerMenuForm(QStringLiteral("img銀行基本資料1"), singleInstance<staff_banks_phrases::BankForm>());
    registerMenuForm(QStringLiteral("img客戶牌價資料1"), singleInstance<price_lists::CustomerPriceListForm>());
    registerMenuForm(QStringLiteral("img廠商牌價資料1"), singleInstance<price_lists::VendorPriceListForm>());

    // 採購作業
    registerMenuForm(QStringLiteral("img採購作業系統1"), singleInstance<purchasing::PurchaseForm>());
    registerMenuForm(QStringLiteral("img採購明細表1"), singleInstance<purchasing::PurchaseListForm>());
    registerMenuForm(QStringLiteral("img物料管理系統1"), singleInstance<materials::MaterialForm>());
    registerMenuForm(QStringLiteral("img物料入庫作業1"), singleInstance<materials::StockInForm>());
    registerMenuForm(QStringLiteral("img物料出庫作業1"), singleInstance<materials::StockOutForm>());

    // 應付管理
    registerMenuForm(QStringLiteral("img付款銷帳作業1"), singleInstance<payables::PaymentForm>());
    registerMenuForm(QStringLiteral("img應付帳款核對單1"), singleInstance<payables::ReconciliationForm>());
    registerMenuForm(QStringLiteral("img每月付款總表1"), singleInstance<payables::MonthlyPaymentsForm>());
    registerMenuForm(QStringLiteral("img應付帳齡分析1"), singleInstance<payables::PayableAgingForm>());
    registerMenuForm(QStringLiteral("img應付票據明細1"), singleInstance<payables::IssuedChequesForm>());
    // This uses a distinct objectName, img大宗郵件明細_廠商1, so the payables panel's mailing item opens
    // the vendor form rather than the customer one registered above.
    registerMenuForm(QStringLiteral("img大宗郵件明細_廠商1"), singleInstance<mailing::VendorMailingForm>());

    // 發票作業
    registerMenuForm(QStringLiteral("img發票列印作業1"), singleInstance<invoicing::InvoiceForm>());
    registerMenuForm(QStringLiteral("img發票月份資料1"), singleInstance<invoicing::InvoiceRollsForm>());
    registerMenuForm(QStringLiteral("img統一發票明細1"), singleInstance<invoicing::PeriodRegisterForm>());
    registerMenuForm(QStringLiteral("img依客戶排發票明細1"), singleInstance<invoicing::InvoiceListByCustomerForm>());
    registerMenuForm(QStringLiteral("img依單號排發票明細1"), singleInstance<invoicing::InvoiceListByNumberForm>());
    registerMenuForm(QStringLiteral("img客戶發票登錄1"), singleInstance<invoice_registers::CustomerInvoiceForm>());
    registerMenuForm(QStringLiteral("img廠商發票登錄1"), singleInstance<invoice_registers::VendorInvoiceForm>());

    // 系統維護
    registerMenuForm(QStringLiteral("img公司資料設定1"), singleInstance<CompanyForm>());
    registerMenuForm(QStringLiteral("img系統維護設定1"), singleInstance<MaintenanceForm>());
    registerMenuForm(QStringLiteral("img其他收支作業1"), singleInstance<other_income::OtherIncomeForm>());
    registerMenuForm(QStringLiteral("img備忘錄及公告1"), singleInstance<memos::MemoForm>());

    // 資料交換: system maintenance's buttons (the conversion also from the "." of the import menu)
    registerMenuForm(QStringLiteral("scmd資料匯入"), singleInstance<exchange::ExchangeMenuForm>());
    registerMenuForm(QStringLiteral("scmd資料匯出"), singleInstance<exchange::ExportForm>());
    // Only this conversion form and the two Excel import forms below go through
    // exchange::freshInstance; every other entry uses singleInstance.
    registerMenuForm(QStringLiteral("scmd資料轉檔"), exchange::freshInstance<exchange::ConversionForm>());

    // Forms other forms open by name: the order form's several invoices, the partner forms' Excel import
    registerMenuForm(QStringLiteral("frm多張發票號碼"), singleInstance<invoicing::SeveralInvoicesForm>());
    registerMenuForm(QStringLiteral("frm客戶資料匯入Excel"), exchange::freshInstance<exchange::CustomerExcelImportForm>());
    registerMenuForm(QStringLiteral("frm廠商資料匯入Excel"), exchange::freshInstance<exchange::VendorExcelImportForm>());
}
