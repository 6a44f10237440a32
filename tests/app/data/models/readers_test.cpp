// The readers of backend rows: defaults, type checks and the derived values.
#include "core/json/json_reader.h"
#include "data/models/chat_message_model.h"
#include "data/models/chat_session_model.h"
#include "data/models/guide.h"
#include "data/models/iso_timestamp.h"
#include "data/models/profile.h"
#include "data/models/search_result.h"
#include "data/repositories/device_repository.h"
#include "test_classes.h"

#include <QJsonDocument>
#include <QtTest>

using namespace torv;

namespace {

// Turns fixture text into an object. Broken JSON, or JSON that is not an object, aborts the whole
// run through qFatal, so a typing error in a fixture cannot be mistaken for a reader that rejects
// its input.
QJsonObject obj(const char* json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    if (!document.isObject())
        qFatal("bad fixture: %s", json);
    return document.object();
}

// A full session row. It carries a null next to a filled value for the two guide ids, and a
// current_step written as 3.0, which has to read as the whole number 3.
const char* sessionRow =
    "{\"id\":\"s1\",\"teardown_id\":42,\"ai_guide_id\":null,\"source\":\"verified\","
    "\"title\":\"Pixel 8\",\"cover_img\":null,\"difficulty\":\"Moderate\",\"current_step\":3.0,"
    "\"total_steps\":12,\"status\":\"active\",\"updated_at\":\"2026-01-05T10:00:00.123456+00:00\"}";

} // namespace

// Most tests here pass JSON text through obj() to a reader and compare the fields that come out. A
// slot whose name ends in _data fills a table, and Qt Test then runs the slot of the same name
// once for each row of it.
class ReadersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing in the content is required: an empty object reads without an error, with empty texts
    // and lists. The confidence tier is the exception among the defaults, since it falls back to a
    // fixed text. The second half compares whole objects, so a null that produced any different
    // value would show.
    void emptyContentHasDefaults()
    {
        const GuideContent content = GuideContent::fromJson(QJsonObject());
        QVERIFY(content.steps.isEmpty());
        QCOMPARE(content.goal, QString());
        QCOMPARE(content.checkpoint, QString());
        QVERIFY(content.warnings.isEmpty() && content.nextSteps.isEmpty() &&
                content.toolsNeeded.isEmpty());
        QVERIFY(content.researchPreviews.isEmpty());
        QCOMPARE(content.confidenceTier, QStringLiteral("VERIFIED GUIDE"));
        // null reads like missing
        const GuideContent nulls = GuideContent::fromJson(obj(
            R"({"goal":null,"steps":null,"warnings":null,"confidence_tier":null,"research_previews":null})"));
        QCOMPARE(nulls, content);
    }

    // Lists of plain text accept numbers and booleans and turn them into text, so 5 becomes "5"
    // and true becomes "true". The media list is stricter. Of its six entries only two give an
    // image: the one with img-1.jpg, and the one with the number 7, read as "7". The bare string,
    // the empty link, the empty object and the null link are passed over without failing the read.
    void stepMediaAndLists()
    {
        const GuideContent content = GuideContent::fromJson(obj(
            R"({ "tools_needed": ["Pentalobe P2", 5, 2.5, true], "steps": [{"text_clean":"Heat the edges","tools_used":["iOpener"], "media":[{"img_url":"img-1.jpg"},"img-bare.jpg",{"img_url":""},{}, {"img_url":null}, {"img_url":7}]}] })"));
        QCOMPARE(content.toolsNeeded, (QStringList{"Pentalobe P2", "5", "2.5", "true"}));
        QCOMPARE(content.steps.size(), 1);
        QCOMPARE(content.steps[0].text, QStringLiteral("Heat the edges"));
        QCOMPARE(content.steps[0].tools, QStringList{"iOpener"});
        QCOMPARE(content.steps[0].images, (QStringList{"img-1.jpg", "7"}));
    }

    // A preview is kept when it has both a url and a non-empty image. Of the six entries, link-b
    // has an empty image, the third has no url, and "junk" and 4 are not objects, so link-a and
    // link-d remain, in their original order. A missing site stays without a value instead of
    // becoming an empty text.
    void researchPreviewsNeedLinkAndImage()
    {
        const GuideContent content = GuideContent::fromJson(obj(
            R"({"research_previews":[ {"url":"link-a","image":"a-i.jpg","title":"A","site":"a.org"}, {"url":"link-b","image":""}, {"image":"c-i.jpg"}, "junk", 4, {"url":"link-d","image":"d-i.jpg"}]})"));
        QCOMPARE(content.researchPreviews.size(), 2);
        QCOMPARE(content.researchPreviews[0].title, std::optional<QString>("A"));
        QCOMPARE(content.researchPreviews[1].url, QStringLiteral("link-d"));
        QCOMPARE(content.researchPreviews[1].site, std::nullopt);
    }

    // Later steps are not searched: in the second row the first step has no media, so there is no
    // cover although the next step has img-2.jpg. In the third row the first of two images wins.
    void coverImageIsFirstImageOfFirstStep_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("cover");
        QTest::newRow("no steps") << R"({})" << QString();
        QTest::newRow("first step without images, later with")
            << R"({"steps":[{"text_clean":"a"},{"media":[{"img_url":"img-2.jpg"}]}]})" << QString();
        QTest::newRow("first step with images")
            << R"({"steps":[{"media":[{"img_url":"img-1.jpg"},{"img_url":"img-9.jpg"}]}]})"
            << QStringLiteral("img-1.jpg");
    }
    void coverImageIsFirstImageOfFirstStep()
    {
        QFETCH(QString, content);
        QFETCH(QString, cover);
        Guide guide;
        guide.content = GuideContent::fromJson(obj(content.toUtf8().constData()));
        QCOMPARE(guide.coverImage().value_or(QString()), cover);
        // The line above cannot tell a missing cover from one that holds an empty text, as both
        // compare equal to an empty string. This check requires that there is no value at all.
        QCOMPARE(guide.coverImage().has_value(), !cover.isEmpty());
    }

    // The first half reads a full row, the second a row with only id and updated_at, the two
    // fields a session cannot do without. Missing step counts become 0, a missing title is empty,
    // and a missing status reads as active.
    void sessionRowReads()
    {
        const ChatSessionModel session = ChatSessionModel::fromJson(obj(sessionRow));
        QCOMPARE(session.id, QStringLiteral("s1"));
        QCOMPARE(session.teardownId, std::optional<qint64>(42));
        QCOMPARE(session.aiGuideId, std::nullopt);
        QCOMPARE(session.currentStep, 3);
        QCOMPARE(session.totalSteps, 12);
        QCOMPARE(session.status, QStringLiteral("active"));
        const ChatSessionModel minimal =
            ChatSessionModel::fromJson(obj(R"({"id":"s2","updated_at":"2026-01-05T10:00:00Z"})"));
        QCOMPARE(minimal.currentStep, 0);
        QCOMPARE(minimal.totalSteps, 0);
        QCOMPARE(minimal.status, QStringLiteral("active"));
        QCOMPARE(minimal.title, QString());
    }

    // Progress is current divided by total, kept between 0 and 1: 12 of 10 would be 1.2 and gives
    // 1, and -2 of 6 gives 0. A total of 0 gives 0, so a session without steps never causes a
    // division by zero.
    void sessionProgress_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("total");
        QTest::addColumn<double>("progress");
        QTest::newRow("past the end clamps to 1") << 12 << 10 << 1.0;
        QTest::newRow("no steps is 0") << 5 << 0 << 0.0;
        QTest::newRow("half") << 3 << 6 << 0.5;
        QTest::newRow("negative clamps to 0") << -2 << 6 << 0.0;
    }
    void sessionProgress()
    {
        QFETCH(int, current);
        QFETCH(int, total);
        QFETCH(double, progress);
        ChatSessionModel session;
        session.currentStep = current;
        session.totalSteps = total;
        QCOMPARE(session.progress(), progress);
    }

    // A timestamp needs a date, a time and a zone. The separator may be a space, the fraction may
    // have one digit or six, and the offset may be hours alone, as in +02. The 30th of February
    // has the right form and still fails, so the calendar is checked as well as the pattern.
    void updatedAtFormats_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("micro seconds and offset") << "2026-01-05T10:00:00.123456+00:00" << true;
        QTest::newRow("Z") << "2026-01-05T10:00:00Z" << true;
        QTest::newRow("space and short offset") << "2026-01-05 10:00:00.5+02" << true;
        QTest::newRow("no zone") << "2026-01-05T10:00:00" << false;
        QTest::newRow("date only") << "2026-01-05" << false;
        QTest::newRow("impossible date") << "2026-02-30T10:00:00Z" << false;
        QTest::newRow("not a date") << "yesterday" << false;
    }
    void updatedAtFormats()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isIsoDateTimeWithZone(text), valid);
    }

    // Each row breaks one rule; the whole read must fail.
    void wrongShapesFailTheRead_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("json");
        QTest::newRow("session without id") << "session"
                                            << R"({"updated_at":"2026-01-05T10:00:00Z"})";
        QTest::newRow("session numeric id") << "session"
                                            << R"({"id":5,"updated_at":"2026-01-05T10:00:00Z"})";
        QTest::newRow("session without updated_at") << "session"
                                                    << R"({"id":"s"})";
        QTest::newRow("session bad updated_at") << "session"
                                                << R"({"id":"s","updated_at":"soon"})";
        // The text "3" is not converted to a number. Conversion goes one way and only in places:
        // the text lists of a guide turn numbers into text, while single fields such as source,
        // title and goal refuse them.
        QTest::newRow("session text step")
            << "session"
            << R"({"id":"s","current_step":"3","updated_at":"2026-01-05T10:00:00Z"})";
        QTest::newRow("session numeric source")
            << "session"
            << R"({"id":"s","source":1,"updated_at":"2026-01-05T10:00:00Z"})";
        QTest::newRow("session object difficulty")
            << "session"
            << R"({"id":"s","difficulty":{},"updated_at":"2026-01-05T10:00:00Z"})";
        QTest::newRow("search without id") << "search"
                                           << R"({"title":"x"})";
        QTest::newRow("search numeric title") << "search"
                                              << R"({"id":1,"title":3})";
        QTest::newRow("search text score") << "search"
                                           << R"({"id":1,"score":"high"})";
        // A message may lack its id, as the rows for roles further down show, but an id that is
        // present must be a number.
        QTest::newRow("message text id") << "message"
                                         << R"({"id":"1"})";
        QTest::newRow("message numeric content") << "message"
                                                 << R"({"content":12})";
        // A step that is not an object fails the whole read, unlike a stray entry among the media
        // or the previews, which is only left out. Dropping a step silently would change the
        // numbering of the ones after it.
        QTest::newRow("content step not an object") << "content"
                                                    << R"({"steps":["open it"]})";
        QTest::newRow("content goal number") << "content"
                                             << R"({"goal":1})";
        QTest::newRow("content warnings object") << "content"
                                                 << R"({"warnings":{"a":1}})";
        QTest::newRow("content media object") << "content"
                                              << R"({"steps":[{"media":{"img_url":"x"}}]})";
        // A preview without a url is skipped, but a url of the wrong type is an error. The image
        // is filled in here so that the url is the only thing wrong with the entry.
        QTest::newRow("content preview numeric url")
            << "content"
            << R"({"research_previews":[{"url":1,"image":"i"}]})";
        QTest::newRow("profile without id") << "profile"
                                            << R"({"email":"a@b.c"})";
        QTest::newRow("profile numeric id") << "profile"
                                            << R"({"id":1})";
        QTest::newRow("profile numeric email") << "profile"
                                               << R"({"id":"u","email":5})";
    }
    void wrongShapesFailTheRead()
    {
        QFETCH(QString, reader);
        QFETCH(QString, json);
        const QJsonObject row = obj(json.toUtf8().constData());
        // The branches sit in a lambda that is called on the spot, because the macro checks a
        // single expression. The test fails if nothing is thrown and also if the exception is of
        // another type. The fixture is parsed before this, so only the reader can be the source of
        // the error.
        QVERIFY_THROWS_EXCEPTION(DataFormatError, [&] {
            // The name in the row picks the reader. A name that matches none of the four goes to
            // Profile, so rows for a further type need a branch of their own.
            if (reader == "session")
                ChatSessionModel::fromJson(row);
            else if (reader == "search")
                SearchResult::fromJson(row);
            else if (reader == "message")
                ChatMessageModel::fromJson(row);
            else if (reader == "content")
                GuideContent::fromJson(row);
            else
                Profile::fromJson(row);
        }());
    }

    // The role is kept exactly as sent and compared with its case: "User" stays "User" and does
    // not count as a user. A message without a role is taken to be the assistant's.
    void messagesAndRoles_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("isUser");
        QTest::newRow("missing role is assistant") << R"({"id":1,"content":"hi"})"
                                                   << "assistant" << false;
        QTest::newRow("user") << R"({"role":"user"})"
                              << "user" << true;
        QTest::newRow("capital User is not a user") << R"({"role":"User"})"
                                                    << "User" << false;
    }
    void messagesAndRoles()
    {
        QFETCH(QString, json);
        QFETCH(QString, role);
        QFETCH(bool, isUser);
        const ChatMessageModel message = ChatMessageModel::fromJson(obj(json.toUtf8().constData()));
        QCOMPARE(message.role, role);
        QCOMPARE(message.isUser(), isUser);
    }

    // The id 7.9 reads as 7, so the fraction is cut off and not rounded. A null title becomes an
    // empty text and a missing source becomes verified, while a null email stays without a value.
    void searchResultAndProfile()
    {
        const SearchResult hit = SearchResult::fromJson(
            obj(R"({"id":7.9,"title":null,"difficulty":"Easy","score":0.7})"));
        QCOMPARE(hit.id, 7);
        QCOMPARE(hit.title, QString());
        QCOMPARE(hit.source, QStringLiteral("verified"));
        QCOMPARE(Profile::fromJson(obj(R"({"id":"u1","email":null})")).email, std::nullopt);
        QCOMPARE(Profile::fromJson(obj(R"({"id":"u1","email":"ana@example.org"})")).email,
                 std::optional<QString>("ana@example.org"));
    }

    // Only a "Teardown" at the end is removed, in any case and together with the spaces around it.
    // At the start it belongs to the title and stays. A title made of nothing but that word comes
    // out empty, so callers have to expect an empty result.
    void titleCleaning_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("trailing word") << "Nintendo Switch Teardown"
                                       << "Nintendo Switch";
        QTest::newRow("lower case and trailing spaces") << "nintendo switch teardown  "
                                                        << "nintendo switch";
        QTest::newRow("leading word stays") << "Teardown of a Switch"
                                            << "Teardown of a Switch";
        QTest::newRow("only the word") << "Teardown"
                                       << "";
    }
    void titleCleaning()
    {
        QFETCH(QString, title);
        QFETCH(QString, cleaned);
        QCOMPARE(DeviceRepository::cleanTitle(title), cleaned);
    }

    // The pattern is built from the runs of ASCII letters and digits in the query, in lower case,
    // with % before, between and after them. "iPhone 15 Pro!" has the runs iphone, 15 and pro,
    // which gives %iphone%15%pro%.
    void aiTitlePatterns_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("punctuation dropped") << "iPhone 15 Pro!"
                                             << "%iphone%15%pro%";
        // Without any run only the outer two signs are left, and in an SQL LIKE comparison %
        // stands for any text, so this pattern matches each title.
        QTest::newRow("only punctuation matches all") << "???"
                                                      << "%%";
        QTest::newRow("hyphen splits") << "Galaxy-S24 ultra"
                                       << "%galaxy%s24%ultra%";
        // The letter Ü is outside ASCII and splits like punctuation, so "Ünd" leaves just nd. The
        // pattern still finds the original title, because % also covers the dropped letter.
        QTest::newRow("non-ASCII letters split") << "Pixel Ünd 8"
                                                 << "%pixel%nd%8%";
    }
    void aiTitlePatterns()
    {
        QFETCH(QString, query);
        QFETCH(QString, pattern);
        QCOMPARE(DeviceRepository::aiTitlePattern(query), pattern);
    }
};

TORV_TEST_CLASS(ReadersTest);

#include "readers_test.moc"
