/*
 * Reads the first worksheet of an Excel workbook, .xls or .xlsx, and hands each row that has a
 * kept cell to a visitor with its 1-based row number. readFirstWorksheet picks the reader by the
 * file's first bytes. For .xls the compound file is walked by hand to refuse sector chains that
 * loop or overlap and to gather the percentage formats and the declared cell count; only then does
 * FreeXL read the cells. For .xlsx the zip package is read as capped streams: relationship parts
 * lead to the workbook, its first sheet, the shared strings and the styles, and each cell is
 * converted by its type and style. Every failure throws ExchangeError naming the file.
 */
#include "exchange/Workbook.h"

#include "exchange/MasterTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <freexl.h>
#include <optional>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <memory>
#include <vector>

namespace exchange {

namespace {

// Every reading failure of either format ends here, as one sentence naming the file and the
// reason.
[[noreturn]] void unreadable(const QString& path, const QString& why)
{
    throw ExchangeError(QString(), QStringLiteral("無法讀取 Excel 檔 %1: %2").arg(QDir::toNativeSeparators(path), why));
}

// ---- .xls ----

quint32 le(const QByteArray& b, qsizetype at, int size)
{
    // Assembles size bytes from at with the lowest byte first: the bytes 34 12 with size 2 give
    // 0x1234.
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The workbook stream of a compound file ("Workbook", or "Book" of older versions); empty when the
// file is no compound file the reader understands. Every chain of sectors (that of the allocation
// table's own sectors, the table, the directory, each stream and each stream kept in the mini
// stream) is followed, and a file in which a sector is reached twice (a chain that loops, or
// sectors shared) is refused naming it: so the walk reads each sector once at most and keeps no
// more than the file holds.
QByteArray workbookStream(const QString& path, const QByteArray& file)
{
    // Anything shorter than the 512-byte header, or without the compound signature, gives an empty
    // stream.
    if (file.size() < 512 || !file.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return {};
    // A shift from 7 to 16 gives a sector size from 128 to 65536 bytes; any other value means the
    // header is not understood.
    const int shift = static_cast<int>(le(file, 0x1E, 2));
    if (shift < 7 || shift > 16)
        return {};
    const qsizetype sectorSize = qsizetype(1) << shift;
    // Only whole sectors after the 512-byte header count: a file of 512 + 4096 + 100 bytes with
    // 512-byte sectors has 8, and the trailing 100 bytes are never read.
    const qsizetype sectors = (file.size() - 512) / sectorSize;
    const auto sectorAt = [&](quint32 n) -> qsizetype {
        // Maps a sector number to its byte offset in the file, or -1 when the number lies past the
        // last whole sector.
        return n < quint64(sectors) ? 512 + qsizetype(n) * sectorSize : -1;
    };
    const auto refuse = [&] { unreadable(path, QStringLiteral("檔案結構已損壞 (磁區的串鏈重複或形成迴圈), 無法匯入。")); };
    // Each sector of the file belongs to one chain at most.
    std::vector<bool> reached(static_cast<size_t>(sectors));
    // Marks the sector as used; a second visit anywhere in the walk refuses the file, while a
    // number outside the file returns -1 unmarked so the caller decides.
    const auto reach = [&](quint32 n) {
        const qsizetype at = sectorAt(n);
        if (at >= 0) {
            if (reached[n])
                refuse();
            reached[n] = true;
        }
        return at;
    };
    // The sectors of the allocation table: 109 in the header, the rest in a chain of its own.
    QList<quint32> fatSectors;
    // The header holds the first 109 allocation-table sector numbers itself.
    for (int i = 0; i < 109; ++i)
        fatSectors << le(file, 0x4C + 4 * i, 4);
    // Values from 0xFFFFFFFA up are markers rather than sector numbers, so any of them ends the
    // chain.
    for (quint32 difat = le(file, 0x44, 4); difat < 0xFFFFFFFA;) {
        const qsizetype at = reach(difat);
        if (at < 0)
            return {};
        // The last four bytes of each such sector hold the next one in the chain, so it
        // contributes sectorSize / 4 - 1 entries.
        for (qsizetype i = 0; i + 1 < sectorSize / 4; ++i)
            fatSectors << le(file, at + 4 * i, 4);
        difat = le(file, at + sectorSize - 4, 4);
    }
    // The table, as far as it names sectors of the file.
    std::vector<quint32> fat;
    for (const quint32 f : fatSectors) {
        if (f >= 0xFFFFFFFA)
            continue;
        const qsizetype at = reach(f);
        if (at < 0)
            return {};
        // The table is never allowed more entries than the file has sectors, so a chain can name
        // no sector beyond the file.
        for (qsizetype i = 0; i < sectorSize / 4 && qsizetype(fat.size()) < sectors; ++i)
            fat.push_back(le(file, at + 4 * i, 4));
    }
    // Follows a chain for size bytes (to its end when size is -1), keeping them in out when given.
    // False when the chain leaves the file or ends short of size.
    const auto follow = [&](quint32 start, qsizetype size, QByteArray* out) {
        qsizetype length = 0;
        // With size -1 the chain is followed to its end marker; otherwise it stops once size bytes
        // are covered.
        for (; start < 0xFFFFFFFA && (size < 0 || length < size); length += sectorSize) {
            const qsizetype at = reach(start);
            // A link past the table's end counts as leaving the file.
            if (at < 0 || start >= fat.size())
                return false;
            if (out)
                *out += file.mid(at, sectorSize);
            start = fat[start];
        }
        // A sized chain must reach its size: a 5000-byte stream with 512-byte sectors needs 10
        // sectors, and ending after 9 fails.
        return size < 0 || length >= size;
    };
    QByteArray directory;
    // At least one 128-byte entry is needed, since the first entry supplies the mini stream's
    // size.
    if (!follow(le(file, 0x30, 4), -1, &directory) || directory.size() < 128)
        return {};
    // The mini stream (the root entry's chain) and its own table, for the small streams.
    const qsizetype cutoff = le(file, 0x38, 4);
    // The mini sector shift is clamped at 16, so a damaged header cannot make the shift overflow.
    const qsizetype miniSize = qsizetype(1) << std::min<quint32>(le(file, 0x20, 2), 16);
    // The first entry's size is capped at the bytes the file holds, so the flags below never
    // outnumber the file's contents.
    const qsizetype rootSize = std::min<qsizetype>(le(directory, 0x78, 4), sectors * sectorSize);
    QByteArray miniFat;
    if (!follow(le(file, 0x3C, 4), -1, &miniFat))
        return {};
    // One flag per mini sector, so the mini chains are checked for loops and sharing like the
    // ordinary ones.
    std::vector<bool> miniReached(static_cast<size_t>(rootSize / miniSize));
    const auto followMini = [&](quint32 start, qsizetype size) {
        for (qsizetype length = 0; start < 0xFFFFFFFA && length < size; length += miniSize) {
            if (start >= miniReached.size() || 4 * qsizetype(start) + 4 > miniFat.size())
                return; // outside the mini stream: left to the reader
            if (miniReached[start])
                refuse();
            miniReached[start] = true;
            // The next link comes from the mini table, four bytes per mini sector.
            start = le(miniFat, 4 * qsizetype(start), 4);
        }
    };
    QByteArray stream;
    bool found = false;
    // Every directory entry is visited, including those after the workbook, so that every chain is
    // checked, not just the one being read.
    for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
        const int type = directory[at + 0x42];
        const qsizetype size = le(directory, at + 0x78, 4);
        if ((type != 2 && type != 5) || size == 0)
            continue;
        const quint32 start = le(directory, at + 0x74, 4);
        // A stream below the cutoff lives in the mini stream: only its mini chain is marked, and
        // it is never taken as the workbook.
        if (type == 2 && size < cutoff) {
            followMini(start, size);
            continue;
        }
        const int nameBytes = static_cast<int>(le(directory, at + 0x40, 2));
        // Only the first entry named Workbook or Book is read; any later one is still followed so
        // its sectors are marked.
        const bool workbook = type == 2 && !found && nameBytes >= 2 && nameBytes <= 64 && [&] {
            // The stored byte count includes the terminating null: "Book" has 10 bytes, giving 4
            // characters.
            const QString name =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at), nameBytes / 2 - 1);
            return name == u"Workbook" || name == u"Book";
        }();
        if (workbook) {
            found = true;
            if (!follow(start, size, &stream) || size < 4096)
                stream.clear(); // a small one matters too little here
            else
                stream.truncate(size);
        } else {
            follow(start, size, nullptr);
        }
    }
    // Empty when no workbook entry was found; xlsFormats then finds no records and the limits
    // below pass.
    return stream;
}

// What the cell formats of a BIFF8 workbook say beyond FreeXL: the cells of the first worksheet
// shown as a percentage (row * 256 + column), and the cells that all worksheets declare (FreeXL
// makes room for each of them).
struct XlsFormats {
    QSet<quint32> percent;
    qint64 declaredCells = 0;
};

// Walks the globals, collecting FORMAT codes by id, the format id of each XF in order, and the
// offsets of the sheets whose kind byte is 0. It then walks each of those sheets, adding up their
// declared dimensions, and marks the percentage cells of the first one only.
XlsFormats xlsFormats(const QByteArray& stream)
{
    XlsFormats out;
    QHash<int, QString> codes;
    QList<int> xfFormats;
    QList<quint32> sheets; // the offsets of the worksheets' substreams
    // Each record is a two-byte type, a two-byte length and its body; the walk stops at a record
    // that runs past the stream's end, or when visit returns false.
    const auto records = [&](qsizetype from, auto visit) {
        for (qsizetype at = from; at + 4 <= stream.size();) {
            const int type = static_cast<int>(le(stream, at, 2));
            const qsizetype length = le(stream, at + 2, 2);
            if (at + 4 + length > stream.size())
                return;
            if (!visit(type, stream.mid(at + 4, length)))
                return;
            at += 4 + length;
        }
    };
    records(0, [&](int type, const QByteArray& data) {
        if (type == 0x041E && data.size() >= 5) { // FORMAT
            const int id = static_cast<int>(le(data, 0, 2));
            const int count = static_cast<int>(le(data, 2, 2));
            // The low bit of the flag byte tells whether the format's characters take two bytes
            // each or one.
            const bool wide = data[4] & 1;
            const QByteArray chars = data.mid(5, wide ? 2 * count : count);
            codes.insert(id, wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(chars.constData()), chars.size() / 2)
                                  : QString::fromLatin1(chars));
        } else if (type == 0x00E0 && data.size() >= 4) { // XF
            xfFormats << static_cast<int>(le(data, 2, 2));
        } else if (type == 0x0085 && data.size() >= 6) { // BOUNDSHEET
            if (static_cast<unsigned char>(data[5]) == 0)
                sheets << le(data, 0, 4);
        }
        return type != 0x000A; // EOF of the globals
    });
    const auto isPercent = [&](int xf) {
        if (xf < 0 || xf >= xfFormats.size())
            return false;
        const int id = xfFormats[xf];
        // Apart from codes containing "%", the built-in ids 9 and 10 count as percentages, the
        // same rule isPercentFormat applies to .xlsx.
        return id == 9 || id == 10 || codes.value(id).contains(u'%');
    };
    for (int s = 0; s < sheets.size(); ++s) {
        records(sheets[s], [&](int type, const QByteArray& data) {
            if (type == 0x0200 && data.size() >= 12) { // DIMENSIONS
                // A declared last row of 100, first row 0, last column 20 and first column 0 adds
                // 100 × 20 = 2000 cells; an empty or inverted range adds nothing.
                const qint64 rows = qint64(le(data, 4, 4)) - le(data, 0, 4);
                const qint64 columns = qint64(le(data, 10, 2)) - le(data, 8, 2);
                if (rows > 0 && columns > 0)
                    out.declaredCells += rows * columns;
            }
            // Later worksheets contribute only their dimensions, since only the first one is read.
            if (s > 0)
                return type != 0x000A;
            const auto mark = [&](quint32 row, quint32 column, int xf) {
                // Cells are keyed as row * 256 + column, so row 3, column 7 is 775; readXls looks
                // them up with the same key.
                if (column < quint32(kSheetColumns) && isPercent(xf))
                    out.percent.insert(row * 256 + column);
            };
            if ((type == 0x0203 || type == 0x027E || type == 0x0006) && data.size() >= 6) // NUMBER, RK, FORMULA
                mark(le(data, 0, 2), le(data, 2, 2), static_cast<int>(le(data, 4, 2)));
            else if (type == 0x00BD && data.size() >= 6) { // MULRK
                const quint32 row = le(data, 0, 2);
                const quint32 first = le(data, 2, 2);
                // After the row and first column come 6-byte entries, each starting with its XF,
                // and two trailing bytes; an 18-byte record holds 2 entries.
                for (qsizetype i = 0; 4 + 6 * i + 6 <= data.size() - 2; ++i)
                    mark(row, first + quint32(i), static_cast<int>(le(data, 4 + 6 * i, 2)));
            }
            return type != 0x000A;
        });
    }
    return out;
}

// The most an .xls file may have, and the most cells its worksheets may declare.
constexpr qint64 kMaxXlsBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxXlsCells = 4 * 1024 * 1024;

// The compound file is walked, and the file closed, before FreeXL opens it; the declared cell
// count is checked before FreeXL, which makes room for each declared cell.
void readXls(const QString& path, const SheetRowVisitor& visit)
{
    XlsFormats formats;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ExchangeError(QString(), QStringLiteral("無法讀取 Excel 檔: %1").arg(fileFailureText(path, file)));
        if (file.size() > kMaxXlsBytes)
            unreadable(path, QStringLiteral("檔案超過 %1 MB, 無法匯入。").arg(kMaxXlsBytes / (1024 * 1024)));
        formats = xlsFormats(workbookStream(path, file.readAll()));
    }
    if (formats.declaredCells > kMaxXlsCells)
        unreadable(path, QStringLiteral("工作表宣告的儲存格超過 %1 個, 無法匯入。").arg(kMaxXlsCells));

    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    // Closes the handle on every way out, including the throws of unreadable below; a handle left
    // null is skipped.
    const std::unique_ptr<const void, void (*)(const void*)> guard(handle, [](const void* h) {
        if (h)
            freexl_close(h);
    });
    if (opened != FREEXL_OK)
        unreadable(path, QStringLiteral("不是可以讀取的 Excel 活頁簿 (錯誤碼 %1)。").arg(opened));
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0
        || freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        unreadable(path, QStringLiteral("活頁簿裡沒有工作表。"));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        unreadable(path, QStringLiteral("無法讀取第一張工作表。"));
    // Columns past kSheetColumns are never read.
    const unsigned short kept = std::min<unsigned short>(columns, kSheetColumns);
    for (unsigned int r = 0; r < rows; ++r) {
        std::array<SheetCell, kSheetColumns> cells;
        bool any = false;
        for (unsigned short c = 0; c < kept; ++c) {
            FreeXL_CellValue v;
            // A cell FreeXL cannot read stays a default cell rather than ending the read.
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                continue;
            SheetCell& cell = cells[c];
            switch (v.type) {
            case FREEXL_CELL_INT:
                cell.kind = SheetCell::Kind::Number;
                cell.number = v.value.int_value;
                cell.percent = formats.percent.contains(r * 256 + c);
                break;
            case FREEXL_CELL_DOUBLE:
                cell.kind = SheetCell::Kind::Number;
                cell.number = v.value.double_value;
                cell.percent = formats.percent.contains(r * 256 + c);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell.kind = SheetCell::Kind::Text;
                cell.text = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                cell.kind = SheetCell::Kind::Date;
                // FreeXL gives dates as text; the first ten characters are parsed as yyyy-MM-dd,
                // and text of any other form leaves an invalid date of the Date kind.
                cell.date = QDate::fromString(QString::fromUtf8(v.value.text_value).left(10), QStringLiteral("yyyy-MM-dd"));
                break;
            default:
                continue;
            }
            any = true;
        }
        // A row with no kept cell is skipped, so blank rows never reach the visitor.
        if (any)
            visit(static_cast<int>(r) + 1, cells);
    }
}

// ---- .xlsx ----

// An entry of the package read as a stream: it fails (and says why) once it has unpacked more than
// its cap, or when a run of its text without a "<" grows beyond a cell's worth.
class EntryDevice : public QIODevice {
public:
    // Wraps the current entry of zip, so only one entry may be read at a time.
    EntryDevice(QuaZip* zip, qint64 cap) : m_file(zip), m_cap(cap) {}
    bool start()
    {
        // The zip entry is opened first, then this device, so every read passes through readData
        // and its checks.
        return m_file.open(QIODevice::ReadOnly) && QIODevice::open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + m_file.bytesAvailable(); }
    // Once a failure is recorded the device reports its end, so an XML reader stops;
    // Package::check then reports the reason.
    bool atEnd() const override { return !m_failure.isEmpty() || (QIODevice::bytesAvailable() == 0 && m_file.atEnd()); }
    // Why reading stopped before the end, "" when it did not.
    const QString& failure() const { return m_failure; }

protected:
    qint64 readData(char* data, qint64 most) override
    {
        if (!m_failure.isEmpty())
            return -1;
        const qint64 n = m_file.read(data, most);
        // A zip error after a read is treated as a damaged entry even when bytes were returned.
        if (n < 0 || m_file.getZipError() != 0) {
            m_failure = QStringLiteral("已損壞");
            return -1;
        }
        m_unpacked += n;
        if (m_unpacked > m_cap) {
            m_failure = QStringLiteral("解壓縮後超過 %1 MB, 遠大於一般的活頁簿, 無法匯入").arg(m_cap / (1024 * 1024));
            return -1;
        }
        // The count of bytes since the last "<" carries across reads, so a single cell text longer
        // than kMaxTextRun fails however it is split into reads.
        for (qint64 i = 0; i < n; ++i)
            m_run = data[i] == '<' ? 0 : m_run + 1;
        if (m_run > kMaxTextRun) {
            m_failure = QStringLiteral("有超過 %1 MB 的文字, 無法匯入").arg(kMaxTextRun / (1024 * 1024));
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr qint64 kMaxTextRun = 1024 * 1024;
    QuaZipFile m_file;
    qint64 m_cap;
    qint64 m_unpacked = 0;
    qint64 m_run = 0;
    QString m_failure;
};

class Package {
public:
    explicit Package(const QString& path) : m_path(path), m_zip(path)
    {
        if (!m_zip.open(QuaZip::mdUnzip))
            unreadable(path, QStringLiteral("不是可以讀取的 Excel 活頁簿。"));
    }
    const QString& path() const { return m_path; }
    bool has(const QString& name)
    {
        // Also makes the entry current, so a later open sets the current entry again.
        return m_zip.setCurrentFile(name);
    }
    // The entry as a stream, within its cap.
    std::unique_ptr<EntryDevice> open(const QString& name)
    {
        QuaZipFileInfo64 info;
        if (!m_zip.setCurrentFile(name) || !m_zip.getCurrentFileInfo(&info))
            unreadable(m_path, QStringLiteral("活頁簿裡沒有 %1。").arg(name));
        // Each entry's cap grows with its compressed size, never falls below kEntryRatioFloor and
        // never exceeds kMaxEntryBytes.
        const qint64 cap = std::min<qint64>(kMaxEntryBytes,
                                            std::max<qint64>(kEntryRatioFloor, kMaxEntryRatio * qint64(info.compressedSize)));
        auto entry = std::make_unique<EntryDevice>(&m_zip, cap);
        if (!entry->start())
            unreadable(m_path, QStringLiteral("無法讀取活頁簿裡的 %1。").arg(name));
        return entry;
    }
    // After an entry was read: stops when it failed.
    void check(const EntryDevice& entry, const QString& name) const
    {
        if (!entry.failure().isEmpty())
            unreadable(m_path, QStringLiteral("活頁簿裡的 %1 %2。").arg(name, entry.failure()));
    }

private:
    QString m_path;
    QuaZip m_zip;
};

void checkXml(const QXmlStreamReader& xml, const QString& path, const QString& part)
{
    if (xml.hasError())
        unreadable(path, QStringLiteral("%1 的內容不是正確的 XML (第 %2 行第 %3 字)。")
                             .arg(part)
                             .arg(xml.lineNumber())
                             .arg(xml.columnNumber()));
}

QString attribute(const QXmlStreamReader& xml, QStringView name)
{
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == name)
            return a.value().toString();
    return QString();
}

// The targets of a relationship part by their id and by their type's last word.
struct Relations {
    QHash<QString, QString> byId;
    QHash<QString, QString> byType;
};

QString resolved(const QString& base, const QString& target)
{
    // Zip entry names have no leading slash: an absolute target drops it, while a relative one is
    // joined to base, so "xl/" and "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml", with
    // ".." steps cleaned away.
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QDir::cleanPath(base + target);
}

// Walks every element of a part, calling visit at each start element.
template <class Visit>
void walk(Package& package, const QString& path, const QString& part, Visit visit)
{
    // The entry's failure is checked before the XML error, so a stream cut short by its cap is
    // reported as such rather than as malformed XML.
    const std::unique_ptr<EntryDevice> entry = package.open(part);
    QXmlStreamReader xml(entry.get());
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            visit(xml);
    }
    package.check(*entry, part);
    checkXml(xml, path, part);
}

Relations readRelations(Package& package, const QString& path, const QString& part, const QString& base)
{
    Relations out;
    // A missing relationship part gives empty maps, so the callers fall back on their defaults.
    if (!package.has(part))
        return out;
    walk(package, path, part, [&](QXmlStreamReader& xml) {
        if (xml.name() != u"Relationship")
            return;
        const QString target = resolved(base, attribute(xml, u"Target"));
        out.byId.insert(attribute(xml, u"Id"), target);
        // The type is keyed by its last path word, such as "officeDocument"; a later relationship
        // of the same type replaces an earlier one.
        out.byType.insert(attribute(xml, u"Type").section(u'/', -1), target);
    });
    return out;
}

// A text of the workbook with its escaped characters restored: "_x000D_" is a carriage return,
// "_x005F_" an underscore.
QString unescaped(const QString& text)
{
    // Fast path for the common text with no escape in it.
    if (!text.contains(QStringLiteral("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        // Each escape becomes one UTF-16 unit, and the text between escapes is copied as it
        // stands.
        out += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// The text of the string item the reader stands on (<si> or <is>), phonetic runs left out.
QString stringItem(QXmlStreamReader& xml)
{
    // Reads until this item's own end tag. Runs inside rPh, nested or not, are skipped, and
    // readElementText consumes each t element's end, so only the item's end stops the loop.
    QString text;
    const QString end = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return unescaped(text);
}

// A number format that shows a date or a time: one of Excel's own, or a code with a date or time
// letter outside quoted texts, brackets and escaped characters.
bool isDateFormat(int id, const QString& code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    bool quoted = false;
    bool bracket = false;
    // Characters inside quotes or brackets, and the one after \, _ or *, are passed over:
    // "[Red]0.00" is no date although "Red" holds a d.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (quoted) {
            quoted = ch != u'"';
        } else if (bracket) {
            bracket = ch != u']';
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u'[') {
            bracket = true;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            ++i;
        } else if (QStringLiteral("ymdhsYMDHS").contains(ch)) {
            return true;
        }
    }
    return false;
}

bool isPercentFormat(int id, const QString& code)
{
    return id == 9 || id == 10 || code.contains(u'%');
}

// Column (0 = A) and row (1 = first) of a reference such as "C12".
std::pair<int, int> cellReference(const QString& reference)
{
    // Letters are read in base 26 with A as 1: "C12" gives column 2, row 12; "AA1" gives 26 × 1 +
    // 1 = 27, that is column 26. A reference with no digits gives row 0.
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        column = column * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
    return {column - 1, reference.mid(i).toInt()};
}

// The shared strings of a workbook, kept in one buffer.
class SharedStrings {
public:
    // The most characters kept, and the most strings (each holds its place even when empty).
    static constexpr qsizetype kMost = 32 * 1024 * 1024;
    // Every string is appended to one pool, and m_ends holds each one's end offset: "ab", "" and
    // "c" give ends 2, 2, 3, so at(1) is empty.
    static constexpr qsizetype kMostItems = 4 * 1024 * 1024;
    enum class Added { Yes, TooLong, TooMany };
    Added add(const QString& text)
    {
        // A string that would take the pool past kMost characters is refused before anything is
        // added.
        if (m_pool.size() + text.size() > kMost)
            return Added::TooLong;
        if (size() >= kMostItems)
            return Added::TooMany;
        m_pool += text;
        m_ends.push_back(m_pool.size());
        return Added::Yes;
    }
    qsizetype size() const { return static_cast<qsizetype>(m_ends.size()); }
    QString at(qsizetype i) const
    {
        const qsizetype from = i == 0 ? 0 : m_ends[i - 1];
        return m_pool.mid(from, m_ends[i] - from);
    }

private:
    QString m_pool;
    std::vector<qsizetype> m_ends;
};

void readXlsx(const QString& path, const SheetRowVisitor& visit)
{
    Package package(path);
    // The workbook part comes from the package's officeDocument relationship, falling back on
    // xl/workbook.xml.
    const Relations top = readRelations(package, path, QStringLiteral("_rels/.rels"), QString());
    const QString workbookPart = top.byType.value(QStringLiteral("officeDocument"), QStringLiteral("xl/workbook.xml"));
    // "xl/workbook.xml" gives base "xl/", so its relationships are read from
    // "xl/_rels/workbook.xml.rels" and its targets resolved under "xl/".
    const QString base = workbookPart.contains(u'/') ? workbookPart.section(u'/', 0, -2) + u'/' : QString();
    const Relations book = readRelations(
        package, path, base + QStringLiteral("_rels/") + workbookPart.section(u'/', -1) + QStringLiteral(".rels"), base);

    QString firstSheetId;
    bool date1904 = false;
    walk(package, path, workbookPart, [&](QXmlStreamReader& xml) {
        if (xml.name() == u"workbookPr") {
            const QString v = attribute(xml, u"date1904");
            // The 1904 date system is on for "1" or any case of "true", and off for anything else
            // or when the attribute is absent.
            date1904 = v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
        } else if (xml.name() == u"sheet" && firstSheetId.isEmpty()) {
            // The first sheet's attribute with the local name "id" is its relationship id, looked
            // up in the workbook's relationships to find the sheet part.
            firstSheetId = attribute(xml, u"id");
        }
    });
    const QString sheetPart = book.byId.value(firstSheetId);
    if (sheetPart.isEmpty())
        unreadable(path, QStringLiteral("活頁簿裡沒有工作表。"));

    SharedStrings shared;
    // Shared strings are optional; each item's place in the part is the index that cells of type
    // "s" refer to.
    if (const QString part = book.byType.value(QStringLiteral("sharedStrings")); !part.isEmpty())
        walk(package, path, part, [&](QXmlStreamReader& xml) {
            if (xml.name() != u"si")
                return;
            // Every item is added, empty ones too, so later indexes keep their places; unreadable
            // never returns, so the failing cases do not fall through.
            switch (shared.add(stringItem(xml))) {
            case SharedStrings::Added::TooLong:
                unreadable(path, QStringLiteral("共用字串超過 %1 個字, 無法匯入。").arg(SharedStrings::kMost));
            case SharedStrings::Added::TooMany:
                unreadable(path, QStringLiteral("共用字串超過 %1 個, 無法匯入。").arg(SharedStrings::kMostItems));
            case SharedStrings::Added::Yes:
                break;
            }
        });

    // The date and percentage styles, by their index in cellXfs.
    QList<std::pair<bool, bool>> styles;
    if (const QString part = book.byType.value(QStringLiteral("styles")); !part.isEmpty()) {
        QHash<int, QString> codes;
        bool inCellXfs = false;
        const std::unique_ptr<EntryDevice> entry = package.open(part);
        QXmlStreamReader xml(entry.get());
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                // Format codes are collected as they come, and only xf elements inside cellXfs are
                // counted, so a style's index is its position there.
                if (xml.name() == u"numFmt")
                    codes.insert(attribute(xml, u"numFmtId").toInt(), attribute(xml, u"formatCode"));
                else if (xml.name() == u"cellXfs")
                    inCellXfs = true;
                else if (xml.name() == u"xf" && inCellXfs) {
                    const int id = attribute(xml, u"numFmtId").toInt();
                    styles.append({isDateFormat(id, codes.value(id)), isPercentFormat(id, codes.value(id))});
                }
            } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        package.check(*entry, part);
        checkXml(xml, path, part);
    }
    // A serial date counts days from the workbook's epoch; the fraction, a time of day, is dropped
    // by floor below.
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);

    const std::unique_ptr<EntryDevice> entry = package.open(sheetPart);
    QXmlStreamReader xml(entry.get());
    int row = 0;
    int column = -1;
    // The row being read: handed over once a cell of another row, or the end, comes.
    int pending = 0;
    SheetRow cells;
    // Hands the gathered row to the visitor, if there is one, and starts an empty row.
    const auto handOver = [&] {
        if (pending > 0)
            visit(pending, cells);
        pending = 0;
        cells = SheetRow();
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const QString r = attribute(xml, u"r");
            // A row without an r attribute is taken as the one after the previous row.
            row = r.isEmpty() ? row + 1 : r.toInt();
            column = -1;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const QString reference = attribute(xml, u"r");
        if (reference.isEmpty()) {
            // A cell without a reference takes the column after the previous cell; column was
            // reset to -1 at each row element.
            ++column;
        } else {
            const auto [c, r] = cellReference(reference);
            column = c;
            // A cell's own reference overrides the row element's number.
            if (r > 0)
                row = r;
        }
        const QString type = attribute(xml, u"t");
        const int style = attribute(xml, u"s").toInt();
        QString value;
        bool hasValue = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"v") {
                value = xml.readElementText();
                hasValue = true;
            } else if (xml.name() == u"is") {
                value = stringItem(xml);
                hasValue = true;
            }
        }
        // Cells with no value, past kSheetColumns, or before the first row are dropped after their
        // element has been read through.
        if (!hasValue || column < 0 || column >= kSheetColumns || row < 1)
            continue;
        SheetCell cell;
        if (type == u"s") {
            const int index = value.toInt();
            // A shared-string index outside the table ends the read instead of leaving the cell
            // empty.
            if (index < 0 || index >= shared.size())
                unreadable(path, QStringLiteral("儲存格 %1%2 的共用字串不存在。").arg(columnLetter(column)).arg(row));
            cell.kind = SheetCell::Kind::Text;
            cell.text = shared.at(index);
        } else if (type == u"str") {
            cell.kind = SheetCell::Kind::Text;
            cell.text = unescaped(value);
        } else if (type == u"inlineStr") {
            cell.kind = SheetCell::Kind::Text;
            cell.text = value;
        } else if (type == u"b") {
            cell.kind = SheetCell::Kind::Text;
            cell.text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == u"e") {
            cell.kind = SheetCell::Kind::Error;
            cell.text = value;
        } else if (type == u"d") {
            cell.kind = SheetCell::Kind::Date;
            cell.date = QDate::fromString(value.left(10), QStringLiteral("yyyy-MM-dd"));
        } else {
            bool ok = false;
            // Any other type must parse as a number, or the whole read fails naming the cell.
            const double number = value.trimmed().toDouble(&ok);
            if (!ok)
                unreadable(path, QStringLiteral("儲存格 %1%2 的數值有誤: %3").arg(columnLetter(column)).arg(row).arg(value));
            const auto [isDate, isPercent] = style >= 0 && style < styles.size() ? styles[style] : std::pair{false, false};
            if (isDate) {
                cell.kind = SheetCell::Kind::Date;
                // A serial outside 0 to 3,000,000 days keeps the Date kind with an invalid date.
                if (number >= 0 && number < 3e6)
                    cell.date = epoch.addDays(static_cast<qint64>(std::floor(number)));
            } else {
                cell.kind = SheetCell::Kind::Number;
                cell.number = number;
                cell.percent = isPercent;
            }
        }
        // Rows are handed over in the order they appear; consecutive cells of one row number are
        // gathered into one row.
        if (row != pending)
            handOver();
        pending = row;
        cells[column] = cell;
    }
    package.check(*entry, sheetPart);
    checkXml(xml, path, sheetPart);
    // The last row is handed over only after the entry and XML checks pass, though earlier rows
    // have already reached the visitor.
    handOver();
}

} // namespace

QString columnLetter(int column)
{
    QString letters;
    // Letters are counted in base 26 without a zero: 0 gives A, 25 gives Z, and 26 gives c = 27,
    // first A from (27 - 1) % 26 = 0, then c = 1 gives another A, making "AA".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

void readFirstWorksheet(const QString& path, const SheetRowVisitor& visit)
{
    QFile file(path);
    // A directory is refused before any reading, and fileFailureText names it as a folder.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw ExchangeError(QString(), QStringLiteral("無法讀取 Excel 檔: %1").arg(fileFailureText(path, file)));
    const QByteArray head = file.read(8);
    file.close();
    // The first eight bytes choose the reader: a zip local-file header means .xlsx, the
    // compound-file signature .xls, and anything else is refused.
    if (head.startsWith("PK\x03\x04"))
        return readXlsx(path, visit);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return readXls(path, visit);
    unreadable(path, QStringLiteral("不是 Excel 活頁簿。"));
}

} // namespace exchange
