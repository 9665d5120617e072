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

struct FontKey {
    QString name;
    int pixels;
    bool bold, italic, underline;
    bool operator==(const FontKey& o) const = default;
};

size_t qHash(const FontKey& k, size_t seed = 0)
{
    return ::qHash(k.name, seed) ^ (static_cast<size_t>(k.pixels) << 3) ^ (k.bold ? 1u : 0u) ^ (k.italic ? 2u : 0u)
           ^ (k.underline ? 4u : 0u);
}

} // namespace

QFont reportQFont(const ReportFont& f)
{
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
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setKerning(false);
    cache.insert(key, font);
    return font;
}

int reportLineHeight(const ReportFont& font)
{
    return std::max(1, static_cast<int>(std::lround(font.size * 20)));
}

QStringList reportTextLines(const QString& text, const ReportFont& font, int width, bool wrap)
{
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList paragraphs = normalized.split(u'\n');
    if (!wrap || width <= 0)
        return paragraphs;
    QStringList lines;
    const QFont qf = reportQFont(font);
    const QFontMetricsF fm(qf);
    for (const QString& para : paragraphs) {
        if (para.isEmpty() || fm.horizontalAdvance(para) <= width) {
            lines << para;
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
            line.setLineWidth(width);
            lines << para.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

int reportTextHeight(const QString& text, const ReportFont& font, int width)
{
    if (text.isEmpty())
        return 0;
    return static_cast<int>(reportTextLines(text, font, width, true).size()) * reportLineHeight(font);
}

namespace {

// Whether two pieces of a text joined again need a blank between them: two words of a western text.
bool needsBlank(const QString& before, const QString& after)
{
    auto western = [](QChar c) { return c.unicode() < 0x2E80 && c.isLetterOrNumber(); };
    return !before.isEmpty() && !after.isEmpty() && western(before.back()) && western(after.front());
}

} // namespace

QStringList reportBoxLines(const PageItem& item)
{
    QStringList lines = reportTextLines(item.text, item.font, item.width, item.wrap);
    const int room = std::max(1, item.height / reportLineHeight(item.font));
    if (lines.size() <= room)
        return lines;
    QString last = lines[room - 1];
    for (qsizetype i = room; i < lines.size(); ++i) {
        if (needsBlank(last, lines[i]))
            last += u' ';
        last += lines[i];
    }
    lines.resize(room);
    lines.back() = last;
    return lines;
}

namespace {

void drawText(QPainter& p, const PageItem& item)
{
    const QFont qf = reportQFont(item.font);
    p.setFont(qf);
    const QFontMetricsF fm(qf);
    const int lineHeight = reportLineHeight(item.font);
    const QStringList lines = reportBoxLines(item);
    const double block = static_cast<double>(lines.size()) * lineHeight;
    double top = item.y;
    if (item.valign == TextVAlign::Middle)
        top += (item.height - block) / 2;
    else if (item.valign == TextVAlign::Bottom)
        top += item.height - block;
    double baseline = top + kAscentEm * lineHeight;
    for (const QString& line : lines) {
        const double natural = fm.horizontalAdvance(line);
        // A single line wider than its box is narrowed to fit rather than cut off.
        const double squeeze = (natural > item.width && item.width > 0) ? item.width / natural : 1.0;
        const double shown = natural * squeeze;
        double x = item.x;
        if (item.align == TextAlign::Center)
            x += (item.width - shown) / 2;
        else if (item.align == TextAlign::Right)
            x += item.width - shown;
        if (squeeze < 1.0) {
            p.save();
            p.translate(x, baseline);
            p.scale(squeeze, 1.0);
            p.drawText(QPointF(0, 0), line);
            p.restore();
        } else {
            p.drawText(QPointF(x, baseline), line);
        }
        baseline += lineHeight;
    }
}

QPen penFor(const PageItem& item)
{
    QPen pen(Qt::black);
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
                shown.text.replace(QStringLiteral("{pages}"), QString());
                drawText(p, shown);
            } else {
                drawText(p, item);
            }
            break;
        case PageItem::Kind::Line:
            p.setPen(penFor(item));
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
