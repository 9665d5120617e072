// The form's shell: construction, Toolbar1 and the status bar, the modes and the way back from
// the panels, hot keys and events.
#include "core/frame/DataEntryForm.h"
#include "core/frame/FrameInternals.h"

#include "core/General.h"
#include "core/ShellArt.h"
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/ListGrid.h"
#include "platform/BoxWidths.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace platform;

namespace core {
using namespace core::frame;

// These captions are the mode names. m_formMode holds one of them, and setMode and goBack compare
// against them.
const QString DataEntryForm::kAdd = QStringLiteral("新增");
const QString DataEntryForm::kEdit = QStringLiteral("修改");
const QString DataEntryForm::kSearch = QStringLiteral("查詢");
const QString DataEntryForm::kPrint = QStringLiteral("列印");

namespace {

// A printer drawn in the toolbar's size: the style offers no picture of one.
QIcon printerIcon()
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    // Coordinates end in .5 so the one-pixel antialiased pen lines fall on pixel centres and stay
    // sharp.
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
    // Lookup order: the drawn printer, then a resource icon (SVG before PNG), then a style icon,
    // then the program's own glyphs. Any other key gets the Note glyph.
    if (key == u"print")
        return printerIcon();
    for (const char* ext : {".svg", ".png"}) {
        QString path = QStringLiteral(":/app/icons/") + key + QLatin1String(ext);
        if (QFile::exists(path))
            return QIcon(path);
    }
    // SP_CustomBase serves as "not in the map", since none of the mapped keys uses it.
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
    sp = map.value(key, QStyle::SP_CustomBase);
    if (sp != QStyle::SP_CustomBase)
        return w->style()->standardIcon(sp);
    // The forms' own buttons: every button of the toolbar has its picture, so the captions stand in
    // one line under them.
    if (key == u"成本")
        return art::toolIcon(art::Glyph::Chart);
    if (key == u"設定")
        return art::toolIcon(art::Glyph::Gear);
    if (key == u"preview")
        return art::toolIcon(art::Glyph::Quote);
    return art::toolIcon(art::Glyph::Note);
}

} // namespace

// The buttons that need a current record. The list is built once and shared by every form.
const QStringList& DataEntryForm::recordButtonKeys()
{
    static const QStringList keys = {QStringLiteral("reload"), QStringLiteral("del"),   QStringLiteral("save"),
                                     QStringLiteral("first"),  QStringLiteral("previous"),
                                     QStringLiteral("next"),   QStringLiteral("last")};
    return keys;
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
    // keyColumn is defaulted first because keyCaption, and every message below built from it,
    // depends on it.
    if (s.keyColumn.isEmpty() && !s.fields.empty())
        s.keyColumn = s.fields.front().column;
    if (s.keyCaption.isEmpty())
        s.keyCaption = s.keyColumn;
    // For example, required columns A and B give "「A」、「B」欄位不可為空白!".
    if (s.requiredMessage.isEmpty() && !s.requiredColumns.isEmpty()) {
        QStringList named;
        for (const QString& c : s.requiredColumns)
            named << u'「' + c + u'」';
        s.requiredMessage = named.join(u'、') + QStringLiteral("欄位不可為空白!");
    }
    // With keyCaption "編號", for example, the defaults become "編號重複!", "依編號顯示資料發生錯誤!" and
    // "確定修改編號?".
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
    if (s.dateCheckOrder.isEmpty())
        for (const EntryField& f : s.fields)
            if (f.kind == EntryField::Kind::Date)
                s.dateCheckOrder << f.column;
    if (s.focusAfterShow.isEmpty() && s.fields.size() > 1)
        s.focusAfterShow = s.fields[1].column;
    if (s.focusAfterAdd.isEmpty())
        s.focusAfterAdd = s.keyColumn;
    // Two range boxes, from and "～" to, each as wide as the key field's maxBytes. The width is 10
    // when there are no fields.
    if (s.rangeBoxes.empty()) {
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

    createFields();
    // A key typed by the user is no proposal any more, whatever its text.
    if (auto* key = qobject_cast<QLineEdit*>(field(s.keyColumn)))
        connect(key, &QLineEdit::textEdited, this, [this] { m_proposedKey.clear(); });
    auto* dataLayout = new QVBoxLayout(m_dataPanel);
    buildDataPanel(m_dataPanel, dataLayout);
    // Tab order follows the order of m_fields.
    for (size_t i = 1; i < m_fields.size(); ++i)
        setTabOrder(m_fields[i - 1], m_fields[i]);
    m_panels->addWidget(m_dataPanel);

    buildSearchPanel();
    buildPrintPanel();
    buildStatusBar(outer);

    // Every text box selects its whole text when it gets the focus.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        SelectAllOnEntry(e);

    // It opens at least as large as its panels need: every box and grid column shows whole.
    fitBoxesToLongestValues(this);
    // The larger of 860×600 and what the layouts ask for.
    resize(QSize(860, 600).expandedTo(minimumSizeHint()));
    CenterForm(this);
    clearAllFields();
    // m_firstActivation lets activated start the first opening once.
    m_firstActivation = true;
    m_searchResetPending = true;
    if (m_grid)
        m_grid->applyGridColors(SharedGridColours());
}

void DataEntryForm::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(24, 24));
    m_modeGroup = new QActionGroup(this);
    m_modeGroup->setExclusive(true);
    struct Def {
        const char* key;
        QString caption;
        QString tooltip;
    };
    // Null keys become separators, which keeps the groups apart.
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
        // A tooltip from the setup replaces the default one for the same key.
        for (const auto& [tipKey, tip] : m_setup.toolTips)
            if (tipKey == key)
                a->setToolTip(tip);
        // Only the four mode buttons are checkable. The exclusive group keeps exactly one of them
        // checked once a mode is set.
        if (key == u"add" || key == u"edit" || key == u"search" || key == u"print") {
            a->setCheckable(true);
            m_modeGroup->addAction(a);
        }
        // The button widget gets the key as its name as well, so it can be found as a widget.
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
        // With no after, the new action goes before exit. Otherwise it goes after the named
        // action: before the next action, or appended when that one is last or the name is not
        // found, since insertAction with a null before appends.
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
    // Record buttons added here are enabled and disabled together with the standard ones.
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
        // The bar is disabled while the handler runs. QPointer detects a handler that destroyed
        // the form, so the bar is not re-enabled after that.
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
    // Seven panels. Panel 5 takes the spare width, panel 6 is a raised caption and panel 7 a
    // sunken value.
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
    // Year, month and day without leading zeros, set once, so the bar shows the day the form was
    // built.
    m_status[6]->setText(QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day()));
    outer->addWidget(bar);
}

// ---- controls ----

QAction* DataEntryForm::button(const QString& key) const
{
    for (QAction* a : m_toolbar->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

QLabel* DataEntryForm::statusPanel(int number) const
{
    // The number is 1-based, from 1 to 7. Any other number gives null.
    return number >= 1 && number <= static_cast<int>(m_status.size()) ? m_status[number - 1] : nullptr;
}

void DataEntryForm::setRecordButtonsEnabled(bool on)
{
    for (const QString& key : recordButtonKeys())
        if (QAction* a = button(key))
            a->setEnabled(on);
    for (QAction* a : m_extraRecordButtons)
        a->setEnabled(on);
}

void DataEntryForm::recordPrevious()
{
    // Saved before each toolbar command, so goBack can return to the mode and control that were
    // active.
    m_previousMode = m_formMode;
    m_previousControl = focusWidget();
    if (m_formMode == kAdd || m_formMode == kEdit) {
        // What the record buttons allowed in the data mode, for the way back to it.
        QStringList enabled;
        for (const QString& key : recordButtonKeys())
            if (QAction* a = button(key); a && a->isEnabled())
                enabled << key;
        // A property rather than a field; goBack reads it to restore exactly these buttons.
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
        // An unknown mode changes nothing: no panel, button or status panel.
        return;
    }
    if (QAction* a = button(key))
        a->setChecked(true);
    // Status panels 1 to 4 are cleared for every mode. Only search labels panel 1 and frames panel
    // 2, the count's place.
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
    // Lets the panel switch paint before the work that follows.
    doEvents();
}

// The common start of AddRecord and EditRecord.
void DataEntryForm::startDataMode(const QString& mode)
{
    m_formMode = mode;
    m_proposedKey.clear();
    m_searchResetPending = true;
    setMode(mode);
    // Disabled and cleared before addRecord or editRecord load anything, so no stale record can be
    // saved or deleted.
    setRecordButtonsEnabled(false);
    clearAllFields();
    unlockAllFields();
}

void DataEntryForm::addRecord()
{
    startDataMode(kAdd);
    // The key field is made editable for a new record.
    if (!m_fields.empty())
        SetFieldEditable(m_fields.front());
    doEvents();
    prepareNewRecord();
}

void DataEntryForm::prepareNewRecord()
{
    if (m_fields.empty())
        return;
    // The key is proposed by nextKey. Initial values fill every other field that has one.
    showProposedKey(nextKey());
    for (const EntryField& f : m_setup.fields)
        if (f.initial && f.column != m_setup.keyColumn)
            setFieldText(f.column, f.initial());
    button(QStringLiteral("save"))->setEnabled(true);
    setEnabled(true);
    QWidget* first = field(m_setup.focusAfterAdd);
    first->setFocus();
    SelectAllText(first);
}

void DataEntryForm::editRecord()
{
    startDataMode(kEdit);
    doEvents();
    // loadKeyList returns 0 when records exist, 1 when there are none, and any other value after
    // an error. Only 0 enables the record buttons and shows m_currentCode.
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

void DataEntryForm::goBack()
{
    m_formMode = m_previousMode;
    if (m_formMode == kAdd || m_formMode == kEdit) {
        setMode(m_formMode);
        if (m_previousControl && m_previousControl->isVisible() && m_previousControl->isEnabled())
            m_previousControl->setFocus();
        // The record buttons as the data mode left them (a record that could not be shown keeps
        // its delete and save buttons disabled).
        const QVariant saved = property("dataModeButtons");
        // Without the saved list, an add mode falls back to save only and an edit mode to every
        // record button.
        const QStringList enabled = saved.isValid()
                                        ? saved.toStringList()
                                        : (m_formMode == kAdd ? QStringList{QStringLiteral("save")} : recordButtonKeys());
        for (const QString& key : recordButtonKeys())
            if (QAction* a = button(key))
                a->setEnabled(enabled.contains(key));
        // Extra record buttons follow delete, and only in edit mode.
        for (QAction* a : m_extraRecordButtons)
            a->setEnabled(m_formMode == kEdit && enabled.contains(QStringLiteral("del")));
    } else if (m_formMode == kSearch) {
        // Going back to search stores print as the way back, and the reverse below. So repeated
        // goBack alternates between the two panels.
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
    // The keypad modifier is ignored, so Ctrl with a keypad Home or End also counts.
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
    QAction* a = needs ? button(QString::fromLatin1(needs)) : nullptr;
    // A hot key whose button is disabled is swallowed, except Home and End, which go on to the
    // field as plain cursor keys.
    if (needs && !(a && a->isEnabled()))
        return e->key() != Qt::Key_Home && e->key() != Qt::Key_End;
    command();
    return true;
}

int DataEntryForm::keyPress(int code, QWidget* target)
{
    // Code 13 is Enter. When enterPressed handles it for a control on this form, returning 0 drops
    // the key.
    if (code == 13 && target && target->window() == this && enterPressed(target))
        return 0;
    return Form::keyPress(code, target);
}

void DataEntryForm::activated(bool first)
{
    if (!first || !m_firstActivation)
        return;
    m_firstActivation = false;
    // The first record (or the message that there is none) waits until the form is on screen and
    // active: a message shown now would stand over the window that opened the form.
    m_openingPending = true; // busy() until then: no command runs on the empty form
    if (isActiveWindow()) {
        openFirstTime();
        return;
    }
    // A window system that never reports the activation still gets the form filled.
    QTimer::singleShot(1000, this, [this] { openFirstTime(); });
}

void DataEntryForm::changeEvent(QEvent* event)
{
    Form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        openFirstTime();
}

void DataEntryForm::openFirstTime()
{
    if (!m_openingPending)
        return;
    m_openingPending = false;
    // The form is disabled for the whole opening, so no input reaches it while the records load.
    setEnabled(false);
    loadPhraseLists();
    if (m_setup.startsInAdd) {
        // The key list is loaded even when starting in add mode. If it fails, the fields stay
        // locked instead of opening a new record.
        if (loadKeyList() == 9)
            lockAllFields();
        else
            addRecord();
    } else if (m_setup.honourOpenAtCode && !OpenAtCode.isEmpty()) {
        // OpenAtCode is cleared once it has been used, so a later opening starts as usual.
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
        // Every watched widget's focus loss goes to leaveField. A press on the first field, the
        // code field, goes to codeFieldPressed. In both cases the event then continues to Form.
        leaveField(w);
        break;
    case QEvent::MouseButtonPress:
        if (!m_fields.empty() && w == m_fields.front())
            codeFieldPressed();
        break;
    default:
        break;
    }
    return Form::eventFilter(watched, event);
}

bool DataEntryForm::leaveForm()
{
    // With no exitQuestion the form unloads without asking. The return value tells whether it
    // unloaded.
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
    static const QHash<QString, Command> commands = {
        {QStringLiteral("add"), &DataEntryForm::addRecord},     {QStringLiteral("edit"), &DataEntryForm::editRecord},
        {QStringLiteral("search"), &DataEntryForm::searchEntry}, {QStringLiteral("save"), &DataEntryForm::saveRecord},
        {QStringLiteral("reload"), &DataEntryForm::reloadRecord}, {QStringLiteral("first"), &DataEntryForm::goFirst},
        {QStringLiteral("previous"), &DataEntryForm::goPrevious}, {QStringLiteral("next"), &DataEntryForm::goNext},
        {QStringLiteral("last"), &DataEntryForm::goLast},        {QStringLiteral("print"), &DataEntryForm::printEntry},
    };
    QPointer<DataEntryForm> self(this);
    // The toolbar is disabled while the command runs, so a second click cannot start another
    // command.
    m_toolbar->setEnabled(false);
    recordPrevious();
    if (key == u"exit") {
        // After a successful exit the method returns at once, without touching the toolbar.
        if (leaveForm())
            return;
    } else if (key == u"del") {
        // Delete takes the current code, so it cannot be in the table of commands without
        // arguments.
        deleteRecord(m_currentCode);
    } else if (const Command command = commands.value(key)) {
        (this->*command)();
    } else {
        // Keys added with addToolButton reach this virtual.
        toolButtonClicked(key);
    }
    if (self)
        m_toolbar->setEnabled(true);
}

// The defaults do nothing.
void DataEntryForm::toolButtonClicked(const QString&) {}
void DataEntryForm::secondToolbarClicked(const QString&) {}

} // namespace core
