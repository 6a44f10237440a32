// The function client and its error type, against a local stub for answers the backend
// itself never gives.
#include "http_stub.h"
#include "test_classes.h"

#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "services/backend/backend_errors.h"
#include "services/backend/blocking_wait.h"
#include "services/torv_api.h"
#include "services/torv_api_exception.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QtTest>

#include <memory>

using namespace torv;

// Most tests queue answers in the stub, make a call through TorvApi and check the value, the
// exception or the request that results. The client has no session, so the calls go out under the
// anon key.
class TorvApiTest : public QObject {
    Q_OBJECT

    QNetworkAccessManager m_network;
    std::unique_ptr<HttpStub> m_stub;
    std::unique_ptr<BackendClient> m_client;

    // Replaces the client with one for `url`. init() points it at the stub; the test without a
    // network calls it again with a dead address.
    void connectTo(const QUrl& url)
    {
        BackendSettings settings;
        settings.url = url;
        settings.anonKey = QStringLiteral("anon-key");
        m_client = std::make_unique<BackendClient>(
            settings, std::make_unique<MemoryAuthSessionStore>(), &m_network);
    }

private Q_SLOTS:
    void init()
    {
        // QtTest calls init() before each test function and each data row, so queued answers and
        // recorded requests never carry over.
        m_stub = std::make_unique<HttpStub>();
        connectTo(m_stub->url());
    }
    void cleanup()
    {
        // The client goes first, while the stub it talks to still exists.
        m_client.reset();
        m_stub.reset();
    }

    // `error` is the code the exception reports, `bodyError` what its body holds. The words
    // "absent" and "null" in `bodyError` are markers for a body without the key and one whose key
    // holds null.
    void refusalsBecomeTorvApiExceptions_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("bodyError"); // body["error"] as text, or empty for an empty body
        QTest::addColumn<bool>("needsModel");
        QTest::newRow("400 needs_model")
            << 400 << QByteArray("application/json") << QByteArray(R"({"error":"needs_model"})")
            << "needs_model"
            << "needs_model" << true;
        QTest::newRow("500 plain text")
            << 500 << QByteArray("text/plain") << QByteArray("upstream exploded") << "unknown"
            << "" << false;
        // A number becomes its text, 42 to "42", and the charset after the media type doesn't keep
        // the body from being read as JSON.
        QTest::newRow("numeric error code") << 422 << QByteArray("application/json; charset=utf-8")
                                            << QByteArray(R"({"error":42})") << "42"
                                            << "42" << false;
        // A null code counts as "unknown", yet the body is kept as it came, null included.
        QTest::newRow("null error code")
            << 400 << QByteArray("application/json") << QByteArray(R"({"error":null,"detail":"x"})")
            << "unknown"
            << "null" << false;
        QTest::newRow("runtime refusal without error key")
            << 401 << QByteArray("application/json") << QByteArray(R"({"msg":"Invalid JWT"})")
            << "unknown"
            << "absent" << false;
        // Valid JSON, but no object, so the body ends up empty, just as for plain text and for the
        // broken JSON below.
        QTest::newRow("JSON array body")
            << 400 << QByteArray("application/json") << QByteArray(R"(["x"])") << "unknown"
            << "" << false;
        QTest::newRow("JSON label, broken body")
            << 502 << QByteArray("application/json") << QByteArray("{oops") << "unknown"
            << "" << false;
    }
    void refusalsBecomeTorvApiExceptions()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(QString, bodyError);
        QFETCH(bool, needsModel);
        m_stub->enqueue({status, contentType, body});
        TorvApi api(*m_client);
        try {
            blockingWait(api.generateGuide(QStringLiteral("iPhone")));
            QFAIL("expected a TorvApiException");
        } catch (const TorvApiException& failure) {
            QCOMPARE(failure.error(), error);
            QCOMPARE(failure.status(), status);
            QCOMPARE(failure.isNeedsModel(), needsModel);
            // A missing key reads as undefined in a QJsonObject, not as null, so "absent" and
            // "null" need checks of their own. An empty `bodyError` asks for an empty body, not
            // for an empty code.
            if (bodyError.isEmpty())
                QVERIFY(failure.body().isEmpty());
            else if (bodyError == "absent")
                QVERIFY(!failure.body().isEmpty() && !failure.body().contains("error"));
            else if (bodyError == "null")
                QVERIFY(failure.body().value("error").isNull());
            else
                QCOMPARE(failure.body().value("error").toVariant().toString(), bodyError);
            // The table has no quota or rejection codes, so each row but needs_model must show the
            // general text; the raw code never reaches the user here.
            QCOMPARE(failure.friendlyMessage(),
                     needsModel ? QStringLiteral("Add the exact model so I can build the right "
                                                 "guide — e.g. “iPhone 15 Pro”, not just “iPhone”.")
                                : QStringLiteral("Something went wrong. Please try again."));
            // For the numeric row this reads TorvApiException(422, 42).
            QCOMPARE(failure.toString(),
                     QStringLiteral("TorvApiException(%1, %2)").arg(status).arg(error));
        }
    }

    // A refused guide says why and, past the quota, how long to wait.
    void refusedGuidesSayWhy_data()
    {
        // Waits are given in seconds and told in whole minutes, rounded up: 90 / 60 = 1.5 gives 2,
        // and 30 / 60 = 0.5 gives 1. Without a time the text says 60. The comma in the expected
        // text pins the singular, since "1 minutes," doesn't contain "1 minute,".
        QTest::addColumn<QString>("error");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("says");
        QTest::newRow("quota, 90 s")
            << "rate_limited" << QJsonObject{{"retry_after", 90}} << "Try again in 2 minutes,";
        QTest::newRow("quota, 30 s")
            << "rate_limited" << QJsonObject{{"retry_after", 30}} << "Try again in 1 minute,";
        QTest::newRow("quota, no time given")
            << "rate_limited" << QJsonObject{} << "Try again in 60 minutes,";
        QTest::newRow("failed the checks")
            << "guide_rejected" << QJsonObject{} << "passes the safety checks";
    }
    void refusedGuidesSayWhy()
    {
        QFETCH(QString, error);
        QFETCH(QJsonObject, body);
        QFETCH(QString, says);
        // Built directly, without the stub, as only the text is tested; 429 goes with the quota
        // and 502 with the rejected guide.
        const TorvApiException failure(error, error == "rate_limited" ? 429 : 502, body);
        QVERIFY2(failure.friendlyMessage().contains(says), qPrintable(failure.friendlyMessage()));
        QVERIFY(!failure.isNeedsModel());
    }

    // The stub's answers are used up in the order they were queued, so the calls below must keep
    // that order: two guides, then three questions. An id with a fraction is cut, not rounded: 7.9
    // gives 7. A null answer and a missing one both give an empty text and no error.
    void successAnswers()
    {
        m_stub->enqueue({200, "application/json", R"({"guide_id":42.0})"});
        m_stub->enqueue({200, "application/json", R"({"guide_id":7.9})"});
        m_stub->enqueue({200, "application/json", R"({"answer":null})"});
        m_stub->enqueue({200, "application/json", R"({})"});
        m_stub->enqueue({200, "application/json", R"({"answer":"Use a pry tool."})"});
        TorvApi api(*m_client);
        QCOMPARE(blockingWait(api.generateGuide("Pixel 8")), 42);
        QCOMPARE(blockingWait(api.generateGuide("Pixel 8")), 7);
        QCOMPARE(blockingWait(api.ask({}, {}, "?")), QString());
        QCOMPARE(blockingWait(api.ask({}, {}, "?")), QString());
        QCOMPARE(blockingWait(api.ask({}, {}, "?")), QStringLiteral("Use a pry tool."));
    }

    // Failures of the second kind: never a TorvApiException.
    void otherFailuresPassThrough_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("guide without id")
            << QByteArray("application/json") << QByteArray(R"({"ok":true})");
        // An id has to be a JSON number; the text "42" isn't converted.
        QTest::newRow("guide id as text")
            << QByteArray("application/json") << QByteArray(R"({"guide_id":"42"})");
        // The body alone would be a good answer; the text/plain label is what makes it unexpected.
        QTest::newRow("success as text")
            << QByteArray("text/plain") << QByteArray(R"({"guide_id":1})");
        QTest::newRow("success as array") << QByteArray("application/json") << QByteArray(R"([1])");
    }
    void otherFailuresPassThrough()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        // The status is 200 in each row, so the failure lies in the form of the answer and not in
        // a refusal by the server.
        m_stub->enqueue({200, contentType, body});
        TorvApi api(*m_client);
        QVERIFY_THROWS_EXCEPTION(UnexpectedResponseError,
                                 blockingWait(api.generateGuide("Pixel 8")));
    }

    void noNetworkIsATransportError()
    {
        // Port 0 lets the system pick a free port. Once the socket is closed nobody listens there,
        // so the connection is refused at once and the test needs no outside network.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const quint16 port = closed.serverPort();
        closed.close();
        connectTo(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        TorvApi api(*m_client);
        QVERIFY_THROWS_EXCEPTION(TransportError, blockingWait(api.ask({}, {}, "?")));
    }

    // Compares the body byte for byte, so the order of the keys counts as well: type, question,
    // history, guide. A QJsonObject would write them alphabetically, guide first, and fail here.
    void askSendsTheFourKeysInOrder()
    {
        m_stub->enqueue({200, "application/json", R"({"answer":"ok"})"});
        TorvApi api(*m_client);
        // The goal and the warnings are left unset on purpose; they must still be sent, as an
        // empty text and an empty list.
        CoachGuideContext guide;
        guide.title = "Pixel 8";
        guide.difficulty = "Moderate";
        guide.confidenceTier = "VERIFIED GUIDE";
        guide.currentStep = 2;
        guide.totalSteps = 9;
        guide.stepText = "Lift the screen";
        guide.stepTools = QStringList{"Suction cup"};
        guide.toolsNeeded = {"Suction cup", "Spudger"};
        blockingWait(api.ask(guide, {{"user", "hi"}, {"assistant", "hello"}}, "Which tool?"));
        QCOMPARE(m_stub->requests().size(), 1);
        const HttpStub::Request& sent = m_stub->requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.target, QByteArray("/functions/v1/chat"));
        QCOMPARE(sent.headers.value("apikey"), QByteArray("anon-key"));
        // Nobody is signed in, so the anon key also serves as the bearer token.
        QCOMPARE(sent.headers.value("authorization"), QByteArray("Bearer anon-key"));
        QCOMPARE(sent.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(
            sent.body,
            QByteArray(
                R"({"type":"ask","question":"Which tool?","history":[{"role":"user","content":"hi"},)"
                R"({"role":"assistant","content":"hello"}],"guide":{"title":"Pixel 8","difficulty":"Moderate",)"
                R"("confidence_tier":"VERIFIED GUIDE","goal":"","current_step":2,"total_steps":9,)"
                R"("step_text":"Lift the screen","step_tools":["Suction cup"],"tools_needed":["Suction cup","Spudger"],)"
                R"("warnings":[]}})"));
        // Off a step, the two step keys are left out.
        guide.stepText.reset();
        // The keys depend on whether the optional fields hold a value. askBody is static and
        // builds the body without sending, so no further answer has to be queued.
        guide.stepTools.reset();
        QVERIFY(!TorvApi::askBody(guide, {}, "q").contains("step_text"));
        QVERIFY(!TorvApi::askBody(guide, {}, "q").contains("step_tools"));
    }
};

TORV_TEST_CLASS(TorvApiTest);

#include "torv_api_test.moc"
