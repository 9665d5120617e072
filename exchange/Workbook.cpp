#include "exchange/Workbook.h"

#include "exchange/MasterTables.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <freexl.h>
#include <optional>
#include <quazip.h>
#include <quazipfile.h>

namespace exchange {

namespace {

[[noreturn]] void unreadable(const QString& path, const QString& why)
{
    throw ExchangeError(QString(), QStringLiteral("無法讀取 Excel 檔 %1: %2").arg(QDir::toNativeSeparators(path), why));
}

// ---- .xls ----

Worksheet readXls(const QString& path)
{
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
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
    Worksheet sheet;
    const unsigned short kept = std::min<unsigned short>(columns, kSheetColumns);
    for (unsigned int r = 0; r < rows; ++r) {
        std::array<SheetCell, kSheetColumns> cells;
        bool any = false;
        for (unsigned short c = 0; c < kept; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                continue;
            SheetCell& cell = cells[c];
            switch (v.type) {
            case FREEXL_CELL_INT:
                cell.kind = SheetCell::Kind::Number;
                cell.number = v.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                cell.kind = SheetCell::Kind::Number;
                cell.number = v.value.double_value;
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
                cell.date = QDate::fromString(QString::fromUtf8(v.value.text_value).left(10), QStringLiteral("yyyy-MM-dd"));
                break;
            default:
                continue;
            }
            any = true;
        }
        if (any)
            sheet.rows[static_cast<int>(r) + 1] = cells;
    }
    return sheet;
}

// ---- .xlsx ----

class Package {
public:
    explicit Package(const QString& path) : m_path(path), m_zip(path)
    {
        if (!m_zip.open(QuaZip::mdUnzip))
            unreadable(path, QStringLiteral("不是可以讀取的 Excel 活頁簿。"));
    }
    bool has(const QString& name)
    {
        return m_zip.setCurrentFile(name);
    }
    QByteArray read(const QString& name)
    {
        if (!m_zip.setCurrentFile(name))
            unreadable(m_path, QStringLiteral("活頁簿裡沒有 %1。").arg(name));
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::ReadOnly))
            unreadable(m_path, QStringLiteral("無法讀取活頁簿裡的 %1。").arg(name));
        const QByteArray bytes = file.readAll();
        file.close();
        if (file.getZipError() != 0)
            unreadable(m_path, QStringLiteral("活頁簿裡的 %1 已損壞。").arg(name));
        return bytes;
    }

private:
    QString m_path;
    QuaZip m_zip;
};

void checkXml(const QXmlStreamReader& xml, const QString& path, const QString& part)
{
    if (xml.hasError())
        unreadable(path, QStringLiteral("%1 的內容有誤: %2").arg(part, xml.errorString()));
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
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QDir::cleanPath(base + target);
}

// Walks every element of a part, calling visit at each start element.
template <class Visit>
void walk(Package& package, const QString& path, const QString& part, Visit visit)
{
    QXmlStreamReader xml(package.read(part));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            visit(xml);
    }
    checkXml(xml, path, part);
}

Relations readRelations(Package& package, const QString& path, const QString& part, const QString& base)
{
    Relations out;
    if (!package.has(part))
        return out;
    walk(package, path, part, [&](QXmlStreamReader& xml) {
        if (xml.name() != u"Relationship")
            return;
        const QString target = resolved(base, attribute(xml, u"Target"));
        out.byId.insert(attribute(xml, u"Id"), target);
        out.byType.insert(attribute(xml, u"Type").section(u'/', -1), target);
    });
    return out;
}

// A text of the workbook with its escaped characters restored: "_x000D_" is a carriage return,
// "_x005F_" an underscore.
QString unescaped(const QString& text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// The text of the string item the reader stands on (<si> or <is>), phonetic runs left out.
QString stringItem(QXmlStreamReader& xml)
{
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
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        column = column * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
    return {column - 1, reference.mid(i).toInt()};
}

Worksheet readXlsx(const QString& path)
{
    Package package(path);
    const Relations top = readRelations(package, path, QStringLiteral("_rels/.rels"), QString());
    const QString workbookPart = top.byType.value(QStringLiteral("officeDocument"), QStringLiteral("xl/workbook.xml"));
    const QString base = workbookPart.contains(u'/') ? workbookPart.section(u'/', 0, -2) + u'/' : QString();
    const Relations book = readRelations(
        package, path, base + QStringLiteral("_rels/") + workbookPart.section(u'/', -1) + QStringLiteral(".rels"), base);

    QString firstSheetId;
    bool date1904 = false;
    walk(package, path, workbookPart, [&](QXmlStreamReader& xml) {
        if (xml.name() == u"workbookPr") {
            const QString v = attribute(xml, u"date1904");
            date1904 = v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
        } else if (xml.name() == u"sheet" && firstSheetId.isEmpty()) {
            firstSheetId = attribute(xml, u"id");
        }
    });
    const QString sheetPart = book.byId.value(firstSheetId);
    if (sheetPart.isEmpty())
        unreadable(path, QStringLiteral("活頁簿裡沒有工作表。"));

    QStringList shared;
    if (const QString part = book.byType.value(QStringLiteral("sharedStrings")); !part.isEmpty())
        walk(package, path, part, [&](QXmlStreamReader& xml) {
            if (xml.name() == u"si")
                shared << stringItem(xml);
        });

    // The date and percentage styles, by their index in cellXfs.
    QList<std::pair<bool, bool>> styles;
    if (const QString part = book.byType.value(QStringLiteral("styles")); !part.isEmpty()) {
        QHash<int, QString> codes;
        bool inCellXfs = false;
        QXmlStreamReader xml(package.read(part));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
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
        checkXml(xml, path, part);
    }
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);

    Worksheet sheet;
    QXmlStreamReader xml(package.read(sheetPart));
    int row = 0;
    int column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const QString r = attribute(xml, u"r");
            row = r.isEmpty() ? row + 1 : r.toInt();
            column = -1;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const QString reference = attribute(xml, u"r");
        if (reference.isEmpty()) {
            ++column;
        } else {
            const auto [c, r] = cellReference(reference);
            column = c;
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
        if (!hasValue || column < 0 || column >= kSheetColumns || row < 1)
            continue;
        SheetCell cell;
        if (type == u"s") {
            const int index = value.toInt();
            if (index < 0 || index >= shared.size())
                unreadable(path, QStringLiteral("儲存格 %1%2 的共用字串不存在。").arg(columnLetter(column)).arg(row));
            cell.kind = SheetCell::Kind::Text;
            cell.text = shared[index];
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
            const double number = value.trimmed().toDouble(&ok);
            if (!ok)
                unreadable(path, QStringLiteral("儲存格 %1%2 的數值有誤: %3").arg(columnLetter(column)).arg(row).arg(value));
            const auto [isDate, isPercent] = style >= 0 && style < styles.size() ? styles[style] : std::pair{false, false};
            if (isDate) {
                cell.kind = SheetCell::Kind::Date;
                if (number >= 0 && number < 3e6)
                    cell.date = epoch.addDays(static_cast<qint64>(std::floor(number)));
            } else {
                cell.kind = SheetCell::Kind::Number;
                cell.number = number;
                cell.percent = isPercent;
            }
        }
        sheet.rows[row][column] = cell;
    }
    checkXml(xml, path, sheetPart);
    return sheet;
}

} // namespace

QString columnLetter(int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

Worksheet readFirstWorksheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        unreadable(path, file.errorString());
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith("PK\x03\x04"))
        return readXlsx(path);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return readXls(path);
    unreadable(path, QStringLiteral("不是 Excel 活頁簿。"));
}

} // namespace exchange
