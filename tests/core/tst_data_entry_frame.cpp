// The data-entry frame as a document form uses it: a header with lines written in one
// transaction, lines read with the header and deleted with it, a delete refused before the
// question, the saved document shown after a save, browsing by date, further criterion boxes of
// the search panel and the form's own print choices; with a second workstation at the same
// database: an edit of a record changed or deleted there meanwhile, numbers drawn at saving; and
// the empty table's message over the form itself. Then the entry-field kinds (phrase lists,
// parties, remarks, fixed decimals, shown-only fields), the frame's settings and the print
// panel's boxes on a small item form.
#include "core/Numbering.h"
#include "core/Passwords.h"
#include "core/SharedState.h"
#include "core/SystemMaintenance.h"
#include "core/frame/DataEntryForm.h"
#include "lookups/LookupDialog.h"
#include "lookups/PartyFields.h"
#include "platform/Clock.h"
#include "platform/KeptConnection.h"
#include "platform/ListGrid.h"
#include "platform/Schema.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>
#include <sqlite3.h>

using namespace platform;
using namespace testing;
using core::EntryField;

namespace {

const QString kNo = QStringLiteral("單號");
const QString kDate = QStringLiteral("日期");
const QString kParty = QStringLiteral("客戶");

void makeTables(TempDatabase& db)
{
    db.exec(QStringLiteral("CREATE TABLE 單據 (單號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, 日期 TEXT, 客戶 TEXT, 已結 TEXT)"));
    db.exec(QStringLiteral("CREATE TABLE 單據明細 (單號 TEXT COLLATE NOCASE, 序 INTEGER, 品名 TEXT)"));
}

void insertDocument(TempDatabase& db, const QString& no, const QString& date, const QStringList& lines = {})
{
    db.exec(QStringLiteral("INSERT INTO 單據 (單號, 日期, 客戶, 已結) VALUES (?, ?, '甲', '0')"), {no, date});
    for (int i = 0; i < lines.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO 單據明細 VALUES (?, ?, ?)"), {no, i + 1, lines[i]});
}

QStringList storedLines(TempDatabase& db, const QString& no)
{
    const Rows rows = db.select(QStringLiteral("SELECT 品名 FROM 單據明細 WHERE 單號 = ? ORDER BY 序"), {no});
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r)
        out << rows.text(0, r);
    return out;
}

// A document form in miniature: its lines stand in for a detail grid.
class DocumentForm : public core::DataEntryForm {
public:
    explicit DocumentForm(bool numbered = false)
    {
        core::DataEntrySetup s;
        s.formName = QStringLiteral("frm單據作業");
        s.caption = QStringLiteral("單據作業");
        s.table = QStringLiteral("單據");
        s.keyColumn = kNo;
        s.keyCaption = kNo;
        s.fields = {EntryField::text(kNo, QStringLiteral("單號:"), 9).upper(), EntryField::date(kDate, QStringLiteral("日期:")),
                    EntryField::text(kParty, QStringLiteral("客戶:"), 10)};
        if (numbered)
            s.drawKeyAtSave = true; // an empty or untouched number box is drawn at saving
        else
            s.requiredColumns = {kNo};
        s.browseOrder = {kDate, kNo};
        s.criteria = {{kNo, QStringLiteral("單號:"), 9, kNo, {}}, {kParty, QStringLiteral("客戶:"), 10, kParty, {}}};
        s.criterionBoxes = 2;
        s.resultColumns = {{kNo, kNo, 1000}, {kDate, kDate, 900}};
        build(s);
    }

    QStringList lines;   // the grid
    QStringList chosen;  // criteria chosen, in order

protected:
    void afterFieldsCleared() override { lines.clear(); }
    void extraColumns(std::vector<std::pair<QString, QVariant>>& columns, bool update) const override
    {
        if (!update)
            columns.emplace_back(QStringLiteral("已結"), QStringLiteral("0"));
    }
    void writeRecord(Connection& c, bool update) override
    {
        DataEntryForm::writeRecord(c, update);
        const QString no = keyBeingSaved();
        c.execute(QStringLiteral("DELETE FROM 單據明細 WHERE 單號 = ?"), {currentCode()});
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i] == u"壞")
                throw DbError(QStringLiteral("明細寫入失敗"));
            c.execute(QStringLiteral("INSERT INTO 單據明細 VALUES (?, ?, ?)"), {no, i + 1, lines[i]});
        }
    }
    void afterSaved(bool) override { showByCode(fieldText(kNo).trimmed()); }
    void readDetails(Connection& c, const QString& code) override
    {
        const Rows rows = c.select(QStringLiteral("SELECT 品名 FROM 單據明細 WHERE 單號 = ? ORDER BY 序"), {code});
        for (int r = 0; r < rows.recordCount(); ++r)
            lines << rows.text(0, r);
    }
    bool mayDelete(const QString&) override
    {
        if (fieldText(kParty) != u"鎖")
            return true;
        msgBox(QStringLiteral("此筆資料已結, 故無法「刪除」!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("警告"));
        return false;
    }
    void removeRecord(Connection& c, const QString& code) override
    {
        DataEntryForm::removeRecord(c, code);
        c.execute(QStringLiteral("DELETE FROM 單據明細 WHERE 單號 = ?"), {code});
    }
    void criterionChosen(int index) override
    {
        chosen << QString::number(index);
        criterionLabel(1)->setText(QStringLiteral("起始日期:"));
        criterionBox(1)->setText(QStringLiteral("0940101"));
    }
    void buildPrintOptions(QWidget* frame, QVBoxLayout* layout) override
    {
        auto* o = new QRadioButton(QStringLiteral("點陣"), frame);
        o->setObjectName(QStringLiteral("sopt印表機0"));
        layout->addWidget(o);
    }
};

// The same form with numbers of the day's ROC month and a three-digit serial.
class NumberedForm : public DocumentForm {
public:
    NumberedForm() : DocumentForm(true) {}

protected:
    QString proposeKey(Connection& c) override
    {
        return core::NextDocumentNumber(c, QStringLiteral("單據"), kNo, core::NumberPrefix::RocMonth, platform::today(), 3);
    }
};

// A document form whose lines can change without its header: they belong to the snapshot.
class LinesCheckedForm : public DocumentForm {
protected:
    QVariantList readSnapshot(Connection& c, const QString& code) override
    {
        QVariantList state = DataEntryForm::readSnapshot(c, code);
        const Rows lines = c.select(QStringLiteral("SELECT 品名 FROM 單據明細 WHERE 單號 = ? ORDER BY 序"), {code});
        for (int r = 0; r < lines.recordCount() && !state.isEmpty(); ++r)
            state << lines.value(0, r);
        return state;
    }
};

DocumentForm* openDocuments()
{
    return openForm<DocumentForm>();
}

QString storedParty(TempDatabase& db, const QString& no)
{
    return db.scalar(QStringLiteral("SELECT 客戶 FROM 單據 WHERE 單號 = ?"), {no}).toString();
}

const QString kItem = QStringLiteral("品項代號");

void makeItems(TempDatabase& db)
{
    db.exec(QStringLiteral("CREATE TABLE 品項 (品項代號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, 單位 TEXT, "
                           "廠商代號 TEXT, 廠商簡稱 TEXT, 成本 TEXT, 庫存 TEXT, 採購日期 TEXT, 備註 TEXT)"));
    db.exec(QStringLiteral("CREATE TABLE 品項明細 (品項代號 TEXT)"));
    db.exec(QStringLiteral("INSERT INTO 片語資料 VALUES ('C1', 'C-單位', '個', ''), ('C2', 'C-單位', ' 張 ', ''), "
                           "('F1', 'F-物料規格', 'A4', '')"));
    db.exec(QStringLiteral("INSERT INTO 廠商資料 (廠商代號, 廠商簡稱) VALUES ('V1', '甲廠'), ('V2', '乙廠')"));
    db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES ('測試印刷')"));
}

void insertItem(TempDatabase& db, const QString& code, const QString& vendor, const QString& name,
                const QString& date)
{
    db.exec(QStringLiteral("INSERT INTO 品項 (品項代號, 廠商代號, 廠商簡稱, 庫存, 採購日期) VALUES (?, ?, ?, '3', ?)"),
            {code, vendor, name, date});
}

QStringList itemsOf(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Notes the name of the lookup shown next, which closes with nothing picked.
void noteLookup(DialogScript& script, QString* shown)
{
    script.onModal([shown](QDialog* d) { *shown = d->objectName(); });
}

// A master form with every kind of entry field, opening in 新增, with sort options and a print
// panel of date, code and party boxes that decide what prints whatever option is chosen.
class ItemForm : public core::DataEntryForm {
public:
    ItemForm()
    {
        using core::PrintRangeBox;
        core::DataEntrySetup s;
        s.formName = QStringLiteral("frm品項作業");
        s.caption = QStringLiteral("品項作業");
        s.table = QStringLiteral("品項");
        s.keyCaption = kItem;
        const EntryField vendor = lookups::vendorField(QStringLiteral("廠商代號"), QStringLiteral("廠商:"), QStringLiteral("廠商簡稱"));
        s.fields = {EntryField::text(kItem, QStringLiteral("品項代號:"), 10).upper(),
                    EntryField::phrases(QStringLiteral("單位"), QStringLiteral("單位:"), QStringLiteral("C-單位"), 4),
                    vendor,
                    EntryField::fixed(QStringLiteral("成本"), QStringLiteral("成本:"), 10, 3),
                    EntryField::number(QStringLiteral("庫存"), QStringLiteral("庫存:"), 8).shown(),
                    EntryField::date(QStringLiteral("採購日期"), QStringLiteral("採購日期:")).dateError(QStringLiteral("「採購日期」輸入錯誤!")),
                    EntryField::remark(QStringLiteral("備註"), QStringLiteral("備註:"), 10)};
        s.requiredColumns = {kItem};
        s.deleteGuard = {{QStringLiteral("品項明細"), kItem}};
        s.inUseMessage = QStringLiteral("此筆品項有明細資料, 故無法刪除資料!");
        s.inUseTitle = QStringLiteral("警告");
        s.inUseIcon = MsgIcon::Exclamation;
        s.startsInAdd = true;
        s.criteria = {{kItem, QStringLiteral("品項代號:"), 10, kItem, {}}};
        s.resultColumns = {{kItem, kItem, 1000}, {QStringLiteral("廠商簡稱"), QStringLiteral("廠商簡稱"), 1000}};
        s.sortOptions = {{QStringLiteral("代號"), QStringLiteral("[品項代號]")},
                         {QStringLiteral("廠商"), QStringLiteral("[廠商代號], [品項代號]")}};
        s.rangeAlwaysUsed = true;
        PrintRangeBox from = PrintRangeBox::date(QStringLiteral("採購日期:"), &PrintDateFrom, false);
        from.dateMessage = QStringLiteral("「採購日期」日期輸入錯誤!");
        PrintRangeBox codeFrom = PrintRangeBox::code(kItem + u':', 10, &PrintRangeFrom, false);
        PrintRangeBox codeTo = PrintRangeBox::code(QStringLiteral("～"), 10, &PrintRangeTo, true);
        const PrintRangeBox party = lookups::partyRangeBox(QStringLiteral("廠商:"), 20, &PrintRange2From, true,
                                                         QStringLiteral("scmd廠商"), QStringLiteral("廠商視窗"));
        s.rangeBoxes = {from, PrintRangeBox::date(QStringLiteral("～"), &PrintDateTo, true), codeFrom, codeTo, party};
        build(s);
    }

    int printed = 0;
    using DataEntryForm::rangeBox;

protected:
    QString rosterQuery(QVariantList& params) const override
    {
        params << PrintDateFrom << PrintDateTo << PrintRangeFrom << PrintRangeTo << containing(PrintRange2From);
        return QStringLiteral("SELECT * FROM 品項 WHERE IFNULL(採購日期, '') BETWEEN ? AND ? AND 品項代號 BETWEEN ? AND ? "
                              "AND IFNULL(廠商簡稱, '') LIKE ?");
    }
    void runReport(int, bool) override { ++printed; }
};

} // namespace

class TestDataEntryFrame : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { FormRegistry::releaseAll(); }

    void headerAndLinesInOneTransaction()
    {
        TempDatabase db;
        makeTables(db);
        DialogScript script;
        DocumentForm* f = openDocuments();
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!"));

        // A new document: header, lines and the value only a new one gets; then it is shown.
        press(f, Qt::Key_F1);
        typeInto(f, QStringLiteral("txt單號"), QStringLiteral("d001"));
        typeInto(f, QStringLiteral("txt日期"), QStringLiteral("0940315"));
        f->lines = {QStringLiteral("紙"), QStringLiteral("墨")};
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        QCOMPARE(storedLines(db, QStringLiteral("D001")), (QStringList{QStringLiteral("紙"), QStringLiteral("墨")}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 已結 FROM 單據")).toString(), QStringLiteral("0"));
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(f->currentCode(), QStringLiteral("D001"));
        QCOMPARE(f->lines, (QStringList{QStringLiteral("紙"), QStringLiteral("墨")}));

        // A line that cannot be written undoes the header too, and the message comes after that.
        typeInto(f, QStringLiteral("txt客戶"), QStringLiteral("乙"));
        f->lines = {QStringLiteral("紙"), QStringLiteral("壞")};
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("更新錯誤|明細寫入失敗"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 客戶 FROM 單據")).toString(), QString());
        QCOMPARE(storedLines(db, QStringLiteral("D001")), (QStringList{QStringLiteral("紙"), QStringLiteral("墨")}));
        QCOMPARE(f->formMode(), QStringLiteral("修改"));

        // The form refuses the delete before the question; otherwise the lines go with the header.
        typeInto(f, QStringLiteral("txt客戶"), QStringLiteral("鎖"));
        const int before = script.messages.size();
        press(f, Qt::Key_F3);
        QCOMPARE(script.messages.size(), before + 1);
        QCOMPARE(lastMessage(script), QStringLiteral("警告|此筆資料已結, 故無法「刪除」!"));
        typeInto(f, QStringLiteral("txt客戶"), QStringLiteral("乙"));
        press(f, Qt::Key_F3);
        QCOMPARE(testing::messageTexts(script).mid(before + 1),
                 (QStringList{QStringLiteral("刪除詢問|確定要刪除此筆資料?"), QStringLiteral("資料刪除|資料刪除完畢!"),
                              QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!")}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 單據明細")).toInt(), 0);
    }

    void browsingByDate()
    {
        TempDatabase db;
        makeTables(db);
        // By date, then number: D3, D1, D2, D4 (a Null date counts as the earliest).
        insertDocument(db, QStringLiteral("D1"), QStringLiteral("0940102"));
        insertDocument(db, QStringLiteral("D2"), QStringLiteral("0940102"), {QStringLiteral("紙")});
        insertDocument(db, QStringLiteral("D3"), QStringLiteral("0940101"));
        insertDocument(db, QStringLiteral("D4"), QStringLiteral("0940103"));
        insertDocument(db, QStringLiteral("D0"), QString());
        db.exec(QStringLiteral("UPDATE 單據 SET 日期 = NULL WHERE 單號 = 'D0'"));
        DialogScript script;
        DocumentForm* f = openDocuments();
        QCOMPARE(f->currentCode(), QStringLiteral("D4")); // the newest
        QStringList visited{f->currentCode()};
        for (int i = 0; i < 4; ++i) {
            press(f, Qt::Key_PageUp);
            visited << f->currentCode();
        }
        QCOMPARE(visited, (QStringList{QStringLiteral("D4"), QStringLiteral("D2"), QStringLiteral("D1"), QStringLiteral("D3"),
                                       QStringLiteral("D0")}));
        QVERIFY(script.messages.isEmpty());
        press(f, Qt::Key_PageUp);
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|目前的資料錄位置在第一筆!"));

        // The shown document is deleted at another workstation: its neighbours by date follow.
        press(f, Qt::Key_PageDown);
        press(f, Qt::Key_PageDown);
        QCOMPARE(f->currentCode(), QStringLiteral("D1"));
        db.exec(QStringLiteral("DELETE FROM 單據 WHERE 單號 = 'D1'"));
        press(f, Qt::Key_PageDown);
        QCOMPARE(f->currentCode(), QStringLiteral("D2"));
        QCOMPARE(f->lines, QStringList{QStringLiteral("紙")});
        db.exec(QStringLiteral("DELETE FROM 單據 WHERE 單號 = 'D2'"));
        press(f, Qt::Key_PageUp);
        QCOMPARE(f->currentCode(), QStringLiteral("D3"));
        press(f, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f->currentCode(), QStringLiteral("D4"));
        press(f, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f->currentCode(), QStringLiteral("D0"));
        QCOMPARE(script.messages.size(), 1);
    }

    void searchBoxesAndPrintChoices()
    {
        TempDatabase db;
        makeTables(db);
        insertDocument(db, QStringLiteral("D1"), QStringLiteral("0940102"));
        DialogScript script;
        DocumentForm* f = openDocuments();
        QCOMPARE(f->chosen, QStringList{QStringLiteral("0")}); // the criterion chosen at load
        press(f, Qt::Key_F2);
        QCOMPARE(text(f, QStringLiteral("txt查詢內容1")), QStringLiteral("0940101"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl查詢名稱1"))->text(), QStringLiteral("起始日期:"));
        click(f, QStringLiteral("scmd查詢條件"));
        click(f, QStringLiteral("sopt查詢條件1"));
        QCOMPARE(f->chosen.last(), QStringLiteral("1"));
        typeInto(f, QStringLiteral("txt查詢內容1"), QStringLiteral("0940301"));
        click(f, QStringLiteral("scmd確定"));
        // Every box is remembered with the search and comes back on the next entry.
        click(f, QStringLiteral("scmd看此資料"));
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        press(f, Qt::Key_F2);
        QCOMPARE(text(f, QStringLiteral("txt查詢內容1")), QStringLiteral("0940301"));
        press(f, Qt::Key_F4);
        QVERIFY(child<QRadioButton>(f, QStringLiteral("sopt印表機0"))->isVisible());
        QVERIFY(script.messages.isEmpty());
    }

    void emptyTableMessageOverTheForm()
    {
        TempDatabase db;
        makeTables(db);
        DialogScript script;
        QStringList shownOver;
        script.onMessage([&](const ShownMessage&) {
            QWidget* active = QApplication::activeWindow();
            shownOver << (active ? active->objectName() : QString());
        });
        openDocuments();
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!"));
        QCOMPARE(shownOver, QStringList{QStringLiteral("frm單據作業")});
    }

    // Another workstation changes or deletes the shown record before this one saves its edit.
    void editMeetsAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("question");
        QTest::newRow("changed") << QStringLiteral("UPDATE 單據 SET 客戶 = '丙' WHERE 單號 = 'D1'")
                                 << QStringLiteral("詢問|此筆資料已被其他工作站修改, 本次修改未寫入!\n是否重新讀取資料?");
        QTest::newRow("line changed") << QStringLiteral("UPDATE 單據明細 SET 品名 = '布' WHERE 單號 = 'D1'")
                                      << QStringLiteral("詢問|此筆資料已被其他工作站修改, 本次修改未寫入!\n是否重新讀取資料?");
        QTest::newRow("deleted") << QStringLiteral("DELETE FROM 單據 WHERE 單號 = 'D1'")
                                 << QStringLiteral("詢問|此筆資料已被其他工作站刪除, 本次修改未寫入!\n是否重新讀取資料?");
    }
    void editMeetsAnotherWorkstation()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, question);
        TempDatabase db;
        makeTables(db);
        insertDocument(db, QStringLiteral("D0"), QStringLiteral("0940101"));
        insertDocument(db, QStringLiteral("D1"), QStringLiteral("0940102"), {QStringLiteral("紙")});
        DialogScript script;
        auto* f = openForm<LinesCheckedForm>();
        QCOMPARE(f->currentCode(), QStringLiteral("D1"));
        // Edits saved one after the other at this workstation do not meet themselves.
        typeInto(f, QStringLiteral("txt客戶"), QStringLiteral("乙"));
        press(f, Qt::Key_F8);
        typeInto(f, QStringLiteral("txt客戶"), QStringLiteral("丁"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(storedParty(db, QStringLiteral("D1")), QStringLiteral("丁"));

        db.exec(elsewhere);
        const QStringList storedBefore = storedLines(db, QStringLiteral("D1"));
        const QString partyBefore = storedParty(db, QStringLiteral("D1"));
        typeInto(f, QStringLiteral("txt客戶"), QStringLiteral("乙"));
        f->lines = {QStringLiteral("墨")};
        // No: nothing is written, the entries stay, and the next save meets the change again.
        script.answer(MsgAnswer::Yes);
        script.answer(MsgAnswer::No);
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), question);
        QCOMPARE(storedParty(db, QStringLiteral("D1")), partyBefore);
        QCOMPARE(storedLines(db, QStringLiteral("D1")), storedBefore);
        QCOMPARE(text(f, QStringLiteral("txt客戶")), QStringLiteral("乙"));
        // Yes: the stored record is read again (after a delete: the last record there is).
        script.answer(MsgAnswer::Yes);
        script.answer(MsgAnswer::Yes);
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), question);
        const bool deleted = partyBefore.isEmpty();
        QCOMPARE(f->currentCode(), deleted ? QStringLiteral("D0") : QStringLiteral("D1"));
        QCOMPARE(text(f, QStringLiteral("txt客戶")), deleted ? QStringLiteral("甲") : partyBefore);
        QCOMPARE(f->lines, storedLines(db, f->currentCode()));
        // Now the edit goes through.
        typeInto(f, QStringLiteral("txt客戶"), QStringLiteral("戊"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(storedParty(db, f->currentCode()), QStringLiteral("戊"));
    }

    // A record deleted at another workstation is shown again (還原, or picked from a search list
    // that still lists it): the form says so, and this program holds nothing afterwards. Another
    // workstation's save goes through at once, this one's next save and a password change are kept
    // after the program's connection has closed.
    void staleShowHoldsNothing_data()
    {
        QTest::addColumn<bool>("fromSearch");
        QTest::newRow("還原") << false;
        QTest::newRow("search pick") << true;
    }
    void staleShowHoldsNothing()
    {
        QFETCH(bool, fromSearch);
        TempDatabase db;
        makeTables(db);
        insertDocument(db, QStringLiteral("D0"), QStringLiteral("0940101"));
        insertDocument(db, QStringLiteral("D1"), QStringLiteral("0940102"), {QStringLiteral("紙")});
        db.exec(QStringLiteral("UPDATE 使用者資料 SET 密碼 = ?"), {HashPassword(QStringLiteral("old1"))});
        CurrentUserName = QStringLiteral("demo");
        DialogScript script;
        DocumentForm* f = openDocuments();
        QCOMPARE(f->currentCode(), QStringLiteral("D1"));
        if (fromSearch) {
            press(f, Qt::Key_F2);
            click(f, QStringLiteral("scmd查詢條件"));
            click(f, QStringLiteral("sopt查詢條件0"));
            typeInto(f, QStringLiteral("txt查詢內容0"), QStringLiteral("D1"));
            click(f, QStringLiteral("scmd確定"));
            QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("1"));
            f->resultGrid()->setRow(1);
        }
        // The other workstation never waits for a lock: it fails at once where one is held.
        Connection other(db.path());
        sqlite3_busy_timeout(static_cast<sqlite3*>(other.sqliteHandle()), 0);
        other.execute(QStringLiteral("DELETE FROM 單據 WHERE 單號 = 'D1'"));
        if (fromSearch) {
            click(f, QStringLiteral("scmd看此資料"));
        } else {
            script.answer(MsgAnswer::Yes);
            click(f, QStringLiteral("reload"));
        }
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|依單號顯示資料發生錯誤!"));

        Transaction elsewhere(other);
        other.execute(QStringLiteral("UPDATE 單據 SET 客戶 = '丙' WHERE 單號 = 'D0'"));
        elsewhere.commit();

        press(f, Qt::Key_F1);
        typeInto(f, QStringLiteral("txt單號"), QStringLiteral("D2"));
        typeInto(f, QStringLiteral("txt日期"), QStringLiteral("0940103"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));

        auto* maintenance = FormRegistry::instance<MaintenanceForm>();
        showForm(maintenance, false);
        for (const auto& [box, value] : {std::pair{"txt舊的密碼", "old1"}, {"txt新的密碼", "new2"}, {"txt確認新的密碼", "new2"}})
            QTest::keyClicks(child<QLineEdit>(maintenance, QString::fromUtf8(box)), QString::fromUtf8(value));
        click(maintenance, QStringLiteral("cmd變更密碼"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|密碼變更成功!"));

        FormRegistry::releaseAll();
        closeKeptConnection();
        QCOMPARE(storedParty(db, QStringLiteral("D0")), QStringLiteral("丙"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 單據 WHERE 單號 = 'D2'")).toInt(), 1);
        QVERIFY(PasswordMatches(db.scalar(QStringLiteral("SELECT 密碼 FROM 使用者資料 WHERE 使用者 = 'demo'")),
                                QStringLiteral("new2")));
    }

    // A save that waited for another workstation to upgrade the file past this program is refused
    // inside its transaction, with the message of a newer file; nothing is written.
    void saveAfterANewerUpgradeIsRefused()
    {
        TempDatabase db;
        makeTables(db);
        insertDocument(db, QStringLiteral("D1"), QStringLiteral("0940102"));
        DialogScript script;
        DocumentForm* f = openDocuments();
        Connection kept; // the program's connection, its version checked when it was made
        {
            Connection upgrading(db.path());
            Transaction t(upgrading);
            upgrading.execute(QStringLiteral("ALTER TABLE 單據 ADD COLUMN 新欄 TEXT"));
            upgrading.execute(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion() + 1));
            t.commit();
        }
        typeInto(f, QStringLiteral("txt客戶"), QStringLiteral("乙"));
        press(f, Qt::Key_F8);
        QVERIFY(lastMessage(script).contains(newerDatabaseText(databasePath(), schemaVersion() + 1)));
        QCOMPARE(kept.scalar(QStringLiteral("SELECT 客戶 FROM 單據 WHERE 單號 = 'D1'")).toString(), QStringLiteral("甲"));
    }

    void numbersDrawnAtSaving()
    {
        ClockOverride clock(QDate(2025, 3, 15)); // ROC 114/03
        TempDatabase db;
        makeTables(db);
        // Numbers of another shape never drive the serial.
        insertDocument(db, QStringLiteral("11403005"), QStringLiteral("1140301"));
        insertDocument(db, QStringLiteral("114030099"), QStringLiteral("1140301"));
        insertDocument(db, QStringLiteral("11403X99"), QStringLiteral("1140301"));
        insertDocument(db, QStringLiteral("11402998"), QStringLiteral("1140201"));
        DialogScript script;
        auto* f = openForm<NumberedForm>();
        press(f, Qt::Key_F1);
        QCOMPARE(text(f, QStringLiteral("txt單號")), QStringLiteral("11403006"));
        typeInto(f, QStringLiteral("txt日期"), QStringLiteral("1140201")); // a date of last month: the number is this month's
        f->lines = {QStringLiteral("紙")};

        // Another workstation draws the same number and saves first.
        {
            Connection other;
            Transaction t(other);
            const QString no = core::NextDocumentNumber(other, QStringLiteral("單據"), kNo, core::NumberPrefix::RocMonth,
                                                        platform::today(), 3);
            QCOMPARE(no, QStringLiteral("11403006"));
            other.execute(QStringLiteral("INSERT INTO 單據 (單號, 日期) VALUES (?, '1140315')"), {no});
            t.commit();
        }
        press(f, Qt::Key_F8);
        QCOMPARE(testing::messageTexts(script).mid(0, 2),
                 (QStringList{QStringLiteral("訊息|單號「11403006」已被使用, 本筆資料存為「11403007」!"),
                              QStringLiteral("資料儲存|資料儲存完畢!")}));
        // The saved document is the one shown, its lines under the number drawn.
        QCOMPARE(f->currentCode(), QStringLiteral("11403007"));
        QCOMPARE(text(f, QStringLiteral("txt單號")), QStringLiteral("11403007"));
        QCOMPARE(storedLines(db, QStringLiteral("11403007")), QStringList{QStringLiteral("紙")});

        // An emptied box is drawn too; a typed number is saved as typed, and refused when it is taken.
        press(f, Qt::Key_F1);
        typeInto(f, QStringLiteral("txt單號"), QString());
        press(f, Qt::Key_F8);
        QCOMPARE(f->currentCode(), QStringLiteral("11403008"));
        press(f, Qt::Key_F1);
        typeInto(f, QStringLiteral("txt單號"), QStringLiteral("11403X99"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|單號重複!"));
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(f->currentCode(), QStringLiteral("11403008"));
        typeInto(f, QStringLiteral("txt單號"), QStringLiteral("A1"));
        press(f, Qt::Key_F8);
        QCOMPARE(f->currentCode(), QStringLiteral("A1"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 單據")).toInt(), 8);
    }

    void serialUsedUp()
    {
        ClockOverride clock(QDate(2025, 3, 15));
        TempDatabase db;
        makeTables(db);
        insertDocument(db, QStringLiteral("11403999"), QStringLiteral("1140301"));
        DialogScript script;
        auto* f = openForm<NumberedForm>();
        press(f, Qt::Key_F1);
        const QString usedUp = QStringLiteral("11403 的流水號已用到 999, 無法再取得新的單號!");
        QCOMPARE(lastMessage(script), QStringLiteral("取得單號流水號錯誤|") + usedUp);
        QCOMPARE(text(f, QStringLiteral("txt單號")), QString());
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|") + usedUp);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 單據")).toInt(), 1);
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
    }

    void entryFieldKinds()
    {
        TempDatabase db;
        makeItems(db);
        DialogScript script;
        auto* f = openForm<ItemForm>();
        QCOMPARE(f->formMode(), QStringLiteral("新增")); // the form starts a new record
        QVERIFY(script.messages.isEmpty());

        // The unit list: the phrases of its category, read once; free text within its bytes.
        auto* unit = child<QComboBox>(f, QStringLiteral("cbo單位"));
        QCOMPARE(itemsOf(unit), (QStringList{QStringLiteral("個"), QStringLiteral("張")}));
        unit->setFocus();
        unit->lineEdit()->selectAll();
        type(QStringLiteral("箱箱箱"));
        QCOMPARE(unit->currentText(), QStringLiteral("箱箱"));
        typeInto(f, QStringLiteral("txt品項代號"), QStringLiteral("a1"));

        // A party fetched by its short name shows its code and name, and Enter moves on.
        auto* vendorName = child<QLabel>(f, QStringLiteral("lbl廠商簡稱"));
        typeInto(f, QStringLiteral("txt廠商代號"), QStringLiteral("乙廠"));
        press(f, Qt::Key_Return);
        QCOMPARE(text(f, QStringLiteral("txt廠商代號")), QStringLiteral("V2"));
        QCOMPARE(vendorName->text(), QStringLiteral("乙廠"));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt成本"));

        // Digits and one point, rounded to three places when left; stock is never typed.
        typeInto(f, QStringLiteral("txt成本"), QStringLiteral("1x.23456"));
        press(f, Qt::Key_Tab);
        QCOMPARE(text(f, QStringLiteral("txt成本")), QStringLiteral("1.235"));
        QVERIFY(isLocked(f->field(QStringLiteral("庫存"))));

        // The date field's own message; the remark takes new lines within its bytes.
        typeInto(f, QStringLiteral("txt採購日期"), QStringLiteral("940230"));
        auto* remark = child<QPlainTextEdit>(f, QStringLiteral("txt備註"));
        remark->setFocus();
        type(QStringLiteral("一"));
        press(f, Qt::Key_Return);
        type(QStringLiteral("二三四五"));
        QCOMPARE(remark->toPlainText(), QStringLiteral("一\n二三四"));
        QCOMPARE(focused(), remark);
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「採購日期」輸入錯誤!"));
        QCOMPARE(text(f, QStringLiteral("txt採購日期")), QStringLiteral("0940230"));
        typeInto(f, QStringLiteral("txt採購日期"), QStringLiteral("0940301"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        const Rows saved = db.select(QStringLiteral("SELECT 單位, 廠商代號, 廠商簡稱, 成本, 庫存, 備註 FROM 品項"));
        QCOMPARE(saved.text(0, 0), QStringLiteral("箱箱"));
        QCOMPARE(saved.text(1, 0) + saved.text(2, 0), QStringLiteral("V2乙廠"));
        QCOMPARE(saved.text(3, 0), QStringLiteral("1.235"));
        QCOMPARE(saved.text(4, 0), QStringLiteral("0"));
        QCOMPARE(saved.text(5, 0), QStringLiteral("一\n二三四"));
        // The next new record: the list is kept, its text and the party's name are gone.
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(itemsOf(unit), (QStringList{QStringLiteral("個"), QStringLiteral("張")}));
        QCOMPARE(unit->currentText(), QString());
        QCOMPARE(vendorName->text(), QString());

        // An unknown party opens the vendor lookup seeded with it; nothing picked empties it.
        QString shown;
        noteLookup(script, &shown);
        typeInto(f, QStringLiteral("txt廠商代號"), QStringLiteral("zz"));
        press(f, Qt::Key_Return);
        showAsMenuDoes(f);
        QCOMPARE(shown, QStringLiteral("frm廠商輔助視窗"));
        QCOMPARE(LookupSeed, QStringLiteral("ZZ"));
        QCOMPARE(text(f, QStringLiteral("txt廠商代號")), QString());
        // The button picks (the first vendor); a code typed afterwards counts only once confirmed.
        pickInLookup(script, 1);
        click(f, QStringLiteral("scmd廠商代號"));
        showAsMenuDoes(f);
        QCOMPARE(text(f, QStringLiteral("txt廠商代號")) + vendorName->text(), QStringLiteral("V1甲廠"));
        QCOMPARE(focused(), f->field(QStringLiteral("成本")));
        typeInto(f, QStringLiteral("txt廠商代號"), QStringLiteral("V2"));
        QCOMPARE(vendorName->text(), QString());
        press(f, Qt::Key_F8);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 廠商代號 || '/' || 廠商簡稱 || '/' || 成本 FROM 品項 WHERE 品項代號 = 'A2'")).toString(),
                 QStringLiteral("//0"));
    }

    void settingsOfTheFrame()
    {
        TempDatabase db;
        makeItems(db);
        insertItem(db, QStringLiteral("A1"), QStringLiteral("V2"), QStringLiteral("乙廠"), QString());
        insertItem(db, QStringLiteral("A2"), QStringLiteral("V1"), QStringLiteral("甲廠"), QString());
        db.exec(QStringLiteral("INSERT INTO 品項明細 VALUES ('a2')"));
        DialogScript script;
        auto* f = openForm<ItemForm>();
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, QStringLiteral("txt品項代號")), QStringLiteral("A3"));

        // Sort options beside the grid search again when clicked.
        press(f, Qt::Key_F2);
        QCOMPARE(f->resultGrid()->text(1, 0), QStringLiteral("A1"));
        click(f, QStringLiteral("opt排序1"));
        QCOMPARE(f->resultGrid()->text(1, 0), QStringLiteral("A2"));
        QCOMPARE(f->resultGrid()->text(1, 1), QStringLiteral("甲廠"));

        // A shown-only stock changed at another workstation is not overwritten by an update.
        click(f, QStringLiteral("scmd看此資料"));
        QCOMPARE(f->currentCode(), QStringLiteral("A2"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl廠商簡稱"))->text(), QStringLiteral("甲廠"));
        QCOMPARE(text(f, QStringLiteral("txt庫存")), QStringLiteral("3"));
        QCOMPARE(text(f, QStringLiteral("txt成本")), QStringLiteral("0"));
        db.exec(QStringLiteral("UPDATE 品項 SET 庫存 = '9'"));
        typeInto(f, QStringLiteral("txt成本"), QStringLiteral("2.5"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 成本 || '/' || 庫存 || '/' || 廠商代號 FROM 品項 WHERE 品項代號 = 'A2'")).toString(),
                 QStringLiteral("2.5/9/V1"));

        // The delete guard speaks with its own title and icon.
        press(f, Qt::Key_F3);
        QCOMPARE(lastMessage(script), QStringLiteral("警告|此筆品項有明細資料, 故無法刪除資料!"));
        QCOMPARE(script.messages.last().icon, MsgIcon::Exclamation);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 品項")).toInt(), 2);

        // A reload of a record deleted elsewhere reports and locks the fields.
        db.exec(QStringLiteral("DELETE FROM 品項 WHERE 品項代號 = 'A2'"));
        click(f, QStringLiteral("reload"));
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|依品項代號顯示資料發生錯誤!"));
        QVERIFY(isLocked(f->field(QStringLiteral("成本"))));
    }

    void printPanelBoxes()
    {
        TempDatabase db;
        makeItems(db);
        insertItem(db, QStringLiteral("A1"), QStringLiteral("V1"), QStringLiteral("甲廠"), QStringLiteral("0940301"));
        insertItem(db, QStringLiteral("B1"), QStringLiteral("V2"), QStringLiteral("乙廠"), QStringLiteral("0940401"));
        DialogScript script;
        auto* f = openForm<ItemForm>();
        press(f, Qt::Key_F4);
        QCOMPARE(text(f, QStringLiteral("txt列印範圍3")), QString(10, u'z'));
        auto printed = [&](int option) {
            click(f, QStringLiteral("sopt條件設定%1").arg(option));
            click(f, QStringLiteral("ssc預覽列印"));
            return QStringList{PrintDateFrom, PrintDateTo, PrintRangeFrom, PrintRangeTo, PrintRange2From};
        };
        // The options only mark a choice: each prints what the boxes say, and none locks a box.
        typeInto(f, QStringLiteral("txt列印範圍2"), QStringLiteral("b"));
        for (const int option : {1, 0}) {
            QCOMPARE(printed(option), (QStringList{QString(), QStringLiteral("9999999"), QStringLiteral("B"),
                                                   QString(10, u'z'), QString()}));
            for (int i = 0; i < 5; ++i)
                QVERIFY(!isLocked(f->rangeBox(i)));
        }
        QCOMPARE(f->printed, 2);
        typeInto(f, QStringLiteral("txt列印範圍2"), QString());

        // 列印範圍: dates padded, an empty end all dates; a typed upper code padded with "z"; the
        // lookup beside the party box puts the picked vendor's short name in.
        click(f, QStringLiteral("sopt條件設定2"));
        QCOMPARE(focused(), f->rangeBox(0));
        type(QStringLiteral("940301"));
        press(f, Qt::Key_Tab);
        QCOMPARE(text(f, QStringLiteral("txt列印範圍0")), QStringLiteral("0940301"));
        typeInto(f, QStringLiteral("txt列印範圍1"), QString());
        typeInto(f, QStringLiteral("txt列印範圍3"), QStringLiteral(" a1"));
        pickInLookup(script, 1);
        click(f, QStringLiteral("scmd廠商"));
        showAsMenuDoes(f);
        QCOMPARE(text(f, QStringLiteral("txt列印範圍4")), QStringLiteral("甲廠"));
        QCOMPARE(printed(2), (QStringList{QStringLiteral("0940301"), QStringLiteral("9999999"), QString(),
                                          QStringLiteral("A1zzzzzzzz"), QStringLiteral("甲廠")}));
        QCOMPARE(f->printed, 3);
        typeInto(f, QStringLiteral("txt列印範圍4"), QStringLiteral("乙廠"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));

        // A wrong date stops the print at its box.
        typeInto(f, QStringLiteral("txt列印範圍0"), QStringLiteral("0940230"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「採購日期」日期輸入錯誤!"));
        QCOMPARE(focused(), f->rangeBox(0));
        QCOMPARE(f->printed, 3);
    }
};

QTEST_MAIN(TestDataEntryFrame)
#include "tst_data_entry_frame.moc"
