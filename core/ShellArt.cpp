/*
 * Draws the shell's pictures with QPainter at run time: symbol glyphs, the program and tool icons,
 * and the backgrounds and buttons of the login, splash, about, title, main and menu windows.
 * drawGlyph is at the centre of it. Each picture that shows a symbol calls it with a box and a
 * colour, and it draws the glyph in the largest square centred in that box, every length a
 * fraction of that square's side. The private helpers supply transparent pixmaps, pixel-sized
 * fonts, colour blends and shared shapes: folded page, text lines, arrow and person. Each public
 * function opens its own QPainter on a new pixmap and ends it before returning.
 */
#include "core/ShellArt.h"

#include "platform/Fonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace art {

namespace {

QPixmap blank(const QSize& size)
{
    // A new QPixmap's contents are undefined. The transparent fill lets rounded corners and glyph
    // edges show what lies behind. Pictures that paint their whole area with fillRect skip this.
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    return pm;
}

// A font whose pixel size is given (pictures are drawn in pixels).
QFont pixelFont(const QString& face, int pixels, bool bold)
{
    // The point size 10 is replaced by the pixel size on the next line; only the face and the
    // weight carry over.
    QFont f = platform::programFont(face, 10, bold);
    f.setPixelSize(pixels);
    return f;
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    // A straight blend per channel: t 0 gives a, t 1 gives b, and t 0.8 toward white moves 80% of
    // the way to white. Alpha is not blended, so the result is always opaque.
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// A sheet of paper with a folded corner, the shape of several glyphs.
QPainterPath pagePath(const QRectF& r)
{
    // The fold is 30% of the width. For a 64-wide rectangle the top edge stops 19.2 short of the
    // right, and the right edge starts 19.2 down, cutting the corner diagonally.
    const double fold = r.width() * 0.3;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    return path;
}

void textLines(QPainter& p, const QRectF& r, int count)
{
    for (int i = 0; i < count; ++i) {
        // Lines are spread evenly: with count 4 they sit at 1/5, 2/5, 3/5 and 4/5 of the height.
        double y = r.top() + r.height() * (i + 1) / (count + 1);
        // The last line stops at 60% of the width, like the end of a paragraph.
        double right = i == count - 1 ? r.left() + r.width() * 0.6 : r.right();
        p.drawLine(QPointF(r.left(), y), QPointF(right, y));
    }
}

void arrow(QPainter& p, QPointF from, QPointF to, double head)
{
    p.drawLine(from, to);
    double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    // The head's two back corners lie `head` back from the tip, 0.6 radians either side of the
    // line's direction.
    QPointF a = to - QPointF(std::cos(angle - 0.6) * head, std::sin(angle - 0.6) * head);
    QPointF b = to - QPointF(std::cos(angle + 0.6) * head, std::sin(angle + 0.6) * head);
    QPainterPath tip;
    tip.moveTo(to);
    tip.lineTo(a);
    tip.lineTo(b);
    tip.closeSubpath();
    // The head is filled in the pen's colour. save and restore give the caller its own brush back.
    p.save();
    p.setBrush(p.pen().color());
    p.drawPath(tip);
    p.restore();
}

void person(QPainter& p, QPointF headCentre, double size, const QColor& color)
{
    p.save();
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    // Head radius 0.22 of size; the body starts 0.28 below the head centre. For size 100 the head
    // spans y -22..22 and the body y 28..88, 84 wide. Both are drawn without a pen.
    p.drawEllipse(headCentre, size * 0.22, size * 0.22);
    QPainterPath body;
    QRectF b(headCentre.x() - size * 0.42, headCentre.y() + size * 0.28, size * 0.84, size * 0.6);
    body.addRoundedRect(b, size * 0.3, size * 0.3);
    p.drawPath(body);
    p.restore();
}

} // namespace

void drawGlyph(QPainter& p, const QRectF& box, Glyph g, const QColor& color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The glyph gets the largest square centred in box. A 40×44 box gives s 40, and the square's
    // top lies 2 below the box's.
    const double s = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    // Stroke width is a fourteenth of the side but at least 1.2: a 16-pixel icon gets 1.2, a
    // 28-pixel square 2.
    const double w = std::max(1.2, s / 14.0);
    QPen pen(color, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Light strokes (on a coloured button) get a see-through fill so that their inner lines show.
    const QColor fill = color.lightness() > 200 ? QColor(255, 255, 255, 60) : mix(color, Qt::white, 0.8);
    // Turns fractions of the square into a rectangle. On a 40-pixel square, in(0.18, 0.14, 0.82,
    // 0.92) starts 7.2 right and 5.6 down and is 25.6 wide and 31.2 high.
    auto in = [&](double l, double t, double rr, double b) {
        return QRectF(r.left() + s * l, r.top() + s * t, s * (rr - l), s * (b - t));
    };

    switch (g) {
    case Glyph::Order: {
        // A clipboard: the filled board, a solid clip on its top edge, and three rows of a short
        // dash followed by a longer line.
        QRectF board = in(0.18, 0.14, 0.82, 0.92);
        p.setBrush(fill);
        p.drawRoundedRect(board, s * 0.06, s * 0.06);
        p.setBrush(color);
        p.drawRoundedRect(in(0.36, 0.06, 0.64, 0.2), s * 0.04, s * 0.04);
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 3; ++i) {
            double y = r.top() + s * (0.4 + i * 0.16);
            p.drawLine(QPointF(r.left() + s * 0.3, y), QPointF(r.left() + s * 0.36, y));
            p.drawLine(QPointF(r.left() + s * 0.44, y), QPointF(r.left() + s * 0.7, y));
        }
        break;
    }
    case Glyph::Quote: {
        p.setBrush(fill);
        p.drawPath(pagePath(in(0.18, 0.08, 0.82, 0.92)));
        // The glyph's pixel size follows the square, 42% of its side.
        p.setFont(pixelFont(QString(), int(s * 0.42), true));
        p.drawText(in(0.18, 0.3, 0.82, 0.9), Qt::AlignCenter, QStringLiteral("$"));
        break;
    }
    case Glyph::List: {
        for (int i = 0; i < 4; ++i) {
            double y = r.top() + s * (0.2 + i * 0.2);
            p.save();
            p.setBrush(color);
            p.drawEllipse(QPointF(r.left() + s * 0.18, y), s * 0.05, s * 0.05);
            p.restore();
            p.drawLine(QPointF(r.left() + s * 0.32, y), QPointF(r.left() + s * 0.86, y));
        }
        break;
    }
    case Glyph::Chart: {
        p.drawLine(QPointF(r.left() + s * 0.1, r.top() + s * 0.9), QPointF(r.left() + s * 0.92, r.top() + s * 0.9));
        // Bar heights as fractions of the side, measured up from the baseline at 0.9.
        const double heights[] = {0.35, 0.6, 0.45, 0.75};
        p.setBrush(fill);
        for (int i = 0; i < 4; ++i) {
            double x = r.left() + s * (0.16 + i * 0.19);
            p.drawRect(QRectF(x, r.top() + s * (0.9 - heights[i]), s * 0.13, s * heights[i]));
        }
        break;
    }
    case Glyph::Pie: {
        QRectF c = in(0.1, 0.1, 0.9, 0.9);
        p.setBrush(fill);
        p.drawEllipse(c);
        p.setBrush(color);
        // Qt angles count in sixteenths of a degree, so the slice starts at 0 and spans 100
        // degrees. Its rectangle is enlarged and shifted up and right, so the slice stands out
        // from the circle.
        p.drawPie(c.adjusted(-s * 0.02, -s * 0.06, s * 0.06, s * 0.02).translated(s * 0.04, -s * 0.02), 0,
                  100 * 16);
        break;
    }
    case Glyph::Note: {
        p.setBrush(fill);
        p.drawPath(pagePath(in(0.14, 0.08, 0.72, 0.9)));
        textLines(p, in(0.24, 0.2, 0.6, 0.8), 4);
        QPen thick(color, w * 2.2, Qt::SolidLine, Qt::RoundCap);
        p.setPen(thick);
        p.drawLine(QPointF(r.left() + s * 0.58, r.top() + s * 0.82), QPointF(r.left() + s * 0.9, r.top() + s * 0.36));
        break;
    }
    case Glyph::Coin: {
        QRectF c = in(0.12, 0.12, 0.88, 0.88);
        // The coin keeps its own gold fill for any colour; only the outlines and the $ take color.
        p.setBrush(mix(QColor(240, 190, 40), Qt::white, 0.2));
        p.drawEllipse(c);
        p.drawEllipse(c.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08));
        p.setFont(pixelFont(QString(), int(s * 0.4), true));
        p.drawText(c, Qt::AlignCenter, QStringLiteral("$"));
        break;
    }
    case Glyph::Cheque: {
        QRectF slip = in(0.06, 0.24, 0.94, 0.76);
        p.setBrush(fill);
        p.drawRoundedRect(slip, s * 0.04, s * 0.04);
        p.drawLine(QPointF(r.left() + s * 0.16, r.top() + s * 0.4), QPointF(r.left() + s * 0.6, r.top() + s * 0.4));
        p.drawLine(QPointF(r.left() + s * 0.16, r.top() + s * 0.6), QPointF(r.left() + s * 0.5, r.top() + s * 0.6));
        p.drawRect(in(0.66, 0.52, 0.86, 0.66));
        break;
    }
    case Glyph::Mail: {
        QRectF env = in(0.08, 0.22, 0.92, 0.78);
        p.setBrush(fill);
        p.drawRect(env);
        // Both flap lines meet at the envelope's horizontal centre, 55% of its height down.
        p.drawLine(env.topLeft(), QPointF(env.center().x(), env.top() + env.height() * 0.55));
        p.drawLine(env.topRight(), QPointF(env.center().x(), env.top() + env.height() * 0.55));
        break;
    }
    case Glyph::People:
        // The lighter figure behind is drawn first, so the front figure in the full colour covers
        // it.
        person(p, QPointF(r.left() + s * 0.66, r.top() + s * 0.28), s * 0.62, mix(color, Qt::white, 0.45));
        person(p, QPointF(r.left() + s * 0.38, r.top() + s * 0.34), s * 0.68, color);
        break;
    case Glyph::Person:
        person(p, QPointF(r.center().x(), r.top() + s * 0.3), s * 0.8, color);
        break;
    case Glyph::Factory: {
        QPainterPath f;
        f.moveTo(r.left() + s * 0.08, r.top() + s * 0.9);
        f.lineTo(r.left() + s * 0.08, r.top() + s * 0.5);
        f.lineTo(r.left() + s * 0.32, r.top() + s * 0.36);
        f.lineTo(r.left() + s * 0.32, r.top() + s * 0.5);
        f.lineTo(r.left() + s * 0.56, r.top() + s * 0.36);
        f.lineTo(r.left() + s * 0.56, r.top() + s * 0.5);
        f.lineTo(r.left() + s * 0.7, r.top() + s * 0.42);
        f.lineTo(r.left() + s * 0.7, r.top() + s * 0.1);
        f.lineTo(r.left() + s * 0.86, r.top() + s * 0.1);
        f.lineTo(r.left() + s * 0.86, r.top() + s * 0.9);
        f.closeSubpath();
        p.setBrush(fill);
        p.drawPath(f);
        p.drawRect(in(0.18, 0.66, 0.3, 0.78));
        p.drawRect(in(0.42, 0.66, 0.54, 0.78));
        break;
    }
    case Glyph::Phrase: {
        QPainterPath b;
        b.addRoundedRect(in(0.08, 0.12, 0.92, 0.7), s * 0.14, s * 0.14);
        QPainterPath tail;
        tail.moveTo(r.left() + s * 0.3, r.top() + s * 0.66);
        tail.lineTo(r.left() + s * 0.24, r.top() + s * 0.9);
        tail.lineTo(r.left() + s * 0.48, r.top() + s * 0.68);
        tail.closeSubpath();
        p.setBrush(fill);
        // The bubble and its tail are united before drawing, so they get one outline with no seam
        // where they meet.
        p.drawPath(b.united(tail));
        textLines(p, in(0.22, 0.2, 0.78, 0.62), 2);
        break;
    }
    case Glyph::Bank: {
        QPainterPath roof;
        roof.moveTo(r.left() + s * 0.06, r.top() + s * 0.34);
        roof.lineTo(r.center().x(), r.top() + s * 0.08);
        roof.lineTo(r.left() + s * 0.94, r.top() + s * 0.34);
        roof.closeSubpath();
        p.setBrush(fill);
        p.drawPath(roof);
        for (int i = 0; i < 4; ++i) {
            double x = r.left() + s * (0.16 + i * 0.2);
            p.drawRect(QRectF(x, r.top() + s * 0.4, s * 0.1, s * 0.36));
        }
        p.drawRect(in(0.06, 0.8, 0.94, 0.9));
        break;
    }
    case Glyph::Tag: {
        QPainterPath t;
        t.moveTo(r.left() + s * 0.1, r.top() + s * 0.5);
        t.lineTo(r.left() + s * 0.5, r.top() + s * 0.1);
        t.lineTo(r.left() + s * 0.9, r.top() + s * 0.1);
        t.lineTo(r.left() + s * 0.9, r.top() + s * 0.5);
        t.lineTo(r.left() + s * 0.5, r.top() + s * 0.9);
        t.closeSubpath();
        p.setBrush(fill);
        p.drawPath(t);
        p.drawEllipse(QPointF(r.left() + s * 0.72, r.top() + s * 0.28), s * 0.07, s * 0.07);
        break;
    }
    case Glyph::Box:
    case Glyph::BoxIn:
    case Glyph::BoxOut: {
        const bool moving = g != Glyph::Box;
        // BoxIn and BoxOut draw a smaller box at the lower left to leave room for the arrow. Box
        // alone is wider and gets a lid of three lines reaching up to 0.14.
        QRectF b = moving ? in(0.08, 0.42, 0.66, 0.92) : in(0.14, 0.3, 0.86, 0.9);
        // The box has a fixed tan fill whatever the colour.
        p.setBrush(QColor(222, 184, 135));
        p.drawRect(b);
        p.drawLine(QPointF(b.center().x(), b.top()), QPointF(b.center().x(), b.top() + b.height() * 0.35));
        if (!moving) {
            p.drawLine(b.topLeft(), QPointF(b.left() + s * 0.1, r.top() + s * 0.14));
            p.drawLine(QPointF(b.left() + s * 0.1, r.top() + s * 0.14), QPointF(b.right() + s * 0.0, r.top() + s * 0.14));
            p.drawLine(QPointF(b.right(), r.top() + s * 0.14), b.topRight());
        } else if (g == Glyph::BoxIn) {
            // BoxIn's arrow points from the upper right into the box; BoxOut's runs along the same
            // line the other way.
            arrow(p, QPointF(r.left() + s * 0.9, r.top() + s * 0.1), QPointF(r.left() + s * 0.46, r.top() + s * 0.5),
                  s * 0.18);
        } else {
            arrow(p, QPointF(r.left() + s * 0.46, r.top() + s * 0.5), QPointF(r.left() + s * 0.9, r.top() + s * 0.1),
                  s * 0.18);
        }
        break;
    }
    case Glyph::Cart: {
        QPainterPath c;
        c.moveTo(r.left() + s * 0.04, r.top() + s * 0.16);
        c.lineTo(r.left() + s * 0.2, r.top() + s * 0.16);
        c.lineTo(r.left() + s * 0.32, r.top() + s * 0.66);
        c.lineTo(r.left() + s * 0.84, r.top() + s * 0.66);
        c.lineTo(r.left() + s * 0.94, r.top() + s * 0.3);
        c.lineTo(r.left() + s * 0.25, r.top() + s * 0.3);
        // The cart's path is open, so it is drawn without a brush to keep it from being filled.
        // The wheels then take the solid colour.
        p.setBrush(Qt::NoBrush);
        p.drawPath(c);
        p.setBrush(color);
        p.drawEllipse(QPointF(r.left() + s * 0.38, r.top() + s * 0.82), s * 0.07, s * 0.07);
        p.drawEllipse(QPointF(r.left() + s * 0.78, r.top() + s * 0.82), s * 0.07, s * 0.07);
        break;
    }
    case Glyph::Invoice: {
        QPainterPath t;
        const double left = r.left() + s * 0.2, right = r.left() + s * 0.8;
        t.moveTo(left, r.top() + s * 0.08);
        t.lineTo(right, r.top() + s * 0.08);
        t.lineTo(right, r.top() + s * 0.86);
        const int teeth = 5;
        // Zigzags along the bottom from right to left. Each tooth drops to 0.94 at its middle and
        // rises to 0.86 at its end, so five teeth span the width. closeSubpath then returns to the
        // top left.
        for (int i = 0; i < teeth; ++i) {
            double x1 = right - (right - left) * (i + 0.5) / teeth;
            double x2 = right - (right - left) * (i + 1.0) / teeth;
            t.lineTo(x1, r.top() + s * 0.94);
            t.lineTo(x2, r.top() + s * 0.86);
        }
        t.closeSubpath();
        p.setBrush(fill);
        p.drawPath(t);
        textLines(p, in(0.3, 0.14, 0.7, 0.78), 4);
        break;
    }
    case Glyph::Calendar: {
        QRectF c = in(0.1, 0.16, 0.9, 0.9);
        p.setBrush(fill);
        p.drawRoundedRect(c, s * 0.06, s * 0.06);
        p.setBrush(color);
        // The header band is filled solid, 0.18 of the side tall. The two ring lines cross it from
        // 0.08 to 0.24.
        p.drawRect(QRectF(c.left(), c.top(), c.width(), s * 0.18));
        p.drawLine(QPointF(r.left() + s * 0.3, r.top() + s * 0.08), QPointF(r.left() + s * 0.3, r.top() + s * 0.24));
        p.drawLine(QPointF(r.left() + s * 0.7, r.top() + s * 0.08), QPointF(r.left() + s * 0.7, r.top() + s * 0.24));
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(r.left() + s * (0.22 + col * 0.2), r.top() + s * (0.48 + row * 0.2), s * 0.1,
                                  s * 0.08));
        break;
    }
    case Glyph::Gear: {
        const QPointF c = r.center();
        QPainterPath gear;
        const int teeth = 8;
        // Sixteen steps of 22.5 degrees alternate between the outer radius 0.44 and the inner
        // 0.34. Each step places two points 11.25 degrees either side of its angle, and the lines
        // between steps form the tooth flanks. That gives eight teeth and eight gaps.
        for (int i = 0; i < teeth * 2; ++i) {
            double a = M_PI * i / teeth;
            double rad = (i % 2 == 0) ? s * 0.44 : s * 0.34;
            double a1 = a - M_PI / teeth / 2, a2 = a + M_PI / teeth / 2;
            QPointF p1(c.x() + rad * std::cos(a1), c.y() + rad * std::sin(a1));
            QPointF p2(c.x() + rad * std::cos(a2), c.y() + rad * std::sin(a2));
            if (i == 0)
                gear.moveTo(p1);
            else
                gear.lineTo(p1);
            gear.lineTo(p2);
        }
        gear.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(c, s * 0.14, s * 0.14);
        p.setBrush(fill);
        // Subtracting the hole leaves the centre unfilled, so the background shows through it.
        p.drawPath(gear.subtracted(hole));
        break;
    }
    case Glyph::Database: {
        const QRectF body = in(0.18, 0.16, 0.82, 0.86);
        const double eh = s * 0.18;
        p.setBrush(fill);
        QPainterPath cyl;
        cyl.moveTo(body.left(), body.top() + eh / 2);
        cyl.lineTo(body.left(), body.bottom() - eh / 2);
        // A sweep of 180 degrees starting at 180 draws the lower half of the bottom ellipse, the
        // curved base of the cylinder. The path then climbs the right side, left open.
        cyl.arcTo(QRectF(body.left(), body.bottom() - eh, body.width(), eh), 180, 180);
        cyl.lineTo(body.right(), body.top() + eh / 2);
        p.drawPath(cyl);
        p.drawEllipse(QRectF(body.left(), body.top(), body.width(), eh));
        // Lower half-arcs at one third and two thirds of the height mark the bands of the
        // cylinder.
        p.drawArc(QRectF(body.left(), body.top() + body.height() * 0.33, body.width(), eh), 180 * 16, 180 * 16);
        p.drawArc(QRectF(body.left(), body.top() + body.height() * 0.62, body.width(), eh), 180 * 16, 180 * 16);
        break;
    }
    case Glyph::Memo: {
        QRectF n = in(0.14, 0.16, 0.86, 0.9);
        p.setBrush(QColor(255, 236, 140));
        p.drawRect(n);
        textLines(p, n.adjusted(s * 0.1, s * 0.12, -s * 0.1, -s * 0.04), 3);
        p.setBrush(QColor(210, 50, 50));
        // The pin is drawn last, without a pen, so it sits on top as a plain red dot.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(r.center().x(), r.top() + s * 0.16), s * 0.08, s * 0.08);
        break;
    }
    case Glyph::Exit: {
        QRectF door = in(0.12, 0.08, 0.56, 0.92);
        p.setBrush(fill);
        p.drawRect(door);
        p.save();
        p.setBrush(color);
        // The door knob, 0.08 in from the door's right edge, filled in the colour; save and
        // restore keep the door's fill for later.
        p.drawEllipse(QPointF(door.right() - s * 0.08, door.center().y()), s * 0.03, s * 0.03);
        p.restore();
        arrow(p, QPointF(r.left() + s * 0.44, r.center().y()), QPointF(r.left() + s * 0.94, r.center().y()),
              s * 0.18);
        break;
    }
    case Glyph::About: {
        QRectF c = in(0.08, 0.08, 0.92, 0.92);
        p.setBrush(fill);
        p.drawEllipse(c);
        p.setFont(pixelFont(QStringLiteral("新細明體"), int(s * 0.6), true));
        p.drawText(c, Qt::AlignCenter, QStringLiteral("i"));
        break;
    }
    case Glyph::Save: {
        QRectF d = in(0.1, 0.1, 0.9, 0.9);
        QPainterPath disk;
        disk.moveTo(d.topLeft());
        disk.lineTo(d.right() - s * 0.14, d.top());
        disk.lineTo(d.right(), d.top() + s * 0.14);
        disk.lineTo(d.bottomRight());
        disk.lineTo(d.bottomLeft());
        disk.closeSubpath();
        p.setBrush(fill);
        p.drawPath(disk);
        p.drawRect(in(0.28, 0.1, 0.7, 0.36));
        // The label area is always white, whatever the colour.
        p.setBrush(Qt::white);
        p.drawRect(in(0.24, 0.54, 0.76, 0.9));
        break;
    }
    case Glyph::Key: {
        p.setBrush(fill);
        p.drawEllipse(QPointF(r.left() + s * 0.3, r.top() + s * 0.5), s * 0.18, s * 0.18);
        p.drawLine(QPointF(r.left() + s * 0.48, r.top() + s * 0.5), QPointF(r.left() + s * 0.92, r.top() + s * 0.5));
        // Two teeth hang from the shaft, the outer one longer.
        p.drawLine(QPointF(r.left() + s * 0.8, r.top() + s * 0.5), QPointF(r.left() + s * 0.8, r.top() + s * 0.66));
        p.drawLine(QPointF(r.left() + s * 0.68, r.top() + s * 0.5), QPointF(r.left() + s * 0.68, r.top() + s * 0.62));
        break;
    }
    }
    // Gives the caller back its pen, brush, font and render hints.
    p.restore();
}

QIcon programIcon()
{
    // A 64-pixel icon: a dark blue rounded square with a 2-pixel margin and the white Order glyph.
    // The 40×44 glyph box yields a 40-pixel square.
    QPixmap pm = blank(QSize(64, 64));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(44, 96, 170));
    g.setColorAt(1, QColor(20, 50, 100));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    drawGlyph(p, QRectF(12, 10, 40, 44), Glyph::Order, Qt::white);
    p.end();
    return QIcon(pm);
}

QIcon toolIcon(Glyph g)
{
    QIcon icon;
    // QIcon picks among the added sizes, so it need not scale a single pixmap for small toolbar
    // and menu icons.
    for (int size : {16, 24, 32}) {
        QPixmap pm = blank(QSize(size, size));
        QPainter p(&pm);
        drawGlyph(p, QRectF(0, 0, size, size), g, QColor(40, 70, 120));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QPixmap loginBackground(const QSize& size, const QRect& okArea, const QRect& cancelArea)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(24, 58, 110));
    g.setColorAt(1, QColor(18, 108, 128));
    // The gradient fills the whole pixmap, so no transparent start is needed.
    p.fillRect(pm.rect(), g);

    // Title band.
    p.setPen(QColor(255, 255, 255, 40));
    p.setBrush(QColor(255, 255, 255, 18));
    // A faint ellipse centred 20 above the top edge near the right, so only its lower part shows.
    p.drawEllipse(QPointF(size.width() * 0.92, -20), 130, 110);
    drawGlyph(p, QRectF(22, 16, 44, 44), Glyph::Order, QColor(255, 255, 255));
    p.setPen(Qt::white);
    p.setFont(pixelFont(QString(), 26, true));
    p.drawText(QRectF(76, 12, size.width() - 90, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Morvane"));
    p.setPen(QColor(210, 230, 245));
    p.setFont(pixelFont(QStringLiteral("標楷體"), 16, true));
    p.drawText(QRectF(78, 42, size.width() - 90, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("訂單管理系統　使用者登入"));

    // The card behind the two boxes.
    p.setPen(QColor(255, 255, 255, 70));
    p.setBrush(QColor(255, 255, 255, 34));
    // The card is 98 high from y 78, with 20 pixels to each side.
    p.drawRoundedRect(QRectF(20, 78, size.width() - 40, 98), 10, 10);

    // The idle buttons.
    auto idle = [&](const QRect& r, const QString& text) {
        p.setPen(QPen(QColor(255, 255, 255, 190), 1.5));
        p.setBrush(QColor(255, 255, 255, 30));
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 8, 8);
        p.setPen(Qt::white);
        p.setFont(pixelFont(QString(), 16, true));
        p.drawText(r, Qt::AlignCenter, text);
    };
    // The idle button faces are painted into the picture itself, at okArea and cancelArea.
    idle(okArea, QStringLiteral("確定"));
    idle(cancelArea, QStringLiteral("取消"));
    p.end();
    return pm;
}

QPixmap loginButton(const QSize& size, const QString& text, bool confirm)
{
    QPixmap pm = blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    // The confirm button is gold with a check; the other is red with a cross.
    if (confirm) {
        g.setColorAt(0, QColor(255, 214, 90));
        g.setColorAt(1, QColor(236, 160, 30));
    } else {
        g.setColorAt(0, QColor(250, 150, 140));
        g.setColorAt(1, QColor(210, 80, 70));
    }
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 8, 8);
    // A check or a cross before the text.
    const double h = size.height();
    QPen mark(QColor(60, 40, 20), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(mark);
    // The mark fills a square 0.4 of the height, 12 from the left and 30% down. For a 40-high
    // button it spans 16 pixels, y 12..28.
    const double x = 12, y = h * 0.3, m = h * 0.4;
    if (confirm) {
        p.drawLine(QPointF(x, y + m * 0.55), QPointF(x + m * 0.35, y + m));
        p.drawLine(QPointF(x + m * 0.35, y + m), QPointF(x + m, y));
    } else {
        p.drawLine(QPointF(x, y), QPointF(x + m, y + m));
        p.drawLine(QPointF(x + m, y), QPointF(x, y + m));
    }
    p.setPen(QColor(50, 30, 10));
    p.setFont(pixelFont(QString(), 16, true));
    // The text is centred in the width to the right of the mark.
    p.drawText(QRectF(x + m, 0, size.width() - x - m, h), Qt::AlignCenter, text);
    p.end();
    return pm;
}

QPixmap splashPicture(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(28, 70, 130));
    g.setColorAt(1, QColor(14, 36, 72));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 16));
    // A faint circle with a radius of 0.6 of the height, centred near the top right.
    p.drawEllipse(QPointF(size.width() * 0.85, size.height() * 0.1), size.height() * 0.6, size.height() * 0.6);
    p.setPen(QPen(QColor(255, 255, 255, 120), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, size.width() - 2, size.height() - 2));
    p.end();
    return pm;
}

QPixmap aboutPicture(const QSize& size)
{
    QPixmap pm = blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(44, 96, 170));
    g.setColorAt(1, QColor(20, 50, 100));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    // The corner radius is 18% of the width.
    p.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), size.width() * 0.18, size.width() * 0.18);
    drawGlyph(p, QRectF(size.width() * 0.18, size.height() * 0.16, size.width() * 0.64, size.height() * 0.68),
              Glyph::Order, Qt::white);
    p.end();
    return pm;
}

QPixmap mainBackground(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(22, 52, 98));
    g.setColorAt(0.5, QColor(30, 76, 128));
    g.setColorAt(1, QColor(18, 44, 84));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 10));
    // Five faint circles across the width at 10%, 32%, 54%, 76% and 98%: even i near the top, odd
    // i near the bottom.
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(size.width() * (0.1 + i * 0.22), size.height() * (i % 2 ? 0.85 : 0.15)),
                      size.height() * 0.25, size.height() * 0.25);
    p.end();
    return pm;
}

QPixmap titlePicture(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(250, 252, 255));
    g.setColorAt(1, QColor(214, 228, 244));
    p.fillRect(pm.rect(), g);
    p.setPen(QPen(QColor(120, 150, 190), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, size.width() - 2, size.height() - 2));

    // An emblem: a stack of printed sheets.
    const double cx = size.width() / 2.0, top = size.height() * 0.14;
    const QColor sheets[] = {QColor(47, 109, 181), QColor(35, 138, 132), QColor(196, 106, 29)};
    // Drawn from the back sheet (index 2) to the front (index 0), so each sheet covers the one
    // behind it. Each index moves a sheet 18 right and 14 down.
    for (int i = 2; i >= 0; --i) {
        QRectF sheet(cx - 70 + i * 18, top + i * 14, 110, 130);
        p.setPen(QPen(sheets[i].darker(130), 2));
        p.setBrush(mix(sheets[i], Qt::white, 0.75));
        p.drawPath(pagePath(sheet));
        p.setPen(QPen(sheets[i], 3, Qt::SolidLine, Qt::RoundCap));
        textLines(p, sheet.adjusted(16, 26, -18, -16), 4);
    }
    p.setPen(QColor(24, 58, 110));
    p.setFont(pixelFont(QString(), 40, true));
    p.drawText(QRectF(0, size.height() * 0.58, size.width(), 50), Qt::AlignCenter, QStringLiteral("Morvane"));
    p.setFont(pixelFont(QStringLiteral("標楷體"), 28, true));
    p.drawText(QRectF(0, size.height() * 0.58 + 52, size.width(), 40), Qt::AlignCenter,
               QStringLiteral("訂單管理系統"));
    p.setPen(QColor(90, 110, 140));
    p.setFont(pixelFont(QString(), 14, false));
    p.drawText(QRectF(0, size.height() - 56, size.width(), 24), Qt::AlignCenter,
               QStringLiteral("請按左右兩側的按鈕選擇作業"));
    p.end();
    return pm;
}

QPixmap panelBackground(const QSize& size, const QColor& tint)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, size.height());
    // The tint blends from 92% to 78% toward white, top to bottom.
    g.setColorAt(0, mix(tint, Qt::white, 0.92));
    g.setColorAt(1, mix(tint, Qt::white, 0.78));
    p.fillRect(pm.rect(), g);
    p.setPen(QPen(mix(tint, Qt::white, 0.35), 2));
    p.drawRect(QRectF(1, 1, size.width() - 2, size.height() - 2));
    p.end();
    return pm;
}

QPixmap groupButtonPicture(const QSize& size, Glyph glyph, const QColor& tint)
{
    QPixmap pm = blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The lighter centre at the upper left gives the button a lit look; the rim is the plain tint.
    QRadialGradient g(QPointF(size.width() * 0.35, size.height() * 0.3), size.width() * 0.9);
    g.setColorAt(0, mix(tint, Qt::white, 0.55));
    g.setColorAt(1, tint);
    p.setPen(QPen(mix(tint, Qt::white, 0.7), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 10, 10);
    // The glyph keeps a margin of 20% of the smaller side.
    const double m = std::min(size.width(), size.height()) * 0.2;
    drawGlyph(p, QRectF(m, m, size.width() - 2 * m, size.height() - 2 * m), glyph, Qt::white);
    p.end();
    return pm;
}

QPixmap menuItemPicture(const QSize& size, const QString& label, Glyph glyph, const QColor& tint, bool enabled,
                        bool exitItem)
{
    QPixmap pm = blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A disabled item draws its strip, border and text in grey instead of the tint.
    const QColor base = enabled ? tint : QColor(150, 150, 150);
    const QRectF card(1, 1, size.width() - 2, size.height() - 2);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, enabled ? Qt::white : QColor(236, 236, 236));
    g.setColorAt(1, mix(base, Qt::white, enabled ? 0.82 : 0.9));
    p.setPen(QPen(mix(base, Qt::white, 0.35), 1));
    p.setBrush(g);
    p.drawRoundedRect(card, 7, 7);
    // The coloured strip with the symbol.
    QPainterPath strip;
    // The strip is a rounded rectangle 6 wider than the square and is clipped to that square. Only
    // its left corners stay rounded, and its straight right edge meets the card.
    strip.addRoundedRect(QRectF(1, 1, size.height() + 4, size.height() - 2), 7, 7);
    QPainterPath clip;
    clip.addRect(QRectF(1, 1, size.height() - 2, size.height() - 2));
    p.setPen(Qt::NoPen);
    p.setBrush(base);
    p.drawPath(strip.intersected(clip));
    const double m = size.height() * 0.2;
    drawGlyph(p, QRectF(m, m, size.height() - 2 * m, size.height() - 2 * m), glyph, Qt::white);

    p.setPen(enabled ? base.darker(150) : QColor(140, 140, 140));
    p.setFont(pixelFont(QString(), 17, true));
    // The text starts 6 right of the strip and keeps 6 clear of the right edge.
    const QRectF textArea(size.height() + 6, 0, size.width() - size.height() - 12, size.height());
    // Only a two-character exit label is split; any other label is centred whole.
    if (exitItem && label.size() == 2) {
        // 離 and 開 far apart.
        QRectF left = textArea.adjusted(textArea.width() * 0.12, 0, -textArea.width() * 0.5, 0);
        QRectF right = textArea.adjusted(textArea.width() * 0.5, 0, -textArea.width() * 0.12, 0);
        p.drawText(left, Qt::AlignLeft | Qt::AlignVCenter, label.left(1));
        p.drawText(right, Qt::AlignRight | Qt::AlignVCenter, label.right(1));
    } else {
        p.drawText(textArea, Qt::AlignCenter, label);
    }
    p.end();
    return pm;
}

} // namespace art
