// Texts in the Big5 code page (950), in which byte limits of fields and files are counted.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace platform {

// The text in code page 950; a character the code page lacks becomes '?'.
QByteArray toBig5(const QString& text);
QString fromBig5(const QByteArray& bytes);
// Appends the text in code page 950 when every character of it is one the code page holds and reads
// back as the same character, and returns true; otherwise leaves out as it was and returns false.
bool appendBig5Exact(QByteArray& out, QStringView text);

// Length in bytes once written in code page 950: one for ASCII, two for a Chinese character
// (a character the code page lacks counts two as well, so that it never slips through a limit).
int big5Length(const QString& text);

// The longest leading part of the text of at most maxBytes bytes, never splitting a double-byte
// character.
QString LeftBytes(const QString& text, int maxBytes);

} // namespace platform
