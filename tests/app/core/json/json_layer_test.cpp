// The JSON layer every reader and writer of the app goes through: the field rules of both
// failure policies and the insertion-ordered writer.
#include "core/json/json_reader.h"
#include "core/json/ordered_json.h"
#include "test_classes.h"

#include <QJsonDocument>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace torv;

namespace {

// Checks how JsonReader treats good, missing, wrong and out-of-range fields under its Throwing and
// Recording policies, and what text OrderedJsonObject writes. On the reading side a table row
// names a policy, a kind of read and a JSON text; fieldRules builds the reader, and readField
// turns the typed result or the exception into text, so one table covers all kinds. On the writing
// side a QVariant's type selects the add overload, and the output is compared byte for byte. The
// helper here prints nested arrays and objects on one line, going through QJsonDocument, which
// takes nothing but those two.
QString compact(const QJsonValue& value)
{
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

// Reads the field "k" as `kind` and shows the result as text: "absent" for nothing, the
// value otherwise, "error: <message>" when the read throws.
QString readField(JsonReader& fields, const QString& kind)
{
    // Only DataFormatError is turned into text. Any other exception escapes to the test framework
    // and fails the row.
    try {
        if (kind == QLatin1String("string"))
            return fields.optionalString(u"k").value_or(QStringLiteral("absent"));
        if (kind == QLatin1String("required string"))
            return fields.requiredString(u"k");
        if (kind == QLatin1String("boolean")) // the default is true
            return fields.boolean(u"k", true) ? QStringLiteral("true") : QStringLiteral("false");
        // 17 significant digits tell any two doubles apart, so a slightly wrong value cannot be
        // rounded into a match. The 'g' format drops trailing zeros: 2.5 shows as "2.5", 3 as "3".
        if (kind == QLatin1String("number")) // the default is -1
            return QString::number(fields.number(u"k", -1), 'g', 17);
        if (kind == QLatin1String("integer")) {
            // Kept optional up to the text, so that a missing field shows as "absent" and cannot
            // be mistaken for a real 0.
            const std::optional<qint64> value = fields.optionalInteger(u"k");
            return value ? QString::number(*value) : QStringLiteral("absent");
        }
        if (kind == QLatin1String("required integer"))
            return QString::number(fields.requiredInteger(u"k"));
        if (kind == QLatin1String("object")) {
            const std::optional<QJsonObject> value = fields.optionalObject(u"k");
            return value ? compact(*value) : QStringLiteral("absent");
        }
        if (kind == QLatin1String("array")) {
            const std::optional<QJsonArray> value = fields.optionalArray(u"k");
            return value ? compact(*value) : QStringLiteral("absent");
        }
        if (kind == QLatin1String("text list"))
            return fields.textList(u"k").join(QLatin1Char('|'));
        // A misspelt kind in the table ends the run at once. qFatal does not return, so the
        // function needs no value after the chain.
        qFatal("unknown kind");
    } catch (const DataFormatError& error) {
        // The prefix lets a row expect an exception in the same column that holds ordinary
        // results.
        return QStringLiteral("error: ") + error.message();
    }
}

} // namespace

// The class has no fields: each slot and each row builds its own reader or writer, so no failure
// flag or content carries over.
class JsonLayerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One row per rule; where the policies differ, one row each.
    void fieldRules_data()
    {
        // Rows stream their values in the order of these columns. "ok" is what fields.ok() must
        // say after the read.
        QTest::addColumn<bool>("throwing");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("ok");
        // For rules that do not depend on the policy: one call adds two rows, such as "text,
        // throwing" and "text, recording", with the same result and ok staying true.
        const auto both = [](const char* name, const char* kind, const char* json,
                             const QString& result) {
            for (const bool throwing : {true, false}) {
                QTest::addRow("%s, %s", name, throwing ? "throwing" : "recording")
                    << throwing << QString::fromLatin1(kind) << QByteArray(json) << result << true;
            }
        };
        // A wrong value: the throwing reader names the key, the recording one gives the
        // default and remembers the failure.
        const auto wrong = [](const char* name, const char* kind, const char* json,
                              const QString& message, const QString& fallback) {
            // ok is true even here: this policy reports by throwing and leaves the flag alone,
            // while the recording row below must turn it false.
            QTest::addRow("%s, throwing", name)
                << true << QString::fromLatin1(kind) << QByteArray(json)
                << QStringLiteral("error: ") + message << true;
            QTest::addRow("%s, recording", name)
                << false << QString::fromLatin1(kind) << QByteArray(json) << fallback << false;
        };

        both("missing text", "string", "{}", QStringLiteral("absent"));
        // An explicit null counts as a missing field, not as a value of the wrong type, so it
        // gives "absent" and no failure.
        both("null text", "string", R"({"k":null})", QStringLiteral("absent"));
        both("text", "string", R"({"k":"a"})", QStringLiteral("a"));
        // An empty text is a value and must not turn into "absent". QString() compares equal to
        // any empty string.
        both("empty text", "string", R"({"k":""})", QString());
        wrong("number for text", "string", R"({"k":1})",
              QStringLiteral("\"k\" must be a text, not a number"), QStringLiteral("absent"));
        wrong("object for text", "string", R"({"k":{}})",
              QStringLiteral("\"k\" must be a text, not an object"), QStringLiteral("absent"));
        both("required text", "required string", R"({"k":"a"})", QStringLiteral("a"));
        // Missing and null share one message, since a required field has no value in either case.
        // A value of another type gets the message naming both types.
        wrong("required text missing", "required string", "{}", QStringLiteral("\"k\" is missing"),
              QString());
        wrong("required text null", "required string", R"({"k":null})",
              QStringLiteral("\"k\" is missing"), QString());
        wrong("required text of another type", "required string", R"({"k":[]})",
              QStringLiteral("\"k\" must be a text, not an array"), QString());

        both("missing boolean", "boolean", "{}", QStringLiteral("true"));
        both("false", "boolean", R"({"k":false})", QStringLiteral("false"));
        // No conversion takes place: the text "false" and the number 0 are both refused. The
        // recording reader then returns the default, true, which shows that neither was read as
        // false.
        wrong("text for boolean", "boolean", R"({"k":"false"})",
              QStringLiteral("\"k\" must be a boolean, not a text"), QStringLiteral("true"));
        wrong("number for boolean", "boolean", R"({"k":0})",
              QStringLiteral("\"k\" must be a boolean, not a number"), QStringLiteral("true"));

        both("missing real", "number", "{}", QStringLiteral("-1"));
        both("real", "number", R"({"k":2.5})", QStringLiteral("2.5"));
        both("integer as real", "number", R"({"k":3})", QStringLiteral("3"));
        wrong("text for real", "number", R"({"k":"2.5"})",
              QStringLiteral("\"k\" must be a number, not a text"), QStringLiteral("-1"));

        both("missing integer", "integer", "{}", QStringLiteral("absent"));
        both("null integer", "integer", R"({"k":null})", QStringLiteral("absent"));
        both("integer", "integer", R"({"k":42})", QStringLiteral("42"));
        // The fraction is cut towards zero: 42.9 gives 42, and in the next row -42.9 gives -42,
        // where rounding down would give -43.
        both("real drops the fraction", "integer", R"({"k":42.9})", QStringLiteral("42"));
        both("negative real drops the fraction", "integer", R"({"k":-42.9})",
             QStringLiteral("-42"));
        both("fraction only", "integer", R"({"k":0.5})", QStringLiteral("0"));
        // This is 2^53 + 1, which a double cannot hold. Reading it by way of a double would give
        // 9007199254740992, so integers must keep their own 64-bit path.
        both("beyond doubles, exact", "integer", R"({"k":9007199254740993})",
             QStringLiteral("9007199254740993"));
        both("largest integer", "integer", R"({"k":9223372036854775807})",
             QStringLiteral("9223372036854775807"));
        both("smallest integer", "integer", R"({"k":-9223372036854775808})",
             QStringLiteral("-9223372036854775808"));
        // Written as a real, so it does pass through a double. It lies below 2^63 (about 9.223e18)
        // and is exactly representable, so no digit changes.
        both("huge whole real inside the range", "integer", R"({"k":9.21e18})",
             QStringLiteral("9210000000000000000"));
        both("exponent real", "integer", R"({"k":1.5e3})", QStringLiteral("1500"));
        // One past the largest qint64. Range errors are spelled out as separate rows because
        // wrong() does not fit: the recording reader clamps to the nearest limit and ok stays
        // true.
        QTest::newRow("one above the range, throwing")
            << true << QStringLiteral("integer") << QByteArray(R"({"k":9223372036854775808})")
            << QStringLiteral("error: \"k\" is out of range") << true;
        QTest::newRow("one above the range, recording saturates")
            << false << QStringLiteral("integer") << QByteArray(R"({"k":9223372036854775808})")
            << QStringLiteral("9223372036854775807") << true;
        // Converting such a double straight to qint64 is undefined in C++, so the range has to be
        // checked before the conversion, not after it.
        QTest::newRow("far below the range, throwing")
            << true << QStringLiteral("integer") << QByteArray(R"({"k":-1e300})")
            << QStringLiteral("error: \"k\" is out of range") << true;
        QTest::newRow("far below the range, recording saturates")
            << false << QStringLiteral("integer") << QByteArray(R"({"k":-1e300})")
            << QStringLiteral("-9223372036854775808") << true;
        wrong("text for integer", "integer", R"({"k":"42"})",
              QStringLiteral("\"k\" must be a number, not a text"), QStringLiteral("absent"));
        // The message asks for "a number", not an integer, in line with the rows above where reals
        // are accepted and cut.
        wrong("boolean for integer", "integer", R"({"k":true})",
              QStringLiteral("\"k\" must be a number, not a boolean"), QStringLiteral("absent"));
        // The required read cuts fractions as the optional one does: 7.9 gives 7. When the field
        // is missing, the recording reader returns 0 and ok turns false.
        both("required integer", "required integer", R"({"k":7.9})", QStringLiteral("7"));
        wrong("required integer missing", "required integer", "{}",
              QStringLiteral("\"k\" is missing"), QStringLiteral("0"));

        both("missing object", "object", "{}", QStringLiteral("absent"));
        both("object", "object", R"({"k":{"a":1}})", QStringLiteral(R"({"a":1})"));
        wrong("array for object", "object", R"({"k":[1]})",
              QStringLiteral("\"k\" must be an object, not an array"), QStringLiteral("absent"));
        both("null array", "array", R"({"k":null})", QStringLiteral("absent"));
        both("array", "array", R"({"k":[1,"a"]})", QStringLiteral(R"([1,"a"])"));
        wrong("object for array", "array", R"({"k":{}})",
              QStringLiteral("\"k\" must be an array, not an object"), QStringLiteral("absent"));
        // Elements that are not texts are converted, not refused: numbers keep their JSON form,
        // null becomes the word "null" and the object its compact JSON. Six elements go in, six
        // come out, and ok stays true.
        both("text forms of a list", "text list", R"({"k":["a",5,2.5,true,null,{"x":1}]})",
             QStringLiteral(R"(a|5|2.5|true|null|{"x":1})"));
        // A missing list reads as an empty one without a failure. In the next row the result is
        // the same empty list, but ok is false, and only that flag tells the two apart.
        both("missing list", "text list", "{}", QString());
        wrong("text for list", "text list", R"({"k":"a"})",
              QStringLiteral("\"k\" must be an array, not a text"), QString());
    }
    void fieldRules()
    {
        QFETCH(bool, throwing);
        QFETCH(QString, kind);
        QFETCH(QByteArray, json);
        QFETCH(QString, result);
        QFETCH(bool, ok);
        const QJsonDocument document = QJsonDocument::fromJson(json);
        // Guards the table: a typo in a row's JSON would parse to an empty object, and a row
        // expecting "absent" would then pass for the wrong reason.
        QVERIFY(document.isObject());
        // A new reader per row, because a recorded failure stays with its reader.
        JsonReader fields(document.object(),
                          throwing ? JsonReader::Throwing : JsonReader::Recording);
        // The read has to come before the ok() check, since it is the read that records a failure.
        QCOMPARE(readField(fields, kind), result);
        QCOMPARE(fields.ok(), ok);
    }

    void recordingReaderFinishesAndRejectsOnce()
    {
        // "a" holds a number, so the first read below, which asks for a text, is the one that
        // fails; "b" and "c" are fine.
        const QJsonObject document = QJsonDocument::fromJson(R"({"a":1,"b":"two","c":3})").object();
        JsonReader fields(document, JsonReader::Recording);
        QCOMPARE(fields.string(u"a", QStringLiteral("default")), QStringLiteral("default"));
        QCOMPARE(fields.string(u"b"), QStringLiteral("two")); // reading goes on
        QCOMPARE(fields.integer(u"c", 0), 3);
        // Checked after two good reads: later successes must not clear the earlier failure, so a
        // caller can read all fields and ask once at the end.
        QVERIFY(!fields.ok());

        // A second reader, as the first has already failed and could not show that reject() alone
        // turns ok false without any field being read.
        JsonReader nested(document, JsonReader::Recording);
        nested.reject(QStringLiteral("a nested document could not be read"));
        QVERIFY(!nested.ok());
        JsonReader strict(document, JsonReader::Throwing);
        // Under the throwing policy the same call must raise at once, so callers can use reject()
        // without asking which policy is in force.
        QVERIFY_THROWS_EXCEPTION(DataFormatError, strict.reject(QStringLiteral("no")));
    }

    // Each row adds one value under "k".
    void writesValues_data()
    {
        QTest::addColumn<QVariant>("value"); // the C++ type picks the overload
        QTest::addColumn<QByteArray>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        // A whole real is written without ".0", so reading the text back cannot tell it from an
        // integer.
        QTest::newRow("whole real") << QVariant(2.0) << QByteArray("2");
        QTest::newRow("real") << QVariant(2.5) << QByteArray("2.5");
        // In doubles 0.1 + 0.2 is not 0.3. The writer must use the fewest digits that read back to
        // the same double, which here takes all 17.
        QTest::newRow("shortest round trip")
            << QVariant(0.1 + 0.2) << QByteArray("0.30000000000000004");
        // Exponents have at least two digits, hence "1e-07". Whole numbers switch to exponent form
        // too once they are large, as in the next row.
        QTest::newRow("small real") << QVariant(1e-7) << QByteArray("1e-07");
        QTest::newRow("large whole real") << QVariant(1e21) << QByteArray("1e+21");
        // The sign of a negative zero is dropped, so both zeros give the same text.
        QTest::newRow("negative zero") << QVariant(-0.0) << QByteArray("0");
        // JSON has no notation for NaN or infinities. They become null, which keeps the document
        // valid but loses the value.
        QTest::newRow("not a number") << QVariant(nan) << QByteArray("null");
        QTest::newRow("infinity") << QVariant(-infinity) << QByteArray("null");
        QTest::newRow("int") << QVariant(8) << QByteArray("8");
        QTest::newRow("largest integer")
            << QVariant(std::numeric_limits<qint64>::max()) << QByteArray("9223372036854775807");
        QTest::newRow("smallest integer")
            << QVariant(std::numeric_limits<qint64>::min()) << QByteArray("-9223372036854775808");
        QTest::newRow("true") << QVariant(true) << QByteArray("true");
        QTest::newRow("false") << QVariant(false) << QByteArray("false");
        QTest::newRow("escapes") << QVariant(
                                        QStringLiteral("\" \\ / \b \f \n \r \t \x01 \x1f \x7f"))
                                 << QByteArray(R"("\" \\ / \b \f \n \r \t \u0001 \u001f )"
                                               "\x7f\"");
        QTest::newRow("beyond ASCII") << QVariant(QStringLiteral("\u00FC\u20AC\U0001F600"))
                                      << QByteArray("\"\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\"");
        // A high surrogate with no partner has no UTF-8 form. It becomes "?", and the "x" after it
        // must survive.
        QTest::newRow("broken surrogate")
            << QVariant(QString(QChar(0xD800)) + u'x') << QByteArray("\"?x\"");
        QTest::newRow("array of texts")
            << QVariant(QJsonValue(QJsonArray{QStringLiteral("a"), QStringLiteral("b")}))
            << QByteArray(R"(["a","b"])");
        // QJsonObject keeps its keys sorted, so the order of b and a is lost before the writer
        // sees them. Only OrderedJsonObject keeps the order of adding.
        QTest::newRow("plain object sorts its keys")
            << QVariant(QJsonValue(QJsonObject{{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2}}))
            << QByteArray(R"({"a":2,"b":1})");
        // Again 2^53 + 1: a 64-bit integer inside a QJsonValue must be written from its integer
        // form, not through a double.
        QTest::newRow("integer value keeps 64 bits")
            << QVariant(QJsonValue(qint64(9007199254740993))) << QByteArray("9007199254740993");
        QTest::newRow("real value") << QVariant(QJsonValue(2.5)) << QByteArray("2.5");
        QTest::newRow("null value") << QVariant(QJsonValue()) << QByteArray("null");
    }
    void writesValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, expected);
        OrderedJsonObject json;
        // Overloads are chosen at compile time, so the runtime type of the variant has to be
        // mapped to a call here. A row with a new C++ type needs its own case, or it ends up in
        // the default branch.
        switch (value.typeId()) {
        case QMetaType::Double: json.add(u"k", value.toDouble()); break;
        case QMetaType::Int: json.add(u"k", value.toInt()); break;
        case QMetaType::LongLong: json.add(u"k", value.toLongLong()); break;
        case QMetaType::Bool: json.add(u"k", value.toBool()); break;
        case QMetaType::QString: json.add(u"k", value.toString()); break;
        // Takes the rows that wrap their value in QJsonValue: arrays, objects, single values and
        // null.
        default: json.add(u"k", value.value<QJsonValue>());
        }
        // The expected column holds just the value, so it is wrapped here: "2.5" is compared as
        // {"k":2.5}.
        QCOMPARE(json.toCompactJson(), "{\"k\":" + expected + '}');
    }

    void keepsInsertionOrderAndNests()
    {
        OrderedJsonObject empty;
        QVERIFY(empty.isEmpty());
        QCOMPARE(empty.toCompactJson(), QByteArray("{}"));
        // The same call on a temporary; the line before uses a named object. Both must give the
        // empty object.
        QCOMPARE(OrderedJsonObject().toCompactJson(), QByteArray("{}"));

        // add() can be chained, and z comes before a on purpose: a list element must keep its own
        // order as well. The second element is empty and must still show up as {}.
        const QList<OrderedJsonObject> lines{OrderedJsonObject().add(u"z", 1).add(u"a", 2),
                                             OrderedJsonObject()};
        OrderedJsonObject json;
        // "zeta" goes in before "alpha", so sorted output would fail. The empty optional must be
        // written as null, not left out, and the optional with a value as plain text.
        json.add(u"zeta", QStringLiteral("last letter"))
            .add(QStringLiteral("alpha"), std::optional<QString>())
            .add(u"lines", lines)
            .add(u"none", QList<OrderedJsonObject>())
            .add(u"inner", OrderedJsonObject().add(u"b", true).add(u"a", false))
            .add(u"text", std::optional<QString>(QStringLiteral("x")));
        QVERIFY(!json.isEmpty());
        // Two adjacent raw literals that the language joins into one text with nothing in between,
        // so the output must have no spaces or line breaks either.
        const QByteArray expected(
            R"({"zeta":"last letter","alpha":null,"lines":[{"z":1,"a":2},{}],)"
            R"("none":[],"inner":{"b":true,"a":false},"text":"x"})");
        QCOMPARE(json.toCompactJson(), expected);
        QCOMPARE(json.toCompactJson(), expected); // writing does not change the object
        // The call on an rvalue must give the same text. It stays last because json may not be
        // relied on after the move.
        QCOMPARE(std::move(json).toCompactJson(), expected);
    }
};

TORV_TEST_CLASS(JsonLayerTest);

#include "json_layer_test.moc"
