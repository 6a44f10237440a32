// The updater channel as the app sees it: unanswered until the host installs its handler, then
// the relocator's answers; and the app's client, which leans towards "installed, not moved".
#include "app_relocator.h"
#include "features/update/channel_install_status.h"
#include "relocator_fakes.h"
#include "services/host/method_channel.h"
#include "test_classes.h"

#include <QtTest>

#include <QCoro/QCoroTask>

using namespace torv;
using namespace torv::host;
using Kind = MethodReply::Kind;

// QTest keeps each table cell by its meta type, so a column of these types compiles only once they
// are declared here, at global scope and ahead of the class.
Q_DECLARE_METATYPE(MethodReply::Kind)
Q_DECLARE_METATYPE(MethodReply)

class ChannelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QVariant>("value");
        // How often the relocator must have been asked to move; a plain question has to leave it
        // at 0.
        QTest::addColumn<int>("moves");

        // The test never sets a path, so this value has to match what FixedRelocator reports by
        // default.
        QTest::newRow("bundleLocation: the path as reported")
            << "bundleLocation" << false << Kind::Success
            << QVariant(QStringLiteral("/opt/Torvane AI")) << 0;
        QTest::newRow("isProperlyInstalled")
            << "isProperlyInstalled" << false << Kind::Success << QVariant(false) << 0;
        QTest::newRow("relocate, moved")
            << "relocate" << true << Kind::Success << QVariant(true) << 1;
        QTest::newRow("relocate, not moved")
            << "relocate" << false << Kind::Success << QVariant(false) << 1;
        QTest::newRow("unknown method")
            << "install" << false << Kind::NotImplemented << QVariant() << 0;
        // Differs from the first row only in its capital B, so a lookup that ignores case would
        // fail here.
        QTest::newRow("names are exact")
            << "BundleLocation" << false << Kind::NotImplemented << QVariant() << 0;
    }
    void answers()
    {
        QFETCH(QString, method);
        QFETCH(bool, moved);
        QFETCH(Kind, kind);
        QFETCH(QVariant, value);
        QFETCH(int, moves);

        testing::FixedRelocator relocator;
        // Set to false because the client's fallback is true: an answer of false can only have
        // come from the relocator.
        relocator.properlyInstalled = false;
        relocator.moved = moved;
        MethodChannel channel(AppRelocator::kChannelName);

        // Before the host installs the handler, nothing answers and nothing is asked.
        QCOMPARE(channel.invokeMethod(method).kind, Kind::NoHandler);
        QCOMPARE(relocator.moves, 0);

        AppRelocator::installMethodChannel(channel, relocator);
        // The same channel object is asked before and after the install, so the handler is the
        // only thing that changed.
        const MethodReply reply = channel.invokeMethod(method);
        QCOMPARE(reply.kind, kind);
        QCOMPARE(reply.value, value);
        QCOMPARE(relocator.moves, moves);
    }

    void installStatus_data()
    {
        QTest::addColumn<bool>("handled");
        QTest::addColumn<MethodReply>("reply");
        QTest::addColumn<bool>("properlyInstalled");
        QTest::addColumn<bool>("relocated");

        // With `handled` false no handler is set and the reply column goes unused.
        QTest::newRow("no handler yet") << false << MethodReply() << true << false;
        QTest::newRow("true") << true << MethodReply::success(true) << true << true;
        QTest::newRow("false") << true << MethodReply::success(false) << false << false;
        QTest::newRow("empty answer") << true << MethodReply::success({}) << true << false;
        // QVariant would convert the text "true" to a true boolean. The client must check the type
        // instead, or relocate() would claim a move here.
        QTest::newRow("not a boolean")
            << true << MethodReply::success(QStringLiteral("true")) << true << false;
        QTest::newRow("not implemented") << true << MethodReply::notImplemented() << true << false;
        QTest::newRow("failed") << true << MethodReply::failure("broken") << true << false;
    }
    void installStatus()
    {
        QFETCH(bool, handled);
        QFETCH(MethodReply, reply);
        QFETCH(bool, properlyInstalled);
        QFETCH(bool, relocated);

        MethodChannel channel(AppRelocator::kChannelName);
        QStringList asked;
        if (handled) {
            // The handler refers to `asked` and `reply` on this stack frame, so it may be called
            // only while this test function runs.
            channel.setMethodCallHandler([&](const QString& method, const QVariant&) {
                asked << method;
                return reply;
            });
        }
        ChannelInstallStatus status(channel);
        QCOMPARE(QCoro::waitFor(status.isProperlyInstalled()), properlyInstalled);
        QCOMPARE(QCoro::waitFor(status.relocate()), relocated);
        // One call per question, under these exact names and in this order; a retry or a second
        // probe would lengthen the list.
        if (handled)
            QCOMPARE(asked, QStringList({"isProperlyInstalled", "relocate"}));
    }

    // A channel that is gone counts like one that does not answer.
    void installStatusAfterChannelIsGone()
    {
        // Held by pointer so that the channel can end before the client that was built on it.
        auto channel = std::make_unique<MethodChannel>(AppRelocator::kChannelName);
        // Answers false on purpose: if this handler were still reached, isProperlyInstalled()
        // would give false, not the fallback true.
        channel->setMethodCallHandler(
            [](const QString&, const QVariant&) { return MethodReply::success(false); });
        ChannelInstallStatus status(*channel);
        channel.reset();
        QVERIFY(QCoro::waitFor(status.isProperlyInstalled()));
        QVERIFY(!QCoro::waitFor(status.relocate()));
    }
};

TORV_TEST_CLASS(ChannelTest);

#include "channel_test.moc"
