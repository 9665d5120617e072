// Saving and deleting customers and vendors: validation, the rename cascade into the documents
// and registers, a rename onto an existing code, the delete guard, a proposal taken by another
// workstation before the save.
#include "PartnerTesting.h"

#include "platform/Dialogs.h"

#include <sqlite3.h>

using namespace platform;
using namespace partnertest;
using partners::PartnerForm;
using partners::PartnerWords;

namespace {

// The partners P0100 (舊名) and P0200 (別家), and every table that keeps a copy of a partner's
// code with one row for each of them (P0100's copies written in small letters when asked: an
// import may write them so).
void partnersWithCopies(testing::TempDatabase& db, PartnerKind kind, bool smallLetters = false)
{
    // Both kinds share this setup through PartnerWords. Only the table and column names differ.
    const PartnerWords& w = partners::wordsOf(kind);
    insertPartner(db, kind, QStringLiteral("P0100"), QStringLiteral("舊名"));
    insertPartner(db, kind, QStringLiteral("P0200"), QStringLiteral("別家"));
    // The copy tables are created only with the columns the cascade touches.
    for (const QString& t : w.codeOnlyTables)
        ensureTable(db, t, {w.codeColumn()});
    for (const QString& t : w.codeAndNameTables)
        ensureTable(db, t, {w.codeColumn(), w.shortColumn()});
    // The code is taken by value, so lower-casing it changes only this loop's copy.
    for (QString code : {QStringLiteral("P0100"), QStringLiteral("P0200")}) {
        if (smallLetters && code == u"P0100")
            code = code.toLower();
        for (const QString& t : w.codeOnlyTables)
            insertRow(db, t, {{w.codeColumn(), code}});
        for (const QString& t : w.codeAndNameTables)
            insertRow(db, t, {{w.codeColumn(), code}, {w.shortColumn(), QStringLiteral("舊名")}});
    }
}

// Codes compare without regard to letter case.
int rowsWith(testing::TempDatabase& db, const QString& table, const QString& column, const QString& value)
{
    // SQLite's NOCASE folds ASCII letters, so "p0100" counts as "P0100". Square brackets quote the
    // CJK table and column names.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2] = ? COLLATE NOCASE").arg(table, column), {value})
        .toInt();
}

// Shows P0100 (the first code) on a freshly opened form.
PartnerForm* openAtFirst(PartnerKind kind)
{
    PartnerForm* f = openForm(kind);
    // Ctrl+Home moves to the first code, because the form opens on the last one.
    press(f, Qt::Key_Home, Qt::ControlModifier);
    return f;
}

} // namespace

// Every test builds its own database and script, then drives the form with keys and clicks,
// checking messages and table rows.
class TestPartnerSave : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    void validation_data()
    {
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        // A short name of spaces counts as blank. Rows that are not saved leave "stored" empty.
        QTest::newRow("blank short name") << QStringLiteral("  ") << QString()
                                          << QStringLiteral("錯誤|「客戶代號」、「客戶簡稱」、「客戶全銜」欄位不可為空白!") << QString();
        // Year 94 has no 31 February, so the seven-digit date is rejected.
        QTest::newRow("no 31 February") << QStringLiteral("甲") << QStringLiteral("0940231")
                                        << QStringLiteral("錯誤|「建檔日期」日期輸入錯誤!") << QString();
        QTest::newRow("five digits") << QStringLiteral("甲") << QStringLiteral("94031")
                                     << QStringLiteral("錯誤|「建檔日期」日期輸入錯誤!") << QString();
        // Worked case: "940315" gets a leading zero and is stored as "0940315".
        QTest::newRow("six digits padded") << QStringLiteral("甲") << QStringLiteral("940315")
                                           << QStringLiteral("資料儲存|資料儲存完畢!") << QStringLiteral("0940315");
        // An empty date is accepted and stored empty. The quote in O'Neil checks that the value
        // reaches the table intact.
        QTest::newRow("empty date") << QStringLiteral("O'Neil") << QString() << QStringLiteral("資料儲存|資料儲存完畢!")
                                    << QString();
    }
    void validation()
    {
        QFETCH(QString, shortName);
        QFETCH(QString, date);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        testing::TempDatabase db;
        DialogScript script;
        PartnerForm* f = openForm(PartnerKind::Customer);
        // F1 starts a new record, and F8 below saves it.
        press(f, Qt::Key_F1);
        typeInto(f, QStringLiteral("txt客戶代號"), QStringLiteral("A1"));
        typeInto(f, QStringLiteral("txt客戶簡稱"), shortName);
        typeInto(f, QStringLiteral("txt客戶全銜"), QStringLiteral("全銜"));
        typeInto(f, QStringLiteral("txt建檔日期"), date);
        press(f, Qt::Key_F8);
        QCOMPARE(testing::messageTexts(script).last(), message);
        // Whether the row was saved is read from the title of the last message.
        const bool saved = message.startsWith(QStringLiteral("資料儲存"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 客戶資料")).toInt(), saved ? 1 : 0);
        if (saved) {
            QCOMPARE(db.scalar(QStringLiteral("SELECT 建檔日期 FROM 客戶資料")).toString(), stored);
            // The stored short name is the typed one, trimmed.
            QCOMPARE(db.scalar(QStringLiteral("SELECT 客戶簡稱 FROM 客戶資料")).toString(), shortName.trimmed());
        } else if (message.contains(QStringLiteral("日期"))) {
            // A date error shows an exclamation and puts the focus back in the date box.
            QCOMPARE(script.messages.last().icon, MsgIcon::Exclamation);
            QCOMPARE(focused()->objectName(), QStringLiteral("txt建檔日期"));
        }
    }

    void renameCascade_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        // unlock decides whether the code itself is changed, or only the short name.
        QTest::addColumn<bool>("unlock");
        QTest::addColumn<bool>("smallLetters"); // the copies hold the code in small letters
        QTest::newRow("customer renamed") << PartnerKind::Customer << true << false;
        QTest::newRow("vendor renamed") << PartnerKind::Vendor << true << false;
        QTest::newRow("customer short name only") << PartnerKind::Customer << false << false;
        QTest::newRow("vendor short name only") << PartnerKind::Vendor << false << false;
        QTest::newRow("customer renamed, copies in small letters") << PartnerKind::Customer << true << true;
        QTest::newRow("vendor short name only, copies in small letters") << PartnerKind::Vendor << false << true;
    }
    void renameCascade()
    {
        QFETCH(PartnerKind, kind);
        QFETCH(bool, unlock);
        QFETCH(bool, smallLetters);
        const PartnerWords& w = partners::wordsOf(kind);
        testing::TempDatabase db;
        partnersWithCopies(db, kind, smallLetters);
        DialogScript script;
        PartnerForm* f = openAtFirst(kind);
        QCOMPARE(f->currentCode(), QStringLiteral("P0100"));
        if (unlock) {
            // Clicking the code box unlocks it, so the code can be retyped.
            QTest::mouseClick(testing::child<QLineEdit>(f, QStringLiteral("txt") + w.codeColumn()), Qt::LeftButton);
            // The code is typed in lower case. "code" below expects it stored as P0150.
            typeInto(f, QStringLiteral("txt") + w.codeColumn(), QStringLiteral("p0150"));
        }
        // The new short name ends in a quote, to check that the value passes through the update
        // statements intact.
        typeInto(f, QStringLiteral("txt") + w.shortColumn(), QStringLiteral("新名'"));
        press(f, Qt::Key_F8);
        // The save asks for confirmation first, then reports the update.
        QCOMPARE(testing::messageTexts(script).mid(script.messages.size() - 2),
                 (QStringList{QStringLiteral("詢問|確定更新此筆資料?"), QStringLiteral("資料更新|資料更新完畢!")}));

        const QString code = unlock ? QStringLiteral("P0150") : QStringLiteral("P0100");
        QCOMPARE(rowsWith(db, w.table(), w.shortColumn(), QStringLiteral("新名'")), 1);
        QCOMPARE(rowsWith(db, w.table(), w.codeColumn(), code), 1);
        // In each code-only table the partner's code now has one row, and P0200's row is still
        // there.
        for (const QString& t : w.codeOnlyTables) {
            QVERIFY2(rowsWith(db, t, w.codeColumn(), code) == 1, qPrintable(t));
            QCOMPARE(rowsWith(db, t, w.codeColumn(), QStringLiteral("P0200")), 1);
        }
        for (const QString& t : w.codeAndNameTables) {
            // Every code-and-name copy under the partner's code now carries the new short name.
            QVERIFY2(db.scalar(QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = ?").arg(w.shortColumn(), t, w.codeColumn()),
                               {code})
                             .toString()
                         == QStringLiteral("新名'"),
                     qPrintable(t));
            QCOMPARE(rowsWith(db, t, w.shortColumn(), QStringLiteral("舊名")), 1); // P0200's row
        }
        // A renamed record brings the first code back; otherwise the form stays on the record.
        QCOMPARE(f->currentCode(), code);
        // After the save the code box is locked again.
        QVERIFY(!f->codeUnlocked());
        QVERIFY(isLocked(testing::child<QLineEdit>(f, QStringLiteral("txt") + w.codeColumn())));
    }

    void renameOntoExistingCode_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        QTest::newRow("customer") << PartnerKind::Customer;
        QTest::newRow("vendor") << PartnerKind::Vendor;
    }
    void renameOntoExistingCode()
    {
        QFETCH(PartnerKind, kind);
        const PartnerWords& w = partners::wordsOf(kind);
        testing::TempDatabase db;
        partnersWithCopies(db, kind);
        DialogScript script;
        // While the failure is shown, another workstation can write: the save has rolled back.
        bool othersCanWrite = false;
        // The handler sees every shown message but acts only on the update-failure one.
        script.onMessage([&](const ShownMessage& m) {
            if (m.title != QStringLiteral("更新錯誤"))
                return;
            // A second connection to the same file stands in for the other workstation.
            Connection other(db.path());
            // With a zero busy timeout, a lock still held by the form's connection makes the
            // transaction throw DbError at once instead of waiting, leaving othersCanWrite false.
            sqlite3_busy_timeout(static_cast<sqlite3*>(other.sqliteHandle()), 0);
            try {
                other.begin();
                other.rollback();
                othersCanWrite = true;
            } catch (const DbError&) {
            }
        });
        PartnerForm* f = openAtFirst(kind);
        QTest::mouseClick(testing::child<QLineEdit>(f, QStringLiteral("txt") + w.codeColumn()), Qt::LeftButton);
        // P0200 already exists, so the rename must fail as a duplicate.
        typeInto(f, QStringLiteral("txt") + w.codeColumn(), QStringLiteral("P0200"));
        typeInto(f, QStringLiteral("txt") + w.shortColumn(), QStringLiteral("新名"));
        press(f, Qt::Key_F8);
        QCOMPARE(testing::messageTexts(script).last(), QStringLiteral("更新錯誤|") + w.codeColumn() + QStringLiteral("重複!"));
        QVERIFY(othersCanWrite);
        // Nothing changed anywhere; the form keeps what was typed.
        QCOMPARE(rowsWith(db, w.table(), w.codeColumn(), QStringLiteral("P0100")), 1);
        QCOMPARE(rowsWith(db, w.table(), w.shortColumn(), QStringLiteral("新名")), 0);
        // Every copy table still names P0100 once, so no part of the cascade survived.
        for (const QString& t : w.codeOnlyTables + w.codeAndNameTables)
            QVERIFY2(rowsWith(db, t, w.codeColumn(), QStringLiteral("P0100")) == 1, qPrintable(t));
        for (const QString& t : w.codeAndNameTables)
            QCOMPARE(rowsWith(db, t, w.shortColumn(), QStringLiteral("新名")), 0);
        // The form stays in edit mode, still on P0100 and unlocked, with the typed code in the
        // box.
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(f->currentCode(), QStringLiteral("P0100"));
        QVERIFY(f->codeUnlocked());
        QCOMPARE(text(f, QStringLiteral("txt") + w.codeColumn()), QStringLiteral("P0200"));

        // A new record under an existing code: the same message under the save title.
        press(f, Qt::Key_F1);
        typeInto(f, QStringLiteral("txt") + w.codeColumn(), QStringLiteral("P0100"));
        typeInto(f, QStringLiteral("txt") + w.shortColumn(), QStringLiteral("甲"));
        press(f, Qt::Key_Return);
        press(f, Qt::Key_F8);
        // An insert reports under the save title, where an edit used the update title.
        QCOMPARE(testing::messageTexts(script).last(), QStringLiteral("儲存錯誤|") + w.codeColumn() + QStringLiteral("重複!"));
        // After the failure the form stays in new-record mode and keeps what was typed.
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, QStringLiteral("txt") + w.shortColumn()), QStringLiteral("甲"));
    }

    void deleteGuard_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        QTest::addColumn<QString>("table"); // the one table that names the partner; "" none
        QTest::addColumn<QString>("stored"); // the code as that table holds it
        // For each kind the data gives one row per guard table, one row with no reference, and one
        // row with the code in lower case.
        for (PartnerKind kind : {PartnerKind::Customer, PartnerKind::Vendor}) {
            const PartnerWords& w = partners::wordsOf(kind);
            for (const QString& t : w.guardTables)
                QTest::newRow(qPrintable(w.party + u' ' + t)) << kind << t << QStringLiteral("P0100");
            QTest::newRow(qPrintable(w.party + QStringLiteral(" unused"))) << kind << QString() << QString();
            QTest::newRow(qPrintable(w.party + u' ' + w.guardTables.first() + QStringLiteral(" in small letters")))
                << kind << w.guardTables.first() << QStringLiteral("p0100");
        }
    }
    // Each run answers the first delete with No, then presses F3 again, and checks what the delete
    // guard allowed.
    void deleteGuard()
    {
        QFETCH(PartnerKind, kind);
        QFETCH(QString, table);
        QFETCH(QString, stored);
        const PartnerWords& w = partners::wordsOf(kind);
        testing::TempDatabase db;
        // P0050 is there so that, once P0100 is deleted, the form has another record to move to.
        insertPartner(db, kind, QStringLiteral("P0050"), QStringLiteral("另一家"));
        insertPartner(db, kind, QStringLiteral("P0100"), QStringLiteral("甲"));
        if (!table.isEmpty()) {
            ensureTable(db, table, {w.codeColumn()});
            insertRow(db, table, {{w.codeColumn(), stored}});
        }
        DialogScript script;
        PartnerForm* f = openForm(kind);
        QCOMPARE(f->currentCode(), QStringLiteral("P0100"));
        // The No keeps the first delete from happening, and the row count confirms nothing went.
        script.answer(MsgAnswer::No);
        press(f, Qt::Key_F3);
        QCOMPARE(testing::messageTexts(script), QStringList{QStringLiteral("刪除詢問|確定要刪除此筆資料?")});
        QCOMPARE(rowsWith(db, w.table(), w.codeColumn(), QStringLiteral("P0100")), 1);
        // The second F3 either deletes or is stopped by the guard.
        press(f, Qt::Key_F3);
        if (table.isEmpty()) {
            QCOMPARE(testing::messageTexts(script).last(), QStringLiteral("資料刪除|資料刪除完畢!"));
            QCOMPARE(rowsWith(db, w.table(), w.codeColumn(), QStringLiteral("P0100")), 0);
            // After the delete the form moves to the remaining P0050, in edit mode.
            QCOMPARE(f->currentCode(), QStringLiteral("P0050"));
            QCOMPARE(f->formMode(), QStringLiteral("修改"));
        } else {
            // Any guard table holding the code blocks the delete, including one holding "p0100" in
            // small letters.
            QCOMPARE(testing::messageTexts(script).last(),
                     QStringLiteral("刪除錯誤|因為此筆%1資料包含相關其它資料紀錄, 故無法刪除紀錄!").arg(w.party));
            QCOMPARE(rowsWith(db, w.table(), w.codeColumn(), QStringLiteral("P0100")), 1);
            QCOMPARE(f->currentCode(), QStringLiteral("P0100"));
        }
    }

    // Another workstation saves a partner under the proposed code first: an untouched proposal
    // is drawn afresh inside the save and the code it got is said; a typed code stays a duplicate.
    void proposalTakenMeanwhile_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        QTest::addColumn<bool>("typed");
        QTest::newRow("customer, proposal") << PartnerKind::Customer << false;
        QTest::newRow("vendor, proposal") << PartnerKind::Vendor << false;
        QTest::newRow("customer, typed") << PartnerKind::Customer << true;
    }
    // Each run inserts the proposed code behind the form's back before pressing F8.
    void proposalTakenMeanwhile()
    {
        QFETCH(PartnerKind, kind);
        QFETCH(bool, typed);
        const PartnerWords& w = partners::wordsOf(kind);
        testing::TempDatabase db;
        insertPartner(db, kind, QStringLiteral("P0100"), QStringLiteral("舊名"));
        DialogScript script;
        PartnerForm* f = openForm(kind);
        press(f, Qt::Key_F1);
        const QString code = QStringLiteral("txt") + w.codeColumn();
        // The proposal is the code after the highest existing one: P0100 gives P0101.
        QCOMPARE(text(f, code), QStringLiteral("P0101"));
        if (typed)
            typeInto(f, code, QStringLiteral("P0101"));
        typeInto(f, QStringLiteral("txt") + w.shortColumn(), QStringLiteral("新戶"));
        typeInto(f, QStringLiteral("txt") + w.fullColumn(), QStringLiteral("新戶有限公司"));
        // This insert plays the other workstation taking P0101 after the form proposed it.
        insertPartner(db, kind, QStringLiteral("P0101"), QStringLiteral("別站"));
        press(f, Qt::Key_F8);
        // The saved row is found by its short name. stored stays empty if nothing was saved.
        const QString stored = db.scalar(QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = '新戶'")
                                             .arg(w.codeColumn(), w.table(), w.shortColumn()))
                                   .toString();
        if (typed) {
            // A typed code that is already taken fails the save, stores nothing, and stays in the
            // box.
            QCOMPARE(testing::lastMessage(script), QStringLiteral("儲存錯誤|") + w.codeColumn() + QStringLiteral("重複!"));
            QVERIFY(stored.isEmpty());
            QCOMPARE(text(f, code), QStringLiteral("P0101"));
            return;
        }
        // First a notice names the taken code and the one drawn in the save, then the save message
        // follows.
        QCOMPARE(testing::messageTexts(script).mid(0, 2),
                 (QStringList{QStringLiteral("訊息|") + w.codeColumn() + QStringLiteral("「P0101」已被使用, 本筆資料存為「P0102」!"),
                              QStringLiteral("資料儲存|資料儲存完畢!")}));
        QCOMPARE(stored, QStringLiteral("P0102"));
        QCOMPARE(text(f, code), QStringLiteral("P0103")); // the next new partner
    }
};

// QTEST_MAIN builds the application object and runs every private slot in order.
QTEST_MAIN(TestPartnerSave)
#include "tst_partner_save.moc"
