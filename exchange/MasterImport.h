// Importing customers or vendors into a database file of this program, from another database file
// of it, a comma-separated text file, a dBase table of the older system (DbaseSource.h) or an Excel
// workbook (ExcelImport.h).
//
// A run reads its source one row at a time and checks and converts every row before anything is
// written; the rows ready to be written wait in a temporary file, so that a source of any size
// takes little memory. A source with faulty values is refused with every fault listed (row, column,
// value, why) and nothing is written. Otherwise the rows are written in one short transaction of the
// target: a row whose code the target already holds (or that an earlier row of the run took) is
// skipped and listed by its full name; any other failure rolls the run back whole, so that either
// every acceptable row is imported or none is. A value that was cut to its length, or replaced by
// the value the import gives a bad one, is imported so and listed as a note.
#pragma once
#include "exchange/MasterTables.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace exchange {

// One row of a source: its place (1 = first row), the twenty values in the order of masterColumns()
// (Null where the source has none), and what the reading found: faults (the row cannot be imported)
// and notes (a value the reading cut or replaced), each a sentence naming the row and the column.
struct SourceRow {
    int number = 0;
    std::array<QVariant, kMasterColumns> values;
    QStringList faults;
    QStringList notes;
};

// A source read one row at a time.
class RowSource {
public:
    virtual ~RowSource() = default;
    // The next row (every member set afresh), false after the last. Throws ExchangeError when the
    // source cannot be read on.
    virtual bool next(SourceRow& row) = 0;
};

// Rows given in advance.
class ListedRows : public RowSource {
public:
    explicit ListedRows(std::vector<SourceRow> rows) : m_rows(std::move(rows)) {}
    bool next(SourceRow& row) override;

private:
    std::vector<SourceRow> m_rows;
    size_t m_next = 0;
};

// The table of the party in another database file of this program, opened read-only, in code
// order; a Null text is read as the empty text. Throws ExchangeError: the file cannot be opened or
// is no database of this program, or of a newer version ("資料庫路徑錯誤!"); no such table
// ("客戶檔路徑錯誤!"); a column is missing ("客戶檔格式錯誤!"; the vendor's words for vendors).
std::unique_ptr<RowSource> databaseSource(Party party, const QString& path);

// The most bytes one record (one line, or the lines of a quoted value that holds line breaks) of a
// text file may have.
inline constexpr qsizetype kMaxTextRecordBytes = 64 * 1024;

// The records of a text file of code page 950 (CommaText.h), the first twenty fields by position, in
// file order. Throws ExchangeError: the file cannot be read ("客戶檔路徑錯誤!"); a record longer than
// kMaxTextRecordBytes (naming the file and the record). A record that cannot be read or has fewer
// than twenty fields is a fault of its row.
std::unique_ptr<RowSource> textSource(Party party, const QString& path);

// What a source asks of the import beyond the common checks.
struct ImportOptions {
    // The code of a code-less row when no stored or imported code is numbered.
    QString firstCode = QStringLiteral("00001");
    // A code-less row whose telephone 1 or fax number (when not empty) is on file already, stored
    // or imported earlier in the run, is refused as repeated instead of getting a code.
    bool refuseRepeatedPhones = false;
    // The values come cut and checked by the source's own rules (the Excel import): they are taken
    // as they are, without the byte lengths of masterColumnLimits().
    bool checkedBySource = false;
    // A Null text stays Null (the text file's ";" reads back as the Null the export wrote); else a
    // Null text is imported as the empty text.
    bool keepNulls = false;
};

// The progress of a run, for the window to show as rows go: rows read from the source so far, then
// rows imported and refused so far.
struct ImportProgress {
    std::function<void(int read)> reading;
    std::function<void(int imported, int refused)> writing;
};

struct ImportOutcome {
    int read = 0;       // the rows the source offered
    int imported = 0;
    QStringList refused; // the full names of the rows skipped because their code (or phone) was taken
    QStringList notes;   // every value cut or replaced
};

// A row checked and converted, ready to be written: texts trimmed and cut to their byte limits (never
// splitting a character; each cut listed in the row's notes), the date a 7-digit ROC date, the tax
// rate an exact number. An empty code is left null, to be drawn when the row is written. A date that
// is no ROC date or a tax rate too large to be held is added to the row's faults; a tax rate that
// is no number is imported as its leading number (0 when it has none) and noted.
std::array<QVariant, kMasterColumns> checkedRow(Party party, SourceRow& row, const ImportOptions& options = {});

// The tax rate of a text: empty gives emptyRate; a number (an optional "%" after it) is taken as it
// is; any other text gives its leading number (0 when it has none) and sets *replaced. Nothing when
// the number is too large to be held, or, with percentRange, lies outside 0 to 100.
std::optional<QString> rateOfText(const QString& text, const QString& emptyRate, bool percentRange, bool* replaced);

// The code after the highest of the codes by number (a code of letters followed by digits only; the
// letters compared first, then the number by value), zero-padded to the width of its digits;
// firstCode when none is numbered; never one of the taken codes (compared without regard to case).
QString nextFreeCode(const QStringList& taken, const QString& firstCode = QStringLiteral("00001"));

// Reads and checks every row of the source, then writes them to the party's table of the target
// file in one transaction. Throws ExchangeError: the target cannot be opened, is not at the
// program's schema version ("資料庫路徑錯誤!"), rows fail their checks (every fault listed in
// ExchangeError::items()), a code cannot be made, or the database refuses a row for another reason
// than its code; nothing is written then.
ImportOutcome importRows(Party party, const QString& targetPath, RowSource& source, const ImportOptions& options = {},
                         const ImportProgress& progress = {});
// The same for a source that hands its rows over one by one: feed calls take for every row.
using RowFeed = std::function<void(const std::function<void(SourceRow&)>& take)>;
ImportOutcome importRows(Party party, const QString& targetPath, const RowFeed& feed, const ImportOptions& options = {},
                         const ImportProgress& progress = {});

} // namespace exchange
