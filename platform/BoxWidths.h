// The widths at which boxes and grids show their contents whole.
#pragma once
#include <QString>

class QLineEdit;
class QWidget;

namespace platform {

// The longest value a line edit can hold, as the text whose width it must show: as many
// characters as its limit allows (its maximum length, or its byte limit with a double-byte
// character counting two) of the widest kind its key filter lets through: capitals in a box that
// turns letters into capitals, digits in a box of digits, else double-byte characters or digits,
// whichever is wider. Limits beyond kWholeLimit count as kWholeLimit: a longer box shows that much
// whole and scrolls the rest. Empty for a box without a limit.
inline constexpr int kWholeLimit = 20;
QString longestValue(const QLineEdit* edit);
// The width at which the box shows a text whole in its font and style.
int widthShowing(const QLineEdit* edit, const QString& text);
// Never narrower than its longest value (with fixed: exactly that wide).
void fitToLongestValue(QLineEdit* edit, bool fixed = false);
// Every line edit of the window laid out by a layout (but the text boxes of combo and spin boxes
// and of grids), as fitToLongestValue. showForm() does it before a form's first showing.
void fitBoxesToLongestValues(QWidget* window);

} // namespace platform
