// The shared procedures of every form: field states, key filters, ROC dates and byte-safe texts.
#pragma once
#include "platform/Big5.h"
#include "platform/Database.h"
#include "platform/Decimal.h"
#include <QDate>
#include <QString>

class QWidget;

// ---- fields of a form ----
// The form-wide procedures visit the form's text boxes and combo boxes (not the working parts of
// grids, spin boxes or combo boxes) and let pending window messages run after each one.
// ClearFields empties every field not tagged "-1" (a combo box loses its items and text);
// LockFields locks every field; UnlockFields unlocks every field not tagged "-1".
void ClearFields(QWidget* form);
void LockFields(QWidget* form);
void UnlockFields(QWidget* form);
void LockField(QWidget* control);         // locked, out of the tab order
void EnableField(QWidget* control);       // enabled, unlocked, in the tab order
void SetFieldReadOnly(QWidget* control);  // locked, out of the tab order, light yellow
void SetFieldHighlight(QWidget* control); // light orange
void SetFieldEditable(QWidget* control);  // unlocked, in the tab order, the window colour
void SelectAllText(QWidget* control);
// The text box selects its whole text each time it gets the focus (also after the click that gave
// it the focus, which would otherwise place the cursor).
void SelectAllOnEntry(QWidget* box);
// Centres the form on its screen, a little above the middle, at the size it has now. A window sized
// by its layout (one fitted to its contents) is measured with FormSize::LaidOut: at the size its
// showing will give it, which it takes at once.
enum class FormSize { AsItIs, LaidOut };
void CenterForm(QWidget* form, FormSize measure = FormSize::AsItIs);

// ---- keys ----
// Lets a typed key through (returns it) or cancels it (returns 0). Backspace (8) and Enter (13)
// always pass. Mode 1: digits; 2: letters, returned upper-case; 3: digits and "."; 4: digits, "."
// and "*"; 5: digits, "." and "+"; 6: digits and "-"; 7: digits, "-" and "."; 8: "Y", "N", "."
// and "*" (upper case only). Any other mode lets every key through.
int FilterKey(int keyCode, int mode);
int UpperKey(int keyCode);
// Installs FilterKey(mode) as the key filter of a field (the usual key-press handler of the forms).
void SetDigitFilter(QWidget* control, int mode);
// Installs UpperKey as the key filter of a code field.
void SetUpperFilter(QWidget* control);

// ---- texts ----
// Restores one missing leading zero of a date (width 0 or less: 7) or billing month (width 5).
void PadFieldZeros(QWidget* control, int width);
void PadZeros(QString& text, int width);
using platform::LeftBytes;
// Copies the first record whose trimmed field 0 or 1 equals the key into LookupResult (emptied
// first); true when one was found.
bool FindArrayRow(const platform::Rows& rows, const QString& key);
// The number with thousands separators and its own 0 to 4 decimals; "" for "" and for more than
// four decimals. Throws std::invalid_argument for a text that is not a number.
QString FormatAmountText(const QString& text);
// The same for a number already read.
QString FormatAmount(const platform::Decimal& number);
// The same for a text that may be no number: such a text is shown as it is.
QString FormatAmountOrText(const QString& text);
// The text up to its first carriage return.
QString CutAtCr(const QString& text);

// ---- ROC dates, billing month and invoice period ----
QString RocDate(const QDate& date); // the seven-character ROC date of a day
QString RocToday();
QString RocTodayText();
// The long date of report headers: "99年3月11日" for 0990311 (numbers without leading zeros; a
// six-character date has a two-digit year, characters that are missing or not digits count 0);
// "" for "".
QString RocLongDateText(const QString& rocDate);
// 0 for "" or a valid ROC date of six or seven digits, 9 otherwise.
int CheckRocDate(const QString& text);
QString RocMonthEnd();
QString RocDaysAgo30();
QString RocDaysAgo60();
QString CurrentInvoicePeriod();
QString BillingMonth(const QString& closingDay, const QString& documentDate);
