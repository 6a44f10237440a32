/*
 * Checks how the free text of a job is turned into a guide search and into proposed services, and
 * how a job keeps its guide session. The first two tests are tables of input and exact expected
 * output, run once per row against RepairMatching without any stored records. The last goes
 * through the shop's job controller and restarts it, so that the session has to come back from the
 * records.
 */
#include "features/jobs/repair_matching.h"
#include "jobs_fixture.h"
#include "test_classes.h"

#include <QTest>

using namespace torv;
using namespace torv::test;

// What a customer says, joined to what the library and the shop's services call it.
class RepairMatchingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void guideSearchOfAJob_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("search");
        // Of the whole problem only the repair word is kept, and it follows brand and model.
        QTest::newRow("battery") << "Google"
                                 << "Pixel 8"
                                 << "Battery drains by noon"
                                 << "Google Pixel 8 battery";
        // The brand is not put in front a second time when the model already starts with it.
        // "display" is searched as "screen".
        QTest::newRow("the model names its brand") << "Samsung"
                                                   << "Samsung Galaxy S21"
                                                   << "display cracked"
                                                   << "Samsung Galaxy S21 screen";
        // The comparison is exact, so an empty brand must not leave a leading space. "won't
        // charge" names no part, yet it is searched as the charging port.
        QTest::newRow("model alone") << ""
                                     << "Pixel 8"
                                     << "won't charge"
                                     << "Pixel 8 charging port";
        QTest::newRow("batteries, plural") << "Apple"
                                           << "iPhone 12"
                                           << "replace batteries"
                                           << "Apple iPhone 12 battery";
        // With no known repair in it, the problem is used whole, trimmed at the ends and with each
        // run of spaces reduced to one.
        QTest::newRow("no repair word: the problem as said") << "Apple"
                                                             << "iPhone 11"
                                                             << "  fell in the   sea "
                                                             << "Apple iPhone 11 fell in the sea";
    }
    void guideSearchOfAJob()
    {
        QFETCH(QString, brand);
        QFETCH(QString, model);
        QFETCH(QString, problem);
        QFETCH(QString, search);
        // Only the three fields that feed the search are set; the rest of the job keeps its
        // defaults.
        RepairJob job;
        job.device.brand = brand;
        job.device.model = model;
        job.problem = problem;
        QCOMPARE(RepairMatching::guideSearchFor(job).text(), search);
    }

    void proposedServices_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("proposed");
        QTest::newRow("battery job")
            << QStringList{"Battery drains by noon"} << QStringList{"Battery Replacement"};
        QTest::newRow("display means the screen")
            << QStringList{"cracked display"} << QStringList{"Screen Replacement"};
        QTest::newRow("won't charge")
            << QStringList{"won't charge"} << QStringList{"Charging Port Repair"};
        QTest::newRow("a service that is not starred")
            << QStringList{"back glass shattered"} << QStringList{"Back Glass Replacement"};
        // Both services are expected in this order, since the test compares whole lists.
        QTest::newRow("two repairs") << QStringList{"screen and battery"}
                                     << QStringList{"Screen Replacement", "Battery Replacement"};
        // The first text names no part. The proposal comes from the second, which shows that all
        // texts given are considered.
        QTest::newRow("the guide's title names it")
            << QStringList{"dies at 30%", "Pixel 8 Battery Replacement"}
            << QStringList{"Battery Replacement"};
        // "replacement" and "repair" occur in many service names. If they counted as matches, this
        // sentence would propose nearly the whole list.
        QTest::newRow("generic words match nothing")
            << QStringList{"needs a repair, replacement or service"} << QStringList{};
        // "back" is an everyday word, so it proposes the back glass only together with more of
        // that service's name.
        QTest::newRow("back alone is no back glass")
            << QStringList{"want it back by Friday"} << QStringList{};
    }
    void proposedServices()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, proposed);
        QStringList names;
        for (const FavoriteService& s :
             RepairMatching::proposedServices(texts, defaultFavoriteServices()))
            names << s.name;
        QCOMPARE(names, proposed);
    }

    void aJobOpensItsGuideAndRemembersTheSession()
    {
        JobsShop s;
        const RepairJob job =
            *s.jobs->checkIn(phoneJob("Ana", "600 111 222", "Pixel 8", "battery drains"));
        // The brand is not among the arguments of phoneJob above; the fixture supplies it.
        QCOMPARE(s.jobs->guideSearch(job.id)->device, QStringLiteral("Google Pixel 8"));
        QCOMPARE(s.jobs->guideSearch(job.id)->repair, QStringLiteral("battery"));
        // An id of spaces only is refused, so a job cannot be tied to a blank session.
        QVERIFY(!s.jobs->rememberTeardownSession(job.id, "  "));
        QVERIFY(s.jobs->rememberTeardownSession(job.id, "session-42"));
        // From here on the answers must come from the records. "job" is a copy, so its id and
        // number can still be used for the lookups.
        s.restart();
        QCOMPARE(s.jobs->job(job.id)->teardownSessionId, QStringLiteral("session-42"));
        QCOMPARE(s.jobs->jobForSession("session-42")->number, job.number);
        // Unknown sessions and unknown job ids give an empty result, which callers must test
        // before reading it.
        QVERIFY(!s.jobs->jobForSession("session-7"));
        QVERIFY(!s.jobs->guideSearch(999));
    }
};

TORV_TEST_CLASS(RepairMatchingTest);

#include "repair_matching_test.moc"
