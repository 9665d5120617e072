#include "platform/report/PageModel.h"

#include <QPageSize>
#include <QPrinterInfo>
#include <algorithm>

namespace platform {

bool PageItem::contains(int px, int py) const
{
    return px >= x && px < x + width && py >= y && py < y + height;
}

// ---- page setup ----

namespace {

// The papers a layout names by code: their size in twips (portrait) and Qt's name for them.
struct KnownPaper {
    int code;
    int width, height;
    QPageSize::PageSizeId id;
};

constexpr KnownPaper kPapers[] = {
    {PaperLetter, 12240, 15840, QPageSize::Letter},
    {PaperLegal, 12240, 20160, QPageSize::Legal},
    {PaperA3, 16838, 23811, QPageSize::A3},
    {PaperA4, 11906, 16838, QPageSize::A4},
    {PaperA5, 8391, 11906, QPageSize::A5},
    {PaperB5, 10319, 14572, QPageSize::JisB5}, // 182 x 257 mm
    {PaperEnvelopeDL, 6236, 12472, QPageSize::EnvelopeDL}, // 110 x 220 mm
};

const KnownPaper* findPaper(int code)
{
    for (const KnownPaper& p : kPapers)
        if (p.code == code)
            return &p;
    return nullptr;
}

} // namespace

bool PageSetup::knownPaper(int code, int* width, int* height)
{
    const KnownPaper* p = findPaper(code);
    if (!p)
        return false;
    *width = p->width;
    *height = p->height;
    return true;
}

QPageSize PageSetup::qtPageSize(int code, int width, int height)
{
    if (const KnownPaper* p = findPaper(code))
        return QPageSize(p->id);
    if (width <= 0 || height <= 0)
        return QPageSize();
    return QPageSize(QSizeF(width / 20.0, height / 20.0), QPageSize::Point, QString(), QPageSize::ExactMatch);
}

void PageSetup::printerDefaultPaper(int* width, int* height)
{
    static int cachedW = 0, cachedH = 0;
    if (cachedW == 0) {
        QPageSize size(QPageSize::A4);
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        if (!printer.isNull() && printer.defaultPageSize().isValid())
            size = printer.defaultPageSize();
        const QSizeF points = size.size(QPageSize::Point);
        cachedW = qRound(points.width() * 20);
        cachedH = qRound(points.height() * 20);
    }
    *width = cachedW;
    *height = cachedH;
}

void PageSetup::setPaperSize(int code)
{
    m_code = code;
    int w = 0, h = 0;
    if (knownPaper(code, &w, &h)) {
        m_width = w;
        m_height = h;
    } else if (code == PaperPrinterDefault) {
        m_width = 0;
        m_height = 0;
    }
}

void PageSetup::setCustomPaper(int width, int height)
{
    m_code = PaperUser;
    m_width = width;
    m_height = height;
}

void PageSetup::setPaperWidth(int width)
{
    if (m_width == 0 && m_height == 0)
        m_height = paperHeight();
    m_width = width;
}

void PageSetup::setPaperHeight(int height)
{
    if (m_width == 0 && m_height == 0)
        m_width = paperWidth();
    m_height = height;
}

QSize PageSetup::paper() const
{
    int w = 0, h = 0;
    if ((m_width <= 0 || m_height <= 0) && !knownPaper(m_code, &w, &h))
        printerDefaultPaper(&w, &h);
    return QSize(m_width > 0 ? m_width : w, m_height > 0 ? m_height : h);
}

int PageSetup::paperWidth() const
{
    return paper().width();
}

int PageSetup::paperHeight() const
{
    return paper().height();
}

int PageSetup::pageWidth() const
{
    return orientation == Orientation::Landscape ? paperHeight() : paperWidth();
}

int PageSetup::pageHeight() const
{
    return orientation == Orientation::Landscape ? paperWidth() : paperHeight();
}

void PageSetup::setMargins(int left, int top, int right, int bottom)
{
    leftMargin = left;
    topMargin = top;
    rightMargin = right;
    bottomMargin = bottom;
}

// ---- page model ----

std::vector<const PageItem*> PageModel::itemsOf(int page, const QString& control) const
{
    std::vector<const PageItem*> out;
    if (page < 0 || page >= pageCount())
        return out;
    for (const PageItem& item : pages[page].items)
        if (item.control == control)
            out.push_back(&item);
    return out;
}

QString PageModel::textOf(int page, const QString& control) const
{
    for (const PageItem* item : itemsOf(page, control))
        if (item->kind == PageItem::Kind::Text)
            return item->text;
    return QString();
}

namespace {
std::vector<const PageItem*> textItemsInReadingOrder(std::vector<const PageItem*> items)
{
    std::erase_if(items, [](const PageItem* i) { return i->kind != PageItem::Kind::Text; });
    std::stable_sort(items.begin(), items.end(),
        [](const PageItem* a, const PageItem* b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
    return items;
}
} // namespace

QStringList PageModel::textsOf(int page, const QString& control) const
{
    QStringList out;
    for (const PageItem* item : textItemsInReadingOrder(itemsOf(page, control)))
        out << item->text;
    return out;
}

QString PageModel::textAt(int page, int x, int y) const
{
    if (page < 0 || page >= pageCount())
        return QString();
    for (const PageItem& item : pages[page].items)
        if (item.kind == PageItem::Kind::Text && item.contains(x, y))
            return item.text;
    return QString();
}

QStringList PageModel::texts(int page) const
{
    QStringList out;
    if (page < 0 || page >= pageCount())
        return out;
    std::vector<const PageItem*> all;
    all.reserve(pages[page].items.size());
    for (const PageItem& item : pages[page].items)
        all.push_back(&item);
    for (const PageItem* item : textItemsInReadingOrder(std::move(all)))
        out << item->text;
    return out;
}

} // namespace platform
