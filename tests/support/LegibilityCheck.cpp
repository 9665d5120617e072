/*
 * Checks a rendered PageModel's pages for text that reads badly. The per-page check turns each
 * non-blank drawn line of each text item into a rectangle that is its em box in height and its ink
 * across, and checks each line for cutting, narrowing, leaving its box and leaving the paper. It
 * then compares every pair of those rectangles, and every rule built from the page's lines and box
 * sides against every rectangle. captionValueFaults checks one caption and its value separately,
 * and the all-pages overload prefixes each page's faults with its number.
 */
#include "support/LegibilityCheck.h"

#include "platform/report/Renderer.h"

#include <QFontMetricsF>
#include <QRectF>
#include <algorithm>

using namespace platform;

namespace testing {

namespace {

struct DrawnText {
    // Points into the items of the Page copy that legibilityFaults holds, so it is valid only
    // while that copy lives.
    const PageItem* item;
    QRectF rect; // one drawn line: its em box, across only its ink
};

QString describe(const PageItem& item)
{
    // Names the item and cuts its text to 40 characters, for example: (unnamed) "Total" at
    // 100,200.
    const QString name = item.control.isEmpty() ? QStringLiteral("(unnamed)") : item.control;
    return QStringLiteral("%1 \"%2\" at %3,%4").arg(name, item.text.left(40)).arg(item.x).arg(item.y);
}

// The rules of a page: lines and the four sides of boxes, as (x1, y1, x2, y2, pen).
struct Rule {
    double x1, y1, x2, y2, pen;
    const PageItem* item;
};

std::vector<Rule> rulesOf(const Page& page)
{
    std::vector<Rule> rules;
    for (const PageItem& it : page.items) {
        // A pen width of 0 or less counts as 1.
        const double pen = std::max(1, it.penWidth);
        if (it.kind == PageItem::Kind::Line) {
            // A line runs from (x, y) to (x + width, y + height), so a horizontal line has height
            // 0.
            rules.push_back({double(it.x), double(it.y), double(it.x + it.width), double(it.y + it.height), pen, &it});
        } else if (it.kind == PageItem::Kind::Box) {
            const double l = it.x, t = it.y, r = it.x + it.width, b = it.y + it.height;
            // The box's top, bottom, left and right sides, in that order, each a separate rule
            // with the box's pen.
            rules.push_back({l, t, r, t, pen, &it});
            rules.push_back({l, b, r, b, pen, &it});
            rules.push_back({l, t, l, b, pen, &it});
            rules.push_back({r, t, r, b, pen, &it});
        }
    }
    return rules;
}

// Whether a straight horizontal or vertical rule comes nearer the rectangle than the clearance.
bool ruleTouches(const Rule& rule, const QRectF& rect, double clearance)
{
    const double half = rule.pen / 2;
    if (rule.x1 == rule.x2) { // vertical
        const double top = std::min(rule.y1, rule.y2), bottom = std::max(rule.y1, rule.y2);
        // Clearance applies only across a vertical rule. For a rule at x 100 with pen 2 and
        // clearance 2, a rectangle touches it when its left is below 103 and its right above 97,
        // and the rule's span overlaps it vertically.
        return rule.x1 + half + clearance > rect.left() && rule.x1 - half - clearance < rect.right() && top < rect.bottom()
               && bottom > rect.top();
    }
    if (rule.y1 == rule.y2) { // horizontal: the top eighth of the em box holds no ink
        const double left = std::min(rule.x1, rule.x2), right = std::max(rule.x1, rule.x2);
        // Gets no clearance: with top 50 and height 16 the limit is 52, so a rule at y 51 with pen
        // 1 (bottom edge 51.5) passes.
        return rule.y1 + half > rect.top() + rect.height() / 8 && rule.y1 - half < rect.bottom() && left < rect.right()
               && right > rect.left();
    }
    return false; // slanted rules are not checked
}

} // namespace

QStringList legibilityFaults(const PageModel& model, int pageIndex, const QStringList& mayBeCut)
{
    QStringList faults;
    const Page page = model.page(pageIndex);
    std::vector<DrawnText> drawn;
    for (const PageItem& item : page.items) {
        if (item.kind != PageItem::Kind::Text || item.text.trimmed().isEmpty())
            continue;
        const std::vector<ReportDrawnLine> lines = reportDrawnLines(item);
        const double em = reportLineHeight(item.font);
        for (const ReportDrawnLine& line : lines) {
            if (line.text.trimmed().isEmpty())
                continue;
            if (line.cut && !mayBeCut.contains(item.control))
                faults << QStringLiteral("cut: %1").arg(describe(item));
            // The 1e-9 tolerance lets a line narrowed to exactly kLegibleNarrowing pass despite
            // floating-point rounding.
            if (line.narrowing < kLegibleNarrowing - 1e-9)
                faults << QStringLiteral("narrowed to %1%: %2").arg(qRound(line.narrowing * 100)).arg(describe(item));
            // Out of its box (a little of the em box's blank edge may stand out) or off the paper.
            const double slack = em / 8;
            if (line.rect.top() < item.y - slack || line.rect.bottom() > item.y + item.height + slack)
                faults << QStringLiteral("outside its box: %1").arg(describe(item));
            // No slack here: any part of the line's rectangle beyond the page's width or height is
            // a fault.
            if (line.rect.left() < 0 || line.rect.top() < 0 || line.rect.right() > model.pageWidth
                || line.rect.bottom() > model.pageHeight)
                faults << QStringLiteral("off the paper: %1").arg(describe(item));
            // Across, what is inked (a full-width colon or blank inks only part of its cell).
            const QRectF ink = QFontMetricsF(reportQFont(item.font)).boundingRect(line.text);
            QRectF inked = line.rect;
            // The ink is measured in the unnarrowed font and scaled by the narrowing. With the
            // rect's left at 100, ink from 2 to 50 and narrowing 0.8, the line spans 101.6 to 140.
            // When the text has no ink, the full width is kept.
            if (ink.width() > 0) {
                inked.setLeft(line.rect.left() + ink.left() * line.narrowing);
                inked.setRight(line.rect.left() + ink.right() * line.narrowing);
            }
            drawn.push_back({&item, inked});
        }
    }
    // Two texts on one level: a quarter em of the larger font apart at least; stacked texts must
    // not overlap.
    for (size_t i = 0; i < drawn.size(); ++i) {
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            // Lines of one item are never compared with each other.
            if (drawn[i].item == drawn[j].item)
                continue;
            const QRectF& a = drawn[i].rect;
            const QRectF& b = drawn[j].rect;
            const double overlapY = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
            // Rectangles sharing no more than an eighth of the smaller height are taken as stacked
            // and are not checked for spacing.
            if (overlapY <= std::min(a.height(), b.height()) / 8)
                continue;
            // Negative when they overlap across. With heights 16 and lines at 0..50 and 52..80,
            // the gap is 2 and 4 is needed, so this is a fault.
            const double gap = std::max(a.left(), b.left()) - std::min(a.right(), b.right());
            const double needed = std::max(a.height(), b.height()) / 4;
            if (gap < needed)
                faults << QStringLiteral("%1 against %2").arg(describe(*drawn[i].item), describe(*drawn[j].item));
        }
    }
    for (const Rule& rule : rulesOf(page)) {
        for (const DrawnText& d : drawn) {
            // The clearance is an eighth of the text's own height, and ruleTouches uses it only
            // for vertical rules.
            if (ruleTouches(rule, d.rect, d.rect.height() / 8))
                faults << QStringLiteral("on a rule (%1,%2)-(%3,%4): %5")
                              .arg(rule.x1)
                              .arg(rule.y1)
                              .arg(rule.x2)
                              .arg(rule.y2)
                              .arg(describe(*d.item));
        }
    }
    // A text with several faulty lines would otherwise repeat the same fault text.
    faults.removeDuplicates();
    return faults;
}

// A value narrowed to no less than this share of its width looks as wide as its caption.
constexpr double kHardlyNarrowed = 0.9;

QStringList captionValueFaults(const PageModel& model, int pageIndex, const QString& caption, const QString& value)
{
    const Page page = model.page(pageIndex);
    const PageItem* captionItem = nullptr;
    const PageItem* valueItem = nullptr;
    for (const PageItem& item : page.items) {
        if (item.kind != PageItem::Kind::Text)
            continue;
        // When several items share a name, the last one on the page is the one checked.
        if (item.control == caption)
            captionItem = &item;
        else if (item.control == value)
            valueItem = &item;
    }
    if (!captionItem || !valueItem)
        return {QStringLiteral("%1 or %2 not printed").arg(caption, value)};
    const std::vector<ReportDrawnLine> c = reportDrawnLines(*captionItem);
    const std::vector<ReportDrawnLine> v = reportDrawnLines(*valueItem);
    if (c.empty() || v.empty())
        return {QStringLiteral("%1 or %2 not printed").arg(caption, value)};
    // The caption's last drawn line is compared with the value's first line.
    const ReportDrawnLine& label = c.back();
    const ReportDrawnLine& shown = v.front();
    QStringList faults;
    const double em = std::max(label.rect.height(), shown.rect.height());
    const double labelBaseline = label.rect.top() + QFontMetricsF(reportQFont(captionItem->font)).ascent();
    const double valueBaseline = shown.rect.top() + QFontMetricsF(reportQFont(valueItem->font)).ascent();
    // Baselines are each line's top plus its own font's ascent; they must agree within an eighth
    // of the larger em.
    if (std::abs(labelBaseline - valueBaseline) > em / 8)
        faults << QStringLiteral("not on the line of %1: %2").arg(describe(*captionItem), describe(*valueItem));
    if (shown.narrowing < kHardlyNarrowed - 1e-9 || shown.cut)
        faults << QStringLiteral("narrowed to %1%: %2").arg(qRound(shown.narrowing * 100)).arg(describe(*valueItem));
    const QRectF ink = QFontMetricsF(reportQFont(valueItem->font)).boundingRect(shown.text);
    const double valueLeft = shown.rect.left() + ink.left() * shown.narrowing;
    // The caption's right edge is its full rect, blank included, while the value starts at its
    // ink; with em 16 the gap must be at least 4.
    if (valueLeft - label.rect.right() < em / 4)
        faults << QStringLiteral("%1 against %2").arg(describe(*captionItem), describe(*valueItem));
    return faults;
}

QStringList legibilityFaults(const PageModel& model, const QStringList& mayBeCut)
{
    QStringList faults;
    for (int p = 0; p < model.pageCount(); ++p)
        for (const QString& f : legibilityFaults(model, p, mayBeCut))
            faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
    return faults;
}

} // namespace testing
