// Drawing a page model, and the text layout shared by the layout engine and every output.
// Text boxes hold their lines one em apart; a line's em box starts at the top of its box, so the
// ideographs of a 12-point text sit inside a 270-twip box as they do on the paper forms.
#pragma once
#include "platform/report/PageModel.h"

#include <QFont>
#include <QStringList>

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
// The lines a text item shows: its lines (wrapped when it wraps) as long as its box is high enough
// for them; otherwise as many as the box holds (at least one), the last carrying the rest of the
// text, so that nothing runs out of the box or is lost. A line wider than its box is drawn narrowed.
QStringList reportBoxLines(const PageItem& item);

// Draws one page (0-based), laying it out first when it is not yet. The painter's coordinates must
// be twips on the paper.
void drawReportPage(QPainter& painter, const PageModel& model, int page);

} // namespace platform
