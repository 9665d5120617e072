// Exact decimals, number and mask formats, Val() and Big5 byte counting.
#include "platform/Big5.h"
#include "platform/Decimal.h"
#include "platform/Database.h"
#include "platform/Formats.h"
#include "platform/StoredRange.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace platform;

class TestFormats : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a value as text, a pattern, and the text formatText must return. Halves round
    // away from zero ("2.5" gives "3", "-2.5" gives "-3"). An empty pattern gives the plain number
    // without trailing zeros. A pattern of # and / places the digits of the whole number and drops
    // its leading zeros.
    void format_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("half up") << "2.5" << "0" << "3";
        QTest::newRow("half away negative") << "-2.5" << "0" << "-3";
        QTest::newRow("below half") << "2.4999" << "0" << "2";
        QTest::newRow("two places") << "2.345" << "0.00" << "2.35";
        // 1.005 has no exact double, and a double just below it would round to 1.00, so the
        // expected 1.01 holds only if rounding works on the decimal digits of the text.
        QTest::newRow("binary trap 1.005") << "1.005" << "0.00" << "1.01";
        QTest::newRow("three places pads") << "12" << "0.000" << "12.000";
        QTest::newRow("four places") << "0.00005" << "0.0000" << "0.0001";
        QTest::newRow("thousands") << "1234567" << "#,##0" << "1,234,567";
        QTest::newRow("thousands long") << "1234567.891" << "###,###,##0.00" << "1,234,567.89";
        QTest::newRow("thousands zero") << "0" << "###,###,##0" << "0";
        QTest::newRow("thousands negative") << "-1234.5" << "###,###,##0" << "-1,235";
        QTest::newRow("roc date") << "0940315" << "###/##/##" << "94/03/15";
        QTest::newRow("roc date 100") << "1001211" << "###/##/##" << "100/12/11";
        QTest::newRow("billing month") << "09403" << "###/##" << "94/03";
        QTest::newRow("leading zeros") << "990315" << "0000000" << "0990315";
        QTest::newRow("month zeros") << "9903" << "00000" << "09903";
        QTest::newRow("general") << "12.50" << "" << "12.5";
        // Under # every digit of a zero date is a dropped leading zero, so only the separators
        // remain; the 0 places of "mask, zeros filled" keep them.
        QTest::newRow("mask, zero date") << "0000000" << "###/##/##" << "//";
        QTest::newRow("mask, leading zeros") << "0010203" << "###/##/##" << "1/02/03";
        QTest::newRow("mask, blanks around") << " 0940315 " << "###/##/##" << "94/03/15";
        // The mask is filled from the right: 123450315 puts 15 and 03 in the last two groups and
        // leaves all five remaining digits, 12345, before the first slash.
        QTest::newRow("mask, more digits") << "123450315" << "###/##/##" << "12345/03/15";
        QTest::newRow("mask, zeros filled") << "0000000" << "000/00/00" << "000/00/00";
        QTest::newRow("mask, signed") << "-940315" << "###/##/##" << "-94/03/15";
        QTest::newRow("mask, decimals") << "940315.6" << "###/##/##" << "94/03/16";
        QTest::newRow("mask, text") << "94A0315" << "###/##/##" << "94A0315";
    }
    // formatText is checked first. Each Into and in-place variant must then give the same text,
    // once from a 40-character earlier content and once from a 1-character one, so old length in a
    // reused string never shows through.
    void format()
    {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(formatText(value, pattern), expected);
        // Written over a text used again (a report's item from row to row), longer or shorter, the
        // same; a text shared elsewhere is left as it was.
        for (const QString& before : {QString(40, u'x'), QStringLiteral("1")}) {
            QString text = value;
            QString into = before;
            // shared is a copy of into taken before writing; it must still equal before at the
            // end, so writing into into leaves other copies of its old text unchanged.
            const QString shared = into;
            // A false return is accepted only where the expected text is empty, and no row expects
            // empty text, so every row must format in place.
            if (formatTextInPlace(text, pattern))
                QCOMPARE(text, expected);
            else
                QVERIFY(expected.isEmpty());
            // Rows whose trimmed value does not parse as a Decimal skip this check and are covered
            // only by formatValueInto below.
            if (const auto number = Decimal::parse(value.trimmed())) {
                formatNumberInto(*number, pattern, into);
                QCOMPARE(into, formatNumber(*number, pattern));
            }
            formatValueInto(value, pattern, into);
            QCOMPARE(into, expected);
            QCOMPARE(shared, before);
        }
    }

    // A pattern held in a text of the program's own (a control's) is read again when that text
    // changes.
    void heldPatternChanged()
    {
        QString pattern = QString::fromUtf8("###/##");
        QCOMPARE(formatText(QStringLiteral("09403"), pattern), QStringLiteral("94/03"));
        QCOMPARE(formatText(QStringLiteral("09404"), pattern), QStringLiteral("94/04"));
        // The pattern is changed in place between calls, so the results show formatText reads the
        // new contents rather than a form kept from the earlier text.
        pattern.replace(u'/', u'-');
        QCOMPARE(formatText(QStringLiteral("09403"), pattern), QStringLiteral("94-03"));
        pattern = QString::fromUtf8("#,##0");
        QCOMPARE(formatText(QStringLiteral("1234567"), pattern), QStringLiteral("1,234,567"));
    }

    // A double is the decimal of its 15 significant digits.
    void fromDoubleAsItsFifteenDigits()
    {
        std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.1, 0.1 + 0.2, 1.005, 2.675, 12.5, -3.75, 123456.78,
                                      1e14 + 0.5, 12345678901234.5, 999999999999999.0, 1e15, 1e16, 1e21, 1e-5,
                                      1e-7, 1.0 / 3.0, 2.0 / 3.0, 1e-12, 1.5e-12, 123.456789012345678,
                                      std::numeric_limits<double>::infinity(), std::nan("")};
        // The fixed seed makes the 40000 added values the same on every run. Each pass adds one
        // value scaled by 10^-14 up to 10^17, since bounded excludes its upper end. It also adds
        // one whole number under ten million divided by 10^0 to 10^6, which has at most six
        // decimals.
        QRandomGenerator random(55);
        for (int i = 0; i < 20000; ++i) {
            const double scale = std::pow(10.0, random.bounded(-14, 18));
            values.push_back((random.generateDouble() - 0.5) * scale);
            values.push_back(double(random.bounded(-10000000, 10000000)) / std::pow(10.0, random.bounded(0, 7)));
        }
        for (double v : values) {
            // The expected decimal is the double written with 15 significant digits and parsed
            // back; both digits and scale must match, so 0.1 + 0.2 must equal what parsing "0.3"
            // gives. Where the text does not parse, fromDouble must equal a default Decimal.
            const std::optional<Decimal> expected = Decimal::parse(QString::number(v, 'g', 15));
            const Decimal d = Decimal::fromDouble(v);
            // The failure message prints v with 17 significant digits, enough to tell apart the
            // exact double that failed.
            QVERIFY2(d.toString() == (expected ? *expected : Decimal()).toString()
                         && d.scale() == (expected ? *expected : Decimal()).scale(),
                     qPrintable(QString::number(v, 'g', 17)));
        }
    }

    // Empty values, a null variant or blank text, give an empty string. Text that is not a number
    // comes back unchanged. A double is formatted through its decimal form, so 0.1 + 0.2 gives
    // 0.30.
    void formatValueKeepsEmptyAndText()
    {
        QCOMPARE(formatValue(QVariant(), QStringLiteral("0.00")), QString());
        QCOMPARE(formatValue(QStringLiteral("  "), QStringLiteral("0.00")), QString());
        QCOMPARE(formatValue(QStringLiteral("abc"), QStringLiteral("0.00")), QStringLiteral("abc"));
        QCOMPARE(formatValue(QVariant(0.1 + 0.2), QStringLiteral("0.00")), QStringLiteral("0.30"));
    }

    void textIsAsTextOf()
    {
        // textIs answers as comparing textOf would, whatever the value holds.
        const QVariant values[] = {QVariant(), QVariant(QString()), QVariant(QStringLiteral("")),
            QVariant(QStringLiteral(" 永豐\t")), QVariant(QStringLiteral("C002 ")), QVariant(QStringLiteral("c002")),
            QVariant(QStringLiteral(" C002")), QVariant(QStringLiteral("C002")), QVariant(QStringLiteral(" ")), QVariant(12),
            QVariant(qlonglong(1234567890123)), QVariant(12.5), QVariant(1e20), QVariant(QByteArray("C002"))};
        // The key textOf(1e20) matches the double's text without spelling it out here. Keys with a
        // leading or trailing blank catch any trimming that textIs did and textOf did not.
        const QString keys[] = {QString(), QStringLiteral("永豐"), QStringLiteral("C002"), QStringLiteral("12"),
            QStringLiteral("12.5"), QStringLiteral("1234567890123"), textOf(QVariant(1e20)), QStringLiteral(" C002"),
            QStringLiteral("C002 "), QStringLiteral(" ")};
        for (const QVariant& v : values)
            for (const QString& k : keys)
                QVERIFY2(textIs(v, k) == (textOf(v) == k), qPrintable(v.toString() + u'|' + k));
    }

    void decimalArithmetic()
    {
        Decimal q = Decimal::fromText(QStringLiteral("3"));
        Decimal price = Decimal::fromText(QStringLiteral("33.335"));
        // Multiplication keeps every decimal place: 3 × 33.335 is exactly 100.005, and rounding to
        // 2 places then goes up to 100.01.
        QCOMPARE((q * price).toString(), QStringLiteral("100.005"));
        QCOMPARE((q * price).rounded(2).toString(), QStringLiteral("100.01"));
        // dividedBy rounds the quotient to the given places: 100 / 1.05 = 95.238… gives 95, 10 / 4
        // = 2.5 gives 3 and −2.5 gives −3, away from zero.
        QCOMPARE(Decimal(100).dividedBy(Decimal::fromText("1.05"), 0).toString(), QStringLiteral("95"));
        QCOMPARE(Decimal(10).dividedBy(Decimal(4), 0).toString(), QStringLiteral("3"));
        QCOMPARE(Decimal(-10).dividedBy(Decimal(4), 0).toString(), QStringLiteral("-3"));
        QCOMPARE((Decimal::fromText("0.1") + Decimal::fromText("0.2")).toString(), QStringLiteral("0.3"));
        // fromText accepts a thousands separator, and equality compares values, so the trailing
        // zero of 1234.50 does not matter.
        QVERIFY(Decimal::fromText("1,234.50") == Decimal::fromText("1234.5"));
        // Unlike Val below, parse refuses trailing characters and empty text instead of reading
        // what it can.
        QVERIFY(!Decimal::parse(QStringLiteral("12x")).has_value());
        QVERIFY(!Decimal::parse(QString()).has_value());
        // The text written into a buffer used again is the text made afresh.
        QVarLengthArray<char16_t, 64> buffer;
        // All twenty value and place pairs are written into the one buffer in turn, so text left
        // by a longer earlier value must not survive into a shorter one.
        for (const char* n : {"0", "-0.5", "1234567.891", "-99999999999999999999.123456789012", "0.000001"})
            for (int places : {-1, 0, 2, 12}) {
                const Decimal d = Decimal::fromText(QString::fromLatin1(n));
                QCOMPARE(d.toChars(places, buffer).toString(), d.toString(places));
            }
    }

    // A stored number is the value shown or nothing: a whole number past 64 bits was stored wrapped.
    void storedNumberKeepsItsRange_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored"); // "-": refused
        QTest::newRow("whole") << "1000" << "1000";
        QTest::newRow("decimals") << "12.50" << "12.5";
        // The bounds apply to the whole part: "-9999999999.99" is still stored, while 10000000000
        // and 12345678901.5 are one digit too long.
        QTest::newRow("largest") << "9999999999" << "9999999999";
        QTest::newRow("smallest") << "-9999999999.99" << "-9999999999.99";
        QTest::newRow("eleven digits") << "10000000000" << "-";
        // Twenty digits is more than a 64-bit integer holds; these values must be refused, not
        // reduced to some value in range.
        QTest::newRow("past 64 bits") << "99999999980000000001" << "-";
        QTest::newRow("negative past 64 bits") << "-99999999980000000001" << "-";
        QTest::newRow("decimals out of range") << "12345678901.5" << "-";
    }
    // inStoredRange and storedNumber must agree. In range, storedNumber gives the normalized value
    // (12.50 gives 12.5). Out of range it throws DbError, whose text names the normalized value
    // and the fixed bounds.
    void storedNumberKeepsItsRange()
    {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        // Every row's value is a valid number, so the optional is read without a check.
        const Decimal d = *Decimal::parse(value);
        QCOMPARE(inStoredRange(d), stored != u"-");
        if (stored != u"-") {
            QCOMPARE(storedNumber(d).toString(), stored);
            return;
        }
        try {
            storedNumber(d);
            QFAIL("stored out of range");
        } catch (const DbError& e) {
            QCOMPARE(e.description(), QStringLiteral("數值 %1 超出 -9999999999 至 9999999999 的範圍, 資料未儲存!")
                                          .arg(d.normalized().toString()));
        }
    }

    void val_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "5" << "5";
        QTest::newRow("leading number") << "12abc" << "12";
        // Blanks anywhere are skipped and reading stops at the first character that cannot
        // continue a number: " 1 2.5x" reads as 12.5.
        QTest::newRow("blanks skipped") << " 1 2.5x" << "12.5";
        QTest::newRow("none") << "abc" << "0";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("negative") << "-3.25" << "-3.25";
        QTest::newRow("second point stops") << "1.2.3" << "1.2";
        QTest::newRow("exponent") << "1.5e2" << "150";
        // &H and &O prefixes read hexadecimal and octal: 1F is 31 and 17 is 15.
        QTest::newRow("hex") << "&H1F" << "31";
        // A text starting with a letter has no leading number and gives 0, as "abc" does.
        QTest::newRow("code") << "C0099" << "0";
        QTest::newRow("comma stops") << "1,234" << "1";
        QTest::newRow("point first") << ".5%" << "0.5";
        QTest::newRow("sign apart") << "- 5" << "-5";
        QTest::newRow("octal") << "&O17" << "15";
        QTest::newRow("bare exponent") << "7e" << "7";
    }
    void val()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Val(text).toString(), expected);
    }

    // big5Length counts two bytes for each Chinese character and one for each ASCII one: "A客B" is
    // 1 + 2 + 1 = 4. Text converted to Big5 and back comes back the same.
    void big5()
    {
        QCOMPARE(big5Length(QStringLiteral("abc")), 3);
        QCOMPARE(big5Length(QStringLiteral("客戶")), 4);
        QCOMPARE(big5Length(QStringLiteral("A客B")), 4);
        QCOMPARE(toBig5(QStringLiteral("客")).size(), 2);
        QCOMPARE(fromBig5(toBig5(QStringLiteral("印刷有限公司 A1"))), QStringLiteral("印刷有限公司 A1"));
    }

    void leftBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("expected");
        // LeftBytes keeps the longest start of the text that fits in max Big5 bytes without
        // splitting a character. For "一二三四五" at 5 it stops at two characters (4 bytes), because a
        // third makes 6; at 1 byte nothing fits.
        QTest::newRow("five wide, 5") << "一二三四五" << 5 << "一二";
        QTest::newRow("five wide, 1") << "一二三四五" << 1 << "";
        QTest::newRow("mixed exact") << "A一B二" << 4 << "A一B";
        QTest::newRow("mixed split") << "AB一二" << 3 << "AB";
        QTest::newRow("fits") << "AB一" << 10 << "AB一";
        QTest::newRow("empty") << "" << 5 << "";
        QTest::newRow("zero") << "ABC" << 0 << "";
    }
    void leftBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(QString, expected);
        QCOMPARE(LeftBytes(text, max), expected);
    }
};

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
