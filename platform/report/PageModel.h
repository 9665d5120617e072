// The laid-out pages of a report: positioned texts, lines and boxes in twips (1440 per inch),
// measured from the top-left corner of the paper. The preview, the printer and PDF all draw from it;
// tests read it.
#pragma once
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>
#include <vector>

class QPageSize;

namespace platform {

// Twips per inch, the unit of every measure of a report.
inline constexpr int kTwipsPerInch = 1440;

enum class TextAlign : unsigned char { Left, Center, Right };
enum class TextVAlign : unsigned char { Top, Middle, Bottom };
enum class LineStyle : unsigned char { Solid, Dash, Dot };

// A font as a layout names it: 標楷體 and 新細明體 are mapped to installed faces when drawn.
struct ReportFont {
    QString name = QStringLiteral("新細明體");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont& o) const = default;
};

struct PageItem {
    enum class Kind : unsigned char { Text, Line, Box };
    Kind kind = Kind::Text;
    // Text and Box: the rectangle. Line: from (x, y) to (x + width, y + height).
    int x = 0, y = 0, width = 0, height = 0;
    QString text;
    ReportFont font;
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
    bool wrap = false; // several lines, broken to the width
    bool needsPageCount = false; // "{pages}" still to be filled in when the count is known
    int penWidth = 15; // lines and box borders, twips
    LineStyle lineStyle = LineStyle::Solid;
    QString control; // the name of the control that produced it (may be empty)
    QString section; // the name of the section it belongs to

    bool contains(int px, int py) const;
};

struct Page {
    std::vector<PageItem> items;
};

// Paper codes of the page setup.
enum PaperCode : int {
    PaperPrinterDefault = 0,
    PaperLetter = 1,
    PaperLegal = 5,
    PaperA3 = 8,
    PaperA4 = 9,
    PaperA5 = 11,
    PaperB5 = 13,
    PaperEnvelopeDL = 27,
    PaperUser = 256,
};

enum class Orientation : unsigned char { Portrait, Landscape };

// The page setup of a layout: paper, orientation and margins, all in twips.
class PageSetup {
public:
    Orientation orientation = Orientation::Portrait;
    int leftMargin = 1440;
    int topMargin = 1440;
    int rightMargin = 1440;
    int bottomMargin = 1440;

    // Selects a paper by its code (see PaperCode; 0 = the printer's own paper). A code without a
    // known size (256 and others) takes the width and height set with setPaperWidth/Height (until
    // they are set, those of the paper chosen before).
    void setPaperSize(int code);
    int paperSize() const { return m_code; }
    // A user-defined paper, width and height in twips (code 256).
    void setCustomPaper(int width, int height);
    void setPaperWidth(int width);
    void setPaperHeight(int height);
    // The paper as it is fed (portrait sense), in twips: read back after choosing a code.
    int paperWidth() const;
    int paperHeight() const;
    // The page as printed: the paper turned for landscape.
    int pageWidth() const;
    int pageHeight() const;
    void setMargins(int left, int top, int right, int bottom);

    // The size of a known paper code in twips; false for an unknown code.
    static bool knownPaper(int code, int* width, int* height);
    // The paper for a printer or PDF: the named size of a known code, else the given size in twips
    // (portrait sense); an invalid size for an unknown code without a size.
    static QPageSize qtPageSize(int code, int width, int height);
    // The paper of the default printer (A4 when there is none), in twips.
    static void printerDefaultPaper(int* width, int* height);

private:
    QSize paper() const;

    int m_code = PaperPrinterDefault;
    int m_width = 0; // for codes without a known size
    int m_height = 0;
};

// Lays out more pages of a report whose layout is still going on (the layout engine).
class PageSource {
public:
    virtual ~PageSource() = default;
    // Lays out one more step (a row, or the end of the report); false once nothing remains.
    virtual bool layOutStep() = 0;
};

// The pages of a report. A long report is laid out as its pages are asked for: the preview shows
// the first page at once and the rest follows (pageCount() and printing lay out every page first).
// Pages are kept compactly: each section instance is one block that refers to the shape of an
// earlier instance of the same section (positions, fonts, control names) and to its own texts.
class PageModel {
public:
    PageModel();
    ~PageModel();
    PageModel(const PageModel&) = delete;
    PageModel& operator=(const PageModel&) = delete;

    QString reportName;
    QString title;
    int paperCode = PaperPrinterDefault;
    Orientation orientation = Orientation::Portrait;
    int pageWidth = 0; // twips, as printed (landscape already turned)
    int pageHeight = 0;
    int leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;

    // The number of pages; lays every page out first.
    int pageCount() const;
    // One page (0-based) with its items in drawing order; "{pages}" is filled in once the number
    // of pages is known (until then the item keeps needsPageCount). An empty page beyond the last.
    Page page(int page) const;

    // ---- laying out as pages are asked for ----
    bool isComplete() const { return m_ended; }
    // Whether the layout stopped on a failure (a reading error, a layout's handler): the pages
    // laid out before it stay readable, but the report is not whole and must not be printed.
    bool hasFailed() const { return m_failed; }
    // Whether pages remain to be laid out.
    bool isLayingOut() const { return bool(m_source); }
    // The pages finished so far.
    int pagesLaidOut() const;
    // Lays out until the page (0-based) is finished or the report ends; whether the page exists.
    bool ensurePage(int page) const;
    // Lays out for about this many milliseconds; whether more remains.
    bool layOutFor(int milliseconds) const;
    // Lays out every remaining page.
    void finishLayout() const;
    // Gives up the pages not yet laid out (the layout that produces them is about to go away).
    void stopLayout();

    // ---- printing ----
    // Records that the page (0-based) went to a printer: written into a print file, or handed to a
    // print queue that accepted the job.
    void notePrinted(int page) const;
    // Whether the page went to a printer in any print of these pages (also from the preview).
    bool wasPrinted(int page) const;

    // ---- reading (tests) ----
    // The items of a page (0-based) produced by a control, in drawing order. The items stay valid
    // while the few pages read last stay cached.
    std::vector<const PageItem*> itemsOf(int page, const QString& control) const;
    // The text of the first text item of the control on the page; empty when there is none.
    QString textOf(int page, const QString& control) const;
    // The texts of the control's items on the page, top to bottom, left to right.
    QStringList textsOf(int page, const QString& control) const;
    // The text of the text item that covers the point (twips on the paper); empty when none does.
    QString textAt(int page, int x, int y) const;
    // Every text on the page, in reading order (top to bottom, then left to right).
    QStringList texts(int page) const;

    // ---- building (the layout engine) ----
    void setSource(std::unique_ptr<PageSource> source) { m_source = std::move(source); }
    void beginPage();
    // Adds the items of one section instance (key: the section) to the open page, at its end or
    // at its front; their places are kept relative to the origin.
    void addBlock(const void* key, std::span<const PageItem> items, int originX, int originY, bool atFront = false);
    void endPage();
    // The layout has ended: every page is there.
    void layoutEnded() { m_ended = true; }
    int pagesBegun() const { return static_cast<int>(m_pages.size()); }

private:
    struct Store;
    const Page& cachedPage(int page) const;
    bool step() const;

    mutable std::unique_ptr<PageSource> m_source;
    std::unique_ptr<Store> m_store;
    struct PageRange {
        quint32 firstBlock = 0;
        quint32 blockCount = 0;
    };
    std::vector<PageRange> m_pages;
    bool m_pageOpen = false;
    bool m_ended = false;
    mutable bool m_failed = false;
    mutable std::vector<bool> m_printed;
};

} // namespace platform
