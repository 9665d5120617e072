// The customer and vendor tables as the data exchange sees them: their words, their twenty columns
// in table order, and the values read from them or written to them as text.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

class QFileDevice;
#include <stdexcept>

namespace exchange {

enum class Party { Customer, Vendor };

inline constexpr int kMasterColumns = 20;

// Positions in the column list of a master table.
enum MasterColumn : int {
    kCode = 0,
    kShortName = 1,
    kFullName = 2,
    kCreated = 3, // 建檔日期, a ROC date
    kTerms = 4,   // 收款方式 / 付款方式
    kTaxRate = 7, // 發票稅率, a number
    kPhone1 = 8,
    kClosingDay = 10,
    kFax = 12,
};

struct PartyWords {
    QString party;        // "客戶" / "廠商"
    QString table;        // 客戶資料 / 廠商資料
    QString codeColumn;   // 客戶代號 / 廠商代號
    QString shortColumn;  // 客戶簡稱 / 廠商簡稱
    QString fullColumn;   // 客戶全銜 / 廠商全銜
    QString termsColumn;  // 收款方式 / 付款方式
};
const PartyWords& wordsOf(Party party);

// The twenty columns of the table, in the order of its definition.
QStringList masterColumns(Party party);
// The most bytes (code page 950) a text imported from a database, text or dBase file keeps in each
// column (the lengths of the import window's row buffer); 0 for the tax rate, a number.
const std::array<int, kMasterColumns>& masterColumnLimits();

// A stored value as text: Null stays a null QString, a number its shortest exact text (5, 5.5).
QString valueText(const QVariant& value);

// Why the file at path could not be opened, read or written, as a sentence naming the file (the
// file system's own words never reach the user).
QString fileFailureText(const QString& path, const QFileDevice& file);

// A failure that ends an import or an export before anything is written. headline is the fixed
// sentence of the window ("資料庫路徑錯誤!", "客戶檔路徑錯誤!", ...), empty when the detail says it all.
class ExchangeError : public std::runtime_error {
public:
    ExchangeError(QString headline, QString detail, QStringList items = {})
        : std::runtime_error(detail.toStdString()), m_headline(std::move(headline)), m_detail(std::move(detail)),
          m_items(std::move(items)) {}
    const QString& headline() const { return m_headline; }
    const QString& detail() const { return m_detail; }
    // Every fault found, one sentence each, when the failure is a list of them (the detail then
    // shows the first few).
    const QStringList& items() const { return m_items; }
    // The headline and the detail, a blank line between them.
    QString text() const;

private:
    QString m_headline;
    QString m_detail;
    QStringList m_items;
};

// The lines for a message box: all of them when they are few, else the first ones and a last line
// saying how many more there are.
QString shownLines(const QStringList& lines, int most = 30);

} // namespace exchange
