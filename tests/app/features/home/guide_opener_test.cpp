// The guide opener against the real local server and its writing coach: the model dialog's
// rules, the loader and its stages, opening, generating and coming back to the home screen.
#include "home_fixture.h"
#include "test_classes.h"

#include "data/repositories/device_repository.h"
#include "features/home/guide_opener.h"
#include "features/home/loading_dialog.h"
#include "features/home/model_dialog.h"
#include "features/home/session_card.h"
#include "features/teardown/teardown_controller.h"
#include "features/teardown/teardown_screen.h"
#include "features/teardown/teardown_texts.h"
#include "ui/common/themed_label.h"

#include <QtTest>

using namespace torv;
using home_test::SignedInHome;

// Tests that need the home screen build their own SignedInHome on the shared server, network
// manager and preferences, and look widgets up by object name. Stage timers are fired by hand, but
// server answers arrive through the event loop, so checks that depend on them use the QTRY macros.
class GuideOpenerTest : public QObject {
    Q_OBJECT

    LocalBackend m_server;
    QNetworkAccessManager m_network;
    MemoryPreferencesStore m_preferences;

    // stageTimer is a factory: the loader owns the timer it gets, and app.stageTimer keeps a plain
    // pointer for the test to look at, valid just as long as that timer lives. The lambda holds
    // app by reference, so the fixture must outlive the flow.
    GuideOpenerContext context(SignedInHome& app)
    {
        return {.page = app.home, .deps = guideOpenerDeps(*app.state), .stageTimer = [&app] {
                    auto timer = std::make_unique<ManualDebounceTimer>();
                    app.stageTimer = timer.get();
                    return timer;
                }};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    // A digit is enough to be accepted. Without one the text needs at least two words, one of them
    // outside a fixed set of brands and kinds of device: "Apple Watch" fails with both words in
    // the set, "Apple Watch Ultra" passes through Ultra, and "Steamdeck" fails as a single word
    // although the set doesn't have it.
    void modelRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // empty: accepted
        const QString vague = QStringLiteral(
            "Add the model so your guide is accurate — e.g. “%1 15 Pro”, not just the brand.");
        QTest::newRow("a bare brand") << "Samsung" << vague.arg(QStringLiteral("Samsung"));
        QTest::newRow("brand and kind")
            << "samsung phone" << vague.arg(QStringLiteral("samsung phone"));
        QTest::newRow("one word, not in the set")
            << "Steamdeck" << vague.arg(QStringLiteral("Steamdeck"));
        // Punctuation doesn't make a word, but the message quotes the text as typed apart from
        // outer spaces, so the exclamation marks come back in it.
        QTest::newRow("cleans to one word") << "iPhone!!" << vague.arg(QStringLiteral("iPhone!!"));
        QTest::newRow("both words in the set")
            << "Apple Watch" << vague.arg(QStringLiteral("Apple Watch"));
        QTest::newRow("Sony, as typed") << "  Sony " << vague.arg(QStringLiteral("Sony"));
        QTest::newRow("a digit") << "Samsung S23"
                                 << "";
        QTest::newRow("a word outside the set") << "Galaxy Tab"
                                                << "";
        QTest::newRow("three words, one outside") << "Apple Watch Ultra"
                                                  << "";
        QTest::newRow("only spaces") << "   "
                                     << "Type the device you want to open.";
        QTest::newRow("empty") << ""
                               << "Type the device you want to open.";
    }
    void modelRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        ModelDialog dialog(typed);
        QSignalSpy confirmed(&dialog, &ModelDialog::confirmed);
        dialog.submit();
        QCOMPARE(dialog.errorText(), error);
        // submit() either shows an error or emits confirmed once with the trimmed text. Doing both
        // would start a generation the user was told is refused.
        QCOMPARE(confirmed.size(), error.isEmpty() ? 1 : 0);
        if (error.isEmpty())
            QCOMPARE(confirmed.first().first().toString(), typed.trimmed());
    }

    void typingClearsTheError()
    {
        ModelDialog dialog(QStringLiteral("Sony"));
        dialog.submit();
        QVERIFY(!dialog.errorText().isEmpty());
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("modelField"));
        // keyClicks delivers straight to the field, so the dialog needn't be shown or focused. The
        // edit itself must clear the error, without another submit().
        QTest::keyClicks(field, QStringLiteral(" A7"));
        QVERIFY(dialog.errorText().isEmpty());
    }

    void generationStagesEverySixSeconds()
    {
        const QStringList stages = GuideOpener::generationStages(QStringLiteral("Fairphone 5"));
        QCOMPARE(stages.size(), 6);
        QCOMPARE(stages.first(),
                 QStringLiteral("Velka is writing a teardown for the Fairphone 5…"));
        QCOMPARE(stages.last(), QStringLiteral("Adding the Fairphone 5 to the library…"));
        auto timer = std::make_unique<ManualDebounceTimer>();
        // The loader takes over the timer below; this pointer stays usable while the loader lives.
        ManualDebounceTimer* clock = timer.get();
        LoadingDialog loader(stages, std::move(timer));
        // A 40 s generation: a tick at 6, 12, 18, 24 and 30 s, then none is pending.
        for (int second = 0; second <= 40; ++second) {
            // No real time passes: the loop counts seconds and fires the timer at multiples of six
            // while it is pending. At 36 it no longer is, because the last stage is already
            // showing.
            if (second > 0 && second % 6 == 0 && clock->isPending()) {
                QCOMPARE(clock->lastDelay, std::chrono::milliseconds(6000));
                clock->fire();
            }
            // Integer division gives the stage, capped at the last index: second 17 gives 17 / 6 =
            // 2, and second 36 gives 6, held at 5.
            const int expected = std::min(second / 6, 5);
            QCOMPARE(loader.currentStage(), expected);
            QCOMPARE(loader.findChild<ThemedLabel*>(QStringLiteral("loaderStage"))->plainText(),
                     stages.at(expected));
        }
        QVERIFY(!clock->isPending());
        QVERIFY(loader.findChild<QWidget*>(QStringLiteral("loaderHeader")));
        QVERIFY(loader.findChild<QWidget*>(QStringLiteral("loaderFootnote")));
    }

    void openVerifiedThenBackRefreshesTheStrip()
    {
        SignedInHome app(m_server, m_network, m_preferences);
        const QList<SearchResult> hits =
            blockingWait(app.state->deviceRepo().search(QStringLiteral("ipohne 13")));
        QVERIFY(!hits.isEmpty());
        GuideOpener::openVerified(context(app), hits.first().id);
        // The loader of an existing guide: one text, no header, no footnote, no stage clock.
        QVERIFY(app.find("loadingDialog"));
        QCOMPARE(app.find<ThemedLabel>("loaderStage")->plainText(),
                 QStringLiteral("Loading your guide…"));
        QVERIFY(!app.find("loaderHeader"));
        QVERIFY(!app.find("loaderFootnote"));
        // Read before the loader closes, because the timer goes with it. With a single text there
        // is nothing to advance to, so the timer is never started.
        QVERIFY(!app.stageTimer->isPending());
        QTRY_VERIFY_WITH_TIMEOUT(app.find("teardownScreen"), 10000);
        QVERIFY(!app.dialog()); // the loader closed before the page was pushed
        QCOMPARE(app.find<QLabel>("guideTitle")->toolTip(),
                 DeviceRepository::cleanTitle(hits.first().title));
        // Closing it goes back to the home screen, and both ways back say so.
        QCOMPARE(app.find<QAbstractButton>("backToHome")->accessibleName(),
                 teardowntext::kBackToHome);
        QCOMPARE(app.find<QAbstractButton>("home")->text(), teardowntext::kBackToHome);

        const QString sessionId =
            app.find<TeardownScreen>("teardownScreen")->controller().session().id;
        // Changes the step on the server without the app knowing. The card can show 3 only if
        // going back loads the sessions anew, so this must come before the click.
        blockingWait(app.sessions().updateStep(sessionId, 3, false));
        app.find<QAbstractButton>("backToHome")->click();
        QTRY_COMPARE(app.navigator->depth(), 1);
        QTRY_VERIFY(app.find<SessionCard>("sessionCard"));
        QTRY_COMPARE(app.find<SessionCard>("sessionCard")->session().currentStep, qint64(3));
    }

    void reopeningASessionFollowsItsGuide_data()
    {
        QTest::addColumn<bool>("verified");
        QTest::addColumn<bool>("ai");
        QTest::addColumn<bool>("opens");
        QTest::newRow("verified guide") << true << false << true;
        QTest::newRow("AI guide") << false << true << true;
        QTest::newRow("neither") << false << false << false;
    }
    void reopeningASessionFollowsItsGuide()
    {
        QFETCH(bool, verified);
        QFETCH(bool, ai);
        QFETCH(bool, opens);
        SignedInHome app(m_server, m_network, m_preferences);
        // The session is built in memory and not saved first; openSession chooses by which guide
        // id is set. With neither there is nothing to load, so no dialog may open, and the short
        // wait gives a wrongly pushed page time to show.
        ChatSessionModel session;
        session.title = QStringLiteral("stored");
        if (verified)
            session.teardownId =
                blockingWait(app.state->deviceRepo().search(QStringLiteral("gopro"))).first().id;
        if (ai)
            session.aiGuideId =
                blockingWait(app.state->api().generateGuide(QStringLiteral("Fairphone 4")));
        GuideOpener::openSession(context(app), session);
        if (opens) {
            QTRY_VERIFY_WITH_TIMEOUT(app.find("teardownScreen"), 10000);
        } else {
            QVERIFY(!app.dialog());
            QTest::qWait(200);
            QCOMPARE(app.navigator->depth(), 1);
        }
    }

    void generatingAGuide()
    {
        SignedInHome app(m_server, m_network, m_preferences);
        GuideOpener::confirmAndGenerate(context(app), QStringLiteral("Fairphone 5"));
        QTRY_VERIFY(app.find("modelDialog"));
        // The dialog comes filled in, and "Fairphone 5" passes its rules by the digit, so a click
        // is enough.
        app.find<QPushButton>("modelSubmit")->click();
        QTRY_VERIFY(app.find("loaderHeader"));
        QCOMPARE(app.find<ThemedLabel>("loaderStage")->plainText(),
                 GuideOpener::generationStages(QStringLiteral("Fairphone 5")).first());
        QTRY_VERIFY_WITH_TIMEOUT(app.find("teardownScreen"), 20000);
        QVERIFY(app.find<QLabel>("guideTitle")->toolTip().contains(QStringLiteral("Fairphone 5")));
        QVERIFY(!app.dialog());
    }

    // The dialog folds letters to lower case the way the text library does, the server only
    // ASCII: a Kelvin sign reads as "k" here but is dropped there, so the dialog lets
    // "Sony" and that sign through, and the server answers that it needs the model.
    void refusedGenerations_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("asksAgain");
        QTest::newRow("needs the model: the dialog again, with the reason")
            << QStringLiteral("Sony \u212A") << true;
        // The digit gets this text of 12 + 130 = 142 characters past the dialog, and the server
        // refuses it for a reason other than a missing model.
        QTest::newRow("any other refusal: the loader just closes")
            << QStringLiteral("Fairphone 5 ") + QString(130, QLatin1Char('x')) << false;
    }
    void refusedGenerations()
    {
        QFETCH(QString, model);
        QFETCH(bool, asksAgain);
        SignedInHome app(m_server, m_network, m_preferences);
        GuideOpener::confirmAndGenerate(context(app), model);
        // Each refusal of the model brings the dialog back with the same text and the
        // server's reason under it, for as long as the user keeps confirming it.
        const auto shown = [&app] {
            // Looked up anew on each poll, since one dialog replaces another and a kept pointer
            // could dangle. No dialog reads as an empty name.
            torv::OverlayDialog* open = app.dialog();
            return open ? open->content()->objectName() : QString();
        };
        // Round 0 is the dialog as first opened, without an error. If the server asks for the
        // model, round 1 must find it open again with a reason, and confirming once more must lead
        // back to it. Another refusal ends after round 0 with no dialog.
        for (int round = 0; round < (asksAgain ? 2 : 1); ++round) {
            QTRY_COMPARE(shown(), QStringLiteral("modelDialog"));
            auto* dialog = qobject_cast<ModelDialog*>(app.dialog()->content());
            QVERIFY(dialog);
            QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("modelField"))->text(), model);
            QCOMPARE(dialog->errorText().isEmpty(), round == 0);
            dialog->findChild<QPushButton*>(QStringLiteral("modelSubmit"))->click();
            QTRY_COMPARE(shown(), QStringLiteral("loadingDialog"));
            QTRY_VERIFY_WITH_TIMEOUT(shown() != QLatin1String("loadingDialog"), 10000);
            QCOMPARE(shown(), asksAgain ? QStringLiteral("modelDialog") : QString());
        }
        if (asksAgain) {
            app.dialog()
                ->content()
                ->findChild<QPushButton*>(QStringLiteral("modelCancel"))
                ->click();
            QTRY_VERIFY(!app.dialog());
        }
        QTest::qWait(200);
        QVERIFY(!app.dialog());
        QCOMPARE(app.notice(), QString());
        QCOMPARE(app.navigator->depth(), 1);
    }

    // A user past the guide quota is told how long to wait, not left with a closed loader.
    void aRefusalForTooManyGuidesSaysWhenToTryAgain()
    {
        // A separate server with room for one guide leaves the shared one unlimited by this test.
        // The direct call uses up the quota, so the request made through the dialog is refused.
        // Declared before app so that it outlives it.
        LocalBackend limited;
        QVERIFY(limited.start({QStringLiteral("--guide-quota"), QStringLiteral("1")}));
        SignedInHome app(limited, m_network, m_preferences);
        QVERIFY(app.ready);
        blockingWait(app.state->api().generateGuide(QStringLiteral("Fairphone 4")));
        GuideOpener::confirmAndGenerate(context(app), QStringLiteral("Pixel 7a"));
        QTRY_VERIFY(app.dialog());
        app.dialog()->content()->findChild<QPushButton*>(QStringLiteral("modelSubmit"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!app.dialog(), 10000);
        QTRY_VERIFY(app.notice().startsWith(
            QStringLiteral("You've asked for many new guides in a short time. Try again in")));
        QVERIFY2(app.notice().contains(QStringLiteral("60 minutes")), qPrintable(app.notice()));
        QCOMPARE(app.navigator->depth(), 1);
    }

    // The focus starts in the text field and goes on to Cancel, Build and round again, so three
    // Tabs end where they began and one Shift+Tab wraps backwards to Build.
    void tabStaysInsideTheDialog_data()
    {
        QTest::addColumn<int>("presses");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QString>("focused");
        QTest::newRow("Tab to Cancel") << 1 << false << "modelCancel";
        QTest::newRow("Tab to Build") << 2 << false << "modelSubmit";
        QTest::newRow("Tab round to the field") << 3 << false << "modelField";
        QTest::newRow("Shift+Tab round to Build") << 1 << true << "modelSubmit";
        QTest::newRow("Shift+Tab twice to Cancel") << 2 << true << "modelCancel";
    }
    void tabStaysInsideTheDialog()
    {
        QFETCH(int, presses);
        QFETCH(bool, backwards);
        QFETCH(QString, focused);
        SignedInHome app(m_server, m_network, m_preferences);
        // Qt reports no focus widget unless a window of the application is active, so activation
        // has to come before the focus is read.
        app.navigator->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app.navigator.get()));
        GuideOpener::confirmAndGenerate(context(app), QStringLiteral("Fairphone 5"));
        QTRY_VERIFY(app.dialog());
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("modelField"));
        // Each key goes to the widget focused at that moment, so the presses walk the chain step
        // by step.
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QVERIFY(app.dialog()->isAncestorOf(QApplication::focusWidget()));
    }

    void cancellingTheModelDialogDoesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("click outside") << "outside";
        QTest::newRow("Esc") << "esc";
    }
    void cancellingTheModelDialogDoesNothing()
    {
        QFETCH(QString, how);
        SignedInHome app(m_server, m_network, m_preferences);
        GuideOpener::confirmAndGenerate(context(app), QStringLiteral("Fairphone 5"));
        QTRY_VERIFY(app.dialog());
        // The point (3, 3) lies in the overlay's corner, outside the dialog's panel. Esc is sent
        // to the field, where a user's key press would land too.
        if (how == QLatin1String("cancel"))
            app.find<QPushButton>("modelCancel")->click();
        else if (how == QLatin1String("outside"))
            QTest::mouseClick(app.dialog(), Qt::LeftButton, {}, QPoint(3, 3));
        else
            QTest::keyClick(app.find<QLineEdit>("modelField"), Qt::Key_Escape);
        QTRY_VERIFY(!app.dialog());
        QTest::qWait(200);
        QVERIFY(!app.find("loadingDialog"));
        QCOMPARE(app.navigator->depth(), 1);
    }

    void aMissingGuideShowsTheNotice()
    {
        SignedInHome app(m_server, m_network, m_preferences);
        // No guide has this id, so the load fails with the loader already up: the loader must
        // close, the notice appear and no page be pushed.
        GuideOpener::openVerified(context(app), 987654321);
        QTRY_COMPARE_WITH_TIMEOUT(app.notice(), GuideOpener::kLoadFailed, 10000);
        QVERIFY(!app.dialog());
        QCOMPARE(app.navigator->depth(), 1);
    }

    void aPageThatWentAwayStopsTheFlow()
    {
        SignedInHome app(m_server, m_network, m_preferences);
        const qint64 id =
            blockingWait(app.state->deviceRepo().search(QStringLiteral("kindle"))).first().id;
        GuideOpener::openVerified(context(app), id);
        QVERIFY(app.dialog());
        // No event loop has run since the guide was opened, so the answer cannot have arrived: the
        // page is replaced while the load is still under way.
        app.home = nullptr;
        app.navigator->setFirstPage(new QWidget); // as after a sign-out
        // Time for the answer to come back after the page has gone. The flow must then push
        // nothing and still close its loader.
        QTest::qWait(1500);
        QCOMPARE(app.navigator->depth(), 1);
        QVERIFY(!app.find("teardownScreen"));
        QTRY_VERIFY(!app.dialog());
    }
};

TORV_TEST_CLASS(GuideOpenerTest);

#include "guide_opener_test.moc"
