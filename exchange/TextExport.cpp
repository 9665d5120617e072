/*
 * Writes the party's whole table to a comma-separated code page 950 file and tells whether a path
 * names the database file the program works on. exportMasterTable opens a connection, selects
 * every row, drops the connection, then encodes the rows field by field into one byte buffer: Null
 * as ";", a field needing quotes through commaField, any other as it stands. The buffer is written
 * through QSaveFile only after every row has converted, so a character that code page 950 lacks
 * stops the export before the target file is touched. isLiveDatabaseFile lets a caller refuse to
 * overwrite or import the live database.
 */
#include "exchange/TextExport.h"

#include "exchange/CommaText.h"
#include "platform/Big5.h"
#include "platform/Database.h"
#include "platform/Formats.h"
#include "platform/ListGrid.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

using namespace platform;

namespace exchange {

namespace {

// The first character of the text that code page 950 cannot hold, or an empty text.
QString firstForeignCharacter(const QString& text)
{
    // Fast path: when the whole text survives the round trip there is nothing to look for.
    if (fromBig5(toBig5(text)) == text)
        return QString();
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one character, so a character outside the basic plane is
        // tested whole and shown whole in the message.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, length);
        if (fromBig5(toBig5(ch)) != ch)
            return ch;
        i += length;
    }
    // Returned so the caller still gets a non-empty text and refuses the export even when no
    // single character can be blamed.
    return text; // the whole does not convert back, though every character does
}

} // namespace

int exportMasterTable(Party party, const QString& path)
{
    const PartyWords& w = wordsOf(party);
    // Held in an optional so the connection can be closed right after the select, while the
    // selected rows stay in memory for the encoding loop.
    std::optional<Connection> c;
    try {
        c.emplace();
    } catch (const DbError& e) {
        // A connection that cannot be made is reported under the database-path headline; a failing
        // select below gets a different headline.
        throw ExchangeError(QStringLiteral("資料庫路徑錯誤!"), e.description());
    }
    ListRows rows;
    try {
        rows = ListRows::select(*c, QStringLiteral("SELECT * FROM \"%1\"").arg(w.table));
    } catch (const DbError& e) {
        throw ExchangeError(QStringLiteral("業務檔路徑錯誤!"), e.description());
    }
    c.reset();

    // May be -1 when the table has no code column; the message then names an empty code instead of
    // failing.
    const int codeField = columnIndex(rows.names(), w.codeColumn);
    QByteArray out;
    QString spare;
    for (int r = 0; r < rows.recordCount(); ++r) {
        for (int f = 0; f < rows.fieldCount(); ++f) {
            if (f > 0)
                out += ',';
            if (rows.isNull(f, r)) {
                // Null is written as ";" so it differs from an empty field; the import reads it
                // back as Null when keepNulls is set.
                out += ';';
                continue;
            }
            // spare is scratch storage the grid may use to build the view; the value is trimmed
            // before it is quoted or encoded.
            const QStringView value = rows.view(f, r, spare).trimmed();
            // Built lazily, so the quoted form is made only when the value needs quotes or the
            // exact append did not succeed.
            const auto written = [value] { return commaField(nonNull(value.toString())); };
            if (needsQuotes(value) ? appendBig5Exact(out, written()) : appendBig5Exact(out, value))
                continue;
            // Only a field that did not go in exactly is searched for a foreign character; finding
            // one names the row's code, the column and the character's code point.
            if (const QString foreign = firstForeignCharacter(value.toString()); !foreign.isEmpty())
                throw ExchangeError(QString(),
                                    QStringLiteral("%1「%2」的「%3」有 Big5 字集沒有的字「%4」(U+%5), 無法匯出!\n"
                                                   "請先修改這筆資料, 再重新匯出。")
                                        .arg(w.codeColumn, codeField >= 0 ? rows.text(codeField, r).trimmed() : QString(),
                                             rows.names().at(f), foreign,
                                             QString::number(foreign.toUcs4().value(0), 16).toUpper()));
            // When no character is foreign the field is converted as commaField gives it and
            // appended anyway.
            out += toBig5(written());
        }
        // Every record, the last included, ends with a carriage return and line feed.
        out += "\r\n";
    }

    const QFileInfo info(path);
    // An existing read-only file is refused here with its own sentence, before QSaveFile tries to
    // replace it.
    if (info.exists() && !info.isWritable())
        throw ExchangeError(QString(), QStringLiteral("檔案 %1 不可寫入。").arg(QDir::toNativeSeparators(path)));
    QSaveFile file(path);
    // QSaveFile writes beside the target and renames it into place on commit, so a short write or
    // a failed commit leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        throw ExchangeError(QString(), QStringLiteral("無法寫入檔案: %1").arg(fileFailureText(path, file)));
    // The count includes every selected row, and is 0 for an empty table, which still produces an
    // empty file.
    return rows.recordCount();
}

bool isLiveDatabaseFile(const QString& path)
{
    const QFileInfo live(databasePath());
    const QFileInfo target(path);
    // canonicalFilePath is empty for a folder that does not exist, hence the isEmpty test: two
    // missing folders never count as the same.
    const QString liveDir = QFileInfo(live.absolutePath()).canonicalFilePath();
    const QString targetDir = QFileInfo(target.absolutePath()).canonicalFilePath();
    // The companion suffixes are matched by name within the same folder, so a journal or WAL file
    // is caught even while it does not exist.
    if (!liveDir.isEmpty() && liveDir == targetDir)
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            if (target.fileName() == live.fileName() + QLatin1String(suffix))
                return true;
    // Otherwise both files must exist and resolve to the same canonical path, which catches a link
    // or another spelling of the live file.
    return target.exists() && !live.canonicalFilePath().isEmpty()
           && target.canonicalFilePath() == live.canonicalFilePath();
}

} // namespace exchange
