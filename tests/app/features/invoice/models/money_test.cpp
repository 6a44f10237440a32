/*
 * Checks the money type, the currency table and the text form of amounts. Amounts are whole minor
 * units, and the tables pin how fractions become whole units when a major amount is converted,
 * multiplied or taken as a percentage: halves go away from zero and non-finite input gives 0. The
 * currency tests fix the order of the rows and the fallback to USD, on which the formatter's
 * result for an unknown code depends.
 */
#include "test_classes.h"

#include "features/invoice/models/currencies.h"
#include "features/invoice/models/money.h"
#include "features/invoice/models/money_formatter.h"

#include <QTest>

#include <limits>

using namespace torv;

class MoneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The amount is multiplied by 100 and the binary product is rounded as it stands, with no
    // correction for decimal digits that a double cannot hold exactly.
    void fromMajor_data()
    {
        QTest::addColumn<double>("major");
        QTest::addColumn<qint64>("minor");
        QTest::newRow("half") << 0.5 << qint64(50);
        // 19.99 x 100 comes out as 1998.9999999999998, so cutting off the fraction would lose a
        // cent; rounding gives 1999.
        QTest::newRow("19.99 product below 1999") << 19.99 << qint64(1999);
        QTest::newRow("1.115 half rounds up") << 1.115 << qint64(112);
        // As a decimal this would be exactly -100.5 and round to -101, but the double product is
        // about -100.49999999999999 and so rounds to -100.
        QTest::newRow("-1.005 product just above -100.5") << -1.005 << qint64(-100);
        // -0.125 is exact in binary, so the product is a true half, -12.5, and goes away from zero
        // to -13.
        QTest::newRow("negative half away from zero") << -0.125 << qint64(-13);
        QTest::newRow("zero") << 0.0 << qint64(0);
        // Infinity and NaN have no integer value, and converting them directly is undefined, so
        // they have to be caught before the cast.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << qint64(0);
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    }
    void fromMajor()
    {
        QFETCH(double, major);
        QFETCH(qint64, minor);
        QCOMPARE(Money::fromMajor(major).minor, minor);
    }

    // Used for quantity times unit price. The first two rows mirror each other, 166.5 to 167 and
    // -166.5 to -167, so a negative amount has the same size as its positive counterpart.
    void multiply_data()
    {
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<double>("factor");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("166.5 rounds up") << qint64(333) << 0.5 << qint64(167);
        QTest::newRow("-166.5 rounds down") << qint64(-333) << 0.5 << qint64(-167);
        QTest::newRow("whole quantity") << qint64(1500) << 2.0 << qint64(3000);
        QTest::newRow("zero quantity") << qint64(1500) << 0.0 << qint64(0);
        QTest::newRow("nan factor counts as 0")
            << qint64(1500) << std::numeric_limits<double>::quiet_NaN() << qint64(0);
        QTest::newRow("infinite factor counts as 0")
            << qint64(1500) << std::numeric_limits<double>::infinity() << qint64(0);
    }
    void multiply()
    {
        QFETCH(qint64, minor);
        QFETCH(double, factor);
        QFETCH(qint64, expected);
        QCOMPARE((Money::ofMinor(minor) * factor).minor, expected);
    }

    // The result is minor x percent / 100, rounded once: 1005 x 10 / 100 = 100.5 gives 101, and
    // 3780 x 8 / 100 = 302.4 gives 302.
    void percentOf_data()
    {
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<double>("percent");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("100.5 rounds up") << qint64(1005) << 10.0 << qint64(101);
        QTest::newRow("negative half away") << qint64(-1005) << 10.0 << qint64(-101);
        QTest::newRow("zero percent") << qint64(1005) << 0.0 << qint64(0);
        QTest::newRow("hundred percent unchanged") << qint64(1005) << 100.0 << qint64(1005);
        QTest::newRow("302.4 rounds down") << qint64(3780) << 8.0 << qint64(302);
        QTest::newRow("nan percent counts as 0")
            << qint64(1005) << std::numeric_limits<double>::quiet_NaN() << qint64(0);
        QTest::newRow("-inf percent counts as 0")
            << qint64(1005) << -std::numeric_limits<double>::infinity() << qint64(0);
    }
    void percentOf()
    {
        QFETCH(qint64, minor);
        QFETCH(double, percent);
        QFETCH(qint64, expected);
        QCOMPARE(Money::ofMinor(minor).percentOf(percent).minor, expected);
    }

    // The sum of an empty list is zero, so callers need no special case for it. Subtraction may go
    // below zero, 5 - 8 = -3, and equal amounts must have equal hashes to work as keys.
    void sumAndArithmetic()
    {
        QCOMPARE(Money::sum(QList<Money>{}), Money::zero());
        QCOMPARE(
            Money::sum(QList<Money>{Money::ofMinor(1), Money::ofMinor(-5), Money::ofMinor(10)}),
            Money::ofMinor(6));
        QCOMPARE(Money::ofMinor(5) - Money::ofMinor(8), Money::ofMinor(-3));
        QVERIFY(Money::ofMinor(5) < Money::ofMinor(8));
        QCOMPARE(qHash(Money::ofMinor(42)), qHash(Money::ofMinor(42)));
    }

    // This text has no currency symbol and no grouping, unlike the output of MoneyFormatter.
    void toStringDiagnostics_data()
    {
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<QString>("text");
        QTest::newRow("positive") << qint64(1250) << QStringLiteral("12.50");
        QTest::newRow("negative") << qint64(-300) << QStringLiteral("-3.00");
        // -5 / 100 is 0 in integer arithmetic, which carries no sign, so the minus has to come
        // from the amount itself and not from the whole part.
        QTest::newRow("cents only") << qint64(-5) << QStringLiteral("-0.05");
        // The magnitude of the smallest qint64 does not fit in a qint64, so simply negating it
        // would overflow. The exact digits expected here rule that out.
        QTest::newRow("most negative")
            << std::numeric_limits<qint64>::min() << QStringLiteral("-92233720368547758.08");
    }
    void toStringDiagnostics()
    {
        QFETCH(qint64, minor);
        QFETCH(QString, text);
        QCOMPARE(Money::ofMinor(minor).toString(), text);
    }

    // Guards the table against accidental edits: its size, both ends, the form of the codes and a
    // few symbols that are easy to damage.
    void currencyTable()
    {
        const QList<CurrencyInfo>& all = Currencies::all();
        QCOMPARE(all.size(), 86);
        QCOMPARE(all.first().code, QStringLiteral("USD"));
        QCOMPARE(all.last().code, QStringLiteral("SOS"));
        QSet<QString> codes;
        for (const CurrencyInfo& info : all) {
            QCOMPARE(info.code.size(), 3);
            QCOMPARE(info.code, info.code.toUpper());
            // Looked up before the insert, because a set silently ignores a second copy. The code
            // is printed so that the failing row can be found.
            QVERIFY2(!codes.contains(info.code), qPrintable(info.code));
            codes.insert(info.code);
        }
        QCOMPARE(all.at(54).symbol, QStringLiteral("CHF")); // row 55 prints its code
        QCOMPARE(Currencies::byCode(u"SAR").symbol, QString(QChar(0xFDFC)));
        // The escapes give the code points in stored order, which can differ from how
        // right-to-left text looks in an editor.
        QCOMPARE(Currencies::byCode(u"BHD").symbol, QStringLiteral(".\u062F.\u0628"));
        QCOMPARE(Currencies::byCode(u"PLN").symbol, QStringLiteral("z\u0142"));
        QCOMPARE(Currencies::byCode(u"RSD").symbol, QStringLiteral("\u0434\u0438\u043D."));
        QCOMPARE(Currencies::byCode(u"UZS").symbol, QStringLiteral("so'm"));
    }

    // The lookup always has an answer: a code that is not in the table, the empty one included,
    // gives the USD row.
    void byCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact") << QStringLiteral("EUR") << QStringLiteral("EUR");
        QTest::newRow("lower case is not a match")
            << QStringLiteral("usd") << QStringLiteral("USD");
        QTest::newRow("last row") << QStringLiteral("SOS") << QStringLiteral("SOS");
        QTest::newRow("unknown") << QStringLiteral("XYZ") << QStringLiteral("USD");
        QTest::newRow("empty") << QString() << QStringLiteral("USD");
    }
    void byCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, found);
        QCOMPARE(Currencies::byCode(code).code, found);
    }

    // The layout is symbol, space, grouped amount, with two decimals. A minus goes in front of the
    // symbol, not in front of the digits.
    void format_data()
    {
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("USD grouped")
            << qint64(123456) << QStringLiteral("USD") << QStringLiteral("$ 1,234.56");
        QTest::newRow("USD three groups")
            << qint64(100000000) << QStringLiteral("USD") << QStringLiteral("$ 1,000,000.00");
        QTest::newRow("EUR cents")
            << qint64(5) << QStringLiteral("EUR") << QStringLiteral("\u20AC 0.05");
        QTest::newRow("GBP negative")
            << qint64(-250) << QStringLiteral("GBP") << QStringLiteral("-\u00A3 2.50");
        // The two decimals do not depend on the currency, so 1000 minor units of JPY read as
        // 10.00.
        QTest::newRow("JPY two decimals")
            << qint64(1000) << QStringLiteral("JPY") << QStringLiteral("\u00A5 10.00");
        QTest::newRow("AED symbol first")
            << qint64(999999) << QStringLiteral("AED") << QStringLiteral("\u062F.\u0625 9,999.99");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("CHF") << QStringLiteral("CHF 0.00");
        QTest::newRow("unknown code uses $")
            << qint64(100) << QStringLiteral("ZZZ") << QStringLiteral("$ 1.00");
        QTest::newRow("empty code uses $") << qint64(100) << QString() << QStringLiteral("$ 1.00");
        QTest::newRow("negative grouped")
            << qint64(-123456789) << QStringLiteral("USD") << QStringLiteral("-$ 1,234,567.89");
        // 1,000.00 and the 999.00 of the next row lie on either side of the first thousands
        // separator.
        QTest::newRow("exactly 1,000")
            << qint64(100000) << QStringLiteral("USD") << QStringLiteral("$ 1,000.00");
        QTest::newRow("999") << qint64(99900) << QStringLiteral("USD")
                             << QStringLiteral("$ 999.00");
    }
    void format()
    {
        QFETCH(qint64, minor);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QCOMPARE(MoneyFormatter::format(Money::ofMinor(minor), code), text);
    }

    // With German settings 123456 would read 1.234,56 if the formatter took its separators from
    // the default locale.
    void formatIgnoresSystemLocale()
    {
        // A default-constructed QLocale is a copy of the current default, which lets the test put
        // it back afterwards.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString text = MoneyFormatter::format(Money::ofMinor(123456), u"USD");
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the German locale set for the tests that follow.
        QLocale::setDefault(previous);
        QCOMPARE(text, QStringLiteral("$ 1,234.56"));
    }
};

TORV_TEST_CLASS(MoneyTest);

#include "money_test.moc"
