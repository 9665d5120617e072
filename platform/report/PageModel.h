// The laid-out pages of a report: positioned texts, lines and boxes in twips (1440 per inch),
// measured from the top-left corner of the paper. The preview, the printer and PDF all draw from it;
// tests read it.
#pragma once
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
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

class PageModel {
public:
    QString reportName;
    QString title;
    int paperCode = PaperPrinterDefault;
    Orientation orientation = Orientation::Portrait;
    int pageWidth = 0; // twips, as printed (landscape already turned)
    int pageHeight = 0;
    int leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;
    std::vector<Page> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // The items of a page (0-based) produced by a control, in drawing order.
    std::vector<const PageItem*> itemsOf(int page, const QString& control) const;
    // The text of the first text item of the control on the page; empty when there is none.
    QString textOf(int page, const QString& control) const;
    // The texts of the control's items on the page, top to bottom, left to right.
    QStringList textsOf(int page, const QString& control) const;
    // The text of the text item that covers the point (twips on the paper); empty when none does.
    QString textAt(int page, int x, int y) const;
    // Every text on the page, in reading order (top to bottom, then left to right).
    QStringList texts(int page) const;
};

} // namespace platform
