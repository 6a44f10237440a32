// Reading the update manifest, naming the image's files and verifying a downloaded image.
#include "features/update/update_image.h"
#include "features/update/update_info.h"
#include "test_classes.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace torv;

// Follows an update from JSON to disk: a manifest becomes an UpdateInfo, that value yields the
// paths used for the image, and a written file is checked against the published size and digest.
// Most tests come in pairs, where the _data method fills a table and Qt Test runs its partner once
// per row, fetching the columns by name. The two metatype declarations let UpdateInfo and an
// optional string travel as column values. The rows share no state except one temporary directory,
// where the verify rows write files named after their row tags.
Q_DECLARE_METATYPE(torv::UpdateInfo)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

UpdateInfo offered(std::function<void(UpdateInfo&)> change = {})
{
    UpdateInfo info;
    info.available = true;
    // Calling an empty std::function throws std::bad_function_call, and the default argument is
    // empty.
    if (change)
        change(info);
    return info;
}

} // namespace

// Qt Test calls the private slots in declaration order. The temporary directory lives as long as
// the test object and is removed with it, so files from one row are still there while later rows
// run.
class UpdateTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void manifestFields_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<UpdateInfo>("expected");

        QTest::newRow("complete")
            << QByteArray(
                   R"({"available":true,"update_available":true,)"
                   R"("mandatory":true,"latest_version":"1.2.0","release_title":"Faster guides",)"
                   R"("release_notes":"Notes","download_url":"https://h.example/a.tar.gz",)"
                   R"("size":123456,"sha256":"ABCDEF","filename":"ignored.tar.gz"})")
            << offered([](UpdateInfo& i) {
                   i.updateAvailable = true;
                   i.mandatory = true;
                   i.latestVersion = QStringLiteral("1.2.0");
                   i.releaseTitle = QStringLiteral("Faster guides");
                   i.releaseNotes = QStringLiteral("Notes");
                   i.downloadUrl = QStringLiteral("https://h.example/a.tar.gz");
                   i.size = 123456;
                   i.sha256 = QStringLiteral("ABCDEF");
               });
        // Rows that expect UpdateInfo{} follow the struct's own member defaults, so changing a
        // default also changes what these rows demand.
        QTest::newRow("empty object: every default") << QByteArray("{}") << UpdateInfo{};
        QTest::newRow("null reads as missing")
            << QByteArray(R"({"release_title":null,"latest_version":null,"size":null,)"
                          R"("sha256":null,"available":null})")
            << UpdateInfo{};
        // The text "true", the number 1 and the text "yes" must all leave their flags at the
        // default; there is no conversion from other JSON types.
        QTest::newRow("flags only from the literal true")
            << QByteArray(R"({"available":"true","update_available":1,"mandatory":"yes"})")
            << UpdateInfo{};
        // The two flags are read independently: a true update_available does not switch on
        // available.
        QTest::newRow("available false, update_available true")
            << QByteArray(R"({"available":false,"update_available":true})")
            << UpdateInfo{.updateAvailable = true};
        // Digits inside a JSON string are not parsed as a number, so the size stays 0.
        QTest::newRow("size as a string")
            << QByteArray(R"({"size":"123456"})") << UpdateInfo{.size = 0};
        QTest::newRow("fractional size is truncated")
            << QByteArray(R"({"size":1234.99})") << UpdateInfo{.size = 1234};
        // Tells truncation from flooring: -2.5 must give -2, where flooring would give -3.
        QTest::newRow("negative fraction truncates toward zero")
            << QByteArray(R"({"size":-2.5})") << UpdateInfo{.size = -2};
        // 1e30 lies far beyond the 64-bit limit of about 9.2e18. Converting such a double straight
        // to an integer is undefined in C++, so the default is expected instead.
        QTest::newRow("size beyond 64 bits") << QByteArray(R"({"size":1e30})") << UpdateInfo{};
        // 2^53 is 9007199254740992 and this value is one more, which a double cannot hold. Reading
        // it through a double would yield a neighbouring even number and fail the row.
        QTest::newRow("size above 2^53 kept exactly")
            << QByteArray(R"({"size":9007199254740993})") << UpdateInfo{.size = 9007199254740993LL};
        QTest::newRow("size as a boolean") << QByteArray(R"({"size":true})") << UpdateInfo{};
        QTest::newRow("no sha256") << QByteArray(R"({"available":true,"size":5})")
                                   << offered([](UpdateInfo& i) { i.size = 5; });
        // Scalars become their plain text (2 gives "2"), while arrays and objects become compact
        // JSON without added spaces.
        QTest::newRow("texts of other types keep their text form")
            << QByteArray(R"({"latest_version":2,"release_title":true,"release_notes":[1,"a"],)"
                          R"("download_url":{"u":1},"sha256":1.5})")
            << UpdateInfo{.latestVersion = QStringLiteral("2"),
                          .releaseTitle = QStringLiteral("true"),
                          .releaseNotes = QStringLiteral(R"([1,"a"])"),
                          .downloadUrl = QStringLiteral(R"({"u":1})"),
                          .sha256 = QStringLiteral("1.5")};
        // A null QString and an empty one compare equal, so this row accepts either form.
        QTest::newRow("empty texts stay empty")
            << QByteArray(R"({"release_title":"","latest_version":""})")
            << UpdateInfo{.releaseTitle = QString()};
    }
    void manifestFields()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(UpdateInfo, expected);
        const QJsonDocument document = QJsonDocument::fromJson(manifest);
        // Guards the table itself: a typo in a row's JSON would otherwise give an empty object,
        // which the rows expecting defaults would accept unnoticed.
        QVERIFY(document.isObject());
        const UpdateInfo info = UpdateInfo::fromJson(document.object());
        // Comparing field by field makes a failure name the field that differs. A field added to
        // UpdateInfo needs its own line here to be covered.
        QCOMPARE(info.available, expected.available);
        QCOMPARE(info.updateAvailable, expected.updateAvailable);
        QCOMPARE(info.mandatory, expected.mandatory);
        QCOMPARE(info.latestVersion, expected.latestVersion);
        QCOMPARE(info.releaseTitle, expected.releaseTitle);
        QCOMPARE(info.releaseNotes, expected.releaseNotes);
        QCOMPARE(info.downloadUrl, expected.downloadUrl);
        QCOMPARE(info.size, expected.size);
        QCOMPARE(info.sha256, expected.sha256);
    }

    // Which answers offer an update at all.
    void manifestOffers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("offers");

        QTest::newRow("available") << QByteArray(R"({"available":true})") << true;
        QTest::newRow("available false, update_available true")
            << QByteArray(R"({"available":false,"update_available":true})") << false;
        QTest::newRow("available missing") << QByteArray(R"({"update_available":true})") << false;
        QTest::newRow("available as text") << QByteArray(R"({"available":"true"})") << false;
        // An object inside an array is not unwrapped: the top level itself has to be the object.
        QTest::newRow("array") << QByteArray(R"([{"available":true}])") << false;
        QTest::newRow("string") << QByteArray(R"("available")") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("empty body") << QByteArray() << false;
        QTest::newRow("malformed") << QByteArray(R"({"available":true)") << false;
        // A complete object at the front is not enough; text after it makes the whole body
        // unreadable.
        QTest::newRow("trailing garbage") << QByteArray(R"({"available":true} x)") << false;
        QTest::newRow("HTML error page") << QByteArray("<html>502</html>") << false;
        QTest::newRow("UTF-8 texts")
            << QByteArray(R"({"available":true,"release_notes":"Ünïcode ✓"})") << true;
    }
    void manifestOffers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, offers);
        const std::optional<UpdateInfo> info = readUpdateManifest(body);
        QCOMPARE(info.has_value(), offers);
        // Runs for the one row that carries notes. Decoding the bytes as anything but UTF-8 would
        // change these characters.
        if (info && body.contains("release_notes"))
            QCOMPARE(info->releaseNotes, QStringLiteral("Ünïcode ✓"));
    }

    void target_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<std::optional<QString>>("name");

        QTest::newRow("release") << QStringLiteral("1.2.0")
                                 << std::optional(QStringLiteral("TorvaneAI-1.2.0.tar.gz"));
        // An empty version is not refused; it just leaves nothing between the prefix and the
        // suffix.
        QTest::newRow("no version")
            << QString() << std::optional(QStringLiteral("TorvaneAI-.tar.gz"));
        // Spaces and dots, even two in a row, are kept as they are. The refused versions below
        // contain a slash, a backslash or a NUL.
        QTest::newRow("space and dots")
            << QStringLiteral("2.0 beta..1")
            << std::optional(QStringLiteral("TorvaneAI-2.0 beta..1.tar.gz"));
        QTest::newRow("slash") << QStringLiteral("1/../../x") << std::optional<QString>();
        QTest::newRow("backslash") << QStringLiteral("1\\x") << std::optional<QString>();
        // Plus binds tighter than <<, so the NUL joins the text first and both go into one cell.
        QTest::newRow("NUL") << QStringLiteral("1") + QChar(0) << std::optional<QString>();
    }
    void target()
    {
        QFETCH(QString, version);
        QFETCH(std::optional<QString>, name);
        const UpdateInfo info{.latestVersion = version};
        const std::optional<QString> path = updateimage::target(info, QStringLiteral("/tmp/t"));
        // QCOMPARE leaves the test on a mismatch, so the dereference below is reached only when
        // both optionals hold a value.
        QCOMPARE(path.has_value(), name.has_value());
        if (name)
            QCOMPARE(*path, QStringLiteral("/tmp/t/") + *name);
        // The platform's own temporary folder by default.
        if (name)
            QCOMPARE(*updateimage::target(info), QDir::tempPath() + QLatin1Char('/') + *name);
    }

    void installPathsShareTheStamp()
    {
        const updateimage::InstallPaths paths =
            updateimage::installPaths(1700000000123456, QStringLiteral("/tmp/t"));
        QCOMPARE(paths.mountPoint, QStringLiteral("/tmp/t/TorvaneAI-mnt-1700000000123456"));
        QCOMPARE(paths.relaunchScript,
                 QStringLiteral("/tmp/t/torvane-relaunch-1700000000123456.sh"));

        // The clock used here counts whole milliseconds, so the window is widened by one at the
        // end. If the stamp is taken at 5.7 ms, it reads 5700 while the bounds are 5000 and 6000;
        // without the added millisecond the upper bound would be 5000 and the test would fail.
        const qint64 before = QDateTime::currentMSecsSinceEpoch() * 1000;
        const qint64 stamp = updateimage::installStamp();
        const qint64 after = (QDateTime::currentMSecsSinceEpoch() + 1) * 1000;
        QVERIFY2(stamp >= before && stamp <= after, "microseconds since the epoch");
    }

    void verify_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<qint64>("sizeDelta"); // added to the real length; -1000 gives size 0
        QTest::addColumn<QString>("digest");   // "good", "GOOD" or a literal value
        QTest::addColumn<bool>("accepted");

        const QByteArray small("release image bytes");
        // Three chunks and a few bytes: the digest must cover every chunk boundary.
        QByteArray large(3 * (1 << 20) + 7, Qt::Uninitialized);
        // The pattern repeats every 251 bytes, which does not divide the 1 MiB chunk, so
        // neighbouring chunks start at different points of it. Swapping or repeating a chunk
        // therefore changes the digest.
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char((i * 131) % 251);

        QTest::newRow("length and digest match")
            << small << true << 0LL << QStringLiteral("good") << true;
        QTest::newRow("upper-case published digest")
            << small << true << 0LL << QStringLiteral("GOOD") << true;
        QTest::newRow("several chunks") << large << true << 0LL << QStringLiteral("good") << true;
        // A published size of 0 means that no size was given, so the length is not compared.
        QTest::newRow("no size: digest alone")
            << small << true << -1000LL << QStringLiteral("good") << true;
        // Here 0 is also the real length, which looks the same as no size, so the digest decides.
        QTest::newRow("empty image with its digest")
            << QByteArray() << true << 0LL << QStringLiteral("good") << true;
        // The manifest announces 20 bytes and the file has 19. The digest is right in this row and
        // the next, so the length alone must cause the refusal.
        QTest::newRow("one byte short") << small << true << 1LL << QStringLiteral("good") << false;
        QTest::newRow("one byte long") << small << true << -1LL << QStringLiteral("good") << false;
        // A matching length does not make up for a missing digest.
        QTest::newRow("no digest") << small << true << 0LL << QStringLiteral("") << false;
        QTest::newRow("no digest, no size")
            << small << true << -1000LL << QStringLiteral("") << false;
        QTest::newRow("wrong digest")
            << small << true << 0LL
            << QStringLiteral("0000000000000000000000000000000000000000000000000000000000000000")
            << false;
        // The published text is the right digest behind one space: it must not be trimmed into a
        // match.
        QTest::newRow("digest with a space")
            << small << true << 0LL << QStringLiteral(" good") << false;
        QTest::newRow("last chunk differs")
            << large << true << 0LL << QStringLiteral("other-large") << false;
        // Nothing is written for this row. Tags have to stay unique, or a file left by an earlier
        // row would be found here.
        QTest::newRow("missing file") << small << false << 0LL << QStringLiteral("good") << false;
        QTest::newRow("missing file, no size")
            << small << false << -1000LL << QStringLiteral("good") << false;
    }
    void verify()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(qint64, sizeDelta);
        QFETCH(QString, digest);
        QFETCH(bool, accepted);
        // The row's tag is the file name, which keeps the rows' files apart.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        // The QFile lives in this block so that it is closed, and its buffer written out, before
        // verify() reads the path.
        if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(content), content.size());
        }
        auto hex = [](QByteArray bytes) {
            return QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        };
        // Words not listed below, such as the empty text and the row of zeros, are published
        // unchanged.
        QString published = digest;
        if (digest == QLatin1String("good"))
            published = hex(content);
        else if (digest == QLatin1String("GOOD"))
            published = hex(content).toUpper();
        else if (digest == QLatin1String(" good"))
            published = QLatin1Char(' ') + hex(content);
        else if (digest == QLatin1String("other-large")) {
            QByteArray changed = content;
            // Flipping the lowest bit of the last byte keeps the length, so the digest alone can
            // tell the two apart. The content must not be empty here.
            changed[changed.size() - 1] = char(changed.back() ^ 1);
            published = hex(changed);
        }
        // -1000 is a marker and not a real difference: added to the 19 small bytes it would give
        // -981, so it is turned into 0.
        const UpdateInfo info{.size = sizeDelta == -1000 ? 0 : content.size() + sizeDelta,
                              .sha256 = published};
        QCOMPARE(updateimage::verify(path, info), accepted);
    }
};

TORV_TEST_CLASS(UpdateTest);

#include "update_test.moc"
