/*
 * Implements the lookup window that the lookup forms build on. The constructor lays out an input
 * row, hidden until it is first used, the list inside a raised panel, and a status bar carrying
 * the pick hint. Each showing runs load(), which positions the window, erases LookupResult,
 * empties and recolours the list, and then calls the subclass's loaded(). The subclass fills the
 * list through fillList, which tries its statements in order and shows the first that returns
 * rows. A pick copies the current row into LookupResult and closes the window; Escape closes it
 * with LookupResult left erased.
 */
#include "lookups/LookupDialog.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/ListGrid.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace platform;

namespace lookups {

int loadedWindowCount(const QWidget* self)
{
    // The count starts at 1 for this window and adds each other visible top-level Form or main
    // window. For example, a main window plus one open form give 3.
    int count = 1;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == self || !w->isVisible())
            continue;
        if (qobject_cast<Form*>(w) || qobject_cast<QMainWindow*>(w))
            ++count;
    }
    return count;
}

void moveToRightEdge(QWidget* dialog)
{
    QPoint origin;
    if (QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen())
        origin = screen->geometry().topLeft();
    // The window's right edge is placed at (11858 + 7) / 15 = 791 pixels and its top at (1150 + 7)
    // / 15 = 77 pixels, both measured from the top-left corner of its screen.
    dialog->move(origin + QPoint(pixels(11858) - dialog->frameGeometry().width(), pixels(1150)));
}

LookupDialog::LookupDialog(Setup setup, QWidget* parent) : FreshDialog(parent), m_setup(std::move(setup))
{
    setObjectName(QString::fromUtf8(m_setup.objectName));
    setWindowTitle(m_setup.caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setEnterAsTab(false);
    // The size is fixed from the setup's twips; pixels() rounds each value to whole pixels.
    setFixedSize(pixels(m_setup.widthTwips), pixels(m_setup.heightTwips));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_inputArea = new QWidget(this);
    // The input area stays hidden, and takes no room, until inputRow() first creates its layout.
    m_inputArea->hide();
    layout->addWidget(m_inputArea);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(3, 3, 3, 3);
    m_list = new ListGrid(panel);
    m_list->setObjectName(QStringLiteral("MSHFlexGrid1"));
    connect(m_list, &ListGrid::enterPressed, this, [this] {
        // Enter picks only when the current row is above 0; the fill never makes a row below 1
        // current.
        if (m_list->row() > 0)
            pick();
    });
    connect(m_list, &ListGrid::rowDoubleClicked, this, [this] {
        // Whether a double-click picks is set per window in the setup.
        if (m_setup.doubleClickPicks && m_list->row() > 0)
            pick();
    });
    // The current row is always a data row here (on an empty list the blank one, which picks
    // nothing).
    connect(m_list, &ListGrid::rightButtonPressed, this, &LookupDialog::pick);
    panelLayout->addWidget(m_list);
    layout->addWidget(panel, 1);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    auto* hint = new QLabel(kPickHint, m_statusBar);
    hint->setObjectName(QStringLiteral("StatusBar1Panel1"));
    m_statusBar->addWidget(hint, 1);
    layout->addWidget(m_statusBar);
}

LookupDialog::~LookupDialog() = default;

QHBoxLayout* LookupDialog::inputRow()
{
    // The row layout is created on the first add and shows the input area; windows that add
    // nothing keep it hidden.
    if (!m_inputRow) {
        m_inputRow = new QHBoxLayout(m_inputArea);
        m_inputRow->setContentsMargins(6, 6, 6, 6);
        m_inputArea->show();
    }
    return m_inputRow;
}

QLabel* LookupDialog::addLabel(const char* name, const QString& text)
{
    auto* label = new QLabel(text, m_inputArea);
    label->setObjectName(QString::fromUtf8(name));
    inputRow()->addWidget(label);
    return label;
}

QLineEdit* LookupDialog::addBox(const char* name, int maxLength, int widthPixels)
{
    auto* box = new QLineEdit(m_inputArea);
    box->setObjectName(QString::fromUtf8(name));
    // A zero or negative maxLength or width leaves the box's default in place.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    if (widthPixels > 0)
        box->setFixedWidth(widthPixels);
    SelectAllOnEntry(box);
    inputRow()->addWidget(box);
    return box;
}

QPushButton* LookupDialog::addButton(const char* name, const QString& text)
{
    auto* button = new QPushButton(text, m_inputArea);
    button->setObjectName(QString::fromUtf8(name));
    inputRow()->addWidget(button);
    return button;
}

QToolButton* LookupDialog::addPictureButton(const char* name)
{
    auto* button = new QToolButton(m_inputArea);
    button->setObjectName(QString::fromUtf8(name));
    button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    inputRow()->addWidget(button);
    return button;
}

void LookupDialog::load()
{
    ClearFields(this);
    // When more windows are open than the setup allows, the window moves to the right edge instead
    // of covering the centre.
    if (loadedWindowCount(this) > m_setup.moveWhenMoreThan)
        moveToRightEdge(this);
    else
        CenterForm(this);
    // LookupResult is erased here, so closing without a pick hands back an empty result.
    ClearLookupResult();
    // Nothing of a previous showing is kept: the list starts empty, on row 1.
    m_list->clear();
    m_list->applyGridColors(SharedGridColours());
    if (!m_setup.headingColors) {
        // The heading keeps the colours the window is drawn with (set once: a kept window keeps it).
        const QString heading =
            QStringLiteral("QHeaderView::section { background-color: palette(button); color: palette(button-text); }");
        // The style sheet is set only when it differs, so a kept window does not restyle its
        // heading on every showing.
        if (m_list->horizontalHeader()->styleSheet() != heading)
            m_list->horizontalHeader()->setStyleSheet(heading);
    }
    // loaded() runs last, so the subclass fills an empty, recoloured list with LookupResult
    // already erased.
    loaded();
}

QWidget* LookupDialog::firstFocus()
{
    return m_list;
}

// Tries the statements in order and shows the first non-empty result; when all are empty, the list
// is bound to the last, empty result. It returns false only on a database error, after which the
// list still shows what it showed before.
bool LookupDialog::fillList(const std::vector<Statement>& steps)
{
    QString failure;
    bool failed = false;
    {
        WaitCursor wait;
        doEvents();
        ListRows rows;
        try {
            Connection connection;
            for (const Statement& step : steps) {
                // Each step replaces rows, so an error in a later step drops the rows already
                // fetched, and nothing is bound.
                rows = ListRows::select(connection, step.sql, step.params);
                if (!rows.isEmpty())
                    break;
            }
        } catch (const DbError& e) {
            failed = true;
            failure = e.description();
        }
        if (!failed)
            showRows(rows);
    }
    if (failed) {
        // The list keeps what it showed; the pointer is back to normal before the message shows.
        msgBox(failure, MsgButtons::Ok, MsgIcon::Critical, m_setup.errorTitle);
        return false;
    }
    return true;
}

void LookupDialog::showRows(const ListRows& rows)
{
    // The row current before the fill is made current again afterwards (row 1 at the start).
    int kept = m_list->row();
    // The current row is carried across bind() in the tag and clamped to the last data row. For
    // example, with row 5 current and a new fill of 3 data rows (rowCount 4), 5 + 1 > 4, so row 3
    // becomes current.
    if (kept <= 0)
        kept = 1;
    m_list->setTag(QString::number(kept));
    m_list->bind(rows);
    m_list->setHighlightAlways(!rows.isEmpty());
    if (!rows.isEmpty()) {
        int row = m_list->tag().toInt();
        if (row + 1 > m_list->rowCount())
            row = m_list->rowCount() - 1;
        m_list->setRow(row);
    }
    // Widths and alignment are applied only to the columns that both the setup and the list have.
    for (int c = 0; c < static_cast<int>(m_setup.columns.size()) && c < m_list->colCount(); ++c) {
        m_list->setColWidth(c, m_setup.columns[c].twips);
        if (m_setup.columns[c].rightAligned)
            m_list->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_list->viewport()->update();
    doEvents();
}

void LookupDialog::pick()
{
    const int row = m_list->row();
    // A pick copies at most as many columns as LookupResult holds, taken from the current row.
    const int columns = std::min(m_list->colCount(), static_cast<int>(LookupResult.size()));
    for (int c = 0; c < columns; ++c)
        LookupResult[c] = m_list->text(row, c);
    unload();
}

int LookupDialog::keyPress(int code, QWidget* target)
{
    // Escape (27) closes the window only while it is enabled, so it does nothing during
    // firstActivation(); either way the key goes no further.
    if (code == 27) {
        if (isEnabled())
            unload();
        return 0;
    }
    // Enter (13) in one of the input boxes goes to enterInBox; every other key, and Enter anywhere
    // else, goes to the Form's handling.
    if (code == 13 && qobject_cast<QLineEdit*>(target)) {
        enterInBox(target);
        return 0;
    }
    return Form::keyPress(code, target);
}

} // namespace lookups
