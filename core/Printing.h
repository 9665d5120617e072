// Printing helpers of the program: the company data that report headings show, the common print
// procedure that reads it, private work rows for reports built from a shared work table, and the
// key that tells running programs apart.
#pragma once
#include "platform/report/Output.h"
#include "platform/report/ReportRows.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace core {

// Reads the first row of 公司基本資料 into CompanyName (公司名稱), CompanyAddress (公司地址),
// CompanyPhone (電話), CompanyFax (傳真), CompanyTaxId (統一編號) and BillingSetting (系統設定),
// each trimmed; all empty when the table or its row does not exist. Throws DbError.
void LoadCompanyVariables();

// The empty-result message of the document printouts: "資料庫中沒有符合條件的資料!" under "訊息"
// with the information icon.
platform::PrintOptions DocumentPrintOptions();

// platform::printReport, reading the company data (LoadCompanyVariables) once the layout has rows
// and before it is laid out (then options.beforeRun).
platform::PrintResult printReport(std::unique_ptr<platform::Report> layout, platform::ReportOutput output,
    platform::PrintOptions options = {}, QWidget* parent = nullptr);

// The rows of one print built in a shared work table, kept from every other print. In one
// transaction on one connection (BEGIN IMMEDIATE: prints at other workstations wait for it):
// fill() writes the work rows, readSql (values bound) reads them, usually through the table's view;
// then the transaction is rolled back, never committed. No other connection ever sees, removes or
// replaces these rows, and this print removes none of another's; the work table stays empty. The
// lock is held only while filling and reading: the rows come back in memory, for an array-fed
// layout (Report::setData) or field-major arrays (ReportRows::toFieldMajor). Throws DbError.
platform::ReportRows PrivateWorkRows(const std::function<void(platform::Connection&)>& fill, const QString& readSql,
    const QVariantList& params = {});

// The key of this running program, the same for its whole life and different from every other
// program's (computer name, process number, start time and a random part), for anything that must
// tell programs apart.
QString ProcessKey();

} // namespace core
