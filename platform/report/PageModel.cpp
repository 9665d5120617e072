#include "platform/report/PageModel.h"

#include <QPageSize>
#include <QPrinterInfo>
#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <deque>
#include <list>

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

namespace {

// What the items of one control share from one instance to the next.
struct ItemStyle {
    PageItem::Kind kind = PageItem::Kind::Text;
    ReportFont font;
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
    bool wrap = false;
    bool needsPageCount = false;
    int penWidth = 15;
    LineStyle lineStyle = LineStyle::Solid;
    QString control;
    QString section;
    bool operator==(const ItemStyle& o) const = default;
};

size_t qHash(const ItemStyle& s, size_t seed = 0)
{
    return qHashMulti(seed, s.control, s.section, int(s.kind), s.font.name, s.font.size, s.penWidth);
}

// The names an item shares with its style are mostly the very same text (the control's own):
// those are equal without comparing their characters.
bool sameName(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

bool sameStyle(const ItemStyle& s, const PageItem& i)
{
    return s.kind == i.kind && s.align == i.align && s.valign == i.valign && s.wrap == i.wrap
           && s.needsPageCount == i.needsPageCount && s.penWidth == i.penWidth && s.lineStyle == i.lineStyle
           && s.font.size == i.font.size && s.font.bold == i.font.bold && s.font.italic == i.font.italic
           && s.font.underline == i.font.underline && sameName(s.font.name, i.font.name)
           && sameName(s.control, i.control) && sameName(s.section, i.section);
}

ItemStyle styleOf(const PageItem& i)
{
    return {i.kind, i.font, i.align, i.valign, i.wrap, i.needsPageCount, i.penWidth, i.lineStyle, i.control, i.section};
}

// The place of an item in its block and its style.
struct Shape {
    int x, y, width, height;
    quint32 style;
};

struct Block {
    int x = 0, y = 0;        // the origin of the section instance on the page
    quint32 firstShape = 0;  // count shapes from here ...
    quint32 count = 0;
    quint32 firstText = 0;   // ... and as many text ids
};

// A recent instance of a section, with the texts of its items that are literals or shared with
// other texts (a caption's, a text a handler set): kept here, their characters stay where they
// are and unchanged (a change elsewhere copies them first), so an item of a later instance that
// shows the very same characters shows the same text without comparing them. Items whose text is
// the engine's own (a field's, filled again in place row after row) keep nothing.
struct Recent {
    Block block;
    std::vector<QString> kept; // per item; null where nothing is kept
};

// Whether the text shows the very characters kept (and so the text they were kept with).
bool keptAlike(const QString& kept, const QString& text)
{
    return !text.isEmpty() && kept.constData() == text.constData() && kept.size() == text.size();
}

// Whether two texts are the same: a field's texts of two rows mostly differ in their length or
// at one end already (codes, numbers, names), without comparing them whole.
bool sameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && (a.isEmpty() || (a.front() == b.front() && a.back() == b.back() && a == b));
}

// Keeps the text of an item when its characters are a literal's or shared.
void keep(QString& kept, const QString& text)
{
    if (!text.isEmpty() && !text.isDetached())
        kept = text;
    else if (!kept.isNull())
        kept = QString();
}

constexpr quint32 kNoText = 0xffffffffu;
constexpr int kChunkBits = 20; // characters per chunk of the text pool: 1 << kChunkBits
constexpr size_t kChunkChars = size_t(1) << kChunkBits;
constexpr int kCachedPages = 8;
constexpr size_t kRecentShapes = 16;

// The texts of the pages: a length (one character, or 0xffff and two more) and the characters,
// in chunks; a text's id is its place.
class TextPool {
public:
    quint32 add(const QString& text)
    {
        if (text.isEmpty())
            return kNoText;
        // No text of a page comes near a chunk; one that did would be cut there.
        const size_t length = std::min(size_t(text.size()), kChunkChars - 3);
        const size_t need = length + (length < 0xffff ? 1 : 3);
        if (m_chunks.empty() || m_used + need > kChunkChars) {
            m_chunks.push_back(std::unique_ptr<char16_t[]>(new char16_t[kChunkChars]));
            m_used = 0;
        }
        char16_t* p = m_chunks.back().get() + m_used;
        const quint32 id = quint32(((m_chunks.size() - 1) << kChunkBits) + m_used);
        if (length < 0xffff) {
            *p++ = char16_t(length);
        } else {
            *p++ = 0xffff;
            *p++ = char16_t(length >> 16);
            *p++ = char16_t(length & 0xffff);
        }
        std::memcpy(p, text.constData(), length * sizeof(char16_t));
        m_used += need;
        return id;
    }

    QStringView get(quint32 id) const
    {
        if (id == kNoText)
            return QStringView();
        const char16_t* p = m_chunks[id >> kChunkBits].get() + (id & (kChunkChars - 1));
        size_t length = *p++;
        if (length == 0xffff) {
            length = (size_t(p[0]) << 16) | p[1];
            p += 2;
        }
        return QStringView(p, qsizetype(length));
    }

private:
    std::vector<std::unique_ptr<char16_t[]>> m_chunks;
    size_t m_used = 0;
};

} // namespace

struct PageModel::Store {
    std::vector<ItemStyle> styles;
    QHash<ItemStyle, quint32> styleIndex;
    std::vector<Shape> shapes;
    std::deque<Block> blocks;
    std::vector<quint32> texts;
    TextPool pool;
    // The last few blocks of each section (enough for a header whose sub-report varies in length
    // from one instance to the next): a new instance shaped as one of them shares its shapes and
    // the texts that did not change.
    QHash<const void*, std::vector<Recent>> recent;
    // The section of the last block and its recent blocks (sections mostly follow themselves).
    const void* lastKey = nullptr;
    std::vector<Recent>* lastRecent = nullptr;
    std::list<std::pair<int, Page>> cache;

    quint32 styleFor(const PageItem& item)
    {
        ItemStyle s = styleOf(item);
        auto it = styleIndex.constFind(s);
        if (it != styleIndex.constEnd())
            return *it;
        const quint32 index = quint32(styles.size());
        styles.push_back(s);
        styleIndex.insert(std::move(s), index);
        return index;
    }

    bool sameShapes(const Block& b, std::span<const PageItem> items, int ox, int oy) const
    {
        if (b.count != items.size())
            return false;
        for (size_t i = 0; i < items.size(); ++i) {
            const Shape& s = shapes[b.firstShape + i];
            const PageItem& item = items[i];
            if (s.x != item.x - ox || s.y != item.y - oy || s.width != item.width || s.height != item.height
                || !sameStyle(styles[s.style], item))
                return false;
        }
        return true;
    }
};

PageModel::PageModel() : m_store(std::make_unique<Store>()) {}

PageModel::~PageModel() = default;

void PageModel::beginPage()
{
    m_pages.push_back({quint32(m_store->blocks.size()), 0});
    m_pageOpen = true;
}

void PageModel::endPage()
{
    m_pageOpen = false;
}

void PageModel::addBlock(const void* key, std::span<const PageItem> items, int originX, int originY, bool atFront)
{
    if (items.empty() || m_pages.empty())
        return;
    Store& st = *m_store;
    if (key != st.lastKey || !st.lastRecent) {
        st.lastRecent = &st.recent[key]; // in place until another section is added
        st.lastKey = key;
    }
    std::vector<Recent>& recent = *st.lastRecent;
    Recent* likeRecent = nullptr;
    for (Recent& r : recent)
        if (st.sameShapes(r.block, items, originX, originY)) {
            likeRecent = &r;
            break;
        }
    const Block* like = likeRecent ? &likeRecent->block : nullptr;
    Block block;
    block.x = originX;
    block.y = originY;
    block.count = quint32(items.size());
    block.firstText = quint32(st.texts.size());
    if (like) {
        block.firstShape = like->firstShape;
    } else {
        block.firstShape = quint32(st.shapes.size());
        for (const PageItem& item : items)
            st.shapes.push_back({item.x - originX, item.y - originY, item.width, item.height, st.styleFor(item)});
    }
    if (likeRecent) {
        // The earlier instance's text ids are read by their place (adding may move the texts).
        for (size_t i = 0; i < items.size(); ++i) {
            const QString& text = items[i].text;
            QString& kept = likeRecent->kept[i];
            quint32 id = st.texts[like->firstText + i];
            if (!keptAlike(kept, text)) {
                if (!sameText(st.pool.get(id), text))
                    id = st.pool.add(text);
                keep(kept, text);
            }
            st.texts.push_back(id);
        }
        likeRecent->block = block;
        if (likeRecent != recent.data()) { // shaped as an older one: it comes first
            Recent moved = std::move(*likeRecent);
            recent.erase(recent.begin() + (likeRecent - recent.data()));
            recent.insert(recent.begin(), std::move(moved));
        }
    } else {
        Recent fresh{block, std::vector<QString>(items.size())};
        for (size_t i = 0; i < items.size(); ++i) {
            st.texts.push_back(st.pool.add(items[i].text));
            keep(fresh.kept[i], items[i].text);
        }
        recent.insert(recent.begin(), std::move(fresh));
        if (recent.size() > kRecentShapes)
            recent.pop_back();
    }

    PageRange& page = m_pages.back();
    if (atFront)
        st.blocks.insert(st.blocks.begin() + page.firstBlock, block);
    else
        st.blocks.push_back(block);
    ++page.blockCount;
}

bool PageModel::step() const
{
    if (!m_source)
        return false;
    bool more;
    try {
        more = m_source->layOutStep();
    } catch (...) {
        // A half-run layout is never run again: it would go on after the failed row and end the
        // report as if whole. Dropping it also closes its statement on the shared file.
        m_source.reset();
        m_failed = true;
        throw;
    }
    if (!more) {
        m_source.reset();
        m_store->cache.clear(); // the number of pages is known now
        return false;
    }
    return true;
}

int PageModel::pagesLaidOut() const
{
    return static_cast<int>(m_pages.size()) - (m_pageOpen ? 1 : 0);
}

bool PageModel::ensurePage(int page) const
{
    while (m_source && pagesLaidOut() <= page)
        step();
    return page >= 0 && page < static_cast<int>(m_pages.size());
}

bool PageModel::layOutFor(int milliseconds) const
{
    QElapsedTimer timer;
    timer.start();
    while (m_source && !timer.hasExpired(milliseconds))
        for (int i = 0; i < 16 && step(); ++i) {
        }
    return bool(m_source);
}

void PageModel::finishLayout() const
{
    while (step()) {
    }
}

void PageModel::stopLayout()
{
    m_source.reset();
}

int PageModel::pageCount() const
{
    finishLayout();
    return static_cast<int>(m_pages.size());
}

Page PageModel::page(int index) const
{
    Page out;
    if (!ensurePage(index))
        return out;
    const Store& st = *m_store;
    const PageRange& range = m_pages[index];
    const QString count = m_ended ? QString::number(m_pages.size()) : QString();
    for (quint32 b = range.firstBlock; b < range.firstBlock + range.blockCount; ++b) {
        const Block& block = st.blocks[b];
        for (quint32 i = 0; i < block.count; ++i) {
            const Shape& shape = st.shapes[block.firstShape + i];
            const ItemStyle& style = st.styles[shape.style];
            PageItem item;
            item.kind = style.kind;
            item.x = block.x + shape.x;
            item.y = block.y + shape.y;
            item.width = shape.width;
            item.height = shape.height;
            item.text = st.pool.get(st.texts[block.firstText + i]).toString();
            item.font = style.font;
            item.align = style.align;
            item.valign = style.valign;
            item.wrap = style.wrap;
            item.needsPageCount = style.needsPageCount;
            item.penWidth = style.penWidth;
            item.lineStyle = style.lineStyle;
            item.control = style.control;
            item.section = style.section;
            if (item.needsPageCount && m_ended) {
                item.text.replace(QStringLiteral("{pages}"), count);
                item.needsPageCount = false;
            }
            out.items.push_back(std::move(item));
        }
    }
    return out;
}

const Page& PageModel::cachedPage(int index) const
{
    auto& cache = m_store->cache;
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->first == index) {
            cache.splice(cache.begin(), cache, it);
            return cache.front().second;
        }
    cache.emplace_front(index, page(index));
    if (cache.size() > kCachedPages)
        cache.pop_back();
    return cache.front().second;
}

std::vector<const PageItem*> PageModel::itemsOf(int page, const QString& control) const
{
    std::vector<const PageItem*> out;
    for (const PageItem& item : cachedPage(page).items)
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
    for (const PageItem& item : cachedPage(page).items)
        if (item.kind == PageItem::Kind::Text && item.contains(x, y))
            return item.text;
    return QString();
}

QStringList PageModel::texts(int page) const
{
    QStringList out;
    const Page& p = cachedPage(page);
    std::vector<const PageItem*> all;
    all.reserve(p.items.size());
    for (const PageItem& item : p.items)
        all.push_back(&item);
    for (const PageItem* item : textItemsInReadingOrder(std::move(all)))
        out << item->text;
    return out;
}

void PageModel::notePrinted(int page) const
{
    if (page < 0)
        return;
    if (m_printed.size() <= size_t(page))
        m_printed.resize(size_t(page) + 1, false);
    m_printed[size_t(page)] = true;
}

bool PageModel::wasPrinted(int page) const
{
    return page >= 0 && size_t(page) < m_printed.size() && m_printed[size_t(page)];
}

} // namespace platform
