// The shared procedures of every form: field states, key filters, ROC dates and byte-safe texts.
#pragma once
#include "platform/Big5.h"
#include "platform/Database.h"
#include <QString>

class QWidget;

// ---- fields of a form ----
void ClearFields(QWidget* form);
void LockFields(QWidget* form);
void UnlockFields(QWidget* form);
void LockField(QWidget* control);
void EnableField(QWidget* control);
void SetFieldReadOnly(QWidget* control);
void SetFieldHighlight(QWidget* control);
void SetFieldEditable(QWidget* control);
void SelectAllText(QWidget* control);
void CenterForm(QWidget* form);

// ---- keys ----
// Mode 1: digits; 3: digits and "."; 8: "Y", "N", "." and "*". Backspace and Enter always pass.
int FilterKey(int keyCode, int mode);
int UpperKey(int keyCode);
// Installs FilterKey(mode) as the key filter of a field (the usual key-press handler of the forms).
void SetDigitFilter(QWidget* control, int mode);
// Installs UpperKey as the key filter of a code field.
void SetUpperFilter(QWidget* control);

// ---- texts ----
void PadFieldZeros(QWidget* control, int width);
void PadZeros(QString& text, int width);
using platform::LeftBytes;
bool FindArrayRow(const platform::Rows& rows, const QString& key);
QString FormatAmountText(const QString& text);
QString CutAtCr(const QString& text);

// ---- ROC dates, billing month and invoice period ----
QString RocDate(const QDate& date);
QString RocToday();
QString RocTodayText();
int CheckRocDate(const QString& text);
QString RocMonthEnd();
QString RocDaysAgo30();
QString RocDaysAgo60();
QString CurrentInvoicePeriod();
QString BillingMonth(const QString& closingDay, const QString& documentDate);
