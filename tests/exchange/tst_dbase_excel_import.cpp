// Importing customers and vendors from dBase tables of the older system and from Excel workbooks.
#include "ExchangeTesting.h"
#include "core/General.h"
#include "core/MenuForms.h"
#include "core/SharedState.h"
#include "exchange/DbaseSource.h"
#include "exchange/ExcelForms.h"
#include "exchange/ExcelImport.h"
#include "exchange/ExchangeForms.h"
#include "partners/PartnerForm.h"
#include "platform/Dialogs.h"
#include "support/FormTesting.h"
#include "support/MemoryUse.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <QRandomGenerator>
#include <quazip.h>
#include <quazipfile.h>
#include <shapefil.h>

using namespace platform;
using namespace exchange;
using namespace exchange_testing;
using testing::child;
using testing::peakMegabytesOf;

namespace {

// ---- memory ----

// The most a hostile file may make an import hold, in MB.
constexpr long long kHostileFileMegabytes = 200;

// ---- sample dBase tables ----

struct DbfField {
    // The four values go straight to DBFAddField: the type is FTString, FTDate or FTDouble, the
    // width is in bytes, and decimals are used only by the FTDouble RATE field.
    const char* name;
    DBFFieldType type;
    int width;
    int decimals;
};

// The customer table's columns in file order. writeDbf writes values by position in this list, so
// dbaseVendors and dbaseRefused remove entries by index: 4 is PAY, 10 is DDAY and 13 is TNO. The
// widths add up to 462 bytes.
const QList<DbfField> kCustomerFields{
    {"CUST", FTString, 10, 0}, {"NAME", FTString, 15, 0}, {"COMPANY", FTString, 40, 0}, {"DATE", FTDate, 8, 0},
    {"PAY", FTString, 15, 0},  {"NAM1", FTString, 20, 0}, {"NAM2", FTString, 20, 0},    {"RATE", FTDouble, 6, 2},
    {"TEL1", FTString, 19, 0}, {"TEL2", FTString, 19, 0}, {"DDAY", FTString, 2, 0},     {"TEL3", FTString, 15, 0},
    {"FAX", FTString, 19, 0},  {"TNO", FTString, 14, 0},  {"ADD1", FTString, 60, 0},    {"ADD2", FTString, 60, 0},
    {"ADD3", FTString, 60, 0}, {"REM", FTString, 60, 0}};

// A record: field name to its raw bytes ("" leaves the field blank); "*" marks the record deleted.
using DbfRecord = QMap<QString, QByteArray>;

// Writes every record field by field. A key a record lacks reads as an empty QByteArray, so that
// field stays blank. An FTDouble field gets 0.0 when blank, else its bytes parsed as a number ("5"
// gives 5.0). String and date fields take their raw bytes untranslated, which is how Big5 text
// from toBig5, and a lone trailing byte, reach the file. fields is taken by value so callers can
// pass trimmed copies.
QString writeDbf(const QString& path, const QList<DbfRecord>& records, const char* codePage = "LDID/120",
                 QList<DbfField> fields = kCustomerFields)
{
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), codePage);
    for (const DbfField& f : fields)
        DBFAddField(h, f.name, f.type, f.width, f.decimals);
    for (int r = 0; r < records.size(); ++r) {
        for (int i = 0; i < fields.size(); ++i) {
            // Looks values up by the field's Latin-1 header name, so DbfRecord keys must match
            // header names exactly, e.g. VENDER in dbaseVendors.
            const QByteArray v = records[r].value(QString::fromLatin1(fields[i].name));
            if (fields[i].type == FTDouble)
                DBFWriteDoubleAttribute(h, r, i, v.isEmpty() ? 0.0 : v.toDouble());
            else
                DBFWriteAttributeDirectly(h, r, i, QByteArray(v).data()); // the bytes as they are
        }
        // The deletion mark is set after the fields are written, so a deleted record still carries
        // its bytes. dbaseImport expects the import to skip such a record (D1) and leave it out of
        // the total.
        if (records[r].contains(QStringLiteral("*")))
            DBFMarkRecordDeleted(h, r, 1);
    }
    // Closing writes the header with the final record count. damageHeader reads that header back,
    // so it must run only after this.
    DBFClose(h);
    return path;
}

// Damages the header of a table written by writeDbf: "cut" cuts the file inside its first record,
// "claim" makes it announce two billion records, "record length" one byte more per record than its
// fields fill (the file long enough for both records so).
void damageHeader(const QString& path, const QString& damage)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Header length and record length are little-endian 16-bit values at bytes 8–9 and 10–11.
    // Bytes 4–7 hold the record count that the claim case overwrites.
    const int headerLength = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
    const int recordLength = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
    if (damage == u"cut") {
        // Keeps the header and half of the first record, so no whole record fits while the header
        // still says 2. The expected message reads 容得下 0 筆.
        bytes.truncate(headerLength + recordLength / 2);
    } else if (damage == u"claim") {
        const quint32 claimed = 2000000000;
        // Writes 2000000000 least significant byte first into bytes 4–7, the same order the
        // lengths above are read in.
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<char>((claimed >> (8 * i)) & 0xFF);
    } else {
        // One byte more than the header's record length. The file is padded with spaces to
        // headerLength + 2 × longer, so both records still fit and only the field widths disagree
        // with the header.
        const int longer = recordLength + 1;
        bytes[10] = static_cast<char>(longer & 0xFF);
        bytes[11] = static_cast<char>(longer >> 8);
        bytes.resize(headerLength + 2 * longer, ' ');
    }
    // Empties the file before writing the changed bytes back. Without resize(0), the cut case
    // would leave the old tail after its shorter bytes.
    file.resize(0);
    file.write(bytes);
}

// ---- sample workbooks ----
// A sheet is its rows from row 1, each a list of cells: "" empty, "date:2005-03-15" a date cell,
// "num:25" a number cell, "pct:0.05" a number cell shown as a percentage, anything else a text cell.
// The .xlsx files are written by libxlsxwriter
// (xlsx_sample_writer), the .xls files by Python's xlwt.
using Sheet = QList<QStringList>;

// Runs a program that reads the sheet as JSON and writes the workbook.
QString writeWorkbook(const QString& program, const QStringList& arguments, const QString& path, const Sheet& sheet)
{
    // Each row becomes a JSON array of strings, so markers like "num:25" pass unchanged to the
    // writer program, which interprets them.
    QJsonArray rows;
    for (const QStringList& r : sheet)
        rows.append(QJsonArray::fromStringList(r));
    QProcess writer;
    // The output path is appended as the writer's last argument; the sheet itself goes in through
    // stdin.
    writer.start(program, arguments + QStringList{path});
    writer.write(QJsonDocument(rows).toJson());
    // Closing stdin tells the writer the JSON is complete. It reads all of stdin before writing,
    // so without this it would wait until the 30-second timeout.
    writer.closeWriteChannel();
    writer.waitForFinished(30000);
    // The path is returned even when the writer failed. The warning then shows the writer's stderr
    // next to whatever the import reports for the missing or broken file.
    if (writer.exitCode() != 0 || !QFileInfo::exists(path))
        qWarning() << program << writer.readAllStandardError();
    return path;
}

QString writeXlsx(const QString& path, const Sheet& sheet)
{
    // Runs the libxlsxwriter-based sample writer named by XLSX_SAMPLE_WRITER, with no arguments
    // besides the path.
    return writeWorkbook(QStringLiteral(XLSX_SAMPLE_WRITER), {}, path, sheet);
}

QString writeXls(const QString& path, const Sheet& sheet)
{
    // Script for python3 -c. Empty strings are skipped, so those cells stay absent rather than
    // empty text. Dates get a yyyy/mm/dd format and "pct:" numbers a 0% format. A second sheet
    // holds text at row 2, column C that the import must not read.
    static const char* script = R"(
import sys, json, datetime, xlwt
rows = json.loads(sys.stdin.buffer.read().decode('utf-8'))
book = xlwt.Workbook(encoding='utf-8')
first = book.add_sheet('first')
date = xlwt.easyxf(num_format_str='yyyy/mm/dd')
percent = xlwt.easyxf(num_format_str='0%')
for r, row in enumerate(rows):
    for c, v in enumerate(row):
        if v == '':
            continue
        if v.startswith('date:'):
            y, m, d = map(int, v[5:].split('-'))
            first.write(r, c, datetime.date(y, m, d), date)
        elif v.startswith('num:'):
            first.write(r, c, float(v[4:]))
        elif v.startswith('pct:'):
            first.write(r, c, float(v[4:]), percent)
        else:
            first.write(r, c, v)
book.add_sheet('second').write(1, 2, 'not read')
book.save(sys.argv[1])
)";
    // With -c taking the script as its own argument, the path that writeWorkbook appends arrives
    // as sys.argv[1] in the script.
    return writeWorkbook(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script)}, path,
                         sheet);
}

// Writes a part of a package.
using PartWriter = std::function<void(QIODevice& part)>;

// A workbook put together part by part: the 1904 date system, its first sheet (listed first in the
// workbook, though not the first part) with sparse rows and cells, inline strings, cells without a
// reference, a Taiwanese-era date format and a percentage; moreRows are added to that sheet, and
// sharedStrings, when given, writes the workbook's shared strings.
QString handMadeXlsx(const QString& path, const QString& moreRows = QString(), const PartWriter& sharedStrings = {})
{
    const QString main = QStringLiteral("xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");
    const QString relations = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    // Day count from 1904-01-01 to 2005-03-15. Because the workbook sets date1904, the importer
    // must count from 1904 to read this serial as 2005-03-15, which is stored as 0940315.
    const int serial = static_cast<int>(QDate(1904, 1, 1).daysTo(QDate(2005, 3, 15)));
    // The workbook lists 甲 first with r:id rId9, and the relationships map that to sheet2.xml. So
    // the sheet to import is the later part, while sheet1.xml holds text at C2 that must never
    // appear. cellXfs index 1 uses custom format 164 (e/m/d) and index 2 built-in format 9; R3 and
    // K3 point at them through s. C3 is rich text in two runs, read together as 一號公司. The last row
    // and its cells carry no r, so they follow row 3 and fill A, B and C in order.
    const QList<QPair<QString, QString>> parts{
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + relations + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                        "</Relationships>"},
        {"xl/workbook.xml", "<workbook " + main + " xmlns:r=\"" + relations + "\"><workbookPr date1904=\"1\"/><sheets>"
                            "<sheet name=\"甲\" sheetId=\"2\" r:id=\"rId9\"/><sheet name=\"乙\" sheetId=\"1\" r:id=\"rId1\"/>"
                            "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + relations + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId9\" Type=\"" + relations + "/worksheet\" Target=\"worksheets/sheet2.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"" + relations + "/styles\" Target=\"styles.xml\"/>"
         + (sharedStrings ? "<Relationship Id=\"rId4\" Type=\"" + relations + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                          : QString())
         + "</Relationships>"},
        {"xl/styles.xml", "<styleSheet " + main + "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"e/m/d\"/>"
                          "</numFmts><cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"9\"/>"
                          "</cellXfs></styleSheet>"},
        {"xl/worksheets/sheet1.xml", "<worksheet " + main + "><sheetData><row r=\"2\"><c r=\"C2\" t=\"inlineStr\">"
                                     "<is><t>不讀的工作表</t></is></c></row></sheetData></worksheet>"},
        {"xl/worksheets/sheet2.xml",
         "<worksheet " + main + "><sheetData>"
         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>代號</t></is></c></row>"
         "<row r=\"3\"><c r=\"C3\" t=\"inlineStr\"><is><r><t>一號</t></r><r><t>公司</t></r></is></c>"
         "<c r=\"K3\" s=\"2\"><v>0.05</v></c><c r=\"R3\" s=\"1\"><v>" + QString::number(serial) + "</v></c></row>"
         "<row><c t=\"inlineStr\"><is><t>ABC</t></is></c><c/><c t=\"inlineStr\"><is><t>二號公司</t></is></c></row>"
         + moreRows + "</sheetData></worksheet>"}};
    // mdCreate writes a new archive at path. Each part becomes its own entry, written as UTF-8.
    QuaZip zip(path);
    zip.open(QuaZip::mdCreate);
    for (const auto& [name, text] : parts) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        file.write(text.toUtf8());
        file.close();
    }
    // Written after the fixed parts, through the caller's writer, so a test can stream a part too
    // large to build as one string. The relationship to it is listed only in this case.
    if (sharedStrings) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/sharedStrings.xml")));
        sharedStrings(file);
        file.close();
    }
    // Closing writes the archive's central directory; until then the file cannot be opened as a
    // package.
    zip.close();
    return path;
}

// A compound file of 512-byte sectors laid out as a workbook writer does: sector 0 the allocation
// table, 1 the directory (the root and "Workbook"), 2 to 9 the workbook stream. damage makes one of
// its chains loop or share a sector: "directory" (the directory's sector follows itself), "stream"
// (the stream turns back to its second sector), "table listed twice" (the header lists the table's
// sector twice); "difat" is the header that lies of the issue's files: sectors of 2^shift bytes,
// the table's own chain starting at sector 0 and every entry, that chain's included, naming sector 0.
QByteArray compoundFile(const QString& damage, int shift = 9, qsizetype size = 512 * 11)
{
    // Every byte starts at zero, so any field not set below reads as sector 0 or as empty.
    QByteArray file(size, '\0');
    // Writes value little-endian into the given number of bytes at offset at.
    const auto put = [&](qsizetype at, quint32 value, int bytes = 4) {
        for (int i = 0; i < bytes; ++i)
            file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    file.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    put(0x18, 0x3E, 2);
    put(0x1A, 3, 2);
    put(0x1C, 0xFFFE, 2);
    // Sector size as a power of two: 9 gives 512-byte sectors and 16 gives 64 KB sectors.
    put(0x1E, shift, 2);
    put(0x20, 6, 2);
    put(0x2C, 1);
    put(0x38, 4096);
    // For difat the header stops here. The directory start, the table slots and the table's
    // entries all stay zero, so every chain the reader follows names sector 0 again and again.
    if (damage == u"difat")
        return file; // everything else zero: every sector number is 0
    put(0x30, 1);            // the directory
    put(0x3C, 0xFFFFFFFE);   // no mini table
    put(0x44, 0xFFFFFFFE);   // no further table sectors
    // The header has 109 slots listing table sectors. Slot 0 names sector 0 and the rest are
    // 0xFFFFFFFF, unless the "table listed twice" damage names sector 0 again in slot 1.
    for (int i = 0; i < 109; ++i)
        put(0x4C + 4 * i, i == 0 || (i == 1 && damage == u"table listed twice") ? 0 : 0xFFFFFFFF);
    // The table is sector 0, which starts at byte 512 because the 512-byte header comes first in
    // the file.
    const qsizetype fat = 512;
    // 512 bytes hold 128 four-byte entries; all start as 0xFFFFFFFF.
    for (int i = 0; i < 128; ++i)
        put(fat + 4 * i, 0xFFFFFFFF);
    // Entry 0, for the table's own sector, gets 0xFFFFFFFD. Entry 1, the directory, ends at once
    // with 0xFFFFFFFE, unless the directory damage points it at itself, a one-sector loop.
    put(fat, 0xFFFFFFFD);
    put(fat + 4, damage == u"directory" ? 1 : 0xFFFFFFFE);
    // The stream's chain runs 2→3→…→9 and then ends: eight 512-byte sectors, matching the 4096
    // bytes given to the Workbook entry. With the stream damage, sector 5 points back to 3, so a
    // walk goes 3, 4, 5, 3, … without end.
    for (int s = 2; s <= 9; ++s)
        put(fat + 4 * s, s == 9 ? 0xFFFFFFFE : s == 5 && damage == u"stream" ? 3 : s + 1);
    // Directory entries are 128 bytes each from byte 1024 (sector 1). The name is UTF-16 at the
    // start, and its byte length with the terminator sits at 0x40 ("Workbook" gives 18). The type
    // is at 0x42, the start sector at 0x74 and the size at 0x78.
    const auto entry = [&](int n, const QString& name, int type, quint32 start, quint32 bytes) {
        const qsizetype at = 1024 + 128 * n;
        for (int i = 0; i < name.size(); ++i)
            put(at + 2 * i, name[i].unicode(), 2);
        put(at + 0x40, 2 * (name.size() + 1), 2);
        file[at + 0x42] = static_cast<char>(type);
        put(at + 0x44, 0xFFFFFFFF);
        put(at + 0x48, 0xFFFFFFFF);
        // Only the root has a link at 0x4C, to entry 1; every other link field is 0xFFFFFFFF.
        put(at + 0x4C, n == 0 ? 1 : 0xFFFFFFFF);
        put(at + 0x74, start);
        put(at + 0x78, bytes);
    };
    // The root has no data (start 0xFFFFFFFE, size 0); Workbook starts at sector 2 and is 4096
    // bytes long.
    entry(0, QStringLiteral("Root Entry"), 5, 0xFFFFFFFE, 0);
    entry(1, QStringLiteral("Workbook"), 2, 2, 4096);
    return file;
}

// A sheet row of twenty cells from the leading ones given.
QStringList sheetRow(QStringList cells)
{
    // Pads with empty strings up to kSheetColumns so every row has the same width; a longer list
    // is returned as it is.
    while (cells.size() < kSheetColumns)
        cells << QString();
    return cells;
}

// A data row: code, short and full name, then the cells by column letter.
QStringList dataRow(const QString& code, const QString& shortName, const QString& fullName,
                    const QMap<QChar, QString>& more = {})
{
    QStringList cells = sheetRow({code, shortName, fullName});
    // Places each extra cell by its letter: K goes to index 10, R to 17, T to 19. QMap iterates in
    // key order, so the order written in a call does not matter.
    for (auto it = more.begin(); it != more.end(); ++it)
        cells[it.key().unicode() - u'A'] = it.value();
    return cells;
}

long long rowCount(const QString& path, const QString& table)
{
    // Opens its own connection on each call. The table name is double-quoted so Chinese names such
    // as 客戶資料 work.
    Connection c(path);
    return c.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
}

// code|short|full|date|rate|closing day|terms of every row, in code order.
QStringList stored(const QString& path, Party party)
{
    // Code, name and terms columns come from the party's words, so one check serves customers and
    // vendors. The date, rate and closing-day columns have the same names in both tables.
    const PartyWords& w = wordsOf(party);
    Connection c(path);
    const Rows rows = c.select(QStringLiteral("SELECT \"%1\", \"%2\", \"%3\", 建檔日期, 發票稅率, 結帳日, \"%4\" FROM \"%5\" "
                                              "ORDER BY \"%1\"")
                                   .arg(w.codeColumn, w.shortColumn, w.fullColumn, w.termsColumn, w.table));
    QStringList out;
    // One string per record, fields joined by bars, so an empty field shows as nothing between two
    // bars, as in "C0001|舊|舊客戶|0940315|5||".
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList values;
        for (int f = 0; f < rows.fieldCount(); ++f)
            values << valueText(rows.value(f, r));
        out << values.join(u'|');
    }
    return out;
}

void importExcelThroughWindow(Party party, const QString& path)
{
    // Opens the customer or vendor window, types the path and starts the import. It then checks
    // the window is back in its waiting state (the prompt in Panel1, start enabled), whether the
    // import succeeded or was refused. A failed check here ends only this helper; the calling slot
    // goes on to its own checks.
    ExcelImportForm* f = party == Party::Customer ? static_cast<ExcelImportForm*>(testing::openForm<CustomerExcelImportForm>())
                                                  : testing::openForm<VendorExcelImportForm>();
    testing::typeInto(f, QStringLiteral("txt存放Excel檔路徑"), QDir::toNativeSeparators(path));
    testing::click(f, QStringLiteral("scmd開始"));
    QCOMPARE(child<QLabel>(f, QStringLiteral("Panel1"))->text(), QStringLiteral("請輸入欲匯入的Excel檔!!"));
    QVERIFY(child<QPushButton>(f, QStringLiteral("scmd開始"))->isEnabled());
}

} // namespace

// Each slot uses a fresh temporary database and folder. DialogScript captures the message boxes
// and modal dialogs the forms show, and lastMessage gives the latest as title|text.
class TestDbaseExcelImport : public QObject {
    Q_OBJECT

private slots:
    // Runs before every slot so state left by one import cannot change the next.
    void init() { ResetSharedState(); }
    // Closes the forms a slot opened, so the next slot starts with none.
    void cleanup() { FormRegistry::releaseAll(); }

    // ---- dBase ----

    void dbaseImport()
    {
        // Existing customer C0001 is given fax 02-9999, the same fax as the fourth record below.
        // The import reports that record as a duplicate by its full name, 丙公司.
        testing::TempDatabase db;
        QVariantList known = master("C0001", "舊", "舊客戶");
        known[12] = QStringLiteral("02-9999"); // 傳真號碼
        insertMasters(db.path(), QStringLiteral("客戶資料"), {known});
        QTemporaryDir dir;
        // Five records: C0099 filled in; D1 marked deleted; 乙 without a code and with an
        // apostrophe in its phone; 丙 without a code and with C0001's fax; and C0200, whose full
        // name ends in one lone byte after 丁公.
        const QString path = writeDbf(
            dir.filePath(QStringLiteral("cust.dbf")),
            {{{"CUST", "C0099"}, {"NAME", toBig5("甲")}, {"COMPANY", toBig5("甲公司")}, {"DATE", "20050315"},
              {"RATE", "5"}, {"PAY", toBig5("月結")}, {"DDAY", "25"}},
             {{"CUST", "D1"}, {"COMPANY", toBig5("刪除的")}, {"*", ""}},
             {{"NAME", toBig5("乙")}, {"COMPANY", toBig5("乙公司")}, {"TEL1", "02'2222"}},
             {{"COMPANY", toBig5("丙公司")}, {"TEL1", "02-3333"}, {"FAX", "02-9999"}},
             {{"CUST", "C0200"}, {"COMPANY", toBig5("丁公") + "\xA4"}, {"DATE", "20240102"}}});
        DialogScript script;
        auto* f = testing::openForm<CustomerImportForm>();
        // Customer data is the option already chosen when the window opens.
        QVERIFY(child<QRadioButton>(f, QStringLiteral("opt資料0"))->isChecked());
        testing::typeInto(f, QStringLiteral("txt舊資料庫路徑"), QDir::toNativeSeparators(path));
        testing::click(f, QStringLiteral("cmd開始"));
        // The lone byte is reported against record 5, a count that includes the deleted record,
        // and dropped, leaving 丁公.
        QCOMPARE(testing::lastMessage(script),
                 QStringLiteral("訊息|轉檔完畢!\n\n第 5 筆資料的「客戶全銜」結尾是半個中文字, 已將它刪除。"));
        // 4 records counted without the deleted D1: 3 converted and 1 duplicate.
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl資料總筆數"))->text(), QStringLiteral("4"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl已轉檔筆數"))->text(), QStringLiteral("3"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl重複筆數"))->text(), QStringLiteral("1"));
        QCOMPARE(child<QListWidget>(f, QStringLiteral("lst重複客戶名稱"))->item(0)->text(), QStringLiteral("丙公司"));
        // DATE 20050315 is stored as 0940315 and 20240102 as 1130102 (year minus 1911, in three
        // digits), and a blank date becomes today in that form. RATE 5 stays 5 and a blank one
        // gives 0. DDAY 25 and PAY 月結 are kept, while blank ones stay empty. 乙 gets C0201, one
        // past the highest code C0200, though its record comes earlier.
        QCOMPARE(stored(db.path(), Party::Customer),
                 (QStringList{"C0001|舊|舊客戶|0940315|5||", "C0099|甲|甲公司|0940315|5|25|月結",
                              "C0200||丁公|1130102|0||", "C0201|乙|乙公司|" + RocToday() + "|0||"}));
        // The apostrophe in 02'2222 reaches the table unchanged.
        Connection c(db.path());
        QCOMPARE(c.scalar(QStringLiteral("SELECT 電話1 FROM 客戶資料 WHERE 客戶代號 = 'C0201'")).toString(),
                 QStringLiteral("02'2222"));
    }

    void dbaseVendors()
    {
        testing::TempDatabase db;
        // Vendor tables name the code column VENDER and have no PAY or DDAY. DDAY at index 10 is
        // removed first so that PAY is still at index 4 when it goes.
        QList<DbfField> fields = kCustomerFields;
        fields[0].name = "VENDER";
        fields.removeAt(10); // DDAY
        fields.removeAt(4);  // PAY
        QTemporaryDir dir;
        const QString path = writeDbf(dir.filePath(QStringLiteral("vender.dbf")),
                                      {{{"VENDER", "V2"}, {"COMPANY", toBig5("乙廠")}}, {{"VENDER", "V1"}, {"COMPANY", toBig5("甲廠")}}},
                                      nullptr, fields);
        // Imports through dbaseSource and importRows directly, without the window, and expects
        // both records imported.
        QCOMPARE(importRows(Party::Vendor, db.path(), *dbaseSource(Party::Vendor, path)).imported, 2);
        const QString today = RocToday();
        // Rows come back in code order, V1 then V2, though the file holds V2 first. Blank dates
        // become today and blank rates 0, and vendors get closing day 31 where the customer import
        // left it empty.
        QCOMPARE(stored(db.path(), Party::Vendor),
                 (QStringList{"V1||甲廠|" + today + "|0|31|", "V2||乙廠|" + today + "|0|31|"}));
    }

    void dbaseRefused_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("said");
        // The fault column both picks the damage and, when it starts with a digit, supplies the
        // second record's DATE bytes.
        QTest::newRow("code page 1252") << "ldid 87" << "客戶檔格式錯誤!\n\n";
        // 19110101 falls before 1912-01-01, the first day of ROC year 1; 20050230 names a day
        // February never has.
        QTest::newRow("date before 1912") << "19110101" << "第 2 筆資料的「建檔日期」早於民國元年: 19110101";
        QTest::newRow("no such date") << "20050230" << "第 2 筆資料的「建檔日期」不是正確的日期: 20050230";
        QTest::newRow("column missing") << "no TNO" << "客戶檔格式錯誤!";
        QTest::newRow("no file") << "missing" << "客戶檔路徑錯誤!";
        // A header that disagrees with the file is refused before any record is read.
        QTest::newRow("cut inside the first record") << "cut" << "的檔頭記載 2 筆資料, 檔案卻只容得下 0 筆";
        // A header claiming 2000000000 records is checked against the file's length, which holds
        // only 2.
        QTest::newRow("two billion records claimed") << "claim" << "的檔頭記載 2000000000 筆資料, 檔案卻只容得下 2 筆";
        // Only the start of this message is matched; the figures that follow it are not checked.
        QTest::newRow("record longer than its fields") << "record length" << "的欄位長度合計";
    }
    void dbaseRefused()
    {
        QFETCH(QString, fault);
        QFETCH(QString, said);
        testing::TempDatabase db;
        QTemporaryDir dir;
        QList<DbfField> fields = kCustomerFields;
        // Index 13 is TNO in kCustomerFields.
        if (fault == u"no TNO")
            fields.removeAt(13);
        // Faults that do not start with a digit leave DATE blank, which the import accepts.
        const QByteArray date = fault[0].isDigit() ? fault.toLatin1() : QByteArray();
        QString path = writeDbf(dir.filePath(QStringLiteral("cust.dbf")),
                                {{{"CUST", "A1"}, {"COMPANY", "A"}}, {{"CUST", "A2"}, {"COMPANY", "B"}, {"DATE", date}}},
                                fault == u"ldid 87" ? "LDID/87" : "LDID/120", fields);
        // A differently cased name that was never written, so the path given to the window does
        // not exist.
        if (fault == u"missing")
            path = dir.filePath(QStringLiteral("CUST.DBF"));
        // The damage is done after writeDbf has closed the file, so it alters the final header.
        if (fault == u"cut" || fault == u"claim" || fault == u"record length")
            damageHeader(path, fault);
        DialogScript script;
        auto* f = testing::openForm<CustomerImportForm>();
        testing::typeInto(f, QStringLiteral("txt舊資料庫路徑"), QDir::toNativeSeparators(path));
        testing::click(f, QStringLiteral("cmd開始"));
        // Exactly one message, titled 轉檔錯誤, and nothing stored: the valid first record A1 is
        // dropped along with the rest.
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("轉檔錯誤"));
        QVERIFY2(script.messages[0].text.contains(said), qPrintable(script.messages[0].text));
        QCOMPARE(rowCount(db.path(), QStringLiteral("客戶資料")), 0);
    }

    // ---- Excel ----

    void excelImport_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Party>("party");
        // One party per writer, so both the .xlsx and the .xls reader are exercised.
        QTest::newRow("customers, xlsx") << "xlsx" << Party::Customer;
        QTest::newRow("vendors, xls") << "xls" << Party::Vendor;
    }
    void excelImport()
    {
        QFETCH(QString, kind);
        QFETCH(Party, party);
        const PartyWords& w = wordsOf(party);
        testing::TempDatabase db;
        // A999 already exists, and codes left blank in the sheet are numbered after it.
        insertMasters(db.path(), w.table, {master("A999", "舊", "舊的")});
        // Sheet rows 2–6. Row 2 has no code and gets A1000, its short name taken as 甲乙丙丁. Row 3's
        // code is a single space, treated as blank, and gets A1001. Row 4 has a blank full name
        // and is left out without a message. Row 5 repeats A999 and is listed as existing. Row 6's
        // full name is cut at the carriage return.
        const Sheet sheet{sheetHeadings(party),
                          dataRow("", "", "甲乙丙丁有限公司", {{u'K', "5%"}, {u'R', "date:2005-03-15"}, {u'T', "月結"}}),
                          dataRow(" ", "二", "第二家", {{u'K', ""}, {u'R', "940315"}, {u'S', "num:25"}, {u'F', "num:912345678"}}),
                          dataRow("Z9", "沒全名", "  "),
                          dataRow("A999", "重複", "代號重複", {{u'K', "num:5.5"}}),
                          dataRow("A5", "乙", "乙公司\r第二行", {{u'K', " 0 % "}, {u'R', "1130102"}})};
        QTemporaryDir dir;
        const QString path = kind == u"xlsx" ? writeXlsx(dir.filePath(QStringLiteral("masters.xlsx")), sheet)
                                             : writeXls(dir.filePath(QStringLiteral("masters.xls")), sheet);
        DialogScript script;
        importExcelThroughWindow(party, path);
        // One message carries the count, the codes that already exist and every value cut or
        // replaced. The column words come from the party, so both rows of data share this text.
        QCOMPARE(testing::lastMessage(script),
                 QStringLiteral("訊息|已成功匯入 3 筆資料!\n\n下列 1 筆資料的%1已經存在, 沒有匯入:\n代號重複"
                                "\n\n下列的值已截短或代換後匯入:\n工作表第 6 列 C 欄「%2」在換行處截斷, 只匯入「乙公司」。")
                     .arg(w.codeColumn, w.fullColumn));
        // Rates: "5%" gives 5, an empty K the default 5 and " 0 % " gives 0. Dates: a date cell
        // for 2005-03-15 and the text 940315 both give 0940315. Closing day 25 comes from the
        // number cell, otherwise 31; 月結 comes from T.
        QCOMPARE(stored(db.path(), party), (QStringList{"A1000|甲乙丙丁|甲乙丙丁有限公司|0940315|5|31|月結",
                                                        "A1001|二|第二家|0940315|5|25|",
                                                        "A5|乙|乙公司|1130102|0|31|",
                                                        "A999|舊|舊的|0940315|5||"}));
        Connection c(db.path());
        // The number cell 912345678 in F is stored as its digits, with no decimal part or
        // exponent.
        QCOMPARE(c.scalar(QStringLiteral("SELECT 電話1 FROM \"%1\" WHERE \"%2\" = 'A1001'").arg(w.table, w.codeColumn))
                     .toString(),
                 QStringLiteral("912345678"));
    }

    void excelFaults_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("said");
        // The heading is row 1 and a good row is row 2, so the faulty row is always row 3. The
        // number 1e30 is shown as 1e+30, and the text 100 is checked like the number 32.
        QTest::newRow("rate above 100") << "K" << "101%" << "工作表第 3 列 K 欄「發票稅率」不是 0 到 100 的稅率: 101%";
        QTest::newRow("rate 1e30") << "K" << "num:1e30" << "工作表第 3 列 K 欄「發票稅率」不是 0 到 100 的稅率: 1e+30";
        QTest::newRow("closing day 32") << "S" << "num:32" << "工作表第 3 列 S 欄「結帳日」不是 1 到 31 的結帳日: 32";
        QTest::newRow("closing day 100") << "S" << "100" << "工作表第 3 列 S 欄「結帳日」不是 1 到 31 的結帳日: 100";
    }
    void excelFaults()
    {
        QFETCH(QString, column);
        QFETCH(QString, cell);
        QFETCH(QString, said);
        testing::TempDatabase db;
        QTemporaryDir dir;
        const QString path = writeXlsx(dir.filePath(QStringLiteral("bad.xlsx")),
                                       {sheetHeadings(Party::Customer), dataRow("", "", "好的一家"),
                                        dataRow("", "", "壞的一家", {{column[0], cell}})});
        DialogScript script;
        importExcelThroughWindow(Party::Customer, path);
        // One critical message, and the good row 2 is not imported either: any fault cancels the
        // whole import.
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("資料匯入錯誤"));
        QCOMPARE(script.messages[0].icon, MsgIcon::Critical);
        QVERIFY2(script.messages[0].text.contains(said), qPrintable(script.messages[0].text));
        QVERIFY(script.messages[0].text.contains(QStringLiteral("沒有匯入任何資料")));
        QCOMPARE(rowCount(db.path(), QStringLiteral("客戶資料")), 0);
    }

    // Every faulty cell of the sheet is listed in one message; a value the import knows how to
    // replace is imported so and listed.
    void excelFaultsAllAtOnceAndReplacements()
    {
        testing::TempDatabase db;
        QTemporaryDir dir;
        // Faults in rows 2 and 4, three in all. The message lists them by row and then by column,
        // K before S.
        const QString bad = writeXlsx(dir.filePath(QStringLiteral("bad.xlsx")),
                                      {sheetHeadings(Party::Customer), dataRow("", "", "一", {{u'K', "101"}}),
                                       dataRow("", "", "二"), dataRow("", "", "三", {{u'S', "40"}, {u'K', "-1"}})});
        DialogScript script;
        importExcelThroughWindow(Party::Customer, bad);
        QCOMPARE(testing::lastMessage(script),
                 QStringLiteral("資料匯入錯誤|來源檔有 3 處錯誤, 請全部修正後再匯入:\n"
                                "工作表第 2 列 K 欄「發票稅率」不是 0 到 100 的稅率: 101\n"
                                "工作表第 4 列 K 欄「發票稅率」不是 0 到 100 的稅率: -1\n"
                                "工作表第 4 列 S 欄「結帳日」不是 1 到 31 的結帳日: 40"
                                "\n\n本次匯入已取消, 沒有匯入任何資料。"));
        // Nothing is written after the refusal, so the second workbook starts from an empty table.
        QCOMPARE(rowCount(db.path(), QStringLiteral("客戶資料")), 0);

        const QString today = RocToday();
        // Values the import replaces instead of refusing: the text "abc" as a rate becomes 0.
        // Dates it cannot read become today: 0941315 with month 13, the five-digit 94031, and
        // 1911-12-31, which falls before ROC year 1. The dBase import refuses such dates instead.
        const QString replaced = writeXlsx(
            dir.filePath(QStringLiteral("replaced.xlsx")),
            {sheetHeadings(Party::Customer), dataRow("C1", "", "一", {{u'K', "abc"}, {u'R', "0941315"}}),
             dataRow("C2", "", "二", {{u'R', "94031"}}), dataRow("C3", "", "三", {{u'R', "date:1911-12-31"}})});
        importExcelThroughWindow(Party::Customer, replaced);
        // The same DialogScript serves both imports, and lastMessage returns the second import's
        // message.
        QCOMPARE(testing::lastMessage(script),
                 QStringLiteral("訊息|已成功匯入 3 筆資料!\n\n下列的值已截短或代換後匯入:\n"
                                "工作表第 2 列 K 欄「發票稅率」「abc」不是數字, 以 0 匯入。\n"
                                "工作表第 2 列 R 欄「建檔日期」「0941315」不是正確的日期, 以今天的日期 %1 匯入。\n"
                                "工作表第 3 列 R 欄「建檔日期」「94031」不是正確的日期, 以今天的日期 %1 匯入。\n"
                                "工作表第 4 列 R 欄「建檔日期」「1911/12/31」不是正確的日期, 以今天的日期 %1 匯入。")
                     .arg(today));
        // C2 and C3 have no rate and get the default 5; C1 gets 0 from the replaced text.
        QCOMPARE(stored(db.path(), Party::Customer),
                 (QStringList{"C1|一|一|" + today + "|0|31|", "C2|二|二|" + today + "|5|31|",
                              "C3|三|三|" + today + "|5|31|"}));
    }

    // The Excel import keeps its own lengths, in characters; a longer value is cut and listed.
    void excelLengthsAreCharacters()
    {
        testing::TempDatabase db;
        QTemporaryDir dir;
        // Each value repeats one character, so its length in characters is the QString size. 20,
        // 40 and 200 fit and are kept whole; only the 60-character full name in sheet row 3 is cut
        // to 50 and listed.
        const QString shortName = QString(20, QChar(0x7532));
        const QString fullName = QString(40, QChar(0x4E59));
        const QString remark = QString(200, QChar(0x4E19));
        const QString path = writeXlsx(dir.filePath(QStringLiteral("long.xlsx")),
                                       {sheetHeadings(Party::Customer), dataRow("C1", shortName, fullName, {{u'Q', remark}}),
                                        dataRow("C2", "", QString(60, QChar(0x4E01)))});
        DialogScript script;
        importExcelThroughWindow(Party::Customer, path);
        QCOMPARE(testing::lastMessage(script),
                 QStringLiteral("訊息|已成功匯入 2 筆資料!\n\n下列的值已截短或代換後匯入:\n"
                                "工作表第 3 列 C 欄「客戶全銜」超過 50 個字, 只匯入「%1」。")
                     .arg(QString(50, QChar(0x4E01))));
        Connection c(db.path());
        const Rows rows = c.select(QStringLiteral("SELECT 客戶簡稱, 客戶全銜, 備註 FROM 客戶資料 ORDER BY 客戶代號"));
        QCOMPARE(rows.text(0, 0), shortName);
        QCOMPARE(rows.text(1, 0), fullName);
        QCOMPARE(rows.text(2, 0), remark);
        // Arguments are field then record, so this is C2's full name after the cut.
        QCOMPARE(rows.text(1, 1), QString(50, QChar(0x4E01)));
    }

    // The same workbook saved as .xls and as .xlsx imports the same rates.
    void percentRateInBothFormats_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("xlsx") << "xlsx";
        QTest::newRow("xls") << "xls";
    }
    void percentRateInBothFormats()
    {
        QFETCH(QString, kind);
        testing::TempDatabase db;
        QTemporaryDir dir;
        // pct:0.05 is the number 0.05 shown as 5%, and num:5 is a plain 5; both must give rate 5.
        // pct:0.055 gives 5.5, in either format.
        const Sheet sheet{sheetHeadings(Party::Customer), dataRow("C1", "", "一", {{u'K', "pct:0.05"}}),
                          dataRow("C2", "", "二", {{u'K', "num:5"}}), dataRow("C3", "", "三", {{u'K', "pct:0.055"}})};
        const QString path = kind == u"xlsx" ? writeXlsx(dir.filePath(QStringLiteral("rates.xlsx")), sheet)
                                             : writeXls(dir.filePath(QStringLiteral("rates.xls")), sheet);
        // Calls importWorkbook directly, with no window and no message box.
        QCOMPARE(importWorkbook(Party::Customer, path, db.path()).imported, 3);
        const QStringList rows = stored(db.path(), Party::Customer);
        QCOMPARE(rows.size(), 3);
        QStringList rates;
        for (const QString& r : rows)
            rates << r.section(u'|', 4, 4);
        QCOMPARE(rates, (QStringList{"5", "5", "5.5"}));
    }

    void handMadeWorkbook()
    {
        testing::TempDatabase db;
        QTemporaryDir dir;
        // Two rows come out. A001 comes from row 3, its code numbered, its short name from the two
        // joined runs 一號公司, rate 5 from the 0.05 percentage cell and 2005-03-15 from the
        // 1904-based serial. ABC comes from the row without references, with no date and the
        // default rate and closing day.
        const QString path = handMadeXlsx(dir.filePath(QStringLiteral("hand.xlsx")));
        QCOMPARE(importWorkbook(Party::Customer, path, db.path()).imported, 2);
        QCOMPARE(stored(db.path(), Party::Customer),
                 (QStringList{"A001|一號公司|一號公司|0940315|5|31|", "ABC|二號公司|二號公司||5|31|"}));

        // Adds row 5, whose D cell is an error value (t="e"); the import must refuse and name that
        // cell.
        const QString faulty = handMadeXlsx(dir.filePath(QStringLiteral("error.xlsx")),
                                            QStringLiteral("<row r=\"5\"><c r=\"C5\" t=\"inlineStr\"><is><t>三號</t></is></c>"
                                                           "<c r=\"D5\" t=\"e\"><v>#N/A</v></c></row>"));
        // importWorkbook reports a refusal by throwing ExchangeError, so reaching QFAIL means the
        // error cell was accepted.
        try {
            importWorkbook(Party::Customer, faulty, db.path());
            QFAIL("an error cell was imported");
        } catch (const ExchangeError& e) {
            QCOMPARE(e.text(), QStringLiteral("來源檔有 1 處錯誤, 請全部修正後再匯入:\n工作表第 5 列 D 欄「負責人」是錯誤值: #N/A"));
            QCOMPARE(e.items(), QStringList(QStringLiteral("工作表第 5 列 D 欄「負責人」是錯誤值: #N/A")));
        }
        // Still only the two rows from the first import; the refused workbook added none.
        QCOMPARE(rowCount(db.path(), QStringLiteral("客戶資料")), 2);
    }

    void excelWindow()
    {
        testing::TempDatabase db;
        QTemporaryDir dir;
        DialogScript script;
        auto* f = testing::openForm<VendorExcelImportForm>();
        QCOMPARE(f->windowTitle(), QStringLiteral("廠商資料匯入Excel"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("Label2"))->text(), QStringLiteral("將Excel檔匯入到廠商資料"));
        // Three refusals in turn: no path, a path to no file, and a text file named .xls that
        // cannot be read as a workbook.
        testing::click(f, QStringLiteral("scmd開始"));
        QCOMPARE(testing::lastMessage(script), QStringLiteral("訊息|請輸入欲匯入的Excel檔名!"));
        testing::typeInto(f, QStringLiteral("txt存放Excel檔路徑"), dir.filePath(QStringLiteral("none.xls")));
        testing::click(f, QStringLiteral("scmd開始"));
        QCOMPARE(testing::lastMessage(script), QStringLiteral("警告|找不到檔案!"));
        QFile notBook(dir.filePath(QStringLiteral("text.xls")));
        notBook.open(QIODevice::WriteOnly);
        notBook.write("no workbook");
        notBook.close();
        testing::typeInto(f, QStringLiteral("txt存放Excel檔路徑"), notBook.fileName());
        testing::click(f, QStringLiteral("scmd開始"));
        QVERIFY(testing::lastMessage(script).startsWith(QStringLiteral("資料匯入錯誤|無法讀取 Excel 檔")));

        // The layout help: Enter moves on, Esc closes.
        bool openAfterEnter = false;
        // The help runs modally, so its checks run inside this hook while it is open. After Enter
        // it must still be visible, and Escape then closes it so that the click below returns.
        script.onModal([&](QDialog* help) {
            QCOMPARE(help->objectName(), QStringLiteral("frm廠商資料匯入說明"));
            QCOMPARE(help->windowTitle(), QStringLiteral("匯入Excel說明"));
            QVERIFY(child<QPushButton>(help, QStringLiteral("scmd確定"))->isVisible());
            QVERIFY(!child<QPushButton>(help, QStringLiteral("scmd取消"))->isVisible());
            QVERIFY(!child<QLabel>(help, QStringLiteral("Image1"))->pixmap().isNull());
            QTest::keyClick(help, Qt::Key_Return);
            openAfterEnter = help->isVisible();
            QTest::keyClick(help, Qt::Key_Escape);
        });
        testing::click(f, QStringLiteral("scmd格式說明"));
        // Enter did not close the help, no other modal appeared, and the import window is still
        // open.
        QVERIFY(openAfterEnter);
        QCOMPARE(script.modalsShown, QStringList{QStringLiteral("frm廠商資料匯入說明")});
        QVERIFY(f->isVisible());
    }

    // A package entry that unpacks far beyond its packed size is refused, naming the file, before
    // anything is written.
    void workbookBeyondItsCap()
    {
        testing::TempDatabase db;
        QTemporaryDir dir;
        // 2^20 copies of "<x/>" make sheet2.xml about 4 MB unpacked while the whole file packs
        // under 64 KB. The import must stop at 1 MB for that part and name both the part and the
        // file.
        const QString path = handMadeXlsx(dir.filePath(QStringLiteral("bomb.xlsx")), QStringLiteral("<x/>").repeated(1 << 20));
        QVERIFY(QFileInfo(path).size() < 64 * 1024);
        DialogScript script;
        importExcelThroughWindow(Party::Customer, path);
        QCOMPARE(testing::lastMessage(script),
                 QStringLiteral("資料匯入錯誤|無法讀取 Excel 檔 %1: 活頁簿裡的 xl/worksheets/sheet2.xml 解壓縮後超過 1 MB, "
                                "遠大於一般的活頁簿, 無法匯入。\n\n本次匯入已取消, 沒有匯入任何資料。")
                     .arg(QDir::toNativeSeparators(path)));
        // Nothing reaches the table when the part is refused.
        QCOMPARE(rowCount(db.path(), QStringLiteral("客戶資料")), 0);
    }

    // A compound file whose chains of sectors loop is refused at once, naming the file, whatever its
    // sectors' size, in little memory; nothing is written.
    void xlsWithLoopingSectorsIsRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("size");
        // The two difat rows differ only in sector size and file length; both must be refused as a
        // loop.
        QTest::newRow("table's own chain on sector 0, 64 KB sectors") << "difat" << 16 << 1024 * 1024;
        QTest::newRow("table's own chain on sector 0, 512-byte sectors") << "difat" << 9 << 64 * 1024;
        QTest::newRow("table listed twice") << "table listed twice" << 9 << 512 * 11;
        QTest::newRow("directory") << "directory" << 9 << 512 * 11;
        QTest::newRow("workbook stream") << "stream" << 9 << 512 * 11;
    }
    void xlsWithLoopingSectorsIsRefused()
    {
        QFETCH(QString, damage);
        QFETCH(int, shift);
        QFETCH(int, size);
        testing::TempDatabase db;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("loop.xls"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes from compoundFile are written whole under an .xls name.
        file.write(compoundFile(damage, shift, size));
        file.close();
        DialogScript script;
        // Measures the memory peak over the whole import through the window; it must stay under
        // kHostileFileMegabytes, 200 MB.
        const long long peak = peakMegabytesOf([&] { importExcelThroughWindow(Party::Customer, path); });
        QCOMPARE(testing::lastMessage(script),
                 QStringLiteral("資料匯入錯誤|無法讀取 Excel 檔 %1: 檔案結構已損壞 (磁區的串鏈重複或形成迴圈), 無法匯入。"
                                "\n\n本次匯入已取消, 沒有匯入任何資料。")
                     .arg(QDir::toNativeSeparators(path)));
        QVERIFY2(peak < kHostileFileMegabytes, qPrintable(QStringLiteral("%1 MB").arg(peak)));
        QCOMPARE(rowCount(db.path(), QStringLiteral("客戶資料")), 0);
    }

    // The same file undamaged is no loop: what it lacks is said otherwise.
    void xlsWithoutLoopsIsNotRefusedAsOne()
    {
        testing::TempDatabase db;
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("plain.xls")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // "none" matches no damage, so every chain is whole. The Workbook stream is 4096 zero
        // bytes, which the import must still refuse, but with a message that says nothing of loops
        // (迴圈).
        file.write(compoundFile(QStringLiteral("none")));
        file.close();
        try {
            importWorkbook(Party::Customer, file.fileName(), db.path());
            QFAIL("an empty workbook stream was read");
        } catch (const ExchangeError& e) {
            QVERIFY2(!e.text().contains(QStringLiteral("迴圈")), qPrintable(e.text()));
        }
    }

    // Shared strings count by their items too: millions of empty ones (a small file, within the
    // unpacking cap) are refused in little memory before a row is read.
    void sharedStringsBeyondTheirCount()
    {
        testing::TempDatabase db;
        QTemporaryDir dir;
        // 4,194,305 items, one more than the 4,194,304 that the message names as the limit.
        const int items = 4 * 1024 * 1024 + 1;
        const QString path = handMadeXlsx(dir.filePath(QStringLiteral("empty strings.xlsx")), QString(), [&](QIODevice& part) {
            part.write("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
            // Empty items, a random space between every few of them so that the part packs no
            // tighter than a workbook.
            QRandomGenerator random(56);
            // Items are gathered in a chunk that is written whenever it passes 64 KB. So the test
            // never holds the whole part, about 20 MB of "<si/>".
            QByteArray chunk;
            for (int i = 0; i < items; ++i) {
                chunk += "<si/>";
                // After every sixteenth item, one whitespace character chosen by the fixed-seed
                // generator, so the file is the same on every run.
                if (i % 16 == 15)
                    chunk += " \t\r\n"[random.bounded(4)];
                if (chunk.size() > 64 * 1024) {
                    part.write(chunk);
                    chunk.clear();
                }
            }
            part.write(chunk + "</sst>");
        });
        // The packed workbook must stay under 1 MB.
        QVERIFY2(QFileInfo(path).size() < 1024 * 1024, qPrintable(QString::number(QFileInfo(path).size())));
        DialogScript script;
        const long long peak = peakMegabytesOf([&] { importExcelThroughWindow(Party::Customer, path); });
        QCOMPARE(testing::lastMessage(script),
                 QStringLiteral("資料匯入錯誤|無法讀取 Excel 檔 %1: 共用字串超過 4194304 個, 無法匯入。"
                                "\n\n本次匯入已取消, 沒有匯入任何資料。")
                     .arg(QDir::toNativeSeparators(path)));
        // The peak during the refused import must stay under kHostileFileMegabytes.
        QVERIFY2(peak < kHostileFileMegabytes, qPrintable(QStringLiteral("%1 MB").arg(peak)));
        QCOMPARE(rowCount(db.path(), QStringLiteral("客戶資料")), 0);
    }

    // A failure names the file in the program's own words, never the file system's.
    void unreadableWorkbookInChinese()
    {
        testing::TempDatabase db;
        QTemporaryDir dir;
        try {
            // A folder given as the workbook's path must be named as a folder in the program's own
            // words.
            importWorkbook(Party::Customer, dir.path(), db.path());
            QFAIL("a folder was read as a workbook");
        } catch (const ExchangeError& e) {
            QCOMPARE(e.text(), QStringLiteral("無法讀取 Excel 檔: %1 是資料夾, 不是檔案。").arg(QDir::toNativeSeparators(dir.path())));
        }
        const QString broken = dir.filePath(QStringLiteral("broken.xlsx"));
        // Row 9's cell is opened but not closed before </row>, so sheet2.xml is not well-formed
        // XML.
        handMadeXlsx(broken, QStringLiteral("<row r=\"9\"><c r=\"C9\" t=\"inlineStr\"><is><t>不完整</t></is></row>"));
        try {
            importWorkbook(Party::Customer, broken, db.path());
            QFAIL("a broken sheet was read");
        } catch (const ExchangeError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("的內容不是正確的 XML")), qPrintable(e.text()));
            // English words such as those of a parser's own message must not reach the user.
            QVERIFY2(!e.text().contains(QStringLiteral("tag")) && !e.text().contains(QStringLiteral("Opening")),
                     qPrintable(e.text()));
        }
    }

    void partnerFormButton()
    {
        testing::TempDatabase db;
        // The vendor form's last Toolbar2 action must be enabled and must open the vendor Excel
        // import window as a modal, which the hook closes at once.
        InstallMenuForms();
        DialogScript script;
        script.onModal([](QDialog* d) { d->close(); });
        auto* form = testing::openForm<partners::VendorForm>();
        QAction* excel = child<QToolBar>(form, QStringLiteral("Toolbar2"))->actions().last();
        QVERIFY(excel->isEnabled());
        excel->trigger();
        QCOMPARE(script.modalsShown, QStringList{QStringLiteral("frm廠商資料匯入Excel")});
    }
};

// QTEST_MAIN creates the application and runs every private slot, with init before and cleanup
// after each.
QTEST_MAIN(TestDbaseExcelImport)
#include "tst_dbase_excel_import.moc"
