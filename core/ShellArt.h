// The pictures of the application shell, drawn at run time: the login window's background and
// buttons, the splash and title pictures, the menu's group buttons and item pictures, the toolbar
// icons. Nothing is loaded from files.
#pragma once
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;
class QRectF;

namespace art {

// The small symbols drawn on buttons and menu items.
enum class Glyph {
    Order,      // clipboard with lines
    Quote,      // page with a price mark
    List,       // lines with bullets
    Chart,      // bars
    Pie,        // pie chart
    Note,       // page with a pencil
    Coin,       // coin
    Cheque,     // cheque slip
    Mail,       // envelope
    People,     // two persons
    Person,     // one person
    Factory,    // building with chimney
    Phrase,     // speech bubble
    Bank,       // pillared building
    Tag,        // price tag
    Box,        // stock box
    BoxIn,      // box with an arrow in
    BoxOut,     // box with an arrow out
    Cart,       // shopping cart
    Invoice,    // receipt with a torn edge
    Calendar,   // calendar sheet
    Gear,       // gear wheel
    Database,   // database cylinder
    Memo,       // pinned note
    Exit,       // door with an arrow
    About,      // "i" in a circle
    Save,       // diskette
    Key,        // key
};

void drawGlyph(QPainter& p, const QRectF& r, Glyph g, const QColor& color);

QIcon programIcon();
// A toolbar icon of 24 pixels.
QIcon toolIcon(Glyph g);

// The login window: the background with the idle confirm and cancel buttons drawn at their places,
// and the lit button shown while the pointer is over it.
QPixmap loginBackground(const QSize& size, const QRect& okArea, const QRect& cancelArea);
QPixmap loginButton(const QSize& size, const QString& text, bool confirm);

QPixmap splashPicture(const QSize& size);
QPixmap aboutPicture(const QSize& size);

// The main window: the background behind the group buttons, the home panel's title picture, the
// group panels' plain background, a group button's picture and a menu item's picture.
QPixmap mainBackground(const QSize& size);
QPixmap titlePicture(const QSize& size);
QPixmap panelBackground(const QSize& size, const QColor& tint);
QPixmap groupButtonPicture(const QSize& size, Glyph g, const QColor& tint);
QPixmap menuItemPicture(const QSize& size, const QString& label, Glyph g, const QColor& tint, bool enabled,
                        bool exitItem);

} // namespace art
