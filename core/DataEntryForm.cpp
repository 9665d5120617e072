/*
 * Runs a generic record-entry window described by a DataEntrySetup. build() fills in the setup's
 * defaults and creates the toolbar, a stack of three panels (data fields, search grid, print
 * options) and a status bar, and it must run before anything else. The four mode buttons switch
 * panels through setMode, while m_formMode, m_previousMode and the saved focus let goBack return
 * to the earlier mode. Entry widget m_fields[i] belongs to m_setup.fields[i], and every per-field
 * lookup depends on that shared index. Reads go through readReporting, writes through
 * writeInTransaction, and a busy counter drops keys and clicks while a save or a delete runs.
 */
#include "core/DataEntryForm.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/ListGrid.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace platform;

namespace core {

// Mode names, compared by value: m_formMode holds one of them, and setMode maps each to its panel
// and its checkable toolbar action.
const QString DataEntryForm::kAdd = QStringLiteral("新增");
const QString DataEntryForm::kEdit = QStringLiteral("修改");
const QString DataEntryForm::kSearch = QStringLiteral("查詢");
const QString DataEntryForm::kPrint = QStringLiteral("列印");

namespace {

// Directions for step and moveRecord; moveRecord treats any other text as nothing to do and
// returns 0.
const QString kFirst = QStringLiteral("第一筆");
const QString kPrevious = QStringLiteral("上一筆");
const QString kNext = QStringLiteral("下一筆");
const QString kLast = QStringLiteral("最末筆");

// Colours of option captions and of the single-record label (0xBBGGRR as the forms write them).
constexpr unsigned int kRed = 0x0000FF;
constexpr unsigned int kBlue = 0xFF0000;
constexpr unsigned int kGrey = 0x808080;
constexpr unsigned int kLightGrey = 0xC0C0C0;

// Wraps a table or column name in square brackets, so names such as 公司基本資料 can be placed into SQL
// text as identifiers.
QString ident(const QString& name)
{
    return u'[' + name + u']';
}

// Sets both WindowText and ButtonText, so option captions take the colour whichever role the style
// paints them with.
void setCaptionColor(QWidget* w, unsigned int bgr)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colorFromBgr(bgr));
    pal.setColor(QPalette::ButtonText, colorFromBgr(bgr));
    w->setPalette(pal);
}

// Without auto-fill the Window colour would not be painted behind the label.
void setLabelColors(QLabel* label, unsigned int fore, const QColor& back)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colorFromBgr(fore));
    pal.setColor(QPalette::Window, back);
    label->setAutoFillBackground(true);
    label->setPalette(pal);
}

// Runs while a save or a delete is under way, so that a hot key or a click that arrives while it
// waits for the database or a message cannot start a second one.
class BusyScope {
public:
    // Holds a reference to the form's counter and raises it for the scope's lifetime; the
    // destructor lowers it on every return path, including the early returns in saveRecord and
    // deleteRecord.
    explicit BusyScope(int& counter) : m_counter(counter) { ++m_counter; }
    ~BusyScope() { --m_counter; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& m_counter;
};

// One option group: its buttons exclude each other, whatever other options share their parent
// (the report choice and the range options of the print panel lie in one frame). Each button
// is named name + its index and calls chosen with its index when clicked.
std::vector<QRadioButton*> optionGroup(QWidget* parent, const QStringList& captions, const QString& name,
                                       const std::function<void(int)>& chosen)
{
    // A QButtonGroup per call keeps each set of options exclusive among themselves only, even when
    // two sets share one parent frame.
    auto* group = new QButtonGroup(parent);
    std::vector<QRadioButton*> out;
    for (int i = 0; i < captions.size(); ++i) {
        auto* o = new QRadioButton(captions[i], parent);
        o->setObjectName(name + QString::number(i));
        group->addButton(o, i);
        // i is captured by value, so each button reports its own index to chosen.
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

// A printer drawn in the toolbar's size: the style offers no picture of one.
QIcon printerIcon()
{
    // 24 × 24 matches the icon size buildToolbar gives the toolbar.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 2.5, 11, 8));   // the paper going in
    p.setBrush(QColor(150, 160, 175));
    p.drawRoundedRect(QRectF(2.5, 9.5, 19, 9), 2, 2); // the body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 15.5, 11, 6));  // the printed sheet
    p.setPen(QColor(40, 160, 60));
    p.drawPoint(QPointF(18.5, 12.5));
    return QIcon(pm);
}

QIcon toolIcon(QWidget* w, const QString& key)
{
    // The print key always gets the drawn printer, before any resource lookup.
    if (key == u"print")
        return printerIcon();
    // A resource icon wins over the style's: .svg is tried before .png, and the first file that
    // exists is used.
    for (const char* ext : {".svg", ".png"}) {
        QString path = QStringLiteral(":/app/icons/") + key + QLatin1String(ext);
        if (QFile::exists(path))
            return QIcon(path);
    }
    QStyle::StandardPixmap sp = QStyle::SP_CustomBase;
    static const QHash<QString, QStyle::StandardPixmap> map = {
        {QStringLiteral("add"), QStyle::SP_FileIcon},
        {QStringLiteral("edit"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("search"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("reload"), QStyle::SP_BrowserReload},
        {QStringLiteral("del"), QStyle::SP_TrashIcon},
        {QStringLiteral("first"), QStyle::SP_MediaSkipBackward},
        {QStringLiteral("previous"), QStyle::SP_MediaSeekBackward},
        {QStringLiteral("next"), QStyle::SP_MediaSeekForward},
        {QStringLiteral("last"), QStyle::SP_MediaSkipForward},
        {QStringLiteral("save"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("exit"), QStyle::SP_DialogCloseButton},
    };
    // A key missing from the map yields SP_CustomBase and so an empty icon, and the button then
    // shows its caption alone.
    sp = map.value(key, QStyle::SP_CustomBase);
    return sp == QStyle::SP_CustomBase ? QIcon() : w->style()->standardIcon(sp);
}

} // namespace

// ---- EntryField ----

EntryField EntryField::text(const QString& column, const QString& caption, int maxBytes)
{
    EntryField f;
    f.column = column;
    f.caption = caption;
    f.maxBytes = maxBytes;
    return f;
}

EntryField EntryField::date(const QString& column, const QString& caption)
{
    // A date is a 7-byte digit-only text; leaveField and padDateFields later pad it with
    // PadFieldZeros to length 7.
    EntryField f = text(column, caption, 7);
    f.kind = Kind::Date;
    f.digitsOnly = true;
    return f;
}

EntryField EntryField::number(const QString& column, const QString& caption, int maxBytes)
{
    // A number is digits-only on entry; storedValue decides whether it is written as an integer or
    // as text.
    EntryField f = text(column, caption, maxBytes);
    f.kind = Kind::Number;
    f.digitsOnly = true;
    return f;
}

// ---- statics ----

void DataEntryForm::limitBox(QLineEdit* box, int maxBytes)
{
    // 32767 is QLineEdit's own default length, used when maxBytes is zero or negative;
    // setByteLimit still receives the original value.
    box->setMaxLength(maxBytes > 0 ? maxBytes : 32767);
    setByteLimit(box, maxBytes);
}

const QStringList& DataEntryForm::recordButtonKeys()
{
    // The buttons that act on a shown record. setRecordButtonsEnabled switches them as a set, and
    // recordPrevious and goBack save and restore their states by these keys.
    static const QStringList keys = {QStringLiteral("reload"), QStringLiteral("del"),   QStringLiteral("save"),
                                     QStringLiteral("first"),  QStringLiteral("previous"),
                                     QStringLiteral("next"),   QStringLiteral("last")};
    return keys;
}

QString DataEntryForm::incrementCode(const QString& highest)
{
    // Finds the first decimal digit; a code with no digit is returned unchanged, so nextKey would
    // repeat it.
    int first = -1;
    for (int i = 0; i < highest.size(); ++i) {
        if (highest[i] >= u'0' && highest[i] <= u'9') {
            first = i;
            break;
        }
    }
    if (first < 0)
        return highest;
    const QString prefix = highest.left(first);
    // width is the length of the whole tail from the first digit; the result's digits are
    // zero-padded back to it.
    const int width = highest.size() - first;
    // The leading digits of the tail, increased by one as a decimal text (any length).
    QString digits;
    for (int i = first; i < highest.size() && highest[i] >= u'0' && highest[i] <= u'9'; ++i)
        digits += highest[i];
    // Adds one from the rightmost digit with a carry, e.g. "A129": 9+1 gives 0 with carry, 2+1
    // gives 3, so the digits become "130" and the result "A130".
    int carry = 1;
    for (int i = digits.size() - 1; i >= 0 && carry; --i) {
        int d = digits[i].digitValue() + carry;
        carry = d / 10;
        digits[i] = QChar(u'0' + d % 10);
    }
    // A carry out of the top digit adds a new leading 1: "B99" → "00" plus carry → "100" → "B100",
    // longer than the original.
    if (carry)
        digits.prepend(u'1');
    // Leading zeros are stripped and then padded back to width: "X0099" → "0100" → "100" → padded
    // to 4 → "X0100".
    while (digits.size() > 1 && digits[0] == u'0')
        digits.remove(0, 1);
    if (digits.size() < width)
        digits = QString(width - digits.size(), u'0') + digits;
    return prefix + digits;
}

bool DataEntryForm::tableExists(Connection& connection, const QString& table)
{
    // Counts tables and views whose name matches without regard to case; cascade updates and
    // delete guards use this to skip tables that are not there yet.
    return connection
               .scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table', 'view') "
                                      "AND name = ? COLLATE NOCASE"),
                       {table})
               .toLongLong()
           > 0;
}

QString DataEntryForm::rangeRosterSql(const QString& table, const QString& key, const QString& from,
                                      const QString& to, QVariantList& params)
{
    QString sql = QStringLiteral("SELECT * FROM ") + ident(table) + u' ';
    // printRoster sets the markers: from "-8" selects the single key given in to, "-9" lists every
    // row by key, and otherwise the rows from..to are listed, e.g. "A001".."A050" gives WHERE
    // [key] BETWEEN ? AND ? with both bound.
    if (from == QLatin1String("-8")) {
        sql += QStringLiteral("WHERE ") + ident(key) + QStringLiteral(" = ?");
        params << to;
    } else if (from == QLatin1String("-9")) {
        sql += QStringLiteral("ORDER BY ") + ident(key);
    } else {
        sql += QStringLiteral("WHERE ") + ident(key) + QStringLiteral(" BETWEEN ? AND ? ORDER BY ") + ident(key);
        params << from << to;
    }
    return sql;
}

// ---- construction ----

DataEntryForm::DataEntryForm(QWidget* parent) : Form(parent)
{
    setReleaseOnUnload(true);
}

DataEntryForm::~DataEntryForm() = default;

void DataEntryForm::build(DataEntrySetup setup)
{
    m_setup = std::move(setup);
    DataEntrySetup& s = m_setup;
    // With no key column given, the first field is the key; other code treats m_fields.front() as
    // the code field (lockShownKeyFields, codeFieldPressed).
    if (s.keyColumn.isEmpty() && !s.fields.empty())
        s.keyColumn = s.fields.front().column;
    if (s.keyCaption.isEmpty())
        s.keyCaption = s.keyColumn;
    if (s.requiredMessage.isEmpty() && !s.requiredColumns.isEmpty()) {
        QStringList named;
        for (const QString& c : s.requiredColumns)
            named << u'「' + c + u'」';
        // Names each required column in 「」 and joins them with 、, e.g. columns 代號 and 名稱 give
        // 「代號」、「名稱」欄位不可為空白!
        s.requiredMessage = named.join(u'、') + QStringLiteral("欄位不可為空白!");
    }
    if (s.duplicateMessage.isEmpty())
        s.duplicateMessage = s.keyCaption + QStringLiteral("重複!");
    if (s.showFailedMessage.isEmpty())
        s.showFailedMessage = u'依' + s.keyCaption + QStringLiteral("顯示資料發生錯誤!");
    if (s.unlockQuestion.isEmpty())
        s.unlockQuestion = QStringLiteral("確定修改") + s.keyCaption + u'?';
    if (s.keyListErrorTitle.isEmpty())
        s.keyListErrorTitle = QStringLiteral("取得所有") + s.keyCaption + QStringLiteral("錯誤");
    if (s.nextKeyErrorTitle.isEmpty())
        s.nextKeyErrorTitle = QStringLiteral("取得") + s.keyCaption + QStringLiteral("流水號錯誤");
    // Without an explicit order, every date field is checked in field order.
    if (s.dateCheckOrder.isEmpty())
        for (const EntryField& f : s.fields)
            if (f.kind == EntryField::Kind::Date)
                s.dateCheckOrder << f.column;
    // After a record is shown, the focus defaults to the second field, since the first is the key
    // and is read-only then.
    if (s.focusAfterShow.isEmpty() && s.fields.size() > 1)
        s.focusAfterShow = s.fields[1].column;
    if (s.rangeBoxes.empty()) {
        // Without configured range boxes, two are made for the code range, each as long as the key
        // field (10 when there are no fields).
        int keyLength = s.fields.empty() ? 10 : s.fields.front().maxBytes;
        s.rangeBoxes.push_back({QString(), keyLength, true});
        s.rangeBoxes.push_back({QStringLiteral("～"), keyLength, true});
    }

    setObjectName(s.formName);
    setWindowTitle(s.caption);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    buildToolbar();
    outer->addWidget(m_toolbar);

    m_panels = new QStackedWidget(this);
    outer->addWidget(m_panels, 1);

    // The entry fields, then their arrangement on the data panel.
    m_dataPanel = new QWidget;
    m_dataPanel->setObjectName(QStringLiteral("pic基本資料"));
    for (const EntryField& f : s.fields) {
        QWidget* w = nullptr;
        // A Choice field is a combo box; every other kind is a line edit, and the name is "cbo" or
        // "txt" + column unless control names it.
        if (f.kind == EntryField::Kind::Choice) {
            auto* combo = new QComboBox(m_dataPanel);
            combo->setObjectName(f.control.isEmpty() ? QStringLiteral("cbo") + f.column : f.control);
            combo->addItems(f.choices);
            combo->setCurrentIndex(-1);
            w = combo;
        } else {
            auto* edit = new QLineEdit(m_dataPanel);
            edit->setObjectName(f.control.isEmpty() ? QStringLiteral("txt") + f.column : f.control);
            // A zero or negative maxBytes leaves the line edit without a byte limit.
            if (f.maxBytes > 0)
                setByteLimit(edit, f.maxBytes);
            // Upper-case filtering takes precedence: an upper-case field gets no digit filter even
            // when it is digits-only.
            if (f.upperCase)
                SetUpperFilter(edit);
            else if (f.digitsOnly || f.kind == EntryField::Kind::Date)
                SetDigitFilter(edit, 1);
            w = edit;
        }
        // The form filters every entry widget: FocusOut pads dates, and a mouse press on the first
        // field may offer to unlock the code.
        w->installEventFilter(this);
        m_fields.push_back(w);
    }
    auto* dataLayout = new QVBoxLayout(m_dataPanel);
    buildDataPanel(m_dataPanel, dataLayout);
    // The tab order follows the setup's field order, whatever grid cell buildDataPanel gave each
    // field.
    for (size_t i = 1; i < m_fields.size(); ++i)
        setTabOrder(m_fields[i - 1], m_fields[i]);
    m_panels->addWidget(m_dataPanel);

    buildSearchPanel();
    buildPrintPanel();
    buildStatusBar(outer);

    // Every text box selects its whole text when it gets the focus.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        SelectAllOnEntry(e);

    // Fields start empty; the first activation (activated) loads a record, and the search
    // criterion resets on its first entry.
    resize(860, 600);
    CenterForm(this);
    clearAllFields();
    m_firstActivation = true;
    m_searchResetPending = true;
    if (m_grid)
        m_grid->applyGridColors();
}

void DataEntryForm::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(24, 24));
    // The exclusive group keeps exactly one mode action checked, and setMode checks the one for
    // the current mode.
    m_modeGroup = new QActionGroup(this);
    m_modeGroup->setExclusive(true);
    struct Def {
        const char* key;
        QString caption;
        QString tooltip;
    };
    // A null key marks a separator; the rest become actions named by key.
    const QList<Def> defs = {
        {nullptr, {}, {}},
        {"add", QStringLiteral("新增  "), QStringLiteral("新增(F1)")},
        {"edit", QStringLiteral("修改  "), QStringLiteral("修改")},
        {"search", QStringLiteral("查詢"), QStringLiteral("查詢(F2)")},
        {"print", QStringLiteral("列印"), QStringLiteral("列印(F4)")},
        {nullptr, {}, {}},
        {"reload", QStringLiteral("還原"), QStringLiteral("還原")},
        {"del", QStringLiteral("刪除"), QStringLiteral("刪除(F3)")},
        {nullptr, {}, {}},
        {"first", QStringLiteral("  第一筆  "), QStringLiteral("第一筆(Ctrl-Home)")},
        {"previous", QStringLiteral("上一筆"), QStringLiteral("上一筆(Page Up)")},
        {"next", QStringLiteral("下一筆"), QStringLiteral("下一筆(Page Down)")},
        {"last", QStringLiteral("最末筆"), QStringLiteral("最末筆(Ctrl-End)")},
        {nullptr, {}, {}},
        {"save", QStringLiteral("儲存"), QStringLiteral("儲存(F8)")},
        {nullptr, {}, {}},
        {"exit", QStringLiteral("離開"), QStringLiteral("離開(ESC)")},
        {nullptr, {}, {}},
    };
    for (const Def& d : defs) {
        if (!d.key) {
            m_toolbar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(d.key);
        QAction* a = m_toolbar->addAction(toolIcon(this, key), d.caption);
        a->setObjectName(key);
        a->setToolTip(d.tooltip);
        // Only the four mode actions are checkable and grouped; the other buttons are plain
        // commands.
        if (key == u"add" || key == u"edit" || key == u"search" || key == u"print") {
            a->setCheckable(true);
            m_modeGroup->addAction(a);
        }
        // The tool button widget takes the key as object name too, so it is found by the same name
        // as its action.
        if (QWidget* b = m_toolbar->widgetForAction(a))
            b->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, key] { onToolbar(key); });
    }
}

QAction* DataEntryForm::addToolButton(const QString& key, const QString& caption, const QString& tooltip,
                                      const QString& after, bool recordButton)
{
    QAction* before = nullptr;
    const QList<QAction*> actions = m_toolbar->actions();
    for (int i = 0; i < actions.size(); ++i) {
        const QString name = actions[i]->objectName();
        // An empty after inserts before the exit button; otherwise the action goes after the named
        // one. When that one is the last action, or no action matches, before stays null and the
        // action is appended at the end.
        if (after.isEmpty() ? name == u"exit" : name == after) {
            before = after.isEmpty() ? actions[i] : actions.value(i + 1);
            break;
        }
    }
    auto* a = new QAction(toolIcon(this, key), caption, this);
    a->setObjectName(key);
    a->setToolTip(tooltip);
    m_toolbar->insertAction(before, a);
    if (QWidget* b = m_toolbar->widgetForAction(a))
        b->setObjectName(key);
    connect(a, &QAction::triggered, this, [this, key] { onToolbar(key); });
    // A record button is switched together with the standard record buttons in
    // setRecordButtonsEnabled and goBack.
    if (recordButton)
        m_extraRecordButtons << a;
    return a;
}

QToolBar* DataEntryForm::makeSecondToolbar(QWidget* parent, const QList<QPair<QString, QString>>& keysAndCaptions)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("Toolbar2"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addSeparator();
    for (const auto& [key, caption] : keysAndCaptions) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(key);
        a->setToolTip(caption);
        if (QWidget* b = bar->widgetForAction(a))
            b->setObjectName(key);
        // Each click on the second toolbar is ignored while busy, and the bar is disabled during
        // the handler. The QPointer checks whether the form still exists before the bar is touched
        // again.
        connect(a, &QAction::triggered, this, [this, bar, key] {
            if (busy())
                return;
            QPointer<DataEntryForm> self(this);
            bar->setEnabled(false);
            secondToolbarClicked(key);
            if (self)
                bar->setEnabled(true);
        });
    }
    return bar;
}

void DataEntryForm::buildStatusBar(QVBoxLayout* outer)
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(2, 1, 2, 1);
    h->setSpacing(2);
    // Seven labels: m_status[i] is panel i+1, and statusPanel(number) counts from 1. Panel 5 takes
    // the spare width, and panels 6 and 7 are framed and centred.
    for (int i = 1; i <= 7; ++i) {
        auto* l = new QLabel(bar);
        l->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i));
        l->setMinimumWidth(i == 5 ? 40 : 90);
        if (i >= 6) {
            l->setAlignment(Qt::AlignCenter);
            l->setFrameStyle(QFrame::Panel | (i == 6 ? QFrame::Raised : QFrame::Sunken));
        }
        h->addWidget(l, i == 5 ? 1 : 0);
        m_status.push_back(l);
    }
    m_status[5]->setText(QStringLiteral("系統日期"));
    const QDate d = platform::today();
    // Year, month and day from platform::today(), joined by slashes without zero padding.
    m_status[6]->setText(QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day()));
    outer->addWidget(bar);
}

void DataEntryForm::buildDataPanel(QWidget* panel, QVBoxLayout* layout)
{
    auto* grid = new QGridLayout;
    // Each slot uses two grid columns, label then field, so perRow 2 fills columns 0 to 3.
    const int perRow = std::max(1, m_setup.columnsPerRow);
    int row = 0, slot = 0;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const EntryField& f = m_setup.fields[i];
        auto* label = new QLabel(f.caption, panel);
        label->setObjectName(QStringLiteral("lbl標題") + f.column);
        label->setBuddy(m_fields[i]);
        if (f.wide) {
            // A wide field begins a row of its own, its box spanning every field column after the
            // label (3 columns when perRow is 2), and the next field starts a new row.
            if (slot > 0) {
                ++row;
                slot = 0;
            }
            grid->addWidget(label, row, 0);
            grid->addWidget(m_fields[i], row, 1, 1, perRow * 2 - 1);
            ++row;
            continue;
        }
        grid->addWidget(label, row, slot * 2);
        // A field of 1 to 10 bytes is sized to its text and aligned left instead of stretching.
        if (f.maxBytes > 0 && f.maxBytes <= 10) {
            // A short entry (a date, a rate, a day) gets a box of its own length.
            const int chars = std::max(f.maxBytes, 4) + 2;
            m_fields[i]->setMaximumWidth(m_fields[i]->fontMetrics().horizontalAdvance(QString(chars, u'0')) + 12);
            grid->addWidget(m_fields[i], row, slot * 2 + 1, Qt::AlignLeft);
        } else {
            grid->addWidget(m_fields[i], row, slot * 2 + 1);
        }
        if (++slot >= perRow) {
            slot = 0;
            ++row;
        }
    }
    // Only the field columns stretch; the label columns keep their natural width.
    for (int c = 0; c < perRow; ++c)
        grid->setColumnStretch(c * 2 + 1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
}

void DataEntryForm::buildSearchPanel()
{
    m_searchPanel = new QWidget;
    m_searchPanel->setObjectName(QStringLiteral("pic查詢明細表"));
    auto* v = new QVBoxLayout(m_searchPanel);
    auto* buttons = new QHBoxLayout;
    m_btnCriteria = new QPushButton(QStringLiteral("查詢條件"), m_searchPanel);
    m_btnCriteria->setObjectName(QStringLiteral("scmd查詢條件"));
    m_btnView = new QPushButton(QStringLiteral("看此資料"), m_searchPanel);
    m_btnView->setObjectName(QStringLiteral("scmd看此資料"));
    m_btnBackSearch = new QPushButton(QStringLiteral("回前畫面"), m_searchPanel);
    m_btnBackSearch->setObjectName(QStringLiteral("scmd回前畫面_查詢"));
    for (QPushButton* b : {m_btnCriteria, m_btnView, m_btnBackSearch}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    v->addLayout(buttons);

    auto* area = new QWidget(m_searchPanel);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    m_grid = new ListGrid(area);
    m_grid->setObjectName(QStringLiteral("MSHFlexGrid1"));
    grid->addWidget(m_grid, 0, 0);

    // The criteria pop-up lies over the grid; it is open while it is shown in front of it.
    m_criteriaFrame = new QFrame(area);
    m_criteriaFrame->setObjectName(QStringLiteral("frame查詢條件"));
    m_criteriaFrame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_criteriaFrame->setAutoFillBackground(true);
    auto* fv = new QVBoxLayout(m_criteriaFrame);
    auto* heading = new QLabel(QStringLiteral("選擇查詢條件"), m_criteriaFrame);
    heading->setFont(boldFont(heading));
    fv->addWidget(heading);
    auto* opts = new QGridLayout;
    QStringList captions;
    for (const SearchCriterion& c : m_setup.criteria)
        captions << c.caption;
    m_criterionOptions = optionGroup(m_criteriaFrame, captions, QStringLiteral("sopt查詢條件"),
                                     [this](int i) { chooseCriterion(i); });
    for (size_t i = 0; i < m_criterionOptions.size(); ++i)
        opts->addWidget(m_criterionOptions[i], static_cast<int>(i) / 3, static_cast<int>(i) % 3);
    fv->addLayout(opts);
    // The criterion boxes with their labels; box 0 serves every criterion, a list replaces it
    // under a criterion with fixed choices, further boxes are the form's own.
    auto* entry = new QGridLayout;
    // At least one criterion box always exists; box 0 is the one every criterion uses.
    for (int i = 0; i < std::max(1, m_setup.criterionBoxes); ++i) {
        auto* label = new QLabel(m_criteriaFrame);
        label->setObjectName(QStringLiteral("lbl查詢名稱%1").arg(i));
        auto* box = new QLineEdit(m_criteriaFrame);
        box->setObjectName(QStringLiteral("txt查詢內容%1").arg(i));
        markToolBox(box);
        entry->addWidget(label, i, 0);
        entry->addWidget(box, i, 1);
        m_criterionLabels.push_back(label);
        m_criterionBoxes.push_back(box);
        // m_rememberedCriteria keeps one entry per box, in step with m_criterionBoxes.
        m_rememberedCriteria << QString();
    }
    m_criterionLabel = m_criterionLabels.front();
    m_criterionBox = m_criterionBoxes.front();
    if (m_setup.criterionUpperCase)
        SetUpperFilter(m_criterionBox);
    m_criterionList = new QComboBox(m_criteriaFrame);
    m_criterionList->setObjectName(QStringLiteral("cbo查詢類別"));
    m_criterionList->hide();
    markToolBox(m_criterionList);
    // The list shares cell (0, 1) with box 0; chooseCriterion and the load code keep just one of
    // the two visible.
    entry->addWidget(m_criterionList, 0, 1);
    entry->setColumnStretch(1, 1);
    fv->addLayout(entry);
    auto* okCancel = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral(" 確 定     "), m_criteriaFrame);
    ok->setObjectName(QStringLiteral("scmd確定"));
    auto* cancel = new QPushButton(QStringLiteral(" 取 消     "), m_criteriaFrame);
    cancel->setObjectName(QStringLiteral("scmd取消"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    okCancel->addStretch(1);
    okCancel->addWidget(ok);
    okCancel->addWidget(cancel);
    fv->addLayout(okCancel);
    // The criteria frame lies in the grid's own cell, centred, so it covers the grid while shown.
    grid->addWidget(m_criteriaFrame, 0, 0, Qt::AlignCenter);
    m_criteriaFrame->hide();
    v->addWidget(area, 1);

    // The three panel buttons are off while the criteria pop-up is open and come back when it
    // closes either way.
    auto setPanelButtons = [this](bool on) {
        m_btnCriteria->setEnabled(on);
        m_btnView->setEnabled(on);
        m_btnBackSearch->setEnabled(on);
    };
    connect(m_btnCriteria, &QPushButton::clicked, this, [this, setPanelButtons] {
        setPanelButtons(false);
        m_criteriaFrame->show();
        m_criteriaFrame->raise();
        // Ready for typing: the criterion in the box (or the list) of the chosen criterion.
        QWidget* entry = m_criterionList->isVisible() ? static_cast<QWidget*>(m_criterionList) : m_criterionBox;
        entry->setFocus();
        SelectAllText(entry);
    });
    // OK closes the pop-up, runs the search with the new criterion and puts the focus on the grid.
    connect(ok, &QPushButton::clicked, this, [this, setPanelButtons] {
        m_criteriaFrame->hide();
        setPanelButtons(true);
        runSearch();
        m_grid->setFocus();
    });
    connect(cancel, &QPushButton::clicked, this, [this, setPanelButtons] {
        m_criteriaFrame->hide();
        setPanelButtons(true);
    });
    connect(m_btnView, &QPushButton::clicked, this, [this] { pickRow(false); });
    connect(m_btnBackSearch, &QPushButton::clicked, this, [this] { goBack(); });
    // Enter and the right mouse button in the grid show the row's record, but skip rows whose
    // hidden key is blank; the view button does not test that.
    connect(m_grid, &ListGrid::enterPressed, this, [this] { pickRow(true); });
    connect(m_grid, &ListGrid::rightButtonPressed, this, [this] { pickRow(true); });
    m_panels->addWidget(m_searchPanel);

    // The chosen criterion at load: its colour, label and limit, without touching the box.
    const int start = m_setup.defaultCriterion;
    if (start >= 0 && start < static_cast<int>(m_criterionOptions.size())) {
        m_criterion = start;
        m_criterionOptions[start]->setChecked(true);
        for (size_t i = 0; i < m_criterionOptions.size(); ++i)
            setCaptionColor(m_criterionOptions[i], static_cast<int>(i) == start ? kRed : kGrey);
        const SearchCriterion& c = m_setup.criteria[start];
        m_criterionLabel->setText(c.label);
        limitBox(m_criterionBox, c.maxLength);
        m_criterionBox->setVisible(c.choices.isEmpty());
        m_criterionList->setVisible(!c.choices.isEmpty());
        // criterionChosen gets the start index too, so a form's own boxes are set up before the
        // first search.
        criterionChosen(start);
    }
}

void DataEntryForm::buildPrintPanel()
{
    m_printPanel = new QWidget;
    m_printPanel->setObjectName(QStringLiteral("pic列印"));
    auto* v = new QVBoxLayout(m_printPanel);
    auto* frame = new QFrame(m_printPanel);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* fv = new QVBoxLayout(frame);

    // The report choice appears only with two or more reports; chosenReport returns 0 when there
    // are none.
    if (m_setup.reports.size() >= 2) {
        auto* heading = new QLabel(QStringLiteral("選擇報表"), frame);
        heading->setObjectName(QStringLiteral("Label22"));
        heading->setFont(boldFont(heading));
        fv->addWidget(heading);
        auto* row = new QHBoxLayout;
        m_reportOptions = optionGroup(frame, m_setup.reports, QStringLiteral("sopt選擇報表"),
                                      [this](int i) { chooseReport(i); });
        for (QRadioButton* o : m_reportOptions)
            row->addWidget(o);
        row->addStretch(1);
        fv->addLayout(row);
    }
    buildPrintOptions(frame, fv);

    auto* heading = new QLabel(QStringLiteral("條件設定"), frame);
    heading->setObjectName(QStringLiteral("Label21"));
    heading->setFont(boldFont(heading));
    fv->addWidget(heading);
    auto* options = new QGridLayout;
    // The three range options have fixed indices, which printRoster and chooseRangeOption rely on:
    // 0 single record, 1 all, 2 range.
    m_rangeOptions = optionGroup(frame, {QStringLiteral("列印單筆"), QStringLiteral("列印全部"), QStringLiteral("列印範圍")},
                                 QStringLiteral("sopt條件設定"), [this](int i) { chooseRangeOption(i); });
    for (int i = 0; i < static_cast<int>(m_rangeOptions.size()); ++i)
        options->addWidget(m_rangeOptions[i], i, 0);
    m_singleLabel = new QLabel(frame);
    m_singleLabel->setObjectName(QStringLiteral("lbl列印單筆"));
    m_singleLabel->setMinimumWidth(120);
    options->addWidget(m_singleLabel, 0, 1, Qt::AlignLeft);

    // The range boxes: 0 and 1 the code range, further boxes texts of the form's own.
    auto* ranges = new QGridLayout;
    for (size_t i = 0; i < m_setup.rangeBoxes.size(); ++i) {
        const PrintRangeBox& b = m_setup.rangeBoxes[i];
        auto* edit = new QLineEdit(frame);
        edit->setObjectName(QStringLiteral("txt列印範圍%1").arg(i));
        limitBox(edit, b.maxLength);
        if (b.upperCase)
            SetUpperFilter(edit);
        m_rangeBoxes.push_back(edit);
        auto* label = new QLabel(b.label, frame);
        // Boxes 0 and 1 share row 0 as the from and to of the code range.
        if (i < 2) {
            // The code range: two boxes as wide as a code, "from ～ to".
            label->setObjectName(i == 0 ? QStringLiteral("Label2_1") : QStringLiteral("Label2_0"));
            ranges->addWidget(label, 0, static_cast<int>(i) * 2);
            ranges->addWidget(edit, 0, static_cast<int>(i) * 2 + 1);
            // A code of up to 20 bytes gets a box of its own length, e.g. maxLength 8 is as wide
            // as ten 'N' characters plus 12 pixels.
            if (b.maxLength > 0 && b.maxLength <= 20)
                edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(b.maxLength + 2, u'N')) + 12);
        } else {
            label->setObjectName(QStringLiteral("Label2_%1").arg(i));
            // Each further box gets its own row below the code range: box 2 on row 1, box 3 on row
            // 2, spanning four columns.
            ranges->addWidget(label, static_cast<int>(i) - 1, 0);
            ranges->addWidget(edit, static_cast<int>(i) - 1, 1, 1, 4);
        }
    }
    ranges->setColumnStretch(4, 1);
    options->addLayout(ranges, 2, 1);
    fv->addLayout(options);
    v->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    auto* preview = new QPushButton(QStringLiteral("預覽列印"), m_printPanel);
    preview->setObjectName(QStringLiteral("ssc預覽列印"));
    auto* print = new QPushButton(QStringLiteral("列印"), m_printPanel);
    print->setObjectName(QStringLiteral("ssc列印"));
    auto* back = new QPushButton(QStringLiteral("回前畫面"), m_printPanel);
    back->setObjectName(QStringLiteral("ssc回前畫面_列印"));
    for (QPushButton* b : {preview, print, back}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    v->addLayout(buttons);
    v->addStretch(1);
    connect(preview, &QPushButton::clicked, this, [this] { printRoster(true); });
    connect(print, &QPushButton::clicked, this, [this] { printRoster(false); });
    connect(back, &QPushButton::clicked, this, [this] { goBack(); });
    m_panels->addWidget(m_printPanel);

    // The options chosen at load: the first report, all records.
    if (!m_reportOptions.empty()) {
        m_reportOptions[0]->setChecked(true);
        for (size_t i = 0; i < m_reportOptions.size(); ++i)
            setCaptionColor(m_reportOptions[i], i == 0 ? kBlue : kGrey);
    }
    // All records is the starting choice, and chosenRangeOption also returns 1 when nothing is
    // checked.
    m_rangeOptions[1]->setChecked(true);
    for (size_t i = 0; i < m_rangeOptions.size(); ++i)
        setCaptionColor(m_rangeOptions[i], i == 1 ? kBlue : kGrey);
    setLabelColors(m_singleLabel, kGrey, colorFromBgr(kLightGrey));
}

// ---- controls ----

QAction* DataEntryForm::button(const QString& key) const
{
    // A linear match on object name; null when absent. The save and del actions come from
    // buildToolbar, so callers that dereference them directly rely on that.
    for (QAction* a : m_toolbar->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

QLabel* DataEntryForm::statusPanel(int number) const
{
    // number counts from 1, so statusPanel(1) is m_status[0]; numbers outside 1..7 give nullptr.
    return number >= 1 && number <= static_cast<int>(m_status.size()) ? m_status[number - 1] : nullptr;
}

QWidget* DataEntryForm::field(const QString& column) const
{
    // Uses the shared index: the position of the column in m_setup.fields picks the widget in
    // m_fields.
    for (size_t i = 0; i < m_setup.fields.size(); ++i)
        if (m_setup.fields[i].column == column)
            return m_fields[i];
    return nullptr;
}

QString DataEntryForm::fieldText(const QString& column) const
{
    QWidget* w = field(column);
    // An unknown column reads as empty text rather than failing.
    return w ? platform::fieldText(w) : QString();
}

void DataEntryForm::setFieldText(const QString& column, const QString& text)
{
    QWidget* w = field(column);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A text the combo lacks is added as a new item and selected; empty text that is not found
        // leaves the combo with no selection (index -1).
        int i = c->findText(text);
        if (i < 0 && !text.isEmpty()) {
            c->addItem(text);
            i = c->count() - 1;
        }
        c->setCurrentIndex(i);
    }
}

QLineEdit* DataEntryForm::rangeBox(int index) const
{
    return index >= 0 && index < static_cast<int>(m_rangeBoxes.size()) ? m_rangeBoxes[index] : nullptr;
}

int DataEntryForm::chosenReport() const
{
    for (size_t i = 0; i < m_reportOptions.size(); ++i)
        if (m_reportOptions[i]->isChecked())
            return static_cast<int>(i);
    return 0;
}

int DataEntryForm::chosenRangeOption() const
{
    for (size_t i = 0; i < m_rangeOptions.size(); ++i)
        if (m_rangeOptions[i]->isChecked())
            return static_cast<int>(i);
    return 1;
}

void DataEntryForm::setRecordButtonsEnabled(bool on)
{
    for (const QString& key : recordButtonKeys())
        if (QAction* a = button(key))
            a->setEnabled(on);
    for (QAction* a : m_extraRecordButtons)
        a->setEnabled(on);
}

void DataEntryForm::markToolBox(QWidget* box)
{
    // Boxes registered here stay usable when lockAllFields locks the form.
    m_toolBoxes << box;
}

void DataEntryForm::clearAllFields()
{
    ClearFields(this);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // Combo fields with fixed choices get their items added again, with nothing selected,
        // after ClearFields.
        if (auto* c = qobject_cast<QComboBox*>(m_fields[i]); c && !m_setup.fields[i].choices.isEmpty()) {
            c->addItems(m_setup.fields[i].choices);
            c->setCurrentIndex(-1);
        }
    }
    afterFieldsCleared();
}

void DataEntryForm::afterFieldsCleared() {}

void DataEntryForm::unlockAllFields()
{
    UnlockFields(this);
}

void DataEntryForm::lockAllFields()
{
    LockFields(this);
    // The search and quick-find boxes are no record fields: they stay usable.
    for (const QPointer<QWidget>& w : m_toolBoxes)
        if (w)
            setLocked(w, false);
}

void DataEntryForm::recordPrevious()
{
    // Saves the current mode and focused widget, which goBack uses to return.
    m_previousMode = m_formMode;
    m_previousControl = focusWidget();
    if (m_formMode == kAdd || m_formMode == kEdit) {
        // What the record buttons allowed in the data mode, for the way back to it.
        QStringList enabled;
        for (const QString& key : recordButtonKeys())
            if (QAction* a = button(key); a && a->isEnabled())
                enabled << key;
        // In add or edit mode, the enabled record buttons are stored as a dynamic property, so
        // goBack can restore exactly those.
        setProperty("dataModeButtons", enabled);
    }
}

// ---- modes ----

void DataEntryForm::setMode(const QString& mode)
{
    QWidget* panel = nullptr;
    QString key;
    if (mode == kAdd) {
        panel = m_dataPanel;
        key = QStringLiteral("add");
    } else if (mode == kEdit) {
        panel = m_dataPanel;
        key = QStringLiteral("edit");
    } else if (mode == kSearch) {
        panel = m_searchPanel;
        key = QStringLiteral("search");
    } else if (mode == kPrint) {
        panel = m_printPanel;
        key = QStringLiteral("print");
    } else {
        // An unknown mode changes nothing: no panel, no checked action, no modeChanged signal.
        return;
    }
    if (QAction* a = button(key))
        a->setChecked(true);
    // Status panels 1 to 4 are cleared in every mode; only search mode puts its count caption and
    // count frames back.
    for (int i = 0; i < 4; ++i) {
        m_status[i]->clear();
        m_status[i]->setFrameStyle(QFrame::NoFrame);
    }
    if (mode == kSearch) {
        m_status[0]->setText(QStringLiteral("查詢筆數"));
        m_status[0]->setFrameStyle(QFrame::Panel | QFrame::Raised);
        m_status[1]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    m_panels->setCurrentWidget(panel);
    emit modeChanged(mode);
    // Lets the panel switch paint before a possibly slow load that follows.
    doEvents();
}

// The common start of AddRecord and EditRecord.
void DataEntryForm::startDataMode(const QString& mode)
{
    m_formMode = mode;
    // Any entry into add or edit makes the next search start again from the default criterion.
    m_searchResetPending = true;
    setMode(mode);
    setRecordButtonsEnabled(false);
    // Fields are cleared before they are unlocked, so no old record's text stays editable.
    clearAllFields();
    unlockAllFields();
}

void DataEntryForm::addRecord()
{
    startDataMode(kAdd);
    // In add mode the key field is editable; lockShownKeyFields makes it read-only when a record
    // is shown.
    if (!m_fields.empty())
        SetFieldEditable(m_fields.front());
    doEvents();
    prepareNewRecord();
}

void DataEntryForm::prepareNewRecord()
{
    if (m_fields.empty())
        return;
    // The key comes from nextKey; each other field with an initial function gets that function's
    // value.
    setFieldText(m_setup.keyColumn, nextKey());
    for (const EntryField& f : m_setup.fields)
        if (f.initial && f.column != m_setup.keyColumn)
            setFieldText(f.column, f.initial());
    // Only save is enabled again after startDataMode disabled all record buttons.
    button(QStringLiteral("save"))->setEnabled(true);
    setEnabled(true);
    QWidget* key = field(m_setup.keyColumn);
    key->setFocus();
    SelectAllText(key);
}

void DataEntryForm::editRecord()
{
    startDataMode(kEdit);
    doEvents();
    // loadKeyList gives 0 when it reached the last record in browse order, 1 for an empty table,
    // and 9 after a read error it has already reported.
    switch (loadKeyList()) {
    case 0:
        setRecordButtonsEnabled(true);
        if (showRecord(m_currentCode) == 9)
            showFailed();
        break;
    case 1:
        lockAllFields();
        msgBox(QStringLiteral("資料庫無任何資料, 請先新增資料!"), MsgButtons::Ok, MsgIcon::Information,
               QStringLiteral("訊息"));
        break;
    default:
        lockAllFields();
        break;
    }
}

void DataEntryForm::showFailed()
{
    lockAllFields();
    msgBox(m_setup.showFailedMessage, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
}

void DataEntryForm::goFirst()
{
    step(kFirst);
}

void DataEntryForm::goLast()
{
    step(kLast);
}

void DataEntryForm::goPrevious()
{
    step(kPrevious);
}

void DataEntryForm::goNext()
{
    step(kNext);
}

void DataEntryForm::step(const QString& direction)
{
    unlockAllFields();
    // moveRecord gives 0 when it moved (or the table is empty), 1 when there is no record further
    // on, and 9 after a reported read error.
    const int status = moveRecord(direction);
    if (status != 0) {
        // First and last have nothing more to say; previous and next name the end they reached.
        if (direction == kPrevious || direction == kNext) {
            lockShownKeyFields(); // the record shown stays, with its key fields read-only
            msgBox(direction == kPrevious ? QStringLiteral("目前的資料錄位置在第一筆!")
                                          : QStringLiteral("目前的資料錄位置在最後一筆!"),
                   MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
        }
        return;
    }
    if (showRecord(m_currentCode) == 9)
        showFailed();
}

void DataEntryForm::reloadRecord()
{
    // Re-reading the current code drops unsaved edits; a failed re-read shows no message here.
    if (msgBox(QStringLiteral("確定要還原此筆資料?"), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("還原詢問"))
        == MsgAnswer::Yes)
        showRecord(m_currentCode);
}

void DataEntryForm::goBack()
{
    // Returns to the mode recordPrevious saved before the last toolbar command or search or print
    // entry.
    m_formMode = m_previousMode;
    if (m_formMode == kAdd || m_formMode == kEdit) {
        setMode(m_formMode);
        if (m_previousControl && m_previousControl->isVisible() && m_previousControl->isEnabled())
            m_previousControl->setFocus();
        // The record buttons as the data mode left them (a record that could not be shown keeps
        // its delete and save buttons disabled).
        const QVariant saved = property("dataModeButtons");
        // Without a saved property, add mode restores only save and edit mode restores every
        // record button.
        const QStringList enabled = saved.isValid()
                                        ? saved.toStringList()
                                        : (m_formMode == kAdd ? QStringList{QStringLiteral("save")} : recordButtonKeys());
        for (const QString& key : recordButtonKeys())
            if (QAction* a = button(key))
                a->setEnabled(enabled.contains(key));
        for (QAction* a : m_extraRecordButtons)
            a->setEnabled(m_formMode == kEdit && enabled.contains(QStringLiteral("del")));
    } else if (m_formMode == kSearch) {
        // Search and print swap: going back from search sets print as the previous mode, and the
        // reverse, so the next back goes to the other panel.
        m_previousMode = kPrint;
        m_previousControl = focusWidget();
        setMode(kSearch);
    } else if (m_formMode == kPrint) {
        m_previousMode = kSearch;
        m_previousControl = focusWidget();
        setMode(kPrint);
    }
}

// ---- keys and events ----

bool DataEntryForm::keyDown(QKeyEvent* e, QWidget* target)
{
    // Keys of the form's own window only: a message box in front of it has its own keys.
    if (target && target->window() != this)
        return false;
    // The keypad flag is ignored, so Ctrl+Home on the keypad counts as Ctrl alone.
    const bool ctrlOnly = (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    // The hot key's command and the toolbar button whose enabled state it needs (none: always).
    std::function<void()> command;
    const char* needs = nullptr;
    switch (e->key()) {
    case Qt::Key_F1:
        command = [this] { addRecord(); };
        break;
    case Qt::Key_F2:
        command = [this] { searchEntry(); };
        break;
    case Qt::Key_F3:
        command = [this] { deleteRecord(m_currentCode); };
        needs = "del";
        break;
    case Qt::Key_F4:
        command = [this] { printEntry(); };
        break;
    case Qt::Key_F8:
        command = [this] { saveRecord(); };
        needs = "save";
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Only with Ctrl alone; otherwise (and with its button disabled) the field has the key.
        if (!ctrlOnly)
            return false;
        command = [this, home = e->key() == Qt::Key_Home] { home ? goFirst() : goLast(); };
        needs = e->key() == Qt::Key_Home ? "first" : "last";
        break;
    case Qt::Key_PageUp:
        command = [this] { goPrevious(); };
        needs = "previous";
        break;
    case Qt::Key_PageDown:
        command = [this] { goNext(); };
        needs = "next";
        break;
    case Qt::Key_Escape:
        command = [this] { leaveForm(); };
        break;
    default:
        return false;
    }
    // While a save or a delete runs, its hot keys are dropped: they would start a second one or
    // change the fields being written.
    if (busy())
        return true;
    // A key whose button is disabled is swallowed without its command, except Home and End, which
    // pass to the field.
    QAction* a = needs ? button(QString::fromLatin1(needs)) : nullptr;
    if (needs && !(a && a->isEnabled()))
        return e->key() != Qt::Key_Home && e->key() != Qt::Key_End;
    command();
    return true;
}

int DataEntryForm::keyPress(int code, QWidget* target)
{
    // Returning 0 ends Enter here only when enterPressed returns true; this class's enterPressed
    // always returns false, so Form::keyPress still gets the key.
    if (code == 13 && target && target->window() == this && enterPressed(target))
        return 0;
    return Form::keyPress(code, target);
}

bool DataEntryForm::enterPressed(QWidget* w)
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i] != w)
            continue;
        const EntryField& f = m_setup.fields[i];
        // Enter in a field with fillOnEnter copies its text plus fillSuffix into that column, but
        // only while the target is blank, so a typed value is never overwritten.
        if (!f.fillOnEnter.isEmpty() && fieldText(f.fillOnEnter).trimmed().isEmpty())
            setFieldText(f.fillOnEnter, platform::fieldText(w) + f.fillSuffix);
        break;
    }
    return false;
}

void DataEntryForm::activated(bool first)
{
    // Only the first activation after build loads anything; later activations keep what is shown.
    if (!first || !m_firstActivation)
        return;
    setEnabled(false);
    m_firstActivation = false;
    // OpenAtCode opens the form at a given record; it is copied before use and cleared after, so
    // the next form opens normally.
    if (m_setup.honourOpenAtCode && !OpenAtCode.isEmpty()) {
        const QString code = OpenAtCode;
        showByCode(code);
        OpenAtCode.clear();
    } else {
        editRecord();
    }
    setEnabled(true);
}

bool DataEntryForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return Form::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusOut:
        // Any filtered widget losing focus passes through leaveField, which pads date fields only.
        leaveField(w);
        break;
    case QEvent::MouseButtonPress:
        // A press on the first (key) field may offer to unlock the code for editing.
        if (!m_fields.empty() && w == m_fields.front())
            codeFieldPressed();
        break;
    default:
        break;
    }
    return Form::eventFilter(watched, event);
}

void DataEntryForm::leaveField(QWidget* w)
{
    // Only date fields are padded, with PadFieldZeros to length 7.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] == w && m_setup.fields[i].kind == EntryField::Kind::Date)
            PadFieldZeros(w, 7);
}

void DataEntryForm::padDateFields()
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_setup.fields[i].kind == EntryField::Kind::Date)
            PadFieldZeros(m_fields[i], 7);
}

void DataEntryForm::codeFieldPressed()
{
    // Only in edit mode, only once per shown record (lockShownKeyFields resets the flag), and
    // never while a save or delete runs.
    if (m_formMode != kEdit || m_codeUnlocked || busy())
        return;
    if (msgBox(m_setup.unlockQuestion, MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("詢問")) != MsgAnswer::Yes)
        return;
    // m_codeUnlocked lets the key be edited and also enables cascade updates marked
    // onlyWhenCodeUnlocked in writeRecord.
    m_codeUnlocked = true;
    SetFieldEditable(m_fields.front());
    m_fields.front()->setFocus();
}

bool DataEntryForm::leaveForm()
{
    // Without an exit question the form unloads at once; a No answer keeps it open and returns
    // false.
    if (!m_setup.exitQuestion.isEmpty()
        && msgBox(m_setup.exitQuestion, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return false;
    return unload();
}

void DataEntryForm::onToolbar(const QString& key)
{
    // A click that waited while a save or a delete let pending events run must not change the
    // fields that are being written.
    if (busy())
        return;
    using Command = void (DataEntryForm::*)();
    // Commands without arguments; del and exit are handled separately, and unknown keys go to
    // toolButtonClicked.
    static const QHash<QString, Command> commands = {
        {QStringLiteral("add"), &DataEntryForm::addRecord},     {QStringLiteral("edit"), &DataEntryForm::editRecord},
        {QStringLiteral("search"), &DataEntryForm::searchEntry}, {QStringLiteral("save"), &DataEntryForm::saveRecord},
        {QStringLiteral("reload"), &DataEntryForm::reloadRecord}, {QStringLiteral("first"), &DataEntryForm::goFirst},
        {QStringLiteral("previous"), &DataEntryForm::goPrevious}, {QStringLiteral("next"), &DataEntryForm::goNext},
        {QStringLiteral("last"), &DataEntryForm::goLast},        {QStringLiteral("print"), &DataEntryForm::printEntry},
    };
    QPointer<DataEntryForm> self(this);
    // The toolbar is off while the command runs, and recordPrevious first saves the mode so goBack
    // can return to the one before the click.
    m_toolbar->setEnabled(false);
    recordPrevious();
    if (key == u"exit") {
        // A successful leave returns at once without touching the toolbar, since the form may be
        // unloaded by then.
        if (leaveForm())
            return;
    } else if (key == u"del") {
        deleteRecord(m_currentCode);
    } else if (const Command command = commands.value(key)) {
        (this->*command)();
    } else {
        toolButtonClicked(key);
    }
    // The QPointer checks whether the form still exists after the command before the toolbar is
    // enabled again.
    if (self)
        m_toolbar->setEnabled(true);
}

void DataEntryForm::toolButtonClicked(const QString&) {}
void DataEntryForm::secondToolbarClicked(const QString&) {}

// ---- saving and deleting ----

bool DataEntryForm::validateRecord()
{
    // The first blank required column stops validation with the one combined message.
    for (const QString& c : m_setup.requiredColumns) {
        if (fieldText(c).trimmed().isEmpty()) {
            msgBox(m_setup.requiredMessage, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
            return false;
        }
    }
    for (const QString& c : m_setup.dateCheckOrder) {
        // A result of 9 from CheckRocDate counts as a bad date: the message names the column and
        // the focus goes to that field.
        if (CheckRocDate(fieldText(c)) == 9) {
            msgBox(u'「' + c + QStringLiteral("」日期輸入錯誤!"), MsgButtons::Ok, MsgIcon::Exclamation,
                   QStringLiteral("錯誤"));
            QWidget* w = field(c);
            w->setFocus();
            SelectAllText(w);
            return false;
        }
    }
    return true;
}

QVariant DataEntryForm::storedValue(const EntryField& f) const
{
    const QString text = fieldText(f.column).trimmed();
    if (f.kind == EntryField::Kind::Number) {
        // A whole number is stored as an integer and any other as the Decimal's text, e.g. "12" →
        // 12 and "12.5" → "12.5".
        const Decimal d = Val(text);
        if (d.scale() == 0)
            return QVariant::fromValue<qlonglong>(d.toLongLong());
        return d.toString();
    }
    return text;
}

void DataEntryForm::writeRecord(Connection& c, bool update)
{
    const QString table = ident(m_setup.table);
    const QString key = ident(m_setup.keyColumn);
    // oldCode is the record as shown and newCode the key now typed; they differ only after the
    // code was unlocked and changed.
    const QString oldCode = m_currentCode.trimmed();
    const QString newCode = fieldText(m_setup.keyColumn).trimmed();
    QStringList columns;
    QVariantList values;
    for (const EntryField& f : m_setup.fields) {
        columns << ident(f.column);
        values << storedValue(f);
    }
    std::vector<std::pair<QString, QVariant>> extra;
    // Columns a form adds are appended after the fields, so INSERT and UPDATE both write them.
    extraColumns(extra, update);
    for (const auto& [column, value] : extra) {
        columns << ident(column);
        values << value;
    }
    auto insert = [&] {
        c.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                      + QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(u',')
                      + u')',
                  values);
    };
    if (!update) {
        insert();
        return;
    }
    // The copies of the key (and name) in the other tables, before the row itself is written.
    // A table that a later part of the program brings is skipped until it exists.
    for (const CascadeUpdate& u : m_setup.cascade) {
        if (u.onlyWhenCodeUnlocked && !m_codeUnlocked)
            continue;
        if (!tableExists(c, u.table))
            continue;
        QString sql = QStringLiteral("UPDATE ") + ident(u.table) + QStringLiteral(" SET ") + ident(u.codeColumn)
                      + QStringLiteral(" = ?");
        QVariantList params{newCode};
        if (!u.nameColumn.isEmpty()) {
            sql += QStringLiteral(", ") + ident(u.nameColumn) + QStringLiteral(" = ?");
            params << fieldText(u.nameField).trimmed();
        }
        // Codes compare without regard to letter case, as the key does.
        sql += QStringLiteral(" WHERE ") + ident(u.codeColumn) + QStringLiteral(" = ? COLLATE NOCASE");
        params << oldCode;
        c.execute(sql, params);
    }
    // Replace mode deletes the old row and inserts a complete new one instead of updating it in
    // place.
    if (m_setup.replaceOnUpdate) {
        c.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?"),
                  {oldCode});
        insert();
        return;
    }
    QStringList sets;
    for (const QString& col : columns)
        sets << col + QStringLiteral(" = ?");
    // oldCode goes last, matching the WHERE placeholder after one placeholder per column.
    values << oldCode;
    const int changed = c.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ")
                                      + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + key
                                      + QStringLiteral(" = ?"),
                                  values);
    // No row changed means the shown record is gone; the throw makes writeInTransaction report it
    // and skip the commit.
    if (changed == 0)
        throw DbError(QStringLiteral("找不到要更新的資料錄, 此筆資料可能已被刪除!"));
}

void DataEntryForm::extraColumns(std::vector<std::pair<QString, QVariant>>&, bool) const {}

bool DataEntryForm::writeInTransaction(const QString& errorTitle, const std::function<void(Connection&)>& write,
                                       bool duplicateIsKey)
{
    QString failure;
    try {
        WaitCursor wait;
        // Pending events run first so the wait cursor is shown before the database work starts.
        doEvents();
        Connection c;
        Transaction t(c);
        write(c);
        t.commit();
    } catch (const DbError& e) {
        // The transaction is rolled back by now: nothing is held open behind the message.
        failure = duplicateIsKey && e.isDuplicateKey() ? m_setup.duplicateMessage : e.description();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // failure stays a null QString when nothing was thrown, so success is told apart from an error
    // with an empty description.
    if (failure.isNull())
        return true;
    msgBox(failure, MsgButtons::Ok, MsgIcon::Critical, errorTitle);
    return false;
}

void DataEntryForm::saveRecord()
{
    if (busy())
        return;
    // The busy count rises before validation, so even its message boxes cannot let a second save
    // start.
    BusyScope busyScope(m_busy);
    // Dates are padded before validation, so CheckRocDate sees the 7-digit form that is also
    // stored.
    padDateFields();
    if (!validateRecord())
        return;
    // Edit mode updates (asking first); any other mode inserts.
    const bool update = m_formMode == kEdit;
    if (update
        && msgBox(QStringLiteral("確定更新此筆資料?"), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("詢問"))
               != MsgAnswer::Yes)
        return;
    if (!writeInTransaction(update ? QStringLiteral("更新錯誤") : QStringLiteral("儲存錯誤"),
                            [this, update](Connection& c) { writeRecord(c, update); }))
        return;
    if (update)
        msgBox(QStringLiteral("資料更新完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料更新"));
    else
        msgBox(QStringLiteral("資料儲存完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料儲存"));
    // afterSaved decides what is shown next, e.g. after an insert a new blank record with the next
    // key.
    afterSaved(update);
}

void DataEntryForm::afterSaved(bool update)
{
    // After an insert the key list is reloaded and a new add begins; after an update with the code
    // unlocked the form goes to the first record, since the changed key may sit elsewhere in
    // browse order.
    if (!update) {
        loadKeyList();
        addRecord();
    } else if (m_codeUnlocked) {
        loadKeyList();
        goFirst();
    }
}

bool DataEntryForm::mayDelete(const QString&)
{
    return true;
}

void DataEntryForm::removeRecord(Connection& c, const QString& code)
{
    const int deleted = c.execute(QStringLiteral("DELETE FROM ") + ident(m_setup.table) + QStringLiteral(" WHERE ")
                                      + ident(m_setup.keyColumn) + QStringLiteral(" = ?"),
                                  {code});
    if (deleted == 0)
        throw DbError(QStringLiteral("找不到要刪除的資料錄, 此筆資料可能已被刪除!"));
}

void DataEntryForm::deleteRecord(const QString& code)
{
    if (busy())
        return;
    BusyScope busyScope(m_busy);
    // mayDelete returns true here; a false answer stops before the question is asked.
    if (!mayDelete(code))
        return;
    if (msgBox(QStringLiteral("確定要刪除此筆資料?"), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("刪除詢問"))
        != MsgAnswer::Yes)
        return;
    const bool deleted = writeInTransaction(QStringLiteral("刪除錯誤"), [this, &code](Connection& c) {
        // The guard: a record that another table still names stays (codes compare without case).
        for (const GuardProbe& p : m_setup.deleteGuard) {
            if (!tableExists(c, p.table))
                continue;
            const long long n = c.count(QStringLiteral("SELECT ") + ident(p.column) + QStringLiteral(" FROM ")
                                            + ident(p.table) + QStringLiteral(" WHERE ") + ident(p.column)
                                            + QStringLiteral(" = ? COLLATE NOCASE"),
                                        {code});
            if (n > 0)
                throw DbError(m_setup.inUseMessage, -999);
        }
        removeRecord(c, code);
    }, false);
    if (!deleted)
        return;
    msgBox(QStringLiteral("資料刪除完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料刪除"));
    // After a delete the key list is reloaded and edit mode shows the last record in browse order.
    loadKeyList();
    editRecord();
}

bool DataEntryForm::readReporting(const QString& errorTitle, const std::function<void(Connection&)>& read)
{
    QString failure;
    try {
        WaitCursor wait;
        doEvents();
        Connection c;
        read(c);
        return true;
    } catch (const DbError& e) {
        failure = e.description();
    }
    // An error title of "-" suppresses the message; the caller still gets false.
    if (errorTitle != u"-")
        msgBox(failure, MsgButtons::Ok, MsgIcon::Critical, errorTitle);
    return false;
}

QString DataEntryForm::nextKey()
{
    QString result;
    readReporting(m_setup.nextKeyErrorTitle, [&](Connection& c) {
        const Rows rows = c.select(QStringLiteral("SELECT ") + ident(m_setup.keyColumn) + QStringLiteral(" FROM ")
                                   + ident(m_setup.table) + QStringLiteral(" ORDER BY ") + ident(m_setup.keyColumn)
                                   + QStringLiteral(" DESC LIMIT 1"));
        // The highest key by descending sort is incremented, e.g. "C0009" → "C0010"; an empty
        // table gives keyWhenEmpty, and a read error leaves result empty.
        result = rows.isEmpty() ? m_setup.keyWhenEmpty : incrementCode(rows.value(0, 0).toString());
    });
    return result;
}

// ---- display and navigation ----

// The records are stepped through by the browse order: the key alone, or the form's columns (a
// Null counting as the empty text) ending with the key.
QStringList DataEntryForm::browseExpressions() const
{
    QStringList out;
    // Non-key columns are wrapped in IFNULL so Nulls sort as empty text, e.g. browseOrder {名稱,
    // key} → IFNULL([名稱], ''), [key].
    for (const QString& column : m_setup.browseOrder.isEmpty() ? QStringList{m_setup.keyColumn} : m_setup.browseOrder)
        out << (column == m_setup.keyColumn ? ident(column) : QStringLiteral("IFNULL(%1, '')").arg(ident(column)));
    return out;
}

// SELECT key, browse values FROM table
QString DataEntryForm::browseHead() const
{
    // The key is column 0 and the browse values follow; reachRecord reads them in that order.
    return QStringLiteral("SELECT ") + ident(m_setup.keyColumn) + QStringLiteral(", ")
           + browseExpressions().join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + ident(m_setup.table);
}

// The first record of the head in browse order (descending: the last), after the condition.
QString DataEntryForm::browseSql(bool descending, const QString& where) const
{
    QStringList order;
    for (const QString& e : browseExpressions())
        order << e + (descending ? QStringLiteral(" DESC") : QString());
    // For example SELECT [key], IFNULL([名稱], ''), [key] FROM [table] WHERE … ORDER BY IFNULL([名稱],
    // '') DESC, [key] DESC LIMIT 1 when descending.
    return browseHead() + where + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "))
           + QStringLiteral(" LIMIT 1");
}

int DataEntryForm::reachRecord(const Rows& rows)
{
    // No row leaves the current code as it was and returns 1.
    if (rows.isEmpty())
        return 1;
    // Reaching a row sets the current code and keeps its browse values, so moveRecord can still
    // find its neighbours after the row is deleted.
    m_currentCode = rows.text(0, 0);
    m_browseCode = m_currentCode;
    m_browseValues.clear();
    for (int i = 1; i < rows.fieldCount(); ++i)
        m_browseValues << rows.value(i, 0);
    return 0;
}

int DataEntryForm::loadKeyList()
{
    int status = 9;
    readReporting(m_setup.keyListErrorTitle, [&](Connection& c) {
        // The key list starts at the last record in browse order (descending, LIMIT 1).
        status = reachRecord(c.select(browseSql(true)));
    });
    return status;
}

int DataEntryForm::moveRecord(const QString& direction)
{
    const bool back = direction == kPrevious;
    // An unknown direction is nothing to do and returns 0.
    if (direction != kFirst && direction != kLast && !back && direction != kNext)
        return 0;
    int status = 9;
    readReporting(QStringLiteral("移動資料錯誤"), [&](Connection& c) {
        // An empty table gives 0 without moving; the showRecord that follows fails and reports it.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + ident(m_setup.table)).toLongLong() == 0) {
            status = 0; // nothing to move to; the show that follows reports it
            return;
        }
        Rows rows;
        if (direction == kFirst || direction == kLast) {
            rows = c.select(browseSql(direction == kLast));
        } else {
            // The neighbour in browse order, also when the shown record has been deleted meanwhile:
            // by its code, or by the browse values it had when it was reached.
            const QStringList exprs = browseExpressions();
            QVariantList position;
            // With the key as the only browse column, the position is the current code itself,
            // even if that row no longer exists.
            if (exprs.size() == 1) {
                position << m_currentCode.trimmed();
            } else {
                // With several columns, the current row's browse values are read again, since they
                // may have been edited and saved since it was reached.
                const Rows now = c.select(browseHead() + QStringLiteral(" WHERE ") + ident(m_setup.keyColumn)
                                              + QStringLiteral(" = ?"),
                                          {m_currentCode.trimmed()});
                for (int i = 1; i < now.fieldCount() && !now.isEmpty(); ++i)
                    position << now.value(i, 0);
                // A row that has gone falls back to the values kept when it was reached, but only
                // when those belong to the same code (compared without case).
                if (now.isEmpty() && m_browseCode.compare(m_currentCode.trimmed(), Qt::CaseInsensitive) == 0)
                    position = m_browseValues;
            }
            // Without a full position, nothing before or after can be found, and the result is 1
            // as at an end.
            if (position.size() != exprs.size()) {
                status = 1; // no position known: nothing before or after it
                return;
            }
            const QString marks = QStringList(exprs.size(), QStringLiteral("?")).join(QStringLiteral(", "));
            const QString lhs = exprs.size() == 1 ? exprs.front() : u'(' + exprs.join(QStringLiteral(", ")) + u')';
            const QString rhs = exprs.size() == 1 ? marks : u'(' + marks + u')';
            // A row-value comparison picks the neighbour, e.g. next with (名稱, key) = ('B', 'K02')
            // selects rows where (IFNULL([名稱], ''), [key]) > ('B', 'K02'), ascending, first row.
            rows = c.select(browseSql(back, QStringLiteral(" WHERE ") + lhs + (back ? QStringLiteral(" < ") : QStringLiteral(" > ")) + rhs),
                            position);
        }
        status = reachRecord(rows);
    });
    return status;
}

void DataEntryForm::lockShownKeyFields()
{
    // The key field is always read-only once a record is shown, along with the columns in
    // readOnlyWhenShown.
    SetFieldReadOnly(m_fields.front());
    for (const QString& c : m_setup.readOnlyWhenShown)
        if (QWidget* w = field(c))
            SetFieldReadOnly(w);
    m_codeUnlocked = false;
}

int DataEntryForm::showRecord(const QString& code)
{
    {
        // The inner scope ends the wait cursor before the focus is set, and on every early return.
        WaitCursor wait;
        clearAllFields();
        lockShownKeyFields();
        try {
            Connection c;
            const Rows rows = c.select(QStringLiteral("SELECT * FROM ") + ident(m_setup.table) + QStringLiteral(" WHERE ")
                                           + ident(m_setup.keyColumn) + QStringLiteral(" = ?"),
                                       {code.trimmed()});
            // A missing code returns 9 with the fields cleared and locked; showFailed reports it.
            if (rows.isEmpty())
                return 9;
            fillFields(rows);
            readDetails(c, code.trimmed());
            m_browseCode = code.trimmed();
            m_browseValues.clear();
            // The browse values are stored as moveRecord compares them: non-key Nulls become empty
            // text, as IFNULL makes them in the SQL.
            for (const QString& column : m_setup.browseOrder.isEmpty() ? QStringList{m_setup.keyColumn} : m_setup.browseOrder) {
                const QVariant v = rows.value(column, 0);
                m_browseValues << (column != m_setup.keyColumn && v.isNull() ? QVariant(QString()) : v);
            }
        } catch (const DbError&) {
            return 9;
        }
    }
    setEnabled(true);
    // Focus goes to focusAfterShow when that column exists, with its text selected.
    if (QWidget* w = field(m_setup.focusAfterShow)) {
        w->setFocus();
        SelectAllText(w);
    }
    return 0;
}

void DataEntryForm::fillFields(const Rows& rows)
{
    for (const EntryField& f : m_setup.fields)
        setFieldText(f.column, rows.text(f.column, 0));
}

void DataEntryForm::readDetails(Connection&, const QString&) {}

void DataEntryForm::showByCode(const QString& code)
{
    m_formMode = kEdit;
    // The current code is set before the show, so delete and the later navigation act on it even
    // if the show fails.
    m_currentCode = code.trimmed();
    setMode(kEdit);
    setRecordButtonsEnabled(true);
    unlockAllFields();
    doEvents();
    if (showRecord(code) == 9) {
        // Nothing is shown: there is nothing to save or delete either, nor to act on.
        button(QStringLiteral("del"))->setEnabled(false);
        button(QStringLiteral("save"))->setEnabled(false);
        for (QAction* a : m_extraRecordButtons)
            a->setEnabled(false);
        showFailed();
    }
}

// ---- search ----

void DataEntryForm::searchEntry()
{
    enterSearchMode(true);
}

void DataEntryForm::enterSearchMode(bool refresh)
{
    recordPrevious();
    m_btnCriteria->setEnabled(true);
    m_btnView->setEnabled(true);
    m_btnBackSearch->setEnabled(true);
    m_formMode = kSearch;
    m_criteriaFrame->hide();
    setMode(kSearch);
    setRecordButtonsEnabled(false);
    if (!refresh)
        return;
    // After any add or edit, or the first time, the criterion returns to the default; otherwise
    // the boxes get back the text of the last search run.
    if (m_searchResetPending) {
        m_searchResetPending = false;
        if (m_criterion != m_setup.defaultCriterion)
            chooseCriterion(m_setup.defaultCriterion);
        else
            criterionChosen(m_criterion); // the form's own boxes take their defaults again
        rememberCriteria();
    } else {
        // What was typed since the last search without running it is dropped.
        for (size_t i = 0; i < m_criterionBoxes.size(); ++i)
            m_criterionBoxes[i]->setText(m_rememberedCriteria.value(static_cast<int>(i)));
    }
    // A criterion list starts again without a choice on every entry.
    for (const SearchCriterion& c : m_setup.criteria) {
        if (!c.choices.isEmpty()) {
            m_criterionList->clear();
            m_criterionList->addItems(c.choices);
            m_criterionList->setCurrentIndex(-1);
            break;
        }
    }
    runSearch();
    if (m_setup.focusGridAfterSearch)
        m_grid->setFocus();
}

void DataEntryForm::chooseCriterion(int index)
{
    // An index outside the options does nothing.
    if (index < 0 || index >= static_cast<int>(m_criterionOptions.size()))
        return;
    m_criterion = index;
    m_criterionOptions[index]->setChecked(true);
    for (size_t i = 0; i < m_criterionOptions.size(); ++i)
        setCaptionColor(m_criterionOptions[i], static_cast<int>(i) == index ? kRed : kGrey);
    const SearchCriterion& c = m_setup.criteria[index];
    m_criterionLabel->setText(c.label);
    // A list criterion swaps the list in and returns without clearing box 0 or changing its limit.
    if (!c.choices.isEmpty()) {
        m_criterionBox->hide();
        m_criterionList->show();
        criterionChosen(index);
        return;
    }
    m_criterionList->hide();
    m_criterionBox->show();
    m_criterionBox->clear();
    limitBox(m_criterionBox, c.maxLength);
    if (m_setup.criterionFocusOnChoose)
        m_criterionBox->setFocus();
    criterionChosen(index);
}

void DataEntryForm::criterionChosen(int) {}

QLineEdit* DataEntryForm::criterionBox(int index) const
{
    return index >= 0 && index < static_cast<int>(m_criterionBoxes.size()) ? m_criterionBoxes[index] : nullptr;
}

QLabel* DataEntryForm::criterionLabel(int index) const
{
    return index >= 0 && index < static_cast<int>(m_criterionLabels.size()) ? m_criterionLabels[index] : nullptr;
}

void DataEntryForm::rememberCriteria()
{
    for (size_t i = 0; i < m_criterionBoxes.size(); ++i)
        m_rememberedCriteria[static_cast<int>(i)] = m_criterionBoxes[i]->text().trimmed();
}

void DataEntryForm::setCriterionText(const QString& text)
{
    m_criterionBox->setText(text);
}

QString DataEntryForm::criterionText() const
{
    // A criterion with fixed choices reads the list's text; the others read box 0.
    if (m_criterion >= 0 && m_criterion < static_cast<int>(m_setup.criteria.size())
        && !m_setup.criteria[m_criterion].choices.isEmpty())
        return m_criterionList->currentText().trimmed();
    return m_criterionBox->text().trimmed();
}

QString DataEntryForm::searchSql(QVariantList& params) const
{
    QStringList cols;
    for (const ResultColumn& r : m_setup.resultColumns)
        cols << (r.expression == r.name ? ident(r.name) : r.expression + QStringLiteral(" AS ") + ident(r.name));
    // The key goes last as [H + key]; runSearch hides it with width 0, and pickRow reads it to
    // find the record.
    cols << ident(m_setup.keyColumn) + QStringLiteral(" AS ") + ident(u'H' + m_setup.keyColumn);
    QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                  + ident(m_setup.table);
    // With no valid criterion there is no WHERE clause and every row is listed by key.
    if (m_criterion >= 0 && m_criterion < static_cast<int>(m_setup.criteria.size())) {
        sql += QStringLiteral(" WHERE ") + ident(m_setup.criteria[m_criterion].column)
               + QStringLiteral(" LIKE ?"); // a list without a choice: a Null text, searched as the empty text
        params << containing(criterionText());
    }
    sql += QStringLiteral(" ORDER BY ") + ident(m_setup.keyColumn);
    return sql;
}

void DataEntryForm::runSearch()
{
    // The criteria are remembered even if the search fails.
    rememberCriteria();
    Rows rows;
    const bool ran = readReporting(QStringLiteral("開始查詢錯誤"), [&](Connection& c) {
        QVariantList params;
        const QString sql = searchSql(params);
        rows = c.select(sql, params);
    });
    if (!ran)
        return;
    // The row count goes to status panel 2, next to the 查詢筆數 caption that setMode puts in panel 1.
    m_status[1]->setText(QString::number(rows.recordCount()));
    // The grid row before rebinding is kept (at least 1), so a new search stays near the same
    // place.
    m_rememberedRow = std::max(1, m_grid->row());
    m_grid->bind(rows);
    if (rows.isEmpty()) {
        m_grid->setHighlightAlways(false);
        m_btnView->setEnabled(false);
    } else {
        m_grid->setHighlightAlways(true);
        // The kept row is clamped to the new result, e.g. kept row 5 with rowCount 4 selects row
        // 3.
        m_grid->setRow(std::min(m_rememberedRow, m_grid->rowCount() - 1));
        m_btnView->setEnabled(true);
    }
    for (size_t i = 0; i < m_setup.resultColumns.size(); ++i)
        m_grid->setColWidth(static_cast<int>(i), m_setup.resultColumns[i].width);
    // The hidden key column follows the result columns and is given width 0.
    m_grid->setColWidth(static_cast<int>(m_setup.resultColumns.size()), 0);
    doEvents();
}

void DataEntryForm::pickRow(bool testEmpty)
{
    if (m_grid->isEmptyResult())
        return;
    const int row = m_grid->row();
    // Rows below 1 are not picked.
    if (row < 1)
        return;
    // The code is read from the hidden key column, at index resultColumns.size().
    const QString code = m_grid->text(row, static_cast<int>(m_setup.resultColumns.size()));
    if (testEmpty && code.trimmed().isEmpty())
        return;
    showByCode(code);
}

// ---- print ----

void DataEntryForm::printEntry()
{
    recordPrevious();
    m_formMode = kPrint;
    setMode(kPrint);
    setRecordButtonsEnabled(false);
    // All range boxes are enabled on entry to print mode.
    for (QLineEdit* e : m_rangeBoxes)
        EnableField(e);
    // The single-record option prints the code shown in this label, the current record's.
    m_singleLabel->setText(m_currentCode);
    if (m_setup.rangeFromShowsCode)
        m_rangeBoxes[0]->setText(m_currentCode);
    const int keyLength = m_setup.fields.empty() ? 10 : m_setup.fields.front().maxBytes;
    // The to box is filled with 'z' as long as the key, e.g. "zzzzzz" for a 6-byte key, which
    // sorts after digits and upper-case letters.
    m_rangeBoxes[1]->setText(QString(keyLength, u'z'));
}

void DataEntryForm::chooseReport(int index)
{
    for (size_t i = 0; i < m_reportOptions.size(); ++i) {
        setCaptionColor(m_reportOptions[i], static_cast<int>(i) == index ? kBlue : kGrey);
        if (static_cast<int>(i) == index)
            m_reportOptions[i]->setChecked(true);
    }
}

void DataEntryForm::chooseRangeOption(int index)
{
    for (size_t i = 0; i < m_rangeOptions.size(); ++i) {
        setCaptionColor(m_rangeOptions[i], static_cast<int>(i) == index ? kBlue : kGrey);
        if (static_cast<int>(i) == index)
            m_rangeOptions[i]->setChecked(true);
    }
    // With rangeAlwaysUsed the range boxes are never locked or unlocked by the option choice.
    const bool lockBoxes = !m_setup.rangeAlwaysUsed;
    // Single record: the label turns red and the code range boxes are locked.
    if (index == 0) {
        setLabelColors(m_singleLabel, kRed, palette().color(QPalette::Button));
        if (lockBoxes) {
            LockField(m_rangeBoxes[0]);
            LockField(m_rangeBoxes[1]);
        }
    } else if (index == static_cast<int>(m_rangeOptions.size()) - 1) {
        setLabelColors(m_singleLabel, kGrey, colorFromBgr(kLightGrey));
        if (lockBoxes) {
            EnableField(m_rangeBoxes[0]);
            EnableField(m_rangeBoxes[1]);
        }
        m_rangeBoxes[0]->setFocus();
    } else {
        setLabelColors(m_singleLabel, kGrey, colorFromBgr(kLightGrey));
        if (lockBoxes) {
            LockField(m_rangeBoxes[0]);
            LockField(m_rangeBoxes[1]);
        }
    }
}

QString DataEntryForm::rosterQuery(QVariantList& params) const
{
    // Reads the range globals that printRoster sets just before calling it.
    return rangeRosterSql(m_setup.table, m_setup.keyColumn, PrintRangeFrom, PrintRangeTo, params);
}

void DataEntryForm::runReport(int, bool) {}

void DataEntryForm::buildPrintOptions(QWidget*, QVBoxLayout*) {}

void DataEntryForm::printRoster(bool preview)
{
    QString failure;
    try {
        bool nothing = false;
        {
            WaitCursor wait;
            // A box index not created gives empty text.
            auto boxText = [this](int i) { return i < static_cast<int>(m_rangeBoxes.size()) ? m_rangeBoxes[i]->text().trimmed() : QString(); };
            auto upper = [this, &boxText] {
                QString to = boxText(1);
                // An empty to box is widened to widenEmptyRangeTo 'z' characters when that is
                // positive, e.g. 4 gives "zzzz".
                if (to.isEmpty() && m_setup.widenEmptyRangeTo > 0)
                    to = QString(m_setup.widenEmptyRangeTo, u'z');
                return to;
            };
            // rangeAlwaysUsed fills both ranges straight from boxes 0 to 3, whatever option is
            // chosen.
            if (m_setup.rangeAlwaysUsed) {
                PrintRangeFrom = boxText(0);
                PrintRangeTo = upper();
                PrintRange2From = boxText(2);
                PrintRange2To = boxText(3);
            } else {
                switch (chosenRangeOption()) {
                case 0:
                    PrintRangeFrom = QStringLiteral("-8");
                    PrintRangeTo = m_singleLabel->text().trimmed();
                    break;
                case 1:
                    PrintRangeFrom = QStringLiteral("-9");
                    PrintRangeTo.clear();
                    break;
                default:
                    PrintRangeFrom = boxText(0);
                    PrintRangeTo = upper();
                    break;
                }
            }
            QVariantList params;
            const QString sql = rosterQuery(params);
            Connection c;
            // Zero matching rows means nothing to print; the message waits until the wait cursor
            // is gone.
            if (c.count(sql, params) == 0) {
                nothing = true;
            } else {
                // Every report needs a company row, and its 公司名稱 goes into CompanyName before
                // runReport.
                const Rows company = c.select(QStringLiteral("SELECT * FROM [公司基本資料]"));
                if (company.isEmpty())
                    throw DbError(QStringLiteral("公司基本資料沒有任何資料!"));
                CompanyName = company.text(QStringLiteral("公司名稱"), 0);
            }
        }
        if (nothing) {
            msgBox(QStringLiteral("查無任何資料!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("訊息"));
            return;
        }
        // The report runs after the wait cursor scope ends, with the chosen report index and the
        // preview flag.
        runReport(chosenReport(), preview);
    } catch (const DbError& e) {
        failure = e.description();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Any database or standard exception from the range setup or the report ends in one message
    // titled 印表錯誤.
    if (!failure.isNull())
        msgBox(failure, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("印表錯誤"));
}

} // namespace core
