// A teardown opened once goes on without the server: the real local server is stopped after
// the guide was opened, the guide opens again from the copy kept on this computer (photos
// included), is finished, and what was done meanwhile reaches the server once it is back.
#include "teardown_fixture.h"
#include "test_classes.h"

#include "data/offline/offline_guide_store.h"
#include "features/home/guide_opener.h"
#include "features/teardown/chat_input.h"
#include "features/teardown/chat_outbox.h"
#include "features/teardown/coach_chat_controller.h"
#include "features/teardown/coach_chat_panel.h"
#include "features/teardown/coach_texts.h"
#include "features/teardown/guide_photo_fetch.h"
#include "features/teardown/keep_offline_button.h"
#include "features/teardown/photo_frame.h"
#include "features/teardown/step_outbox.h"
#include "features/teardown/teardown_controller.h"
#include "features/teardown/teardown_offline.h"
#include "features/teardown/teardown_texts.h"
#include "ui/common/branded_photo.h"
#include "ui/common/floating_notice.h"
#include "ui/common/image_cache.h"
#include "ui/navigation/navigator.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QtTest>

using namespace torv;

class OfflineTeardownTest : public QObject {
    Q_OBJECT

    TeardownWorld m_world;
    Guide m_guide; // verified, 10 steps with photos

    // The app's navigator with a stand-in home page, as the opener finds it.
    struct Home {
        Navigator navigator;
        QWidget* page = new QWidget;
        Home()
        {
            navigator.setFirstPage(page);
            navigator.resize(1280, 800);
        }
        TeardownScreen* teardown() const
        {
            return qobject_cast<TeardownScreen*>(navigator.currentPage());
        }
    };

    void open(Home& home, qint64 id)
    {
        GuideOpener::openVerified({.page = home.page, .deps = guideOpenerDeps(m_world.state())},
                                  id);
    }

    static void closePage(Home& home)
    {
        home.teardown()->close();
        QTRY_COMPARE(home.navigator.depth(), 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFile::exists(LocalBackend::binary()))
            QSKIP("torvane-backend is not built");
        QVERIFY2(m_world.start(), "the local backend did not start");
        m_guide = m_world.verified(2);
        QVERIFY(!GuidePhotoFetch::photosOf(m_guide).isEmpty());
    }

    void init()
    {
        QVERIFY(m_world.ensureServer());
        QVERIFY(m_world.signUp());
        m_world.state().stepOutbox().setBackoff([](int) { return 150; });
        m_world.state().chatOutbox().setBackoff([](int) { return 150; });
    }

    void cleanup() { m_world.network().clearConnectionCache(); }

    void aTeardownOpenedOnceIsFinishedWithoutTheServer()
    {
        Home home;
        open(home, m_guide.id);
        QTRY_VERIFY_WITH_TIMEOUT(home.teardown(), 10000);
        TeardownScreen* page = home.teardown();
        const QString sessionId = page->controller().session().id;
        // Opening keeps every photo: the fetch ends with all of them on disk.
        GuidePhotoFetch& photos = page->offlineKeeper()->photos();
        QTRY_VERIFY_WITH_TIMEOUT(photos.isComplete() && !photos.isRunning(), 20000);
        QCOMPARE(photos.failed(), 0);
        page->controller().setSafetyConfirmed(true);
        page->controller().start();
        page->controller().next();
        QTRY_COMPARE_WITH_TIMEOUT(m_world.stored(sessionId).currentStep, qint64(2), 10000);
        QVERIFY(settle([&] { return m_world.messages(sessionId).size() == 1; })); // the welcome
        closePage(home);

        m_world.stopServer();
        open(home, m_guide.id);
        QTRY_VERIFY_WITH_TIMEOUT(home.teardown(), 10000);
        page = home.teardown();
        QCOMPARE(FloatingNotice::current(&home.navigator)->text(), teardowntext::kOpenedOffline);
        QCOMPARE(page->controller().session().id, sessionId);
        QCOMPARE(page->controller().guide(), m_guide);
        // It resumes where the user was, and shows the step's photo from the disk.
        QCOMPARE(page->controller().state().stage, TeardownStage::Steps);
        QCOMPARE(page->controller().state().stepIndex, 1);
        auto* frame = page->findChild<PhotoFrame*>(QStringLiteral("stepPhoto"));
        QVERIFY(frame);
        QTRY_COMPARE_WITH_TIMEOUT(frame->photo()->state(), BrandedPhoto::State::Loaded, 5000);
        // The kept conversation is there, and the coach says it is offline.
        QTRY_COMPARE(page->chat().messages().size(), 1);
        page->chatPanel()->input()->setPlainText(QStringLiteral("Where are the clips?"));
        page->chatPanel()->send();
        QTRY_COMPARE_WITH_TIMEOUT(page->chat().messages().last().content, coachtext::kOffline,
                                  10000);

        // Leaving and coming back offline resumes on the step reached offline.
        for (int i = 0; i < 3; ++i)
            page->controller().next();
        closePage(home);
        open(home, m_guide.id);
        QTRY_VERIFY_WITH_TIMEOUT(home.teardown(), 10000);
        page = home.teardown();
        QCOMPARE(page->controller().state().stepIndex, 4);
        while (page->controller().state().stage == TeardownStage::Steps)
            page->controller().next();
        QCOMPARE(page->controller().state().stage, TeardownStage::Done);
        closePage(home);

        // The server is back: the finished session and the question (with its answer) land.
        QVERIFY(m_world.resumeServer());
        QTRY_COMPARE_WITH_TIMEOUT(m_world.stored(sessionId).status, QStringLiteral("completed"),
                                  20000);
        QCOMPARE(m_world.stored(sessionId).currentStep, qint64(m_guide.content.steps.size()));
        QTRY_COMPARE_WITH_TIMEOUT(m_world.messages(sessionId).size(), 3, 20000);
        QCOMPARE(m_world.messages(sessionId).at(1).content, QStringLiteral("Where are the clips?"));
        QCOMPARE(m_world.messages(sessionId).at(2).role, QStringLiteral("assistant"));
    }

    // "Keep offline" says how far the fetch got and what is missing, and fetches the missing
    // photos again when clicked; photos already on disk are not loaded again.
    void keepOfflineShowsTheFetchAndRetriesWhatFailed()
    {
        QTemporaryDir dir;
        QNetworkAccessManager network;
        ImageCache cache(&network, dir.path());
        Guide guide = m_guide;
        guide.content.steps.resize(3);
        // A photo that cannot be fetched, twice in the guide: counted once.
        const QString broken = QStringLiteral("http://127.0.0.1:9/missing.png");
        guide.content.steps[1].images.append(broken);
        guide.content.steps[2].images.append(broken);
        GuidePhotoFetch fetch(cache, guide);
        const int total = int(GuidePhotoFetch::photosOf(guide).size());
        QCOMPARE(total, int(guide.content.steps.at(0).images.size() +
                            guide.content.steps.at(1).images.size() +
                            guide.content.steps.at(2).images.size()) -
                            1);
        KeepOfflineButton button(fetch);
        QCOMPARE(button.text(), teardowntext::kKeepOffline);
        int requests = 0;
        QObject scope;
        connect(&network, &QNetworkAccessManager::finished, &scope, [&] { ++requests; });
        button.click();
        QVERIFY(fetch.isRunning());
        QVERIFY(button.text().startsWith(QStringLiteral("Saving for offline… ")));
        QVERIFY(button.text().endsWith(QStringLiteral(" of %1").arg(total)));
        QTRY_VERIFY_WITH_TIMEOUT(!fetch.isRunning(), 15000);
        QCOMPARE(fetch.failed(), 1);
        QCOMPARE(fetch.fetched(), total - 1);
        QCOMPARE(button.text(), teardowntext::photosMissing(1));
        QCOMPARE(button.accessibleName(), button.text());
        // Clicked again: only the missing photo is asked for, and it is still missing.
        requests = 0;
        button.click();
        QTRY_VERIFY_WITH_TIMEOUT(!fetch.isRunning(), 15000);
        QCOMPARE(requests, 1);
        QCOMPARE(button.text(), teardowntext::photosMissing(1));
        // Without the broken photo everything is on disk: nothing is fetched at all.
        guide.content.steps[1].images.removeAll(broken);
        guide.content.steps[2].images.removeAll(broken);
        GuidePhotoFetch whole(cache, guide);
        KeepOfflineButton kept(whole);
        requests = 0;
        kept.click();
        QTRY_VERIFY(!whole.isRunning());
        QCOMPARE(requests, 0);
        QVERIFY(whole.isComplete());
        QCOMPARE(kept.text(), teardowntext::kKeptOffline);
        QCOMPARE(kept.toolTip(), teardowntext::keptOfflineTip(total - 1));
    }

    void offlineOpeningNeedsAKeptCopy_data()
    {
        QTest::addColumn<bool>("openedBefore");
        QTest::addColumn<bool>("sameUser");
        QTest::newRow("never opened here") << false << true;
        QTest::newRow("opened by another user") << true << false;
    }
    void offlineOpeningNeedsAKeptCopy()
    {
        QFETCH(bool, openedBefore);
        QFETCH(bool, sameUser);
        Home home;
        if (openedBefore) {
            open(home, m_guide.id);
            QTRY_VERIFY_WITH_TIMEOUT(home.teardown(), 10000);
            QTRY_COMPARE(home.teardown()->chat().messages().size(), 1); // nothing left in flight
            closePage(home);
        }
        if (!sameUser) {
            QVERIFY(m_world.signUp());
            home.navigator.setFirstPage(home.page = new QWidget);
        }
        m_world.stopServer();
        open(home, m_guide.id);
        QTRY_COMPARE_WITH_TIMEOUT(FloatingNotice::current(&home.navigator)
                                      ? FloatingNotice::current(&home.navigator)->text()
                                      : QString(),
                                  GuideOpener::kLoadFailed, 15000);
        QCOMPARE(home.navigator.depth(), 1);
    }
};

TORV_TEST_CLASS(OfflineTeardownTest);

#include "offline_teardown_test.moc"
