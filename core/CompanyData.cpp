/*
 * Edits the single company row of 公司基本資料 in a fixed-size window of line edits built from kFields.
 * Each box is named "txt" + its column, and field() finds boxes by that name, so loading, saving,
 * tab order and the key handlers all reach a box through its column. The constructor reads
 * nothing: the first activation loads the first row by rowid, and F8 or the save button writes the
 * boxes back into that same row, inserting it when the table is empty. The 系統設定 box is read-only
 * and only gets text from the event filter.
 */
#include "core/CompanyData.h"

#include "core/General.h"
#include "core/ShellArt.h"
#include "core/ShellWidgets.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Formats.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

using namespace platform;

namespace {

// One box of the form: column is both the table column and the suffix of the box's object name,
// which field() and LoadCompany depend on.
struct FieldDef {
    const char* column;
    const char* caption;
    int bytes;  // entry limit in Big5 bytes
    int width;  // pixels
};

// Top to bottom on the form; also the order in which the row is read.
const FieldDef kFields[] = {
    {"公司名稱", "公司名稱:", 36, 330},
    {"請款名稱", "請款名稱:", 30, 290},
    {"公司地址", "公司地址:", 40, 370},
    {"電話", "電　　話:", 19, 200},
    {"傳真", "傳　　真:", 19, 200},
    {"統一編號", "統一編號:", 14, 160},
    {"稅籍編號", "稅籍編號:", 15, 170},
    {"系統設定", "系統設定:", 60, 520},
    {"啟用日期", "啟用日期:", 7, 100},
};

// The order in which the save sets the columns.
const char* const kSaveOrder[] = {"公司名稱", "請款名稱", "公司地址", "傳真", "電話",
                                  "統一編號", "稅籍編號", "啟用日期", "系統設定"};

} // namespace

QString BillingCreditText()
{
    return QStringLiteral("本對帳單由 Morvane 訂單管理系統列印");
}

CompanyForm::CompanyForm()
{
    shell::setUpWindow(this, QStringLiteral("frm公司基本資料"), QStringLiteral("公司基本資料"), true);
    // The window has a fixed size, and the field geometries below are absolute pixel positions
    // inside it.
    setFixedSize(794, 547);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QToolBar* toolbar = shell::addToolbar(this, Qt::ToolButtonTextUnderIcon, 24);
    shell::addToolButton(toolbar, QStringLiteral("exit"), QStringLiteral("   離開   "), QStringLiteral("離開(ESC)"),
                         art::Glyph::Exit, [this] { unload(); });
    shell::addToolButton(toolbar, QStringLiteral("save"), QStringLiteral("儲存"), QStringLiteral("儲存(F8)"),
                         art::Glyph::Save, [this] { SaveCompany(); });
    layout->addWidget(toolbar);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pic基本資料"));
    layout->addWidget(panel, 1);
    const QFont labelFont = programFont(QString(), 12, true);
    // Visible rows start at y = 40 and step 48 pixels: the first box sits at 40, the second at 88,
    // and the eighth visible one (系統設定) at 40 + 7 × 48 = 376.
    int y = 40;
    int index = 0;
    for (const FieldDef& f : kFields) {
        // Only the 啟用日期 row is hidden; it still gets a box, and that box is loaded and saved like
        // the others.
        const bool hidden = QString::fromUtf8(f.column) == QStringLiteral("啟用日期");
        auto* label = new QLabel(QString::fromUtf8(f.caption), panel);
        label->setObjectName(QStringLiteral("Label1"));
        // Index counts every label in kFields order, the hidden one included, so the labels carry
        // 0 to 8.
        label->setProperty("Index", index++);
        label->setFont(labelFont);
        label->setStyleSheet(QStringLiteral("color: rgb(0, 0, 200);"));
        auto* box = new QLineEdit(panel);
        box->setObjectName(QStringLiteral("txt") + QString::fromUtf8(f.column));
        box->setFont(programFont(QString(), 12));
        setByteLimit(box, f.bytes);
        SelectAllOnEntry(box);
        if (hidden) {
            // Kept at the top right, never shown.
            label->setGeometry(560, 8, 90, 30);
            box->setGeometry(660, 8, f.width, 30);
            label->hide();
            box->hide();
        } else {
            label->setGeometry(90, y, 110, 32);
            box->setGeometry(210, y, f.width, 32);
            y += 48;
        }
        // m_fields follows kFields order and includes the hidden box.
        m_fields << box;
    }
    m_companyName = field(QStringLiteral("公司名稱"));
    m_billingName = field(QStringLiteral("請款名稱"));
    m_billingFooter = field(QStringLiteral("系統設定"));
    // Only the footer box is filtered: eventFilter watches its focus and its clicks to put the
    // credit text in.
    m_billingFooter->installEventFilter(this);
    // Tab order: 公司名稱, 啟用日期 (hidden, so skipped), then the others top to bottom.
    QWidget* previous = m_companyName;
    // Each box is chained after the previous one, starting from the company name box.
    for (const char* column : {"啟用日期", "請款名稱", "公司地址", "電話", "傳真", "統一編號", "稅籍編號", "系統設定"}) {
        QWidget* next = field(QString::fromUtf8(column));
        setTabOrder(previous, next);
        previous = next;
    }

    QStatusBar* status = shell::addStatusBar(this);
    shell::addStatusPanel(status, 1, 0, QString()); // the room the other two leave
    shell::addStatusPanel(status, 2, 64, QStringLiteral("系統日期"));
    shell::addDatePanel(status, 3, 80);
    layout->addWidget(status);

    // Load.
    CenterForm(this);
    // The boxes start empty here; activated(true) does the actual load.
    ClearFields(this);
}

QLineEdit* CompanyForm::field(const QString& column) const
{
    // A linear match on the object name; a column not in kFields gives nullptr.
    for (QLineEdit* box : m_fields)
        if (box->objectName() == QStringLiteral("txt") + column)
            return box;
    return nullptr;
}

void CompanyForm::activated(bool first)
{
    if (!first)
        return;
    // The window is disabled during the load, so no key or click reaches half-filled boxes.
    setEnabled(false);
    LoadCompany();
    setEnabled(true);
    m_companyName->setFocus();
    SelectAllText(m_companyName);
}

void CompanyForm::LoadCompany()
{
    ClearFields(this);
    // The footer is made read-only and grey on every load, so only eventFilter changes its text.
    SetFieldReadOnly(m_billingFooter);
    setBackColor(m_billingFooter, colorFromBgr(0xC0C0C0));
    doEvents();
    std::optional<WaitCursor> wait;
    // The cursor is held in an optional so the catch block can reset it before the message box
    // appears.
    wait.emplace();
    try {
        Connection c;
        Rows rows = c.select(QStringLiteral("SELECT 公司名稱, 請款名稱, 公司地址, 電話, 傳真, 統一編號, 稅籍編號, "
                                            "啟用日期, 系統設定 FROM 公司基本資料 ORDER BY rowid LIMIT 1"));
        if (!rows.isEmpty()) {
            for (int f = 0; f < rows.fieldCount(); ++f) {
                const QVariant v = rows.value(f, 0);
                // Each value goes to the box named by its result column, so the SELECT's column
                // order need not match kFields; a Null becomes empty text.
                field(rows.names().at(f))->setText(v.isNull() ? QString() : v.toString());
            }
        }
    } catch (const DbError& e) {
        wait.reset();
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("取得公司基本資料錯誤"));
    }
}

void CompanyForm::SaveCompany()
{
    std::optional<WaitCursor> wait;
    wait.emplace();
    try {
        Connection c;
        Transaction t(c);
        QVariantList values;
        QStringList columns;
        for (const char* column : kSaveOrder) {
            columns << QString::fromUtf8(column);
            // Each value is the box's trimmed text passed through nonNull, taken in kSaveOrder so
            // values and columns stay in step.
            values << nonNull(field(columns.last())->text().trimmed());
        }
        const QVariant rowid = c.scalar(QStringLiteral("SELECT rowid FROM 公司基本資料 ORDER BY rowid LIMIT 1"));
        // An empty table gives an invalid rowid and the row is inserted; otherwise the first row
        // by rowid, the one LoadCompany reads, is updated.
        if (!rowid.isValid()) {
            // One placeholder per column: INSERT INTO 公司基本資料 (公司名稱, 請款名稱, …) VALUES (?, ?, …, ?).
            c.execute(QStringLiteral("INSERT INTO 公司基本資料 (%1) VALUES (%2)")
                          .arg(columns.join(QStringLiteral(", ")),
                               QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                      values);
        } else {
            // The rowid goes last, matching the placeholder in the WHERE clause.
            values << rowid;
            // Joining with " = ?, " and adding the template's own " = ?" gives 公司名稱 = ?, 請款名稱 = ?,
            // …, 系統設定 = ?, so there is one placeholder per column.
            c.execute(QStringLiteral("UPDATE 公司基本資料 SET %1 = ? WHERE rowid = ?")
                          .arg(columns.join(QStringLiteral(" = ?, "))),
                      values);
        }
        t.commit();
    } catch (const DbError& e) {
        wait.reset();
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("儲存錯誤"));
        return;
    }
    wait.reset();
    msgBox(QStringLiteral("資料儲存完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料儲存"));
}

bool CompanyForm::keyDown(QKeyEvent* event, QWidget* target)
{
    // F8 saves only with no modifier held; Escape closes the form with any modifiers.
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        SaveCompany();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    return Form::keyDown(event, target);
}

int CompanyForm::keyPress(int code, QWidget* target)
{
    // Enter (code 13) in the company name copies it into the billing name, overwriting what was
    // there, and the key still passes on to Form.
    if (code == 13 && target == m_companyName)
        m_billingName->setText(m_companyName->text());
    return Form::keyPress(code, target);
}

bool CompanyForm::eventFilter(QObject* watched, QEvent* event)
{
    // The footer box is out of the tab order: it is entered by a click, which puts the credit text
    // into it (also when the window was not yet the active one).
    if (watched == m_billingFooter
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
        m_billingFooter->setText(BillingCreditText());
    return Form::eventFilter(watched, event);
}
