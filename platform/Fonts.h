// The fonts of the program: Traditional-Chinese faces for screens and reports.
#pragma once
#include <QFont>
#include <QString>

namespace platform {

// The installed family that stands in for a font name the forms and layouts use
// (標楷體 -> a Kai face, 新細明體/細明體 -> a Ming face, anything else -> the sans face).
QString fontFamilyFor(const QString& name);
QFont programFont(const QString& name = QString(), double pointSize = 10, bool bold = false);
// Sets the application's default font to the Traditional-Chinese sans face.
void installProgramFont();

} // namespace platform
