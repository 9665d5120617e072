/*
 * Small helpers the frame's own files share: bracketing a name for a statement, colouring captions
 * and labels from 0xBBGGRR values, building a radio-button group that reports the index picked,
 * and a bold copy of a widget's font. None keeps state; each works only on the widget it is given.
 */
#include "core/frame/FrameInternals.h"

#include "platform/Formats.h"
#include "platform/Forms.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>

using namespace platform;

namespace core::frame {

QString ident(const QString& name)
{
    return u'[' + name + u']';
}

void setCaptionColor(QWidget* w, unsigned int bgr)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colorFromBgr(bgr));
    pal.setColor(QPalette::ButtonText, colorFromBgr(bgr));
    w->setPalette(pal);
}

void setLabelColors(QLabel* label, unsigned int fore, const QColor& back)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colorFromBgr(fore));
    pal.setColor(QPalette::Window, back);
    // Without auto-fill the label paints no background, so the Window colour would not show.
    label->setAutoFillBackground(true);
    label->setPalette(pal);
}

std::vector<QRadioButton*> optionGroup(QWidget* parent, const QStringList& captions, const QString& name,
                                       const std::function<void(int)>& chosen)
{
    auto* group = new QButtonGroup(parent);
    std::vector<QRadioButton*> out;
    for (int i = 0; i < captions.size(); ++i) {
        auto* o = new QRadioButton(captions[i], parent);
        o->setObjectName(name + QString::number(i));
        group->addButton(o, i);
        // chosen is captured by value, so the callback outlives the caller's function object.
        QObject::connect(o, &QRadioButton::clicked, parent, [chosen, i] { chosen(i); });
        out.push_back(o);
    }
    return out;
}

QFont boldFont(const QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    return f;
}

} // namespace core::frame
