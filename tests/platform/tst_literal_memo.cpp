// What the names and patterns a layout asks for row after row are remembered to.
#include "platform/LiteralMemo.h"

#include <QtTest>

using namespace platform;

class TestLiteralMemo : public QObject {
    Q_OBJECT
private slots:
    // A layout's handlers ask for a dozen or two names on every row: each stays remembered.
    void aLayoutsNamesAllRemembered()
    {
        const QString names[] = {
            QStringLiteral("txt公司名稱"), QStringLiteral("txt日期_起"), QStringLiteral("txt日期_末"),
            QStringLiteral("txt印表日期"), QStringLiteral("txt頁次"), QStringLiteral("txt訂單單號"),
            QStringLiteral("txt訂單日期"), QStringLiteral("txt客戶簡稱"), QStringLiteral("txt數量"),
            QStringLiteral("txt單價"), QStringLiteral("txt金額"), QStringLiteral("txt筆數"),
            QStringLiteral("訂單單號"), QStringLiteral("訂單日期"), QStringLiteral("數量"), QStringLiteral("單價"),
            QStringLiteral("txt品名"), QStringLiteral("txt規格"), QStringLiteral("txt單位"), QStringLiteral("txt備註"),
        };
        LiteralMemo<int> memo;
        for (int i = 0; i < int(std::size(names)); ++i)
            memo.remember(names[i], i);
        for (int i = 0; i < int(std::size(names)); ++i) {
            const int* found = memo.find(names[i]);
            QVERIFY2(found, qPrintable(names[i]));
            QCOMPARE(*found, i);
        }
    }

    // Texts that own their characters are not remembered by a plain memo; a pinned one knows the
    // same text again and not a changed one.
    void ownTexts()
    {
        QString name = QString::fromUtf8("txt金額");
        LiteralMemo<int> plain;
        plain.remember(name, 1);
        QVERIFY(!plain.find(name));

        LiteralMemo<int, 8, true> pinned;
        pinned.remember(name, 1);
        QVERIFY(pinned.find(name));
        QCOMPARE(*pinned.find(name), 1);
        name[0] = u'X';
        QVERIFY(!pinned.find(name));
        QVERIFY(!pinned.find(QString::fromUtf8("txt金額"))); // equal characters elsewhere: not known by place
    }

    // A full memo starts again: what is remembered after that is found.
    void fullMemoStartsAgain()
    {
        static const char16_t texts[12][3] = {u"a0", u"a1", u"a2", u"a3", u"a4", u"a5",
                                              u"a6", u"a7", u"a8", u"a9", u"b0", u"b1"};
        LiteralMemo<int, 8> memo;
        for (int i = 0; i < 12; ++i)
            memo.remember(QString::fromRawData(reinterpret_cast<const QChar*>(texts[i]), 2), i);
        const QString last = QString::fromRawData(reinterpret_cast<const QChar*>(texts[11]), 2);
        QVERIFY(memo.find(last));
        QCOMPARE(*memo.find(last), 11);
    }
};

QTEST_GUILESS_MAIN(TestLiteralMemo)
#include "tst_literal_memo.moc"
