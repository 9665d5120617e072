/*
 * Builds and runs the main menu window: a toolbar with exit and about, a background holding eight
 * group buttons over a stack of nine same-sized panels, and a status bar whose logged-in count
 * refreshes every ten seconds. The tables kGroups and kItems drive the building: each group gets a
 * button, a caption and a panel, and each item row whose panel name matches becomes a MenuImage on
 * that panel. One panel is visible at a time; the home panel, first in m_panels, shows at start
 * and after any 離開 item. A menu item opens the form that menuForm gives for its object name
 * through ShowForm, and items without a form are drawn unavailable. queryUnload asks and removes
 * the register row only for a close by the user; leaveProgram does both itself before its own
 * close.
 */
#include "core/MainWindow.h"

#include "core/General.h"
#include "core/Login.h"
#include "core/SharedState.h"
#include "core/Shell.h"
#include "core/ShellArt.h"
#include "core/ShellWidgets.h"
#include "core/SmallWindows.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace platform;
using art::Glyph;

// A menu item: the item's picture; framed while it is the last item the pointer moved over.
class MenuImage : public QLabel {
public:
    // The fixed size must come before setAvailable, which draws the picture at size(); WA_Hover
    // gives the label hover events, and the BorderStyle property starts at 0 and then follows
    // setFramed.
    MenuImage(QWidget* parent, const QString& name, const QString& label, Glyph glyph, const QColor& tint,
              bool exitItem)
        : QLabel(parent), m_label(label), m_glyph(glyph), m_tint(tint), m_exit(exitItem)
    {
        setObjectName(name);
        setFixedSize(220, 40);
        setAttribute(Qt::WA_Hover);
        setProperty("BorderStyle", 0);
        setAvailable(true);
    }

    // Redraws the picture in its available or greyed form and enables or disables the label; only
    // an unavailable item carries the not-yet-open tooltip.
    void setAvailable(bool on)
    {
        setEnabled(on);
        setPixmap(art::menuItemPicture(size(), m_label, m_glyph, m_tint, on, m_exit));
        setToolTip(on ? QString() : QStringLiteral("此項作業尚未開放"));
    }
    // Repaints only when the state changes, since HighlightMenuImage calls this for every item on
    // each hover.
    void setFramed(bool on)
    {
        if (m_framed != on) {
            m_framed = on;
            setProperty("BorderStyle", on ? 1 : 0);
            update();
        }
    }
    bool framed() const { return m_framed; }
    bool isExitItem() const { return m_exit; }
    const QString& label() const { return m_label; }

    // Set by MainWindow::buildMenu; while unset, clicks fall through to QLabel and hovering does
    // nothing.
    std::function<void(MenuImage*)> onClick;
    std::function<void(MenuImage*)> onHover;

protected:
    // The frame is drawn over the picture as a 2-pixel dark line inset by one pixel, so it stays
    // inside the label.
    void paintEvent(QPaintEvent* e) override
    {
        QLabel::paintEvent(e);
        if (m_framed) {
            QPainter p(this);
            p.setPen(QPen(QColor(20, 20, 20), 2));
            p.drawRect(QRectF(1, 1, width() - 2, height() - 2));
        }
    }
    // Both entering and moving report the hover, so the frame follows the pointer onto whichever
    // item it is over.
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (onHover)
            onHover(this);
        QLabel::mouseMoveEvent(e);
    }
    void enterEvent(QEnterEvent* e) override
    {
        if (onHover)
            onHover(this);
        QLabel::enterEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A click is a left-button release inside the label; a release after dragging off it, or
        // with any other button, goes to QLabel instead.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
            onClick(this);
        else
            QLabel::mouseReleaseEvent(e);
    }

private:
    QString m_label;
    Glyph m_glyph;
    QColor m_tint;
    bool m_exit;
    bool m_framed = false;
};

namespace {

// The layout of the window, in pixels (15 twips a pixel).
constexpr int kClientWidth = 794;   // 11910 twips
constexpr int kClientHeight = 547;  // 8205 twips: toolbar, background and status bar together
constexpr int kPanelWidth = 449;    // 6735 twips
constexpr int kPanelHeight = 481;   // 7215 twips
constexpr int kButtonWidth = 63;    // 945 twips
constexpr int kButtonHeight = 59;   // 885 twips
constexpr int kItemLeft = 120;      // 1800 twips
// Seven slots 56 pixels apart for a panel's non-exit items; the exit item takes kExitItemTop, the
// slot after the last.
constexpr int kItemTops[] = {24, 80, 136, 192, 248, 304, 360};
constexpr int kExitItemTop = 416;   // 6240 twips

// One group: the object names of its button, caption label and panel, the caption text, the
// picture and tint, and the button's top-left corner. The buttons form two columns (x 55 and 675)
// with tops 120 pixels apart.
struct GroupDef {
    const char* button;
    const char* label;
    const char* text;
    const char* panel;
    Glyph glyph;
    QRgb tint;
    int left;
    int top;
};

// In the order of ShowPanel (after the home panel).
const GroupDef kGroups[] = {
    {"cmd訂單作業", "Label3", "訂單作業", "Pic訂單作業", Glyph::Order, qRgb(47, 109, 181), 55, 28},
    {"cmd報價作業", "Label2", "報價作業", "Pic報價作業", Glyph::Quote, qRgb(35, 138, 132), 55, 148},
    {"cmd應收管理", "Label9", "應收管理", "Pic應收管理", Glyph::Coin, qRgb(58, 138, 58), 55, 268},
    {"cmd基本資料", "Label5", "基本資料", "pic基本資料", Glyph::People, qRgb(107, 79, 163), 55, 388},
    {"cmd採購作業", "Label6", "採購作業", "Pic採購作業", Glyph::Cart, qRgb(196, 106, 29), 675, 28},
    {"cmd應付管理", "Label7", "應付管理", "Pic應付管理", Glyph::Cheque, qRgb(176, 65, 62), 675, 148},
    {"cmd發票作業", "Label1", "發票作業", "Pic發票作業", Glyph::Invoice, qRgb(154, 122, 31), 675, 268},
    {"cmd系統維護", "Label4", "系統維護", "Pic系統維護", Glyph::Gear, qRgb(74, 90, 106), 675, 388},
};

// One menu item: the panel it belongs to, matched by exact object name with case included, so
// "pic基本資料" must match its group's spelling; its caption; its object name, which is also the key
// for menuForm; and its picture.
struct ItemDef {
    const char* panel;
    const char* label;
    const char* item;
    Glyph glyph;
    const char* quotationListKind; // QuotationListKind set before the form is shown
    bool plainPointer;             // keeps the default mouse pointer
};

// Top to bottom within each panel; the panel's 離開 item comes last.
const ItemDef kItems[] = {
    {"Pic訂單作業", "訂單作業系統", "img訂單作業系統1", Glyph::Order, nullptr, false},
    {"Pic訂單作業", "每日訂單明細", "img每日訂單明細1", Glyph::Calendar, nullptr, false},
    {"Pic訂單作業", "成本分析表", "img成本分析表1", Glyph::Chart, nullptr, false},
    {"Pic訂單作業", "成本分析總表", "img成本分析總表1", Glyph::Pie, nullptr, false},
    {"Pic訂單作業", "分項業績統計", "img分項業績統計1", Glyph::List, nullptr, false},
    {"Pic訂單作業", "送貨附註說明", "img送貨附註說明1", Glyph::Note, nullptr, false},
    {"Pic訂單作業", "離開", "img訂單作業離開1", Glyph::Exit, nullptr, false},

    {"Pic報價作業", "報價作業系統", "img報價作業系統1", Glyph::Quote, nullptr, false},
    {"Pic報價作業", "報價基本資料", "img報價基本資料1", Glyph::Note, nullptr, false},
    {"Pic報價作業", "已成交明細表", "img已成交明細表1", Glyph::List, "已成交明細表", false},
    {"Pic報價作業", "未成交明細表", "img未成交明細表1", Glyph::List, "未成交明細表", false},
    {"Pic報價作業", "備註預設值", "img備註預設值1", Glyph::Note, nullptr, false},
    {"Pic報價作業", "離開", "img報價作業離開1", Glyph::Exit, nullptr, false},

    {"Pic應收管理", "收款銷帳作業", "img收款銷帳作業1", Glyph::Coin, nullptr, false},
    {"Pic應收管理", "請款明細表", "img請款明細表1", Glyph::Invoice, nullptr, false},
    {"Pic應收管理", "每月請款總表", "img每月請款總表1", Glyph::Chart, nullptr, false},
    {"Pic應收管理", "應收帳齡分析", "img應收帳齡分析1", Glyph::Calendar, nullptr, false},
    {"Pic應收管理", "未請款明細表", "img未請款明細表1", Glyph::List, nullptr, false},
    {"Pic應收管理", "應收票據明細", "img應收票據明細1", Glyph::Cheque, nullptr, false},
    {"Pic應收管理", "大宗郵件明細", "img大宗郵件明細1", Glyph::Mail, nullptr, false},
    {"Pic應收管理", "離開", "img應收管理離開1", Glyph::Exit, nullptr, false},

    {"pic基本資料", "客戶管理系統", "img客戶基本資料1", Glyph::People, nullptr, false},
    {"pic基本資料", "廠商管理系統", "img廠商管理系統1", Glyph::Factory, nullptr, false},
    {"pic基本資料", "員工管理系統", "img員工管理系統1", Glyph::Person, nullptr, true},
    {"pic基本資料", "片語基本資料", "img片語基本資料1", Glyph::Phrase, nullptr, false},
    {"pic基本資料", "銀行基本資料", "img銀行基本資料1", Glyph::Bank, nullptr, false},
    {"pic基本資料", "客戶牌價資料", "img客戶牌價資料1", Glyph::Tag, nullptr, false},
    {"pic基本資料", "廠商牌價資料", "img廠商牌價資料1", Glyph::Tag, nullptr, false},
    {"pic基本資料", "離開", "img基本資料離開1", Glyph::Exit, nullptr, false},

    {"Pic採購作業", "採購作業系統", "img採購作業系統1", Glyph::Cart, nullptr, false},
    {"Pic採購作業", "採購明細表", "img採購明細表1", Glyph::List, nullptr, false},
    {"Pic採購作業", "物料管理系統", "img物料管理系統1", Glyph::Box, nullptr, false},
    {"Pic採購作業", "物料入庫作業", "img物料入庫作業1", Glyph::BoxIn, nullptr, false},
    {"Pic採購作業", "物料出庫作業", "img物料出庫作業1", Glyph::BoxOut, nullptr, false},
    {"Pic採購作業", "離開", "img採購作業離開1", Glyph::Exit, nullptr, true},

    {"Pic應付管理", "付款銷帳作業", "img付款銷帳作業1", Glyph::Coin, nullptr, false},
    {"Pic應付管理", "應付帳款核對單", "img應付帳款核對單1", Glyph::Invoice, nullptr, true},
    {"Pic應付管理", "每月付款總表", "img每月付款總表1", Glyph::Chart, nullptr, true},
    {"Pic應付管理", "應付帳齡分析", "img應付帳齡分析1", Glyph::Calendar, nullptr, false},
    {"Pic應付管理", "應付票據明細", "img應付票據明細1", Glyph::Cheque, nullptr, false},
    {"Pic應付管理", "大宗郵件明細", "img大宗郵件明細_廠商1", Glyph::Mail, nullptr, false},
    {"Pic應付管理", "離開", "img應付管理離開1", Glyph::Exit, nullptr, true},

    {"Pic發票作業", "發票列印作業", "img發票列印作業1", Glyph::Invoice, nullptr, false},
    {"Pic發票作業", "發票月份資料", "img發票月份資料1", Glyph::Calendar, nullptr, false},
    {"Pic發票作業", "統一發票明細", "img統一發票明細1", Glyph::List, nullptr, false},
    {"Pic發票作業", "依客戶排發票明細", "img依客戶排發票明細1", Glyph::People, nullptr, false},
    {"Pic發票作業", "依單號排發票明細", "img依單號排發票明細1", Glyph::List, nullptr, false},
    {"Pic發票作業", "客戶發票登錄", "img客戶發票登錄1", Glyph::Note, nullptr, false},
    {"Pic發票作業", "廠商發票登錄", "img廠商發票登錄1", Glyph::Note, nullptr, false},
    {"Pic發票作業", "離開", "img發票作業離開1", Glyph::Exit, nullptr, false},

    {"Pic系統維護", "系統参數設定", "img公司資料設定1", Glyph::Gear, nullptr, false},
    {"Pic系統維護", "系統維護設定", "img系統維護設定1", Glyph::Database, nullptr, false},
    {"Pic系統維護", "其他收支作業", "img其他收支作業1", Glyph::Coin, nullptr, false},
    {"Pic系統維護", "備忘錄及公告", "img備忘錄及公告1", Glyph::Memo, nullptr, false},
    {"Pic系統維護", "離開", "img系統維護離開1", Glyph::Exit, nullptr, false},
};

// Linear search by object name: the first matching row wins, and an unknown name gives nullptr,
// which itemClicked treats as having no quotation list kind.
const ItemDef* itemDef(const QString& name)
{
    for (const ItemDef& d : kItems)
        if (name == QString::fromUtf8(d.item))
            return &d;
    return nullptr;
}

} // namespace

MainWindow::MainWindow()
{
    shell::setUpWindow(this, QStringLiteral("frm主畫面"), QStringLiteral("Morvane"), false);
    // No maximize button, in keeping with the fixed size set below.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setEnterAsTab(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Toolbar1: exit and about.
    QToolBar* toolbar = shell::addToolbar(this, Qt::ToolButtonTextBesideIcon, 18);
    shell::addToolButton(toolbar, QStringLiteral("exit"), QStringLiteral("離開系統"), QStringLiteral("離開系統"),
                         Glyph::Exit, [this] { leaveProgram(); });
    shell::addToolButton(toolbar, QStringLiteral("about"), QStringLiteral("關於系統"), QStringLiteral("關於系統"),
                         Glyph::About, [this] { showAbout(); });

    // StatusBar1: five panels.
    QStatusBar* status = shell::addStatusBar(this);
    // Status panels 1 and 4 are fixed captions; panel 2 (m_countPanel) takes the count and panel 3
    // the version text.
    shell::addStatusPanel(status, 1, 64, QStringLiteral("登入人數"))->setToolTip(QStringLiteral("登入人數"));
    m_countPanel = shell::addStatusPanel(status, 2, 70, QString());
    QLabel* versionPanel = shell::addStatusPanel(status, 3, 466, QString(), Qt::AlignLeft | Qt::AlignVCenter);
    shell::addStatusPanel(status, 4, 64, QStringLiteral("系統日期"))->setToolTip(QStringLiteral("系統日期"));
    shell::addDatePanel(status, 5, 80);
    // A double click on a panel: only the count opens something.
    for (QLabel* panel : status->findChildren<QLabel*>())
        panel->installEventFilter(this);

    // The background with the group buttons and the nine panels fills the client area between
    // the toolbar and the status bar.
    const int backgroundHeight = std::max(kPanelHeight + 6, kClientHeight - toolbar->sizeHint().height()
                                                                 - status->sizeHint().height());
    // The background is as tall as the client area minus the toolbar and status bar, but never
    // less than a panel plus 6. With a 30-pixel toolbar and a 22-pixel status bar that is 547 − 52
    // = 495; with 40 and 24 it would be 483, raised to 487.
    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("Picture1"));
    background->setScaledContents(true);
    background->setPixmap(art::mainBackground(QSize(kClientWidth, backgroundHeight)));
    background->setFixedSize(kClientWidth, backgroundHeight);
    // buildMenu centres the panels on the background's height, so the background gets its fixed
    // size first.
    buildMenu(background);

    layout->addWidget(toolbar);
    layout->addWidget(background);
    layout->addWidget(status);

    // Timer1: idle until the first activation.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer, &QTimer::timeout, this, [this] { refreshLoggedInCount(); });

    // The window height comes from the layout, so it fits the toolbar, background and status bar
    // stacked without gaps.
    setFixedSize(kClientWidth, layout->sizeHint().height());

    // Load.
    CenterForm(this);
    // Only the home panel shows at start; the timer and the second item check wait for the first
    // activation.
    ShowHomePanel();
    m_firstActivation = true;
    versionPanel->setText(VersionText() + QStringLiteral("  "));
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenu(QWidget* background)
{
    // The panels are centred on the background and share one rectangle: the left edge is (794 −
    // 449) / 2 = 172, and the top is half of what the background's height leaves over 481.
    const int panelLeft = (kClientWidth - kPanelWidth) / 2;
    const int panelTop = (background->height() - kPanelHeight) / 2;
    const QFont groupFont = programFont(QStringLiteral("標楷體"), 13, true);

    // The home panel with its title picture.
    auto* home = new QLabel(background);
    home->setObjectName(QStringLiteral("Pic主畫面"));
    home->setGeometry(panelLeft, panelTop, kPanelWidth, kPanelHeight);
    auto* title = new QLabel(home);
    title->setObjectName(QStringLiteral("Image2"));
    // The "-1" tag keeps HideAltImages from hiding this picture, which its name Image2 would
    // otherwise match.
    setTag(title, QStringLiteral("-1"));
    title->setGeometry(0, 0, kPanelWidth, kPanelHeight);
    title->setPixmap(art::titlePicture(QSize(kPanelWidth, kPanelHeight)));
    // The home panel goes first in m_panels; ShowHomePanel and eventFilter rely on index 0 being
    // it.
    m_panels << home;

    for (const GroupDef& g : kGroups) {
        const QString panelName = QString::fromUtf8(g.panel);
        auto* panel = new QLabel(background);
        panel->setObjectName(panelName);
        panel->setGeometry(panelLeft, panelTop, kPanelWidth, kPanelHeight);
        panel->setPixmap(art::panelBackground(QSize(kPanelWidth, kPanelHeight), QColor(g.tint)));
        // Mouse tracking and the window's event filter let moves over the panel's empty space
        // reach eventFilter, which then calls HideAltImages.
        panel->setMouseTracking(true);
        panel->installEventFilter(this);
        m_panels << panel;

        auto* button = new QToolButton(background);
        button->setObjectName(QString::fromUtf8(g.button));
        button->setGeometry(g.left, g.top, kButtonWidth, kButtonHeight);
        button->setIconSize(QSize(kButtonWidth - 8, kButtonHeight - 8));
        button->setIcon(art::groupButtonPicture(QSize(kButtonWidth - 8, kButtonHeight - 8), g.glyph, QColor(g.tint)));
        button->setToolTip(QString::fromUtf8(g.text));
        button->setCursor(Qt::PointingHandCursor);
        // Each button captures its own panel pointer, so a click shows exactly that panel.
        connect(button, &QToolButton::clicked, this, [this, panel] { ShowPanel(panel); });

        auto* label = new QLabel(QString::fromUtf8(g.text), background);
        label->setObjectName(QString::fromUtf8(g.label));
        label->setFont(groupFont);
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        label->setAlignment(Qt::AlignCenter);
        // The 120-pixel caption is centred under its button: for the button at x 55 its left edge
        // is 55 + 31 − 60 = 26, and it sits 3 pixels below the button.
        label->setGeometry(g.left + kButtonWidth / 2 - 60, g.top + kButtonHeight + 3, 120, 26);

        // row counts only this panel's non-exit items, in table order.
        int row = 0;
        for (const ItemDef& d : kItems) {
            if (panelName != QString::fromUtf8(d.panel))
                continue;
            const bool exitItem = QString::fromUtf8(d.label) == QStringLiteral("離開");
            auto* item = new MenuImage(panel, QString::fromUtf8(d.item), QString::fromUtf8(d.label), d.glyph,
                                       QColor(g.tint), exitItem);
            // The exit item always takes the bottom slot; an eighth non-exit item would be clamped
            // onto the seventh slot.
            item->move(kItemLeft, exitItem ? kExitItemTop : kItemTops[std::min(row, 6)]);
            if (!exitItem)
                ++row;
            item->setCursor(d.plainPointer ? Qt::ArrowCursor : Qt::PointingHandCursor);
            item->onClick = [this](MenuImage* i) { itemClicked(i); };
            item->onHover = [this](MenuImage* i) { HighlightMenuImage(i); };
            m_items << item;
        }
    }
    // Draws each non-exit item greyed or available, depending on whether a form exists for it.
    refreshMenuItems();
}

void MainWindow::refreshMenuItems()
{
    for (MenuImage* item : m_items) {
        // The exit item is always available; any other item is available when menuForm returns a
        // non-empty factory for its name. An item is redrawn only when its state changes.
        const bool available = item->isExitItem() || static_cast<bool>(menuForm(item->objectName()));
        if (available != item->isEnabled())
            item->setAvailable(available);
    }
}

void MainWindow::activated(bool first)
{
    // Both flags must hold, so this runs only once, even if a first activation is reported again.
    if (!first || !m_firstActivation)
        return;
    m_firstActivation = false;
    // Checks the items again, so a form that menuForm gives only after construction is picked up.
    refreshMenuItems();
    m_timer->setInterval(10000);
    m_timer->start();
    // Fills the count at once instead of after the first ten-second tick.
    refreshLoggedInCount();
}

void MainWindow::refreshLoggedInCount()
{
    short count = LoggedInCount();
    // A read failure (-1) keeps the last shown count.
    if (count != -1)
        m_countPanel->setText(QString::number(count));
}

void MainWindow::ShowPanel(QWidget* panel)
{
    // Every panel is hidden first, so a null panel leaves all of them hidden, the home panel
    // included.
    for (QWidget* p : m_panels)
        p->setVisible(false);
    if (panel) {
        panel->setVisible(true);
        // Raising keeps the shown panel above the others that share its rectangle.
        panel->raise();
    }
}

void MainWindow::ShowHomePanel()
{
    ShowPanel(m_panels.value(0));
}

QWidget* MainWindow::visiblePanel() const
{
    // isHidden reflects each panel's own visibility, not its parents', so this gives the panel
    // last shown by ShowPanel even while the window is hidden; nullptr when all are hidden.
    for (QWidget* p : m_panels)
        if (!p->isHidden())
            return p;
    return nullptr;
}

void MainWindow::HighlightMenuImage(QWidget* image)
{
    // Frames the given item and unframes every other, across all panels, so at most one item is
    // framed; a non-item argument unframes them all.
    for (MenuImage* item : m_items)
        item->setFramed(item == image);
}

void MainWindow::HideAltImages(QWidget* image)
{
    // The images of the window: the menu items and the home panel's title picture.
    for (QLabel* l : findChildren<QLabel*>()) {
        // Hides every label whose object name starts with "img" or "Image" and ends in '2', except
        // those tagged "-1", then shows the given image; a null image only hides.
        const QString name = l->objectName();
        const bool isImage = name.startsWith(QLatin1String("img")) || name.startsWith(QLatin1String("Image"));
        if (isImage && name.endsWith(u'2') && tagOf(l) != QLatin1String("-1"))
            l->setVisible(false);
    }
    if (image)
        image->setVisible(true);
}

void MainWindow::itemClicked(MenuImage* item)
{
    // Every panel's 離開 item returns to the home panel without opening a form.
    if (item->isExitItem()) {
        ShowHomePanel();
        return;
    }
    const ItemDef* d = itemDef(item->objectName());
    // The two quotation list items write QuotationListKind before the form is built, so the form
    // can read which list to show; other items leave it as it was.
    if (d && d->quotationListKind)
        QuotationListKind = QString::fromUtf8(d->quotationListKind);
    // A non-exit item without a form gets an empty factory here, which ShowForm ignores.
    ShowForm(menuForm(item->objectName()), false);
}

void MainWindow::ShowForm(const FormFactory& form, bool modal)
{
    // The menu is disabled and the wait cursor pushed while the form is built; doEvents lets both
    // show first.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    doEvents();
    try {
        // An empty factory, or one that returns null, shows nothing.
        if (form) {
            if (Form* f = form())
                platform::showForm(f, modal);
        }
    } catch (...) {
        // A form that cannot be opened leaves the menu as it was.
    }
    // Because the catch-all swallows every exception, the one override cursor is always popped and
    // the menu re-enabled.
    QApplication::restoreOverrideCursor();
    setEnabled(true);
}

void MainWindow::showAbout()
{
    platform::showForm(FormRegistry::instance<AboutBox>(), true);
}

void MainWindow::leaveProgram()
{
    if (msgBox(QStringLiteral("確定離開系統嗎?"), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Morvane"))
        != MsgAnswer::Yes)
        return;
    // UpdateLoginRegister runs pending events, so the timer is stopped first to keep a tick from
    // firing while this workstation leaves.
    m_timer->stop();
    UpdateLoginRegister(false);
    // m_leaving makes closeEvent record a close by code, so queryUnload neither asks again nor
    // removes the register row a second time; it is cleared once unload returns.
    m_leaving = true;
    unload();
    m_leaving = false;
    EndProgram();
}

bool MainWindow::closeAsUser()
{
    // Marks a close made on the user's behalf, so closeEvent treats it like the window's close
    // button and queryUnload asks first.
    m_userClose = true;
    bool closed = close();
    m_userClose = false;
    return closed;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Picks the unload mode that queryUnload reads: leaveProgram's own close counts as code, a
    // session-manager save as system, a close through closeAsUser or from the window system (a
    // spontaneous event) as user, and any other close() as code.
    if (m_leaving)
        m_unloadMode = UnloadMode::Code;
#if QT_CONFIG(sessionmanager)
    else if (qApp->isSavingSession())
        m_unloadMode = UnloadMode::System;
#endif
    else if (m_userClose || event->spontaneous())
        m_unloadMode = UnloadMode::User;
    else
        m_unloadMode = UnloadMode::Code;
    Form::closeEvent(event);
}

bool MainWindow::queryUnload()
{
    if (m_unloadMode != UnloadMode::User)
        return true; // closed by the program or by the system: no question, the register row stays
    // Answering No keeps the window open; Yes stops the timer and removes this workstation's
    // register row before closing.
    if (msgBox(QStringLiteral("確定離開系統嗎？"), MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return false;
    m_timer->stop();
    UpdateLoginRegister(false);
    return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Double-clicking the count panel opens the logged-in list without blocking the menu; the
    // filter sits on every status label, but only this one reacts.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_countPanel) {
        platform::showForm(FormRegistry::instance<LoggedInListForm>(), false);
        return true;
    }
    // Moving over a group panel's empty space, the home panel excluded, hides the alternate
    // images.
    if (event->type() == QEvent::MouseMove && m_panels.contains(watched) && watched != m_panels.value(0))
        HideAltImages(nullptr);
    return Form::eventFilter(watched, event);
}
