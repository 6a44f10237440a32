#include "jobs_fixture.h"
#include "local_backend.h"
#include "test_classes.h"

#include "core/prefs/preferences_store.h"
#include "data/repositories/device_repository.h"
#include "features/gate/gate_controller.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/jobs/page/job_guide.h"
#include "features/jobs/page/job_session_progress.h"
#include "features/jobs/page/jobs_screen.h"
#include "features/teardown/step_outbox.h"
#include "features/teardown/teardown_controller.h"
#include "features/teardown/teardown_screen.h"
#include "services/backend/auth_client.h"
#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "services/backend/blocking_wait.h"
#include "state/app_state.h"
#include "state/screen_deps.h"
#include "ui/common/floating_notice.h"
#include "ui/navigation/navigator.h"

#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace torv;
using namespace torv::test;

namespace {

// A signed-in app over the real local server with the jobs page as the navigator's first
// page, over the shop's own records; "Bill this repair" counts the studio's openings.
struct JobsOverGuides {
    JobsOverGuides(LocalBackend& server, QNetworkAccessManager& network,
                   PreferencesStore& preferences)
    {
        BackendSettings settings;
        settings.url = server.url();
        settings.anonKey = server.anonKey();
        client = std::make_unique<BackendClient>(
            settings, std::make_unique<MemoryAuthSessionStore>(), &network);
        blockingWait(client->initialize());
        client->auth().setAutoRefreshEnabled(false);
        blockingWait(
            client->auth().signUp(QStringLiteral("jobs-%1@example.org")
                                      .arg(QUuid::createUuid().toString(QUuid::Id128).left(12)),
                                  QStringLiteral("correct horse 8")));
        state = std::make_unique<AppState>(AppEnvironment{.preferences = preferences,
                                                          .backend = *client,
                                                          .updater = nullptr,
                                                          .offlineGuidesDir = offlineDir.path()});
        ready =
            QTest::qWaitFor([this] { return state->gate().state().gate == Gate::Ready; }, 15000);
        navigator = std::make_unique<Navigator>();
        screen = new JobsScreen(*shop.jobs, {}, [this] { ++studioOpened; });
        screen->enableGuides(guideOpenerDeps(*state), state->stepOutbox());
        navigator->setFirstPage(screen);
        offerBillingOnFinish(
            *navigator, [this]() -> JobsController& { return *shop.jobs; },
            [this] { ++studioOpened; });
        navigator->resize(1280, 800);
        navigator->show();
        ready = QTest::qWaitForWindowExposed(navigator.get()) && ready;
    }
    ~JobsOverGuides()
    {
        navigator.reset();
        state.reset();
        client.reset();
    }

    QTableWidget* table() { return screen->findChild<QTableWidget*>(QStringLiteral("jobsTable")); }
    TeardownScreen* teardown() { return qobject_cast<TeardownScreen*>(navigator->currentPage()); }
    void select(const QString& number)
    {
        QTableWidget* t = table();
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0)->text() == number)
                t->selectRow(r);
    }
    QString guideCell(const QString& number)
    {
        QTableWidget* t = table();
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0)->text() == number)
                return t->item(r, 6)->text();
        return {};
    }
    // Leaves the teardown page once its steps are on the server.
    bool leaveTeardown()
    {
        TeardownScreen* page = teardown();
        if (!page || !QTest::qWaitFor([page] { return page->stepWriter()->isIdle(); }, 10000))
            return false;
        page->close();
        return QTest::qWaitFor([this] { return navigator->depth() == 1; }, 5000);
    }

    JobsShop shop;
    QTemporaryDir offlineDir;
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<AppState> state;
    std::unique_ptr<Navigator> navigator;
    JobsScreen* screen = nullptr;
    int studioOpened = 0;
    bool ready = false;
};

} // namespace

// From a checked-in job to its guide and back to its bill, against the real local server and
// a real records file: the library is searched for the device and the repair, the session is
// kept on the job, its progress shows in the list, and the finished guide bills the job.
class JobGuideTest : public QObject {
    Q_OBJECT

    LocalBackend m_server;
    QNetworkAccessManager m_network;
    MemoryPreferencesStore m_preferences;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void openGuideThenBillFromTheFinishView()
    {
        JobsOverGuides app(m_server, m_network, m_preferences);
        QVERIFY(app.ready);
        JobInput input =
            phoneJob("Ana Ruiz", "+34 600 111 222", "Pixel 8", "Battery drains by noon");
        input.device.serial = QStringLiteral("356789104512345");
        input.technician = QStringLiteral("Marta");
        const RepairJob job = *app.shop.jobs->checkIn(input);
        QCOMPARE(app.guideCell(job.number), QStringLiteral("—"));

        // "Open guide": the library's Pixel 8 battery guide, the session kept on the job.
        app.select(job.number);
        auto* openGuide = app.screen->findChild<QPushButton*>(QStringLiteral("openGuide"));
        QVERIFY(openGuide->isVisibleTo(app.screen) && openGuide->isEnabled());
        openGuide->click();
        QTRY_VERIFY_WITH_TIMEOUT(app.teardown(), 15000);
        TeardownScreen* page = app.teardown();
        QVERIFY2(page->controller().guide().title.contains(QStringLiteral("Pixel 8 Battery")),
                 qPrintable(page->controller().guide().title));
        const QString sessionId = page->controller().session().id;
        QCOMPARE(app.shop.jobs->job(job.id)->teardownSessionId, sessionId);
        QCOMPARE(app.shop.jobs->jobForSession(sessionId)->id, job.id);
        // Closing the guide goes back to the jobs list, and its ways back say so.
        for (const char* back : {"backToHome", "home"}) {
            auto* control = page->findChild<QAbstractButton*>(QLatin1String(back));
            QCOMPARE(control->accessibleName(), kBackToRepairJobs);
        }
        QCOMPARE(page->findChild<QPushButton*>(QStringLiteral("home"))->text(), kBackToRepairJobs);
        QCOMPARE(page->findChild<QAbstractButton*>(QStringLiteral("backToHome"))->toolTip(),
                 kBackToRepairJobs);

        // Two steps in, then back to the list: the job shows how far the guide came.
        TeardownController& guide = page->controller();
        const int total = guide.totalSteps();
        QVERIFY(total > 2);
        guide.setSafetyConfirmed(true);
        guide.start();
        guide.next();
        QVERIFY(app.leaveTeardown());
        QTRY_COMPARE_WITH_TIMEOUT(app.guideCell(job.number),
                                  QStringLiteral("Step 2 of %1").arg(total), 10000);

        // Opened again, the guide resumes the same session where it left off.
        app.select(job.number);
        openGuide->click();
        QTRY_VERIFY_WITH_TIMEOUT(app.teardown(), 15000);
        page = app.teardown();
        QCOMPARE(page->controller().session().id, sessionId);
        QCOMPARE(page->controller().state().stepIndex, 1);
        while (page->controller().state().stage != TeardownStage::Done)
            page->controller().next();

        // The finish view bills the job: the studio's draft has the customer and the device,
        // and the battery service the guide and the problem name.
        auto* bill = page->findChild<QPushButton*>(QStringLiteral("billRepair"));
        QVERIFY(bill);
        QVERIFY(bill->isVisibleTo(page));
        QCOMPARE(bill->text(), QStringLiteral("Bill this repair"));
        bill->click();
        QCOMPARE(app.studioOpened, 1);
        const Invoice& draft = app.shop.shop.draft->invoice();
        QCOMPARE(draft.referenceNumber, job.number);
        QCOMPARE(draft.customer.name, QStringLiteral("Ana Ruiz"));
        QCOMPARE(draft.device.model, QStringLiteral("Pixel 8"));
        QCOMPARE(draft.device.imei, QStringLiteral("356789104512345"));
        QCOMPARE(draft.device.technician, QStringLiteral("Marta"));
        QCOMPARE(draft.validItems().size(), 1);
        QCOMPARE(draft.validItems().first().description, QStringLiteral("Battery Replacement"));

        QVERIFY(app.leaveTeardown());
        QTRY_COMPARE_WITH_TIMEOUT(app.guideCell(job.number), QStringLiteral("Finished"), 10000);
    }

    // A session that belongs to no job (opened from the home screen) finishes as before.
    void aGuideWithoutAJobOffersNoBill()
    {
        JobsOverGuides app(m_server, m_network, m_preferences);
        QVERIFY(app.ready);
        const QList<SearchResult> hits =
            blockingWait(app.state->deviceRepo().search(QStringLiteral("Pixel 8 battery")));
        QVERIFY(!hits.isEmpty());
        GuideOpener::openVerified({.page = app.screen, .deps = guideOpenerDeps(*app.state)},
                                  hits.first().id);
        QTRY_VERIFY_WITH_TIMEOUT(app.teardown(), 15000);
        TeardownScreen* page = app.teardown();
        page->controller().setSafetyConfirmed(true);
        page->controller().start();
        while (page->controller().state().stage != TeardownStage::Done)
            page->controller().next();
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("billRepair")));
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("home"))->isVisibleTo(page));
        QVERIFY(app.leaveTeardown());
    }

    // The server out of reach: the search says so, nothing is opened, the job keeps no
    // session. (Last: the server stays stopped.)
    void openGuideWithTheServerAway()
    {
        JobsOverGuides app(m_server, m_network, m_preferences);
        QVERIFY(app.ready);
        const RepairJob job = *app.shop.jobs->checkIn(
            phoneJob("Ben Haddad", "+34 600 111 333", "Pixel 8", "Battery swollen"));
        m_server.stop();
        app.select(job.number);
        app.screen->findChild<QPushButton*>(QStringLiteral("openGuide"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(FloatingNotice::current(app.navigator.get()), 15000);
        QCOMPARE(FloatingNotice::current(app.navigator.get())->text(), kJobGuideSearchFailed);
        QCOMPARE(app.navigator->depth(), 1);
        QVERIFY(app.shop.jobs->job(job.id)->teardownSessionId.isEmpty());
        // The button waits no more: it can be pressed again once the server is back.
        QTRY_VERIFY(app.screen->findChild<QPushButton*>(QStringLiteral("openGuide"))->isEnabled());
    }
};

TORV_TEST_CLASS(JobGuideTest);

#include "job_guide_test.moc"
