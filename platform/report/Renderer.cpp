/*
 * Measures, breaks and places report text in twips, and paints page items with QPainter. Fonts
 * come from a cache keyed by name, em size and style, with a pixel size equal to one line's height
 * in twips, so a painter in twips draws glyphs at their paper size. Text flows from paragraphsOf
 * through textLines to reportBoxLines, which fits the lines to the box's height. reportDrawnLines
 * then cuts or narrows each line and places it by alignment, and drawText paints it.
 * drawReportPage does this, or draws a line or a box, for each item of a page.
 */
#include "platform/report/Renderer.h"

#include "platform/Fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace platform {

namespace {

// The part of the em above the baseline: ideographs fill the em box from 0.88 em above the baseline
// to 0.12 em below it.
constexpr double kAscentEm = 0.88;

// The key holds the line height rather than the point size, so sizes that round to the same number
// of twips share one font.
struct FontKey {
    QString name;
    int pixels;
    bool bold, italic, underline;
    bool operator==(const FontKey& o) const = default;
};

size_t qHash(const FontKey& k, size_t seed = 0)
{
    // Colliding hashes only cost speed, because lookups still compare with operator==.
    return ::qHash(k.name, seed) ^ (static_cast<size_t>(k.pixels) << 3) ^ (k.bold ? 1u : 0u) ^ (k.italic ? 2u : 0u)
           ^ (k.underline ? 4u : 0u);
}

} // namespace

QFont reportQFont(const ReportFont& f)
{
    // Lives for the whole program and grows by one entry for each distinct key.
    static QHash<FontKey, QFont> cache;
    const FontKey key {f.name, reportLineHeight(f), f.bold, f.italic, f.underline};
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QFont font(fontFamilyFor(f.name));
    font.setPixelSize(std::max(1, key.pixels));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    // With no hinting and outline glyphs, text scales with the painter instead of snapping to the
    // pixel grid at the twip-sized font.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setKerning(false);
    cache.insert(key, font);
    return font;
}

int reportLineHeight(const ReportFont& font)
{
    // 20 twips per point; for example, 12 pt gives 240 and 10.5 pt gives 210, never less than 1.
    return std::max(1, static_cast<int>(std::lround(font.size * 20)));
}

namespace {

// One line of a text: the piece of its paragraph it shows, and where the rest of the paragraph
// starts in that paragraph.
struct TextLine {
    QString text;
    int paragraph = 0;
    qsizetype restStart = 0;
};

// A paragraph becomes a single line when wrapping is off, when the width is not positive, when it
// is empty or when it fits; its restStart is then its end. Otherwise QTextLayout breaks it at word
// boundaries, or anywhere inside a word too long for the width. Each line is trimmed and records
// where it starts in its paragraph.
std::vector<TextLine> textLines(const QStringList& paragraphs, const ReportFont& font, int width, bool wrap)
{
    std::vector<TextLine> lines;
    const QFont qf = reportQFont(font);
    const QFontMetricsF fm(qf);
    for (int p = 0; p < paragraphs.size(); ++p) {
        const QString& para = paragraphs[p];
        if (!wrap || width <= 0 || para.isEmpty() || fm.horizontalAdvance(para) <= width) {
            lines.push_back({para, p, para.size()});
            continue;
        }
        QTextLayout layout(para, qf);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width is in twips, the same unit as the font's pixels.
            line.setLineWidth(width);
            lines.push_back({para.mid(line.textStart(), line.textLength()).trimmed(), p, line.textStart()});
        }
        layout.endLayout();
    }
    return lines;
}

QStringList paragraphsOf(const QString& text)
{
    QString normalized = text;
    // CRLF is replaced first so that it counts as one break, and then a lone CR; "a\r\nb\rc" gives
    // three paragraphs. A trailing newline gives an empty last paragraph, which still takes a
    // line.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return normalized.split(u'\n');
}

} // namespace

QStringList reportTextLines(const QString& text, const ReportFont& font, int width, bool wrap)
{
    QStringList lines;
    for (const TextLine& line : textLines(paragraphsOf(text), font, width, wrap))
        lines << line.text;
    return lines;
}

int reportTextHeight(const QString& text, const ReportFont& font, int width)
{
    if (text.isEmpty())
        return 0;
    // Only empty text has no height; "\n" takes two lines.
    return static_cast<int>(reportTextLines(text, font, width, true).size()) * reportLineHeight(font);
}

namespace {

// Whether two pieces of a text joined again need a blank between them: two words of a western text.
bool needsBlank(const QString& before, const QString& after)
{
    // Letters and digits below U+2E80; joining "word" and "next" inserts a blank, while ideographs
    // are joined directly.
    auto western = [](QChar c) { return c.unicode() < 0x2E80 && c.isLetterOrNumber(); };
    return !before.isEmpty() && !after.isEmpty() && western(before.back()) && western(after.front());
}

} // namespace

QStringList reportBoxLines(const PageItem& item)
{
    const QStringList paragraphs = paragraphsOf(item.text);
    std::vector<TextLine> lines = textLines(paragraphs, item.font, item.width, item.wrap);
    // Whole lines only, at least one; for example, a height of 500 with 240-twip lines gives room
    // for 2.
    const int room = std::max(1, item.height / reportLineHeight(item.font));
    if (!item.wrap && room > 1 && item.width > 0) {
        // A box with room for more lines wraps a line that would otherwise be narrowed illegibly.
        const QFontMetricsF fm(reportQFont(item.font));
        for (const TextLine& line : lines) {
            // The lines are measured at their natural width: wrapping starts when even narrowing
            // to the legible minimum would still overflow the box.
            if (fm.horizontalAdvance(line.text) * kLegibleNarrowing > item.width) {
                lines = textLines(paragraphs, item.font, item.width, true);
                break;
            }
        }
    }
    QStringList shown;
    if (static_cast<int>(lines.size()) <= room) {
        for (const TextLine& line : lines)
            shown << line.text;
        return shown;
    }
    for (int i = 0; i < room - 1; ++i)
        shown << lines[i].text;
    // The last line carries the rest of the text: its own paragraph from where the line begins, as
    // written, then the paragraphs after it.
    const TextLine& from = lines[room - 1];
    QString last = paragraphs[from.paragraph].mid(from.restStart).trimmed();
    for (qsizetype p = from.paragraph + 1; p < paragraphs.size(); ++p) {
        const QString next = paragraphs[p].trimmed();
        if (needsBlank(last, next))
            last += u' ';
        last += next;
    }
    shown << last;
    return shown;
}

std::vector<ReportDrawnLine> reportDrawnLines(const PageItem& item)
{
    const QFontMetricsF fm(reportQFont(item.font));
    std::vector<ReportDrawnLine> drawn;
    std::vector<double> widths;
    for (const QString& text : reportBoxLines(item)) {
        ReportDrawnLine line {text};
        double natural = fm.horizontalAdvance(text);
        if (item.width > 0 && natural * kLegibleNarrowing > item.width) {
            // Too wide even narrowed as far as it reads: cut it, with a mark that shows the cut.
            QString kept = text;
            // Chops a whole surrogate pair at a time, so no half character is left. If nothing
            // fits, the line is the mark alone.
            while (!kept.isEmpty() && fm.horizontalAdvance(kept + kCutMark) * kLegibleNarrowing > item.width)
                kept.chop(kept.size() >= 2 && kept.at(kept.size() - 1).isLowSurrogate() ? 2 : 1);
            line.text = kept.trimmed() + kCutMark;
            line.cut = true;
            natural = fm.horizontalAdvance(line.text);
        }
        if (item.width > 0 && natural > item.width)
            line.narrowing = std::max(kLegibleNarrowing, item.width / natural);
        drawn.push_back(line);
        // The narrowed width is kept for alignment, so that centred and right-aligned lines sit
        // where they are drawn.
        widths.push_back(natural * line.narrowing);
    }
    const int lineHeight = reportLineHeight(item.font);
    const double block = static_cast<double>(drawn.size()) * lineHeight;
    double top = item.y;
    // For example, a box 600 high holding two 240-twip lines starts them 60 twips down when the
    // alignment is Middle.
    if (item.valign == TextVAlign::Middle)
        top += (item.height - block) / 2;
    else if (item.valign == TextVAlign::Bottom)
        top += item.height - block;
    for (size_t i = 0; i < drawn.size(); ++i) {
        double x = item.x;
        if (item.align == TextAlign::Center)
            x += (item.width - widths[i]) / 2;
        else if (item.align == TextAlign::Right)
            x += item.width - widths[i];
        drawn[i].rect = QRectF(x, top + static_cast<double>(i) * lineHeight, widths[i], lineHeight);
    }
    return drawn;
}

namespace {

void drawText(QPainter& p, const PageItem& item)
{
    p.setFont(reportQFont(item.font));
    for (const ReportDrawnLine& line : reportDrawnLines(item)) {
        // A line wider than its box is narrowed to fit, down to the legible minimum (cut beyond it).
        const QPointF start(line.rect.left(), line.rect.top() + kAscentEm * line.rect.height());
        if (line.narrowing < 1.0) {
            p.save();
            p.translate(start);
            p.scale(line.narrowing, 1.0);
            p.drawText(QPointF(0, 0), line.text);
            p.restore();
        } else {
            p.drawText(start, line.text);
        }
    }
}

QPen penFor(const PageItem& item)
{
    QPen pen(Qt::black);
    // At least 1 twip; the square cap extends the ends so that lines meet at corners.
    pen.setWidthF(std::max(1, item.penWidth));
    pen.setCapStyle(Qt::SquareCap);
    switch (item.lineStyle) {
    case LineStyle::Solid:
        break;
    case LineStyle::Dash:
        pen.setStyle(Qt::DashLine);
        break;
    case LineStyle::Dot:
        pen.setStyle(Qt::DotLine);
        break;
    }
    return pen;
}

} // namespace

void drawReportPage(QPainter& p, const PageModel& model, int page)
{
    const Page content = model.page(page);
    // save and restore keep the render hints and the pen from reaching the caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PageItem& item : content.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            p.setPen(Qt::black);
            if (item.needsPageCount) {
                // The number of pages is not known yet: the preview draws the page again then.
                PageItem shown = item;
                // The placeholder is left out while the count is unknown. layOutMore calls
                // updateView when layout ends, which draws the page again.
                shown.text.replace(QStringLiteral("{pages}"), QString());
                drawText(p, shown);
            } else {
                drawText(p, item);
            }
            break;
        case PageItem::Kind::Line:
            p.setPen(penFor(item));
            // The line runs from (x, y) to (x + width, y + height), so a height of 0 gives a
            // horizontal line.
            p.drawLine(QPointF(item.x, item.y), QPointF(item.x + item.width, item.y + item.height));
            break;
        case PageItem::Kind::Box:
            p.setPen(penFor(item));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(item.x, item.y, item.width, item.height));
            break;
        }
    }
    p.restore();
}

} // namespace platform
