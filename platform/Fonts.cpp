#include "platform/Fonts.h"

#include <QApplication>
#include <QFontDatabase>

namespace platform {

namespace {
QString firstInstalled(const QStringList& candidates)
{
    const QStringList families = QFontDatabase::families();
    for (const QString& c : candidates)
        if (families.contains(c, Qt::CaseInsensitive))
            return c;
    return candidates.isEmpty() ? QString() : candidates.last();
}
} // namespace

QString fontFamilyFor(const QString& name)
{
    // The Kai face draws the Taiwanese standard forms: TW-Kai does (戶 with its slanted top stroke);
    // every face of AR PL UKai, its TW face too, draws 戶 as the mainland form, so it only stands in.
    static const QString kai = firstInstalled({QStringLiteral("TW-Kai"), QStringLiteral("AR PL UKai TW"),
                                               QStringLiteral("Noto Serif CJK TC"), QStringLiteral("Noto Serif TC")});
    static const QString ming = firstInstalled({QStringLiteral("Noto Serif CJK TC"), QStringLiteral("Noto Serif TC"),
                                                QStringLiteral("AR PL UMing TW")});
    static const QString sans = firstInstalled({QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Sans TC"),
                                                QStringLiteral("Noto Sans Mono CJK TC")});
    if (name.contains(QStringLiteral("楷")))
        return kai;
    if (name.contains(QStringLiteral("明")))
        return ming;
    return sans;
}

QFont programFont(const QString& name, double pointSize, bool bold)
{
    QFont f(fontFamilyFor(name));
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

void installProgramFont()
{
    QApplication::setFont(programFont(QString(), 10));
}

} // namespace platform
