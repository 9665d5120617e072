/*
 * Builds the Excel import window and its layout-help window, each set up for either customers or
 * vendors. In the import window the user types a workbook path or picks one with the "..." button.
 * StartImport checks the path and disables the buttons, then ImportExcelMaster runs importWorkbook
 * against the program's database under a wait cursor. The result, or the ExchangeError that
 * cancelled the import, comes back in one message box. The help button opens a newly built help
 * window. It holds three pictures that sheetPicture draws from sheetHeadings and sampleRow: the
 * sheet columns A–G, H–N and O–T, each with its field names and two example rows.
 */
#include "exchange/ExcelForms.h"

#include "core/General.h"
#include "core/ShellArt.h"
#include "core/ShellWidgets.h"
#include "exchange/ExcelImport.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <optional>

using namespace platform;

namespace exchange {

namespace {

// Status text shown while no import runs; StartImport puts it back after each import.
const QString kPrompt = QStringLiteral("請輸入欲匯入的Excel檔!!");

// Auto default is off, so a button that takes focus does not also become the window's default
// button.
QPushButton* button(const QString& name, const QString& text, QWidget* parent, art::Glyph glyph)
{
    auto* b = new QPushButton(art::toolIcon(glyph), text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumHeight(32);
    return b;
}

// Replaces the window flags as a whole: only a title and a close box remain, and there are no
// minimize or maximize buttons.
void fixedToolWindow(QWidget* w)
{
    w->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                      | Qt::WindowCloseButtonHint);
}

// A sample value of each sheet column.
QStringList sampleRow(Party party, int n)
{
    // The code is zero-padded to three digits: n = 1 gives "C001" for customers and "V001" for
    // vendors.
    const bool customer = party == Party::Customer;
    const QString code = (customer ? QStringLiteral("C%1") : QStringLiteral("V%1")).arg(n, 3, 10, QChar(u'0'));
    // The second example row leaves 簡稱 empty, because the import then fills it with the first four
    // characters of the full name.
    const QString name = n == 1 ? QStringLiteral("大同") : QStringLiteral("");
    // The list must hold twenty entries in sheet-column order, because sheetPicture reads r[c] for
    // column indexes up to 19 in each row.
    return {code,
            name,
            n == 1 ? QStringLiteral("大同印刷有限公司") : QStringLiteral("中華文具行"),
            QStringLiteral("王大明"),
            QStringLiteral("李小華"),
            QStringLiteral("02-2345678%1").arg(n),
            QString(),
            QStringLiteral("02-2345679%1").arg(n),
            QStringLiteral("0912-34567%1").arg(n),
            QStringLiteral("1234567%1").arg(n),
            n == 1 ? QStringLiteral("5") : QString(),
            QStringLiteral("台北市中正區重慶南路%1號").arg(n),
            QString(),
            QString(),
            QString(),
            QStringLiteral("sales%1@example.com").arg(n),
            QString(),
            n == 1 ? QStringLiteral("0940315") : QStringLiteral("1130102"),
            n == 1 ? QStringLiteral("25") : QString(),
            customer ? QStringLiteral("月結") : QStringLiteral("現金")};
}

// A picture of the worksheet's columns first..last: column letters, the field names in row 1 and two
// rows of examples.
QPixmap sheetPicture(Party party, int first, int last)
{
    // The headings lead the list, so picture row 1 shows the field names and rows 2 and 3 show the
    // examples.
    const QStringList headings = sheetHeadings(party);
    const QList<QStringList> rows{headings, sampleRow(party, 1), sampleRow(party, 2)};
    QFont font;
    font.setPointSize(9);
    const QFontMetrics metrics(font);
    // Eight pixels of padding over the font height; the same row height is used for all four
    // picture rows.
    const int rowHeight = metrics.height() + 8;
    const int numberWidth = 28;
    QList<int> widths;
    // Each column is as wide as the widest of its three texts, but never narrower than an "M",
    // plus 12 pixels of padding.
    for (int c = first; c <= last; ++c) {
        int w = metrics.horizontalAdvance(QStringLiteral("M"));
        for (const QStringList& r : rows)
            w = std::max(w, metrics.horizontalAdvance(r[c]));
        widths << w + 12;
    }
    int width = numberWidth;
    for (int w : widths)
        width += w;
    // Four rows (column letters, field names, two examples) plus the row-number column; the extra
    // pixel on each side keeps the right and bottom frame lines inside the pixmap.
    QPixmap picture(width + 1, rowHeight * 4 + 1);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setFont(font);
    const QColor frame(0xC0, 0xC0, 0xC0);
    const QColor heading(0xE8, 0xE8, 0xE8);
    for (int r = 0; r < 4; ++r) {
        int x = 0;
        // c = -1 is the row-number column; c from 0 to last - first maps to sheet column first +
        // c.
        for (int c = -1; c <= last - first; ++c) {
            const int w = c < 0 ? numberWidth : widths[c];
            const QRect cell(x, r * rowHeight, w, rowHeight);
            const bool isHeading = r == 0 || c < 0;
            // The letter row and the number column are grey, the field-name row light yellow, and
            // the example rows white.
            p.fillRect(cell, isHeading ? heading : QColor(r == 1 ? QColor(0xFF, 0xF8, 0xD0) : QColor(Qt::white)));
            p.setPen(frame);
            p.drawRect(cell);
            p.setPen(Qt::black);
            QString text;
            // Row 0 carries the column letters and the number column carries 1 to 3; every other
            // cell shows rows[r - 1] at its sheet column, and the top-left corner stays blank.
            if (r == 0 && c >= 0)
                text = columnLetter(first + c);
            else if (r > 0 && c < 0)
                text = QString::number(r);
            else if (r > 0)
                text = rows[r - 1][first + c];
            // The text is inset four pixels on each side so that it clears the cell frame.
            p.drawText(cell.adjusted(4, 0, -4, 0), (isHeading ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter), text);
            x += w;
        }
    }
    return picture;
}

} // namespace

// ---- frm客戶資料匯入Excel / frm廠商資料匯入Excel ----

ExcelImportForm::ExcelImportForm(Party party) : m_party(party)
{
    const PartyWords& w = wordsOf(party);
    const bool customer = party == Party::Customer;
    // The object name and title follow the party, so one class serves as both the customer and the
    // vendor window.
    shell::setUpWindow(this, customer ? QStringLiteral("frm客戶資料匯入Excel") : QStringLiteral("frm廠商資料匯入Excel"),
                       w.party + QStringLiteral("資料匯入Excel"), true);
    fixedToolWindow(this);
    setEnterAsTab(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // With a fixed size constraint the window takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Picture1"));
    strip->setFrameStyle(QFrame::Panel | QFrame::Raised);
    strip->setAutoFillBackground(true);
    auto* stripLayout = new QHBoxLayout(strip);
    auto* heading = new QLabel(QStringLiteral("將Excel檔匯入到%1資料").arg(w.party), strip);
    heading->setObjectName(QStringLiteral("Label2"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    heading->setFont(bold);
    stripLayout->addWidget(heading);
    layout->addWidget(strip);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 8);
    auto* prompt = new QLabel(QStringLiteral("請輸入欲匯入的Excel檔:"), this);
    prompt->setObjectName(QStringLiteral("Label1"));
    prompt->setStyleSheet(QStringLiteral("color: blue"));
    body->addWidget(prompt);
    auto* pathRow = new QHBoxLayout;
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("txt存放Excel檔路徑"));
    m_path->setMinimumWidth(360);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("cmd開啟舊資料庫檔案"));
    browse->setAutoDefault(false);
    // The "..." button is made about as wide as the path box is high.
    browse->setFixedWidth(m_path->sizeHint().height() + 4);
    pathRow->addWidget(m_path);
    pathRow->addWidget(browse);
    body->addLayout(pathRow);

    auto* buttons = new QHBoxLayout;
    m_start = button(QStringLiteral("scmd開始"), QStringLiteral("開始匯入"), this, art::Glyph::Database);
    auto* help = button(QStringLiteral("scmd格式說明"), QStringLiteral("格式說明"), this, art::Glyph::About);
    m_leave = button(QStringLiteral("scmd離開"), QStringLiteral("回前畫面"), this, art::Glyph::Exit);
    buttons->addStretch();
    for (QPushButton* b : {m_start, help, m_leave})
        buttons->addWidget(b);
    body->addLayout(buttons);
    layout->addLayout(body);

    QStatusBar* status = shell::addStatusBar(this);
    m_status = shell::addStatusPanel(status, 1, 0, kPrompt, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(status);

    // Each button runs one member function; the import runs synchronously inside the click.
    connect(browse, &QPushButton::clicked, this, [this] { chooseWorkbook(); });
    connect(m_start, &QPushButton::clicked, this, [this] { StartImport(); });
    connect(help, &QPushButton::clicked, this, [this] { showLayoutHelp(); });
    connect(m_leave, &QPushButton::clicked, this, [this] { unload(); });
    // Tab goes from the path to "...", then to start, help and leave.
    setTabOrder(m_path, browse);
    setTabOrder(browse, m_start);
    setTabOrder(m_start, help);
    setTabOrder(help, m_leave);

    CenterForm(this, FormSize::LaidOut);
    m_path->setFocus();
}

void ExcelImportForm::chooseWorkbook()
{
    // The dialog opens at the current text; a cancelled dialog returns an empty string and leaves
    // the box unchanged.
    const QString chosen = getOpenFileName(this, QString(), m_path->text().trimmed(),
                                           QStringLiteral("Microsoft Excel 資料庫 (*.xls *.xlsx)"));
    if (!chosen.isEmpty())
        m_path->setText(QDir::toNativeSeparators(chosen));
}

void ExcelImportForm::showLayoutHelp()
{
    // freshInstance returns a factory and the second call runs it, so a help window that was
    // closed but not yet released is deleted and rebuilt.
    Form* help = m_party == Party::Customer ? freshInstance<CustomerExcelHelpForm>()()
                                            : freshInstance<VendorExcelHelpForm>()();
    showForm(help, true);
}

void ExcelImportForm::StartImport()
{
    const QString path = m_path->text().trimmed();
    // An empty or blank path stops here with a message; the buttons and status are not touched.
    if (path.isEmpty()) {
        msgBox(QStringLiteral("請輸入欲匯入的Excel檔名!"), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("訊息"));
        return;
    }
    // Both buttons stay disabled for the whole synchronous import and are re-enabled afterwards,
    // whatever the outcome, because ImportExcelMaster reports its own errors and returns.
    m_leave->setEnabled(false);
    m_start->setEnabled(false);
    m_status->setText(QStringLiteral("轉檔中請稍候!!"));
    // The import receives the path with '/' separators.
    ImportExcelMaster(QDir::fromNativeSeparators(path));
    m_status->setText(kPrompt);
    m_leave->setEnabled(true);
    m_start->setEnabled(true);
}

void ExcelImportForm::ImportExcelMaster(const QString& path)
{
    // A missing path or a folder is refused before any import starts.
    if (!QFileInfo(path).isFile()) {
        msgBox(QStringLiteral("找不到檔案!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("警告"));
        return;
    }
    // The wait cursor is held in an optional so that it can be dropped before each message box;
    // doEvents lets the cursor and the "轉檔中請稍候" status paint before the long call.
    std::optional<WaitCursor> wait;
    wait.emplace();
    doEvents();
    ImportOutcome outcome;
    try {
        outcome = importWorkbook(m_party, path, databasePath());
    } catch (const ExchangeError& e) {
        // An ExchangeError means nothing was imported; its text is shown together with the cancel
        // notice.
        wait.reset();
        msgBox(e.text() + QStringLiteral("\n\n本次匯入已取消, 沒有匯入任何資料。"), MsgButtons::Ok, MsgIcon::Critical,
               QStringLiteral("資料匯入錯誤"));
        return;
    }
    wait.reset();
    // For example, 3 imported and 2 refused gives "已成功匯入 3 筆資料!", followed by a block that names
    // the 2 refused rows and the party's code column, then the lines of those rows.
    QString text = QStringLiteral("已成功匯入 %1 筆資料!").arg(outcome.imported);
    if (!outcome.refused.isEmpty()) {
        text += QStringLiteral("\n\n下列 %1 筆資料的%2已經存在, 沒有匯入:\n")
                    .arg(outcome.refused.size())
                    .arg(wordsOf(m_party).codeColumn)
                + shownLines(outcome.refused, 20);
    }
    // Notes, meaning values that were cut or replaced, are added only when there are any.
    if (!outcome.notes.isEmpty())
        text += QStringLiteral("\n\n下列的值已截短或代換後匯入:\n") + shownLines(outcome.notes, 20);
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
}

// ---- frm客戶資料匯入說明 / frm廠商資料匯入說明 ----

ExcelLayoutHelpForm::ExcelLayoutHelpForm(Party party)
{
    shell::setUpWindow(this,
                       party == Party::Customer ? QStringLiteral("frm客戶資料匯入說明") : QStringLiteral("frm廠商資料匯入說明"),
                       QStringLiteral("匯入Excel說明"), true);
    fixedToolWindow(this);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* frame = new QGroupBox(QStringLiteral("範例"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* pictures = new QVBoxLayout(frame);
    // Three pictures of sheet columns 0–6, 7–13 and 14–19 (A–G, H–N, O–T), so that the twenty
    // columns fit without one very wide image.
    const int ranges[3][2] = {{0, 6}, {7, 13}, {14, 19}};
    for (int i = 0; i < 3; ++i) {
        auto* image = new QLabel(frame);
        image->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        image->setPixmap(sheetPicture(party, ranges[i][0], ranges[i][1]));
        pictures->addWidget(image, 0, Qt::AlignLeft);
    }
    layout->addWidget(frame);

    const QString rules[2] = {QStringLiteral("※ 欄位順序不可顛倒。"), QStringLiteral("※ 第一列為欄位名稱，不可省略。")};
    // The rules are added in index order 1 then 0, so the field-name rule shows first; the object
    // names become Label11 and Label10.
    for (int index : {1, 0}) {
        auto* rule = new QLabel(rules[index], this);
        rule->setObjectName(QStringLiteral("Label1%1").arg(index));
        QFont bold = rule->font();
        bold.setBold(true);
        rule->setFont(bold);
        layout->addWidget(rule);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = button(QStringLiteral("scmd確定"), QStringLiteral(" 離 開     "), this, art::Glyph::Exit);
    auto* cancel = button(QStringLiteral("scmd取消"), QStringLiteral(" 取 消     "), this, art::Glyph::Exit);
    // The cancel button is kept but hidden; both buttons close the window.
    cancel->hide();
    buttons->addWidget(close);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, [this] { unload(); });
    connect(cancel, &QPushButton::clicked, this, [this] { unload(); });

    CenterForm(this, FormSize::LaidOut);
    ClearFields(this);
}

int ExcelLayoutHelpForm::keyPress(int code, QWidget* target)
{
    // 27 (Esc) closes the window, 13 moves focus to the next control, and any other code goes to
    // the base handler.
    if (code == 27) {
        unload();
        return 0;
    }
    if (code == 13) {
        focusNextChild();
        return 0;
    }
    return Form::keyPress(code, target);
}

} // namespace exchange
