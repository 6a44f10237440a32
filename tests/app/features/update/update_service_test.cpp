// The update service against a real HTTPS release server that this test starts, trusted
// through a certificate authority the test makes: the check, and downloads that resume,
// restart, fail and verify.
#include "features/update/update_service.h"
#include "release_server.h"
#include "test_classes.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoro/QCoroTask>

using namespace torv;

namespace {

// Exercises UpdateService from the outside against a ReleaseServer on this machine. The tests
// build a service and an offer with the helpers service() and info(), run the coroutine to its end
// with QCoro::waitFor, and then look at the result, the file left in the temporary folder and the
// requests the server recorded. The recorded Range values are what tell a resumed download from a
// restarted one. The service gets no installer, because only the check and the download are used.
const QByteArray kImagePath = "/releases/TorvaneAI-1.2.0.tar.gz";

// The fixed seed gives the same bytes on every run, so a failure can be repeated. Varied bytes
// matter for the resume tests: with one repeated value, a file joined at the wrong offset could
// still look right.
QByteArray makeImage(qsizetype bytes)
{
    QByteArray image(bytes, Qt::Uninitialized);
    QRandomGenerator random(17);
    // The buffer starts uninitialised, so every byte has to be written; bounded(256) yields 0 to
    // 255, the full range of a byte.
    for (char& c : image)
        c = char(random.bounded(256));
    return image;
}

QString hexDigest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A missing file and an empty one both give an empty array, so tests that expect no file check
// QFile::exists() instead.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // In a helper these macros return only from the helper. The failure is recorded, but the
    // calling test carries on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// The authority and the image are shared by the tests, while every test makes its own server and
// temporary folder, so no files or recorded requests carry over from one to the next.
class UpdateServiceTest : public QObject {
    Q_OBJECT

    TestCa m_ca;
    // 3,145,851 bytes. The odd length is not a multiple of any even block size, and halving it
    // rounds down to 1,572,925, which matters for the progress check in the last test.
    const QByteArray m_image = makeImage(3 * 1024 * 1024 + 123);

    // tempDir is where downloads land, so a test can place a file there first to stand for an
    // earlier attempt.
    UpdateService service(const ReleaseServer& server, const QString& tempDir) const
    {
        return UpdateService({.webHost = server.url(),
                              .version = QStringLiteral("1.1.0"),
                              .tempDir = tempDir,
                              .extraCaCertificates = {m_ca.authority()}},
                             nullptr);
    }
    // Size and digest match m_image, so the offer is valid as it stands and a test changes just
    // the field it is about.
    UpdateInfo info(const ReleaseServer& server) const
    {
        UpdateInfo i;
        i.available = true;
        i.updateAvailable = true;
        i.latestVersion = QStringLiteral("1.2.0");
        i.downloadUrl = server.url(kImagePath).toString();
        i.size = m_image.size();
        i.sha256 = hexDigest(m_image).toUpper(); // either case is accepted
        return i;
    }

private Q_SLOTS:
    // QtTest runs this first and skips the other tests if it fails, so they can rely on a working
    // authority.
    void initTestCase() { QVERIFY2(m_ca.ok(), "the openssl tool could not make a test CA"); }

    void checkAsksTheEndpoint()
    {
        ReleaseServer server(m_ca.serverConfiguration());
        QTemporaryDir dir;
        // Compares the address only, and nothing is sent. The query carries the platform and the
        // installed version, 1.1.0, as set by service().
        QCOMPARE(service(server, dir.path()).checkUrl(),
                 server.url(ReleaseServer::kManifestPath +
                            "?platform=" + updatePlatform().toUtf8() + "&current=1.1.0"));
    }

    void check_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("title");
        // Kept apart from `offered` because no offer has two meanings: the endpoint said there is
        // none, or it could not be understood or reached.
        QTest::addColumn<bool>("answered"); // the endpoint gave an answer, update or none

        QTest::newRow("an update")
            << 200
            << QByteArray(R"({"available":true,"update_available":true,"release_title":"New"})")
            << true << QStringLiteral("New") << true;
        // `available` has the last word; update_available cannot turn it into an offer. The reply
        // itself is sound, so it still counts as an answer.
        QTest::newRow("available false, update_available true")
            << 200 << QByteArray(R"({"available":false,"update_available":true})") << false
            << QString() << true;
        // The string is not converted to a boolean. The body is a proper JSON object, though, so
        // the result is an answer without an offer and not a failure.
        QTest::newRow("available as a string is not true")
            << 200 << QByteArray(R"({"available":"true"})") << false << QString() << true;
        // The body alone would be an offer, so this row shows that the status is looked at as
        // well.
        QTest::newRow("status 500 with a valid body")
            << 500 << QByteArray(R"({"available":true})") << false << QString() << false;
        QTest::newRow("status 404") << 404 << QByteArray() << false << QString() << false;
        QTest::newRow("malformed JSON")
            << 200 << QByteArray("{\"available\":tru") << false << QString() << false;
        QTest::newRow("an array, not an object")
            << 200 << QByteArray(R"([{"available":true}])") << false << QString() << false;
    }
    void check()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, offered);
        QFETCH(QString, title);
        QFETCH(bool, answered);

        ReleaseServer server(m_ca.serverConfiguration());
        server.setManifest(body, status);
        QTemporaryDir dir;
        // The service is a temporary that lives to the end of this full expression. Waiting inside
        // the same expression keeps it alive while the coroutine runs; storing the task and
        // waiting on a later line would leave the coroutine with a destroyed service.
        const UpdateService::CheckOutcome outcome =
            QCoro::waitFor(service(server, dir.path()).checkOutcome());
        const std::optional<UpdateInfo>& found = outcome.offer;
        // Exactly one request also for the failing rows, so a check does not retry by itself.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(found.has_value(), offered);
        QCOMPARE(outcome.answered, answered);
        if (found)
            QCOMPARE(found->releaseTitle, title);
    }

    void checkWithoutAServerFindsNothing()
    {
        QTemporaryDir dir;
        QUrl closed;
        {
            // The server is destroyed at the end of this block and only its address is kept, which
            // gives a port where nothing should be listening any more.
            ReleaseServer gone(m_ca.serverConfiguration());
            closed = gone.url();
        }
        const UpdateService unreachable({.webHost = closed,
                                         .version = QStringLiteral("1.1.0"),
                                         .tempDir = dir.path(),
                                         .extraCaCertificates = {m_ca.authority()}},
                                        nullptr);
        const UpdateService::CheckOutcome outcome = QCoro::waitFor(unreachable.checkOutcome());
        QVERIFY(!outcome.offer.has_value());
        QVERIFY(!outcome.answered);
    }

    void checkRefusesAnUntrustedServer()
    {
        // Without the test CA the server's certificate is not trusted: no update, no data.
        ReleaseServer server(m_ca.serverConfiguration());
        // The manifest holds a valid offer, so an empty result can only come from refusing the
        // connection.
        server.setManifest(R"({"available":true,"update_available":true})");
        QTemporaryDir dir;
        const UpdateService untrusting(
            {.webHost = server.url(), .version = QStringLiteral("1.1.0"), .tempDir = dir.path()},
            nullptr);
        QVERIFY(!QCoro::waitFor(untrusting.check()).has_value());
    }

    // `onDisk`: what is in the target file before the download. `after`: "image", "before"
    // (the earlier bytes untouched) or "none" (no file).
    void download_data()
    {
        // A null array means no file at all, which the body tells apart with isNull().
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<bool>("honourRanges");
        QTest::addColumn<int>("forcedStatus");
        QTest::addColumn<qint64>("cutAfter");
        // 0 is passed on as it is and stands for an offer whose size is unknown, which is why -1
        // marks the default.
        QTest::addColumn<qint64>("size");    // -1: the image's length
        QTest::addColumn<QString>("digest"); // "ok": the image's digest
        QTest::addColumn<bool>("https");
        QTest::addColumn<bool>("delivered");
        // "half" is used too: the file then holds exactly the first cutAfter bytes of the image.
        QTest::addColumn<QString>("after");
        QTest::addColumn<QByteArrayList>("ranges"); // one per request, empty when none
        QTest::addColumn<bool>("progress");

        const QByteArray part = m_image.left(1000);
        const QByteArrayList none;
        // One request without a Range header, as opposed to `none`, which means the server was not
        // contacted.
        const QByteArrayList whole{QByteArray()};
        // The part holds bytes 0 to 999, so the first one missing is number 1000.
        const QByteArrayList resume{"bytes=1000-"};
        const QString ok = QStringLiteral("ok");

        QTest::newRow("fresh download") << QByteArray() << true << 0 << qint64(-1) << qint64(-1)
                                        << ok << true << true << "image" << whole << true;
        QTest::newRow("resume from a partial file asks for the rest")
            << part << true << 0 << qint64(-1) << qint64(-1) << ok << true << true << "image"
            << resume << true;
        // The server ignores the range and sends the whole image. Appending that to the part would
        // give 1000 bytes too many, so the file has to be started again.
        QTest::newRow("200 instead of 206 restarts from zero")
            << part << false << 0 << qint64(-1) << qint64(-1) << ok << true << true << "image"
            << resume << true;
        QTest::newRow("404 keeps the partial file")
            << part << true << 404 << qint64(-1) << qint64(-1) << ok << true << false << "before"
            << resume << false;
        QTest::newRow("500 without a partial file leaves none")
            << QByteArray() << true << 500 << qint64(-1) << qint64(-1) << ok << true << false
            << "none" << whole << false;
        QTest::newRow("transfer cut half way keeps what arrived")
            << QByteArray() << true << 0 << qint64(m_image.size() / 2) << qint64(-1) << ok << true
            << false << "half" << whole << true;
        // The progress is still expected, because the mismatch can only be found once the bytes
        // have arrived.
        QTest::newRow("wrong digest deletes the image")
            << QByteArray() << true << 0 << qint64(-1) << qint64(-1) << QString(64, u'0') << true
            << false << "none" << whole << true;
        // A missing digest counts as a failed verification; it does not switch the verification
        // off.
        QTest::newRow("no published digest deletes the image")
            << QByteArray() << true << 0 << qint64(-1) << qint64(-1) << QString() << true << false
            << "none" << whole << true;
        // Progress is expected even without a transfer, and since the image is delivered its last
        // value must be 1.0.
        QTest::newRow("verified image reused without a request")
            << m_image << true << 0 << qint64(-1) << qint64(-1) << ok << true << true << "image"
            << none << true;
        // The length is right and only the content is wrong, so size alone must not be enough to
        // reuse a file. The new request has no range, since there is nothing left to resume.
        QTest::newRow("complete but corrupt image is fetched again")
            << QByteArray(m_image.size(), 'x') << true << 0 << qint64(-1) << qint64(-1) << ok
            << true << true << "image" << whole << true;
        // Without a size there is no total to divide by, so no fraction is reported, and the part
        // on disk is not built on: the request asks for the whole image.
        QTest::newRow("size unknown: no progress, partial file discarded")
            << part << true << 0 << qint64(-1) << qint64(0) << ok << true << true << "image"
            << whole << false;
        // The offer claims one byte more than the server sends, so size and digest must both
        // match.
        QTest::newRow("wrong size deletes even with the right digest")
            << QByteArray() << true << 0 << qint64(-1) << qint64(m_image.size() + 1) << ok << true
            << false << "none" << whole << true;
        // The refusal comes before the disk or the network is touched: the earlier part is
        // unchanged and the server has seen nothing.
        QTest::newRow("plain http is refused without a request")
            << part << true << 0 << qint64(-1) << qint64(-1) << ok << false << false << "before"
            << none << false;
    }
    void download()
    {
        QFETCH(QByteArray, onDisk);
        QFETCH(bool, honourRanges);
        QFETCH(int, forcedStatus);
        QFETCH(qint64, cutAfter);
        QFETCH(qint64, size);
        QFETCH(QString, digest);
        QFETCH(bool, https);
        QFETCH(bool, delivered);
        QFETCH(QString, after);
        QFETCH(QByteArrayList, ranges);
        QFETCH(bool, progress);

        ReleaseServer server(m_ca.serverConfiguration());
        server.setImage(kImagePath, m_image);
        server.setHonourRanges(honourRanges);
        server.setForcedStatus(forcedStatus);
        // Armed only for rows that ask for it, as -1 is not a length.
        if (cutAfter >= 0)
            server.cutNextAfter(cutAfter);
        QTemporaryDir dir;
        UpdateInfo offer = info(server);
        if (size >= 0)
            offer.size = size;
        if (digest != QStringLiteral("ok"))
            offer.sha256 = digest;
        if (!https)
            offer.downloadUrl.replace(QStringLiteral("https://"), QStringLiteral("http://"));
        const QString target = dir.path() + QStringLiteral("/TorvaneAI-1.2.0.tar.gz");
        if (!onDisk.isNull())
            writeAll(target, onDisk);

        QList<double> fractions;
        const std::optional<QString> path = QCoro::waitFor(
            service(server, dir.path()).download(offer, [&](double f) { fractions.append(f); }));

        QCOMPARE(path.has_value(), delivered);
        if (path)
            QCOMPARE(*path, target);
        // Comparing the whole list checks the number and order of the requests as well as their
        // ranges.
        QByteArrayList asked;
        for (const ReleaseServer::Request& request : server.requests())
            asked.append(request.range);
        QCOMPARE(asked, ranges);

        if (after == QStringLiteral("none"))
            QVERIFY(!QFile::exists(target));
        else if (after == QStringLiteral("before"))
            QCOMPARE(readAll(target), onDisk);
        else if (after == QStringLiteral("half"))
            QCOMPARE(readAll(target), m_image.left(cutAfter));
        else
            QVERIFY(readAll(target) == m_image); // QCOMPARE would print megabytes

        QCOMPARE(!fractions.isEmpty(), progress);
        // Every fraction lies within 0 to 1 and none is below the one before, so a progress bar
        // fed with them does not jump back.
        for (qsizetype i = 0; i < fractions.size(); ++i) {
            QVERIFY(fractions[i] >= 0.0 && fractions[i] <= 1.0);
            if (i > 0)
                QVERIFY(fractions[i] >= fractions[i - 1]);
        }
        // A delivered image must end on exactly 1.0. Failed transfers are left out, since a cut
        // one stops part of the way.
        if (progress && delivered)
            QCOMPARE(fractions.last(), 1.0);
    }

    void cutTransferResumesWhereItStopped()
    {
        ReleaseServer server(m_ca.serverConfiguration());
        server.setImage(kImagePath, m_image);
        const qint64 half = m_image.size() / 2;
        server.cutNextAfter(half);
        QTemporaryDir dir;
        // The same service makes both attempts with the same offer, and the bytes the first one
        // leaves in the folder are what the second builds on.
        const UpdateService updates = service(server, dir.path());
        const UpdateInfo offer = info(server);

        // The empty callback is deliberate: a caller that wants no progress may pass nothing, so
        // the service has to cope with a function it cannot call.
        QVERIFY(!QCoro::waitFor(updates.download(offer, {})).has_value());
        QList<double> fractions;
        const std::optional<QString> path =
            QCoro::waitFor(updates.download(offer, [&](double f) { fractions.append(f); }));

        QVERIFY(path.has_value());
        QVERIFY(readAll(*path) == m_image);
        QCOMPARE(server.requests().size(), 2);
        // Bytes 0 to 1,572,924 arrived before the cut, so the second request must begin at
        // 1,572,925, with no gap and no overlap.
        QCOMPARE(server.requests().at(1).range, "bytes=" + QByteArray::number(half) + "-");
        // Progress continues from the bytes already on disk, not from zero.
        QVERIFY(!fractions.isEmpty());
        // The kept bytes are just under half, 1,572,925 of 3,145,851, because the half was rounded
        // down. The first report must therefore include at least one newly received byte to pass
        // 0.5; reporting the kept part alone would fail here.
        QVERIFY(fractions.first() > 0.5);
        QCOMPARE(fractions.last(), 1.0);
    }
};

TORV_TEST_CLASS(UpdateServiceTest);

#include "update_service_test.moc"
