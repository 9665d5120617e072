// Converting an older database file of this program into the live database.
//
// The live database keeps its own table definitions; only rows move. The run, in one transaction
// on the live database that holds its write lock from start to end:
//   1. the live database is copied beside itself (platform::backUpDatabase); a failed copy stops
//      the run before anything changes;
//   2. every table of the live database, as its own catalogue lists it, is emptied and refilled
//      from the table of the same name in the older file, column by column by name (the login
//      register SYSUSER is left alone, print work tables are only emptied); texts lose their
//      leading and trailing blanks except in 備註預設值 and 送貨附註說明; a column the older file
//      lacks gets its default, a text column without one the empty text; repeated vendor codes are
//      given codes of their own on the way (repairedVendorCodes); each table's row count is
//      compared with the source's;
//   3. the fix-ups (付款銷帳明細.來源 "訂單", 收款銷帳資料.匯款 "0" where empty) and the default rows
//      of the user, company, delivery-remark and invoice-setting tables when they came out empty;
//   4. the "A-品名" phrases: deleted when the company row's 牌價 is "Y", else moved with the
//      "E-製作項目" phrases into the customer and vendor price lists (牌價 then set to "Y");
//   5. an integrity check, then the commit.
// The first failure rolls everything back; the error names the step, the table, the row's key and
// the column. The older file is opened read-only (query_only) and never written.
#pragma once
#include "exchange/MasterTables.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace exchange {

// The widest vendor code, in Big5 bytes.
constexpr int kVendorCodeBytes = 10;

// A vendor code given to a vendor whose code another one already held.
struct VendorRename {
    QString from; // as the older file holds it
    QString to;
};

// The vendor codes after the repair, in the given order. Codes equal once trimmed and compared
// without regard to case form a group: the first keeps its trimmed code, every further one gets its
// trimmed code, "-" and the lowest number n >= 1 whose code no vendor holds ("V01", "v01 ", "V01-1"
// give V01, v01-2, V01-1). A null code stays null. Each rename is added to renames. Throws
// ExchangeError when a new code is longer than maxBytes.
QStringList repairedVendorCodes(const QStringList& codes, std::vector<VendorRename>* renames = nullptr,
                                int maxBytes = kVendorCodeBytes);

// Print work tables (their names end in "報表"): emptied, never copied.
bool isWorkTable(const QString& table);

// Refuses, before anything changes, a source that is empty, missing, the live database file (or one
// of its companions), no database of this program or one of a newer version. Throws ExchangeError.
void checkConversionSource(const QString& sourcePath);

// The other workstations in the login register (ID, then the login time), this one left out.
QStringList otherWorkstations();

// What a run reports while it goes.
struct ConversionProgress {
    std::function<void(int table, int tables)> table; // table i of n begins (also SYSUSER)
    std::function<void(const QString& name)> step;    // the table being written
    std::function<void(int row, int rows)> row;       // row k of n of that table copied
};

struct ConversionOutcome {
    QString backup;                     // the copy of the live database made before the run
    std::vector<VendorRename> renames;  // vendor codes given anew
    bool phrasesMigrated = false;       // the "A-品名" / "E-製作項目" phrases went to the price lists
};

// The whole run (see above) from the older file at sourcePath into the live database. Throws
// ExchangeError (headline: the step; detail: table, key, column and the engine's words; when the
// copy was made, it names it) with the live database as it was.
ConversionOutcome convertDatabase(const QString& sourcePath, const ConversionProgress& progress = {});

} // namespace exchange
