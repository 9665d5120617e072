// Drawing a page model, and the text layout shared by the layout engine and every output.
// Text boxes hold their lines one em apart; a line's em box starts at the top of its box, so the
// ideographs of a 12-point text sit inside a 270-twip box as they do on the paper forms.
#pragma once
#include "platform/report/PageModel.h"

#include <QFont>
#include <QRectF>
#include <QStringList>
#include <vector>

class QPainter;

namespace platform {

// The Qt font that draws a report font; its pixel size is the font size in twips.
QFont reportQFont(const ReportFont& font);
// The height of one text line in twips (one em).
int reportLineHeight(const ReportFont& font);
// The lines of a text in a box of the given width: explicit line breaks always, and breaks at word
// boundaries or between ideographs when wrap is set.
QStringList reportTextLines(const QString& text, const ReportFont& font, int width, bool wrap);
// The height a wrapped text needs in a box of the given width.
int reportTextHeight(const QString& text, const ReportFont& font, int width);
// The least a line is narrowed to fit its box (its share of the natural width): below it the text
// no longer reads.
inline constexpr double kLegibleNarrowing = 0.7;
// The lines a text item holds: its lines (wrapped when it wraps, and also when a line could only be
// kept by narrowing it below the legible minimum and the box is high enough for a second line) as
// long as its box is high enough for them; otherwise as many as the box holds (at least one), the
// last carrying the rest of the text, so that nothing runs out of the box.
QStringList reportBoxLines(const PageItem& item);
// One line as it is drawn: the text (cut, ending in "…", when even narrowed to the legible minimum
// it would not fit its box), the factor it is narrowed by (1 = its natural width) and the place of
// its em box on the paper (twips), aligned within the item's box.
struct ReportDrawnLine {
    QString text;
    double narrowing = 1.0;
    QRectF rect;
    bool cut = false;
};
std::vector<ReportDrawnLine> reportDrawnLines(const PageItem& item);
// The mark that ends a cut line.
inline const QString kCutMark = QStringLiteral("…");

// Draws one page (0-based), laying it out first when it is not yet. The painter's coordinates must
// be twips on the paper.
void drawReportPage(QPainter& painter, const PageModel& model, int page);

} // namespace platform
