/*
 * Builds the data-exchange windows: the import menu, the pass-code dialog, the master import
 * window and the export window. The menu opens a newly built customer or vendor import window; its
 * small "." label asks for the pass code first and then opens the "scmd資料轉檔" menu entry when one
 * is registered. PassCodeDialog compares the typed code with DbPassword and sets the shared
 * ModalOK flag, which the menu clears before and reads after. MasterImportForm chooses a dBase,
 * database or text source and feeds it to importRows with format-specific options, repainting its
 * counters as rows are read and written. ExportForm asks for a file and writes the chosen master
 * table to it through exportMasterTable.
 */
#include "exchange/ExchangeForms.h"

#include "core/General.h"
#include "core/MenuForms.h"
#include "core/SharedState.h"
#include "core/ShellArt.h"
#include "core/ShellWidgets.h"
#include "exchange/DbaseSource.h"
#include "exchange/MasterImport.h"
#include "exchange/TextExport.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

using namespace platform;

namespace exchange {

namespace {

// Title shared by the informational message boxes of all these windows.
const QString kMessageTitle = QStringLiteral("訊息");

// A label that answers a click.
class ClickLabel : public QLabel {
public:
    ClickLabel(const QString& text, QWidget* parent, std::function<void()> clicked)
        : QLabel(text, parent), m_clicked(std::move(clicked))
    {
    }

protected:
    // The action fires only on a left-button release inside the label, so a press that is dragged
    // off the label does nothing.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_clicked();
    }

private:
    std::function<void()> m_clicked;
};

QPushButton* button(const QString& name, const QString& text, QWidget* parent, art::Glyph glyph)
{
    auto* b = new QPushButton(art::toolIcon(glyph), text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumHeight(32);
    return b;
}

// A button without an icon, also with auto default off.
QPushButton* plainButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Options named name + index, the first selected.
void optionRow(QWidget* parent, QLayout* layout, const QStringList& captions, const QString& name,
               QRadioButton** out)
{
    // The group makes the options exclusive and gives each one its index as id; out must have room
    // for captions.size() pointers, and captions must not be empty, because out[0] is checked.
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < captions.size(); ++i) {
        out[i] = new QRadioButton(captions[i], parent);
        out[i]->setObjectName(name + QString::number(i));
        group->addButton(out[i], i);
        layout->addWidget(out[i]);
    }
    out[0]->setChecked(true);
}

void fixedToolWindow(QWidget* w)
{
    w->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                      | Qt::WindowCloseButtonHint);
}

// Compares without stopping at the first difference.
bool sameText(const QString& a, const QString& b)
{
    // Works on the UTF-8 bytes; a length difference alone sets diff to 1, and the loop runs over
    // the longer length, reading missing bytes as 0. For example "ab" against "abc" runs three
    // steps and returns false.
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    const auto byteAt = [](const QByteArray& s, qsizetype i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    unsigned diff = x.size() == y.size() ? 0u : 1u;
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i)
        diff |= byteAt(x, i) ^ byteAt(y, i);
    return diff == 0;
}

// Shows the form modally, built afresh: an instance closed earlier and still waiting for its release
// is let go first.
template <class T>
void showFresh()
{
    // A window that was closed but not yet released is deleted, so each opening starts from a
    // newly built instance.
    if (T* closed = FormRegistry::existing<T>(); closed && !closed->isVisible())
        delete closed;
    showForm(FormRegistry::instance<T>(), true);
}

} // namespace

// ---- frm資料匯入 ----

ExchangeMenuForm::ExchangeMenuForm()
{
    shell::setUpWindow(this, QStringLiteral("frm資料匯入"), QStringLiteral("資料匯入"), true);
    fixedToolWindow(this);
    setEnterAsTab(false);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* frame = new QGroupBox(QStringLiteral("選擇一項欲匯入的資料"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QVBoxLayout(frame);
    // Option 0 is customers and option 1 is vendors; the menu and the export window both rely on
    // this order.
    optionRow(frame, options, {QStringLiteral("客戶資料"), QStringLiteral("廠商資料")}, QStringLiteral("opt匯入資料"),
              m_options);
    layout->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    auto* confirm = button(QStringLiteral("scmd確定"), QStringLiteral("確     定 "), this, art::Glyph::Database);
    auto* leave = button(QStringLiteral("scmd離開"), QStringLiteral("回前畫面"), this, art::Glyph::Exit);
    buttons->addWidget(confirm);
    buttons->addWidget(leave);
    layout->addLayout(buttons);
    connect(confirm, &QPushButton::clicked, this, [this] { confirmClicked(); });
    connect(leave, &QPushButton::clicked, this, [this] { unload(); });

    // A one-character label at the bottom-left corner; clicking it starts the pass-code path to
    // the conversion entry.
    auto* conversion = new ClickLabel(QStringLiteral("."), this, [this] { conversionClicked(); });
    conversion->setObjectName(QStringLiteral("lbl轉檔"));
    conversion->setAttribute(Qt::WA_TranslucentBackground);
    layout->addWidget(conversion, 0, Qt::AlignLeft | Qt::AlignBottom);

    // Tab order: both options, then leave, then confirm.
    setTabOrder(m_options[0], m_options[1]);
    setTabOrder(m_options[1], leave);
    setTabOrder(leave, confirm);

    CenterForm(this, FormSize::LaidOut);
    ClearFields(this);
}

void ExchangeMenuForm::confirmClicked()
{
    // The options are exclusive, so at most one of these two windows opens.
    if (m_options[0]->isChecked())
        showFresh<CustomerImportForm>();
    if (m_options[1]->isChecked())
        showFresh<VendorImportForm>();
}

void ExchangeMenuForm::conversionClicked()
{
    // ModalOK is cleared first, so a value left over from an earlier dialog cannot open the way;
    // only a correct code sets it again.
    ModalOK = false;
    showFresh<PassCodeDialog>();
    if (!ModalOK)
        return;
    unload(); // this window may be gone from here on: nothing of it is used below
    // An unregistered menu entry yields an empty factory, and the user then gets the not-yet-open
    // message.
    if (const FormFactory conversion = menuForm(QStringLiteral("scmd資料轉檔"))) {
        if (Form* f = conversion())
            showForm(f, true);
    } else {
        msgBox(QStringLiteral("資料轉檔作業尚未開放!"), MsgButtons::Ok, MsgIcon::Information, kMessageTitle);
    }
}

// ---- frm通關密碼1 ----

PassCodeDialog::PassCodeDialog()
{
    shell::setUpWindow(this, QStringLiteral("frm通關密碼1"), QStringLiteral("KMW (PS)"), true);
    setEnterAsTab(false);
    auto* layout = new QGridLayout(this);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(art::toolIcon(art::Glyph::Key).pixmap(32, 32));
    layout->addWidget(image, 0, 0, 2, 1);
    auto* label = new QLabel(QStringLiteral("PS:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label, 0, 1);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("txt密碼"));
    m_code->setEchoMode(QLineEdit::Password);
    // Input-method composition is turned off for the code box.
    m_code->setAttribute(Qt::WA_InputMethodEnabled, false);
    layout->addWidget(m_code, 0, 2);
    auto* buttons = new QHBoxLayout;
    auto* ok = plainButton(QStringLiteral("cmd確定"), QStringLiteral("OK"), this);
    auto* cancel = plainButton(QStringLiteral("cmd取消"), QStringLiteral("EXIT"), this);
    for (QPushButton* b : {ok, cancel}) {
        // Click focus keeps both buttons out of the Tab chain, so focus stays in the code box.
        b->setFocusPolicy(Qt::ClickFocus);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons, 1, 2);
    connect(ok, &QPushButton::clicked, this, [this] { CheckPassCode(); });
    connect(cancel, &QPushButton::clicked, this, [this] { unload(); });

    CenterForm(this, FormSize::LaidOut);
    ClearFields(this);
    m_code->setFocus();
}

int PassCodeDialog::keyPress(int code, QWidget* target)
{
    // Code 13 in the code box checks the code; every other key goes to the base handler.
    if (code == 13 && target == m_code) {
        CheckPassCode();
        return 0;
    }
    return Form::keyPress(code, target);
}

void PassCodeDialog::CheckPassCode()
{
    if (DbPassword.isEmpty()) {
        // Without the setting no code can be right: the way stays shut, and the user learns why.
        msgBox(QStringLiteral("通關密碼尚未設定, 無法進入資料轉檔!\n\n"
                              "請系統管理員設定環境變數 KESTA_DB_PASSWORD 後, 重新啟動本系統。"),
               MsgButtons::Ok, MsgIcon::Exclamation, kMessageTitle);
        return;
    }
    // A correct code sets ModalOK and closes the dialog; a wrong one shows a message and leaves
    // the dialog open for another try.
    if (sameText(m_code->text(), DbPassword)) {
        ModalOK = true;
        unload();
        return;
    }
    msgBox(QStringLiteral("PS Error！"), MsgButtons::Ok, MsgIcon::Exclamation, kMessageTitle);
}

// ---- frm客戶基本資料_轉檔 / frm廠商基本資料_轉檔 ----

MasterImportForm::MasterImportForm(Party party) : m_party(party)
{
    const PartyWords& w = wordsOf(party);
    const bool customer = party == Party::Customer;
    shell::setUpWindow(this, customer ? QStringLiteral("frm客戶基本資料_轉檔") : QStringLiteral("frm廠商基本資料_轉檔"),
                       QStringLiteral("匯入「%1基本資料」").arg(w.party), true);
    // The window can be resized; the refused-names list takes the extra height (stretch 1 below).
    resize(620, 520);
    auto* layout = new QVBoxLayout(this);

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("資料庫格式:"), this), 0, 0);
    auto* formats = new QHBoxLayout;
    // Index 0 is DBF, 1 is MDB and 2 is TXT; chooseSource and run branch on these indexes.
    optionRow(this, formats,
              {QStringLiteral("DBF 資料"), QStringLiteral("MDB 資料"), QStringLiteral("TXT 資料")},
              QStringLiteral("opt資料"), m_formats);
    formats->addStretch();
    grid->addLayout(formats, 0, 1, 1, 2);

    m_source = new QLineEdit(this);
    m_source->setObjectName(QStringLiteral("txt舊資料庫路徑"));
    m_target = new QLineEdit(this);
    m_target->setObjectName(QStringLiteral("txt新資料庫路徑"));
    auto* browseSource = plainButton(QStringLiteral("cmd開啟舊資料庫檔案"), QStringLiteral("..."), this);
    auto* browseTarget = plainButton(QStringLiteral("cmd開啟新資料庫檔案"), QStringLiteral("..."), this);
    grid->addWidget(new QLabel(QStringLiteral("來源檔路徑:"), this), 1, 0);
    grid->addWidget(m_source, 1, 1);
    grid->addWidget(browseSource, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("資料庫路徑:"), this), 2, 0);
    grid->addWidget(m_target, 2, 1);
    grid->addWidget(browseTarget, 2, 2);
    connect(browseSource, &QPushButton::clicked, this, [this] { chooseSource(); });
    connect(browseTarget, &QPushButton::clicked, this, [this] { chooseTarget(); });

    auto* counters = new QHBoxLayout;
    // Each counter is a caption followed by a sunken, right-aligned label that starts at "0".
    auto counter = [&](const QString& caption, const QString& name) {
        counters->addWidget(new QLabel(caption, this));
        auto* l = new QLabel(QStringLiteral("0"), this);
        l->setObjectName(name);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(70);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        counters->addWidget(l);
        return l;
    };
    m_total = counter(QStringLiteral("資料總筆數:"), QStringLiteral("lbl資料總筆數"));
    m_imported = counter(QStringLiteral("已匯入筆數:"), QStringLiteral("lbl已轉檔筆數"));
    m_refused = counter(QStringLiteral("重複的筆數:"), QStringLiteral("lbl重複筆數"));
    counters->addStretch();
    layout->addLayout(counters);

    auto* buttons = new QHBoxLayout;
    m_start = button(QStringLiteral("cmd開始"), QStringLiteral("開始匯入"), this, art::Glyph::Database);
    m_leave = button(QStringLiteral("cmd離開"), QStringLiteral("回前畫面"), this, art::Glyph::Exit);
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(m_leave);
    layout->addLayout(buttons);
    connect(m_start, &QPushButton::clicked, this, [this] { StartImport(); });
    connect(m_leave, &QPushButton::clicked, this, [this] { unload(); });

    auto* frame = new QGroupBox(QStringLiteral("重複%1名稱").arg(w.party), this);
    auto* frameLayout = new QVBoxLayout(frame);
    m_refusedNames = new QListWidget(frame);
    m_refusedNames->setObjectName(QStringLiteral("lst重複%1名稱").arg(w.party));
    frameLayout->addWidget(m_refusedNames);
    layout->addWidget(frame, 1);

    CenterForm(this);
    ClearFields(this);
    // The source starts at the home folder with a trailing separator, and the target at the
    // program's database path.
    m_source->setText(QDir::toNativeSeparators(QDir::homePath() + u'/'));
    m_target->setText(QDir::toNativeSeparators(databasePath()));
}

void MasterImportForm::chooseSource()
{
    const QString dbase = m_party == Party::Customer ? QStringLiteral("客戶資料(cust.dbf) (*.dbf *.DBF)")
                                                     : QStringLiteral("廠商資料(vender.dbf) (*.dbf *.DBF)");
    // The file filter follows the chosen format; the MDB option browses for *.db files.
    const QString filter = m_formats[0]->isChecked()   ? dbase
                           : m_formats[2]->isChecked() ? QStringLiteral("%1資料(%1.txt) (*.txt)").arg(wordsOf(m_party).party)
                                                       : QStringLiteral("資料庫檔案 (*.db)");
    const QString chosen = getOpenFileName(this, QStringLiteral("來源檔"), m_source->text().trimmed(), filter);
    if (!chosen.isEmpty())
        m_source->setText(QDir::toNativeSeparators(chosen));
}

void MasterImportForm::chooseTarget()
{
    const QString chosen = getOpenFileName(this, QStringLiteral("資料庫"), m_target->text().trimmed(),
                                           QStringLiteral("資料庫檔案 (*.db)"));
    if (!chosen.isEmpty())
        m_target->setText(QDir::toNativeSeparators(chosen));
}

void MasterImportForm::StartImport()
{
    // The counters go back to zero and are painted before the buttons are disabled and the run
    // starts.
    for (QLabel* l : {m_total, m_imported, m_refused})
        l->setText(QStringLiteral("0"));
    doEvents();
    m_start->setEnabled(false);
    m_leave->setEnabled(false);
    run();
    m_start->setEnabled(true);
    m_leave->setEnabled(true);
}

void MasterImportForm::run()
{
    // The list is cleared at the start of each run, so it shows only this run's refused rows,
    // notes or error items.
    m_refusedNames->clear();
    const QString source = QDir::fromNativeSeparators(m_source->text().trimmed());
    const QString target = QDir::fromNativeSeparators(m_target->text().trimmed());
    std::optional<WaitCursor> wait;
    wait.emplace();
    doEvents();
    // The counters follow the run, repainted every so many rows. Only they are: no event is run
    // meanwhile, so no button, file dialog or close box can act while the run holds the file.
    constexpr int kRepaintEvery = 256;
    const auto show = [](QLabel* label, int count) {
        label->setText(QString::number(count));
        label->repaint();
    };
    ImportProgress progress;
    // The total is repainted only at multiples of 256 rows read: 512 is shown, 513 is not. The
    // final counts are set after the run.
    progress.reading = [this, show](int read) {
        if (read % kRepaintEvery == 0)
            show(m_total, read);
    };
    // Imported and refused are repainted together whenever their sum reaches a multiple of 256.
    progress.writing = [this, show](int imported, int refused) {
        if ((imported + refused) % kRepaintEvery == 0) {
            show(m_imported, imported);
            show(m_refused, refused);
        }
    };
    ImportOutcome outcome;
    try {
        ImportOptions options;
        std::unique_ptr<RowSource> rows;
        // dBase sources refuse rows with repeated phone numbers, text sources keep nulls, and the
        // MDB option reads through databaseSource with the default options.
        if (m_formats[0]->isChecked()) {
            rows = dbaseSource(m_party, source);
            options.refuseRepeatedPhones = true;
        } else if (m_formats[2]->isChecked()) {
            rows = textSource(m_party, source);
            options.keepNulls = true;
        } else {
            rows = databaseSource(m_party, source);
        }
        // Each source throws its format errors before any row is read, so a failure leaves the
        // target untouched.
        outcome = importRows(m_party, target, *rows, options, progress);
    } catch (const ExchangeError& e) {
        // On an error both import counters fall back to 0 and the error's own items fill the list;
        // the icon is an exclamation when the error has a headline and a critical icon otherwise.
        wait.reset();
        m_imported->setText(QStringLiteral("0"));
        m_refused->setText(QStringLiteral("0"));
        m_refusedNames->addItems(e.items());
        msgBox(e.text() + QStringLiteral("\n\n本次匯入已取消, 沒有匯入任何資料。"), MsgButtons::Ok,
               e.headline().isEmpty() ? MsgIcon::Critical : MsgIcon::Exclamation, QStringLiteral("轉檔錯誤"));
        return;
    }
    // The final exact counts replace whatever the every-256 repaint last showed.
    m_total->setText(QString::number(outcome.read));
    m_imported->setText(QString::number(outcome.imported));
    m_refused->setText(QString::number(outcome.refused.size()));
    m_refusedNames->addItems(outcome.refused);
    m_refusedNames->addItems(outcome.notes); // every value cut or replaced
    wait.reset();
    QString done = QStringLiteral("轉檔完畢!");
    if (!outcome.notes.isEmpty())
        done += QStringLiteral("\n\n") + shownLines(outcome.notes);
    msgBox(done, MsgButtons::Ok, MsgIcon::Information, kMessageTitle);
}

// ---- frm資料匯出 ----

ExportForm::ExportForm()
{
    shell::setUpWindow(this, QStringLiteral("frm資料匯出"), QStringLiteral("資料匯出"), true);
    fixedToolWindow(this);
    setEnterAsTab(false);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* frame = new QGroupBox(QStringLiteral("選擇一項欲匯出的資料"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QVBoxLayout(frame);
    optionRow(frame, options, {QStringLiteral("客戶資料"), QStringLiteral("廠商資料")}, QStringLiteral("opt匯出資料"),
              m_options);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    m_start = button(QStringLiteral("scmd確定"), QStringLiteral("開始匯出"), this, art::Glyph::Database);
    m_leave = button(QStringLiteral("scmd離開"), QStringLiteral("回前畫面"), this, art::Glyph::Exit);
    buttons->addWidget(m_start);
    buttons->addWidget(m_leave);
    layout->addLayout(buttons);
    // The buttons stay disabled during the synchronous export; doEvents paints their disabled
    // state before the save dialog opens.
    connect(m_start, &QPushButton::clicked, this, [this] {
        m_start->setEnabled(false);
        m_leave->setEnabled(false);
        doEvents();
        ExportMasterTable();
        m_start->setEnabled(true);
        m_leave->setEnabled(true);
    });
    connect(m_leave, &QPushButton::clicked, this, [this] { unload(); });
    CenterForm(this, FormSize::LaidOut);
    ClearFields(this);
}

QString ExportForm::ChooseExportFile()
{
    // The party word comes from the chosen option and is used in the dialog title and in the
    // default file name.
    const QString party = wordsOf(m_options[0]->isChecked() ? Party::Customer : Party::Vendor).party;
    doEvents();
    // The suggested file is the party word plus ".TXT" in the home folder; a cancelled dialog
    // returns an empty path and nothing is exported.
    return getSaveFileName(this, QStringLiteral("匯出「%1資料」至").arg(party),
                           QDir(QDir::homePath()).filePath(party + QStringLiteral(".TXT")),
                           QStringLiteral("Export Files 匯出檔案 (*.txt)"));
}

void ExportForm::ExportMasterTable()
{
    const Party party = m_options[0]->isChecked() ? Party::Customer : Party::Vendor;
    const QString path = ChooseExportFile();
    if (path.isEmpty())
        return;
    const QString title = QStringLiteral("匯出資料錯誤");
    // The database file in use is refused as a target, then a folder, and an existing file is
    // replaced only after the user agrees.
    if (isLiveDatabaseFile(path)) {
        msgBox(QStringLiteral("匯出檔案不可以是使用中的資料庫檔案, 請另外指定檔案!"), MsgButtons::Ok,
               MsgIcon::Exclamation, title);
        return;
    }
    if (QFileInfo(path).isDir()) {
        msgBox(QStringLiteral("「%1」是資料夾, 請指定匯出檔案的名稱!").arg(QDir::toNativeSeparators(path)),
               MsgButtons::Ok, MsgIcon::Exclamation, title);
        return;
    }
    if (QFileInfo::exists(path)
        && !msgAsk(QStringLiteral("檔案「%1」已經存在, 要以這次匯出的資料取代它嗎?").arg(QDir::toNativeSeparators(path))))
        return;
    std::optional<WaitCursor> wait;
    wait.emplace();
    doEvents();
    try {
        // The export is the qualified exchange function rather than this member of the same name;
        // an ExchangeError is reported with its text and ends the export.
        exchange::exportMasterTable(party, path);
    } catch (const ExchangeError& e) {
        wait.reset();
        msgBox(e.text(), MsgButtons::Ok, MsgIcon::Critical, title);
        return;
    }
    wait.reset();
    msgBox(QStringLiteral("資料匯出至檔案完畢!"), MsgButtons::Ok, MsgIcon::Information, kMessageTitle);
}

} // namespace exchange
