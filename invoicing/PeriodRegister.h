// frm統一發票明細: the register of one two-month invoice period, and its layout rpt統一發票明細.
//
// The register lists every number of every roll of the period (發票月份資料, rolls in number
// order, 250 numbers each), roll after roll: a number with an invoice shows it, a number never
// issued shows "空白", a void invoice "作廢", and an invoice of another period whose number lies in
// one of this period's rolls "他期發票" (printed in its place, counted in no total). Each roll
// prints on its own 10 sheets of 25 rows; the last row of each sheet carries the sheet's and the
// roll's totals. Invoices of the period whose numbers lie outside every roll are named before the
// register prints.
#pragma once
#include "core/ReportCriteriaForm.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRows.h"

#include <QString>
#include <QStringList>

namespace invoicing {

// The remark of an invoice of another period inside the period's rolls.
extern const QString kOtherPeriodRemark; // "他期發票"

// How a register row counts.
enum class RegisterRowKind { Blank, OtherPeriod, Void, Taxable, ZeroRated, Exempt, Uncounted };
// The kind of register row `row` (fields as the register reads them, see below) of `period`.
RegisterRowKind KindOfRegisterRow(const platform::ReportRows& rows, int row, const QString& period);

// The number that follows a roll number: its two letters and the number after its digits, at least
// eight digits wide (AB99999999 is followed by AB100000000; digits that form no number by
// the letters and 00000001).
QString RollNumberAfter(const QString& number);

// Builds the register of the period (seven digits) in the work tables 發票明細表 and
// 發票列印作業報表 of a private print, and reads its rows: 發票號碼, 發票月份, the buyer's 統一編號,
// 作廢, 課稅別, 稅額, 合計, 總計, 建檔日期 (in that order), 250 per roll; fills the per-roll totals of
// InvoiceListArrays. `outside` receives the numbers of the period's invoices outside every roll.
// Returns 0 when built, 1 when the period has no roll. Throws DbError.
int BuildInvoiceRegister(const QString& period, platform::ReportRows& rows, QStringList& outside);

// Reads the company row into InvoiceListArrays.RegisterCompanyRows and previews or prints the
// rows on rpt統一發票明細 (failures under "錯誤").
platform::PrintResult PrintPeriodRegister(const QString& period, platform::ReportRows rows, bool preview,
                                          QWidget* parent = nullptr);

// The menu item img統一發票明細1: the period box txt發票月份 (seven digits, the current period when
// the window opens), 列印 and 預覽列印 build the register afresh and print it.
class PeriodRegisterForm : public core::ReportCriteriaForm {
    Q_OBJECT
public:
    PeriodRegisterForm();

protected:
    void fillDefaults() override;
    void print(bool preview) override;

private:
    QLineEdit* m_period = nullptr;
};

// rpt統一發票明細: the rows handed over (setData), 25 to a sheet, 250 to a roll; the totals of each
// roll from InvoiceListArrays.
class PeriodRegisterReport : public platform::Report {
public:
    explicit PeriodRegisterReport(const QString& period);

private:
    QString m_period;
    long long m_counts[5] = {};      // this sheet: 應稅, 零稅率, 免稅, 作廢, 空白
    platform::Decimal m_sums[5] = {}; // this sheet: 發票總金額, 銷售額, 稅額, 零稅率銷售額, 免稅銷售額
};

} // namespace invoicing
