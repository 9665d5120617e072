// What the frame's own files share: names in statements, caption colours, option groups.
// Not for the forms: they see DataEntryForm.h only.
#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QRadioButton;
class QWidget;

namespace core::frame {

// Colours of option captions and of the single-record label (0xBBGGRR as the forms write them).
constexpr unsigned int kRed = 0x0000FF;
constexpr unsigned int kBlue = 0xFF0000;
constexpr unsigned int kGrey = 0x808080;
constexpr unsigned int kLightGrey = 0xC0C0C0;

// A table or column name as it stands in a statement: [name].
QString ident(const QString& name);
void setCaptionColor(QWidget* w, unsigned int bgr);
void setLabelColors(QLabel* label, unsigned int fore, const QColor& back);
// One option group: its buttons exclude each other, whatever other options share their parent
// (the report choice and the range options of the print panel lie in one frame). Each button
// is named name + its index and calls chosen with its index when clicked.
std::vector<QRadioButton*> optionGroup(QWidget* parent, const QStringList& captions, const QString& name,
                                       const std::function<void(int)>& chosen);
QFont boldFont(const QWidget* w);

} // namespace core::frame
