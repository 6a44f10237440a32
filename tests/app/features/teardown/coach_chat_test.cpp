// The coach chat beside the steps, against the real local server and its coach; a second
// server asks a stand-in chat-completions endpoint, which shows what the coach was told and
// gives the answers the local coach never gives (an empty one, a failure).
#include "http_stub.h"
#include "teardown_fixture.h"
#include "test_classes.h"

#include "features/teardown/chat_bubble.h"
#include "features/teardown/chat_input.h"
#include "features/teardown/chat_outbox.h"
#include "features/teardown/coach_chat_controller.h"
#include "features/teardown/coach_chat_panel.h"
#include "features/teardown/coach_context.h"
#include "features/teardown/coach_texts.h"
#include "features/teardown/teardown_controller.h"

#include <QAction>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest>

using namespace torv;

namespace {

// Types through the real key handling of the input: the text replaces what was there, then Return
// is pressed. Callers read from page.chat() afterwards whether the question was taken, because a
// blank one, or one asked while another is pending, stays in the input.
bool sendWithEnter(TeardownScreen& page, const QString& text)
{
    ChatInput* input = page.chatPanel()->input();
    input->setFocus();
    input->setPlainText(text);
    QTest::keyClick(input, Qt::Key_Return);
    return true;
}

// Builds the smallest reply body a test needs, with a single choice: for "ok" it is
// {"choices":[{"message":{"role":"assistant","content":"ok"}}]}. A null QString still becomes an
// empty JSON string, which anEmptyAnswerIsShownAndStored relies on.
QByteArray completion(const QString& content)
{
    return QJsonDocument(
               QJsonObject{{"choices", QJsonArray{QJsonObject{
                                           {"message", QJsonObject{{"role", "assistant"},
                                                                   {"content", content}}}}}}})
        .toJson(QJsonDocument::Compact);
}

// The chat-completion messages the server sent for the last question.
QJsonArray sentTurns(const HttpStub& stub)
{
    // last() needs at least one recorded request, so call this only after the answer has come
    // back. A body that is not a JSON object gives an empty array rather than an error.
    return QJsonDocument::fromJson(stub.requests().last().body)
        .object()
        .value(QStringLiteral("messages"))
        .toArray();
}

// Reduces a conversation to its roles, so one comparison checks both its length and its order, for
// shown and stored messages alike.
QStringList roles(const QList<ChatMessageModel>& messages)
{
    QStringList out;
    for (const ChatMessageModel& m : messages)
        out << m.role;
    return out;
}

// Whether all of `widget` lies in the visible part of the conversation.
bool wholeInView(const CoachChatPanel& panel, const QWidget* widget)
{
    // Mapping to the viewport takes the scroll position into account. In a viewport 400 high, a
    // bubble 100 high at y = 320 reaches past the edge and does not count; one taller than the
    // viewport can never pass.
    const QWidget* viewport = panel.list()->viewport();
    const QRect shown(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
    return viewport->rect().contains(shown);
}

// How tall the bubble's text is when wrapped at the width its label has.
int wrappedTextHeight(const ChatBubble& bubble)
{
    // A separate document lays the text out again, so the expected height does not come from the
    // label under test. It has to share the label's font, HTML and width, or the lines would break
    // elsewhere.
    QTextDocument doc;
    doc.setDefaultFont(bubble.label()->font());
    // The default margin of a QTextDocument would narrow the lines and add to the height, and the
    // result would no longer match the label's contents.
    doc.setDocumentMargin(0);
    doc.setHtml(bubble.label()->text());
    doc.setTextWidth(bubble.label()->contentsRect().width());
    // Rounded up, because a text 50.4 high needs 51 whole pixels; rounding down would accept a
    // label that cuts off the last line.
    return int(std::ceil(doc.size().height()));
}

// Whether the bubble's label shows all of its wrapped text inside the painted shape.
bool showsItsWholeText(const ChatBubble& bubble)
{
    // Checks from the inside out: the label is tall enough for its text, the label lies within the
    // painted shape, and the shape lies within the bubble widget. A label of the right height
    // could still be clipped by either of the outer two.
    const QLabel* label = bubble.label();
    const QRect inShape(label->mapTo(bubble.bubble(), QPoint(0, 0)), label->size());
    return label->height() >= wrappedTextHeight(bubble) &&
           bubble.bubble()->rect().contains(inShape) &&
           bubble.rect().contains(bubble.bubble()->geometry());
}

// Long enough to wrap at the tested widths, with paragraphs and a Markdown list, so that heights
// are checked on formatted blocks as well as on plain lines.
const QString kLongAnswer = QStringLiteral(
    "Warm the lower edge of the display for about a minute until it is hot to the touch, then "
    "set the suction handle close to the bottom edge and lift with a firm, steady pull. Slide "
    "an opening pick into the gap and leave it there so the adhesive does not close up again.\n\n"
    "- Work slowly around the left side, never deeper than a few millimetres.\n"
    "- Keep the display attached at the top: its cables are still connected.\n"
    "- If the glass is cracked, tape it first so it lifts in one piece.\n\n"
    "When the whole edge is free, open the display like a book towards the right.");

} // namespace

// Runs the chat against two servers: m_world answers with its own coach, m_relayed passes
// questions to m_completions, where a test queues the reply before it sends. QTest calls init()
// and cleanup() around every test function and data row. Tests open a session, build a page on it,
// and wait with settle(), since answers and stores arrive through the event loop. What the page
// shows and what the server has stored are checked separately.
class CoachChatTest : public QObject {
    Q_OBJECT

    TeardownWorld m_world;   // the server's own coach
    HttpStub m_completions;  // stands in for a chat-completions endpoint
    // Declared after m_completions and so destroyed before it: the endpoint outlives the server
    // that asks it.
    TeardownWorld m_relayed; // a server that asks m_completions
    // Read once from m_world and used with both servers. Tests count on its 9 steps, as in "On
    // step 4 of 9"; one that needs another difficulty changes a copy.
    Guide m_guide;           // 9 verified steps

    static bool loaded(TeardownScreen& page, int count)
    {
        // Waits for exactly this many messages, not at least as many: 1 for a new session with its
        // welcome, 10 for ten stored messages. The result must be verified by the caller, as a
        // timeout only returns false.
        return settle([&] { return page.chat().messages().size() == count; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole class, so a build without the server binary
        // reports no failures here.
        if (!QFile::exists(LocalBackend::binary()))
            QSKIP("torvane-backend is not built");
        QVERIFY2(m_world.start(), "the local backend did not start");
        QVERIFY2(
            m_relayed.start({QStringLiteral("--coach"), QStringLiteral("openai"),
                             QStringLiteral("--coach-base-url"), m_completions.url().toString(),
                             QStringLiteral("--coach-model"), QStringLiteral("stand-in")}),
            "the relaying backend did not start");
        m_guide = m_world.verified(1);
    }

    void init()
    {
        // Comes before the sign-ups, which need a running server. A test that fails between
        // stopServer() and resumeServer() returns early and leaves the server stopped for the next
        // one.
        QVERIFY(m_world.ensureServer());
        QVERIFY(m_world.signUp());
        QVERIFY(m_relayed.signUp());
    }

    void cleanup()
    {
        // Drops connections kept open for reuse, so a test does not begin on one left over from
        // the test before, whose server may have been stopped since.
        m_world.network().clearConnectionCache();
        m_relayed.network().clearConnectionCache();
    }

    void aNewSessionIsWelcomedOnce()
    {
        const ChatSessionModel session = m_world.open(m_guide);
        {
            // The page lives only in this block: it is closed before the same session is opened
            // again below.
            auto page = m_world.screen(m_guide, session);
            QVERIFY(loaded(*page, 1));
            const ChatMessageModel welcome = page->chat().messages().first();
            QCOMPARE(welcome.role, QStringLiteral("assistant"));
            QCOMPARE(welcome.content, coachWelcome(m_guide.title));
            QVERIFY(welcome.content.contains(m_guide.title));
            QCOMPARE(page->chatPanel()->bubbles().size(), 1);
            // The welcome shows before it is stored. Without this wait the second page could open
            // on a session that is still empty on the server.
            QVERIFY(settle([&] { return m_world.messages(session.id).size() == 1; }));
        }
        auto reopened = m_world.screen(m_guide, session);
        QVERIFY(loaded(*reopened, 1));
        QVERIFY(reopened->chat().messages().first().id.has_value()); // read back, not seeded
        // A second welcome would be stored a little later, so the count is read after a pause;
        // read at once, it could be 1 too early.
        QTest::qWait(200);
        QCOMPARE(m_world.messages(session.id).size(), 1);
    }

    // Reopening a long conversation shows its end; a question and its answer land in view.
    void theNewestMessageIsInView()
    {
        const ChatSessionModel session = m_relayed.open(m_guide);
        // Odd numbers are short questions, even ones long answers, so the conversation ends with a
        // long answer at i = 10. They are stored before the page opens, which therefore reads 10
        // messages and adds no welcome.
        for (int i = 1; i <= 10; ++i)
            blockingWait(m_relayed.state().sessionRepo().addMessage(
                session.id, i % 2 ? QStringLiteral("user") : QStringLiteral("assistant"),
                i % 2 ? QStringLiteral("question %1").arg(i) : kLongAnswer));
        auto page = m_relayed.screen(m_guide, session);
        page->show();
        // Sizes and scroll positions are only meaningful once the window is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QVERIFY(loaded(*page, 10));
        CoachChatPanel& panel = *page->chatPanel();
        QVERIFY(settle([&] { return wholeInView(panel, panel.bubbles().last()); }, 2000));

        m_completions.enqueue({.body = completion(kLongAnswer)});
        // Holds the answer back so that the thinking bubble stays up long enough to be looked at;
        // an immediate reply could remove it before the first check.
        m_completions.holdReplies();
        sendWithEnter(*page, QStringLiteral("How do I lift the display?"));
        // The result is kept and verified only after releaseReplies(). A failing QVERIFY returns
        // from the test at once and would leave the endpoint holding the replies of later tests.
        const bool thinkingShown = settle(
            [&] { return panel.thinkingBubble() && wholeInView(panel, panel.thinkingBubble()); },
            2000);
        m_completions.releaseReplies();
        QVERIFY2(thinkingShown, "the thinking bubble is out of view");
        QVERIFY(settle([&] { return !page->chat().isSending(); }));
        ChatBubble* answer = panel.bubbles().last();
        QCOMPARE(answer->message().content, kLongAnswer);
        QVERIFY(settle([&] { return wholeInView(panel, answer); }, 2000));
        // Goes through the whole conversation, not just the new answer, since older bubbles must
        // keep their full height when others are added below them.
        for (const ChatBubble* bubble : panel.bubbles())
            QVERIFY2(showsItsWholeText(*bubble), qPrintable(QStringLiteral("label %1 high, text %2")
                                                                .arg(bubble->label()->height())
                                                                .arg(wrappedTextHeight(*bubble))));
    }

    // A bubble is measured at the width it gets, again whenever that width changes.
    void aBubbleShowsItsWholeTextAtEveryWidth_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("width");
        // Two roles at three widths give six rows; both roles are measured because their text is
        // turned into HTML differently.
        for (const char* role : {"assistant", "user"}) {
            for (const int width : {180, 328, 640})
                QTest::addRow("%s, %d px", role, width) << QString::fromLatin1(role) << width;
        }
    }
    void aBubbleShowsItsWholeTextAtEveryWidth()
    {
        QFETCH(QString, role);
        QFETCH(int, width);
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* bubble = new ChatBubble({.id = std::nullopt, .role = role, .content = kLongAnswer});
        layout->addWidget(bubble);
        // The stretch takes the spare part of the 2000 pixels of height. Without it the bubble
        // could be pulled taller than it asks to be, and a height computed too small would go
        // unnoticed.
        layout->addStretch(1);
        // First laid out at 400, which is none of the tested widths, so that the resize below is a
        // real change of width in every row.
        column.resize(400, 2000);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        column.resize(width, 2000);
        // The new width has to arrive first; otherwise the text check could pass on the old layout
        // at 400.
        QVERIFY(settle([&] { return bubble->width() == width; }, 1000));
        QVERIFY(settle([&] { return showsItsWholeText(*bubble); }, 1000));
        // The painted shape obeys both limits: the column it sits in and the style's own maximum,
        // whichever is smaller.
        QVERIFY(bubble->bubble()->width() <= std::min(width, ChatBubble::kStyle.maxWidth));
    }

    void blankQuestionsAreNotSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << QStringLiteral("    ");
        QTest::newRow("tabs and new lines") << QStringLiteral(" \t\n  \n");
    }
    void blankQuestionsAreNotSent()
    {
        QFETCH(QString, text);
        auto page = m_world.screen(m_guide, m_world.open(m_guide));
        QVERIFY(loaded(*page, 1));
        sendWithEnter(*page, text);
        // Needs no wait: a question that is accepted sets isSending() within the key press itself,
        // as shiftEnterStartsANewLine shows.
        QVERIFY(!page->chat().isSending());
        QCOMPARE(page->chat().messages().size(), 1);
        // The blank text stays in the input exactly as typed; only a question that is sent clears
        // it.
        QCOMPARE(page->chatPanel()->input()->toPlainText(), text);
    }

    void shiftEnterStartsANewLine()
    {
        auto page = m_world.screen(m_guide, m_world.open(m_guide));
        QVERIFY(loaded(*page, 1));
        ChatInput* input = page->chatPanel()->input();
        input->setFocus();
        // Typed key by key instead of set as text, so that Return with and without Shift goes
        // through the same handler.
        QTest::keyClicks(input, QStringLiteral("one"));
        QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(input, QStringLiteral("two"));
        QCOMPARE(input->toPlainText(), QStringLiteral("one\ntwo"));
        QVERIFY(!page->chat().isSending());
        QTest::keyClick(input, Qt::Key_Return);
        QVERIFY(page->chat().isSending());
        // The line break inside the question is kept in the message.
        QCOMPARE(page->chat().messages().last().content, QStringLiteral("one\ntwo"));
    }

    void oneQuestionAtATime()
    {
        const ChatSessionModel session = m_world.open(m_guide);
        auto page = m_world.screen(m_guide, session);
        QVERIFY(loaded(*page, 1));
        sendWithEnter(*page, QStringLiteral("  How do I start?  "));
        sendWithEnter(*page, QStringLiteral("And then?"));
        // Two messages are the welcome and the first question. The second one was asked while the
        // first was pending: it is not shown, and its text remains in the input for the user to
        // send later.
        QCOMPARE(page->chat().messages().size(), 2);
        // The blanks around the question are trimmed before it is shown and, as checked below,
        // before it is stored.
        QCOMPARE(page->chat().messages().last().content, QStringLiteral("How do I start?"));
        QCOMPARE(page->chatPanel()->input()->toPlainText(), QStringLiteral("And then?"));
        // While the answer is awaited: the header says so and the thinking bubble shows.
        QCOMPARE(page->chatPanel()->subtitle(), coachtext::kThinkingHeader);
        QVERIFY(page->chatPanel()->thinkingBubble());
        QVERIFY(settle([&] { return !page->chat().isSending(); }));
        QCOMPARE(page->chatPanel()->subtitle(), coachtext::kSubtitle);
        QVERIFY(!page->chatPanel()->thinkingBubble());
        QCOMPARE(roles(page->chat().messages()), (QStringList{"assistant", "user", "assistant"}));
        // Stored in the order of the conversation.
        QVERIFY(settle([&] { return m_world.messages(session.id).size() == 3; }));
        QCOMPARE(m_world.messages(session.id).at(1).content, QStringLiteral("How do I start?"));
        QCOMPARE(roles(m_world.messages(session.id)), roles(page->chat().messages()));
    }

    // Tick, start, go to step 4, ask, leave, come back: step 4 with the conversation.
    void anAnswerAboutStep4SurvivesReopening()
    {
        const ChatSessionModel session = m_world.open(m_guide);
        {
            auto page = m_world.screen(m_guide, session);
            QVERIFY(loaded(*page, 1));
            page->controller().setSafetyConfirmed(true);
            page->controller().start();
            // start() leads to the first step, index 0; three calls of next() give index 3, which
            // the coach and the user call step 4.
            for (int i = 0; i < 3; ++i)
                page->controller().next();
            sendWithEnter(*page, QStringLiteral("Which tool do I need here?"));
            QVERIFY(settle([&] { return !page->chat().isSending(); }));
            const QString answer = page->chat().messages().last().content;
            // The coach counts steps from 1, the guide's list from 0, so the tools of step 4 are
            // those at index 3.
            QVERIFY2(answer.startsWith(QStringLiteral("On step 4 of 9")), qPrintable(answer));
            for (const QString& tool : m_guide.content.steps.at(3).tools)
                QVERIFY2(answer.contains(tool), qPrintable(answer));

            // The answer can be copied.
            ChatBubble* bubble = page->chatPanel()->bubbles().last();
            auto* copy = bubble->findChild<QAction*>(QStringLiteral("copyAnswer"));
            QVERIFY(copy);
            copy->trigger();
            // The clipboard gets the message as the coach wrote it, not the HTML the bubble
            // displays.
            QCOMPARE(QApplication::clipboard()->text(), answer);
            QVERIFY(!page->chatPanel()->bubbles().at(1)->findChild<QAction*>(
                QStringLiteral("copyAnswer"))); // the user's own question has no copy action
            // The messages and the step are written in the background. Both have to reach the
            // server before the page closes, because the reopened page is built from what is
            // stored.
            QVERIFY(settle([&] { return m_world.messages(session.id).size() == 3; }));
            QVERIFY(settle([&] { return page->stepWriter()->isIdle(); }));
        }
        // Opened anew rather than with the earlier session value, which was taken before the steps
        // were walked and cannot know about step 4.
        auto reopened = m_world.screen(m_guide, m_world.open(m_guide));
        QCOMPARE(reopened->controller().state().stage, TeardownStage::Steps);
        QCOMPARE(reopened->controller().state().stepIndex, 3);
        QVERIFY(loaded(*reopened, 3));
        QCOMPARE(reopened->chatPanel()->bubbles().size(), 3);
    }

    void whatTheCoachIsTold_data()
    {
        QTest::addColumn<int>("step"); // 0: the introduction
        QTest::addColumn<bool>("hasDifficulty");
        QTest::addColumn<QString>("difficulty");
        // "said" lists the pieces the system text must contain, "unsaid" those it must not; the
        // guide's step text and tools are checked in addition when a step is open.
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QStringList>("unsaid");
        const QString step4 = QStringLiteral("The user is on step 4 of 9: ");
        QTest::newRow("introduction")
            << 0 << true << "Moderate" << QStringList{"(difficulty Moderate)"}
            << QStringList{"The user is on step"};
        // The blanks around the difficulty are there to be trimmed: " Moderate " has to read the
        // same as "Moderate" in the row above.
        QTest::newRow("step 4") << 4 << true << " Moderate "
                                << QStringList{"(difficulty Moderate)", step4} << QStringList{};
        QTest::newRow("empty difficulty")
            << 0 << true << "" << QStringList{"(difficulty Unrated)"} << QStringList{};
        // The word false in any case counts as no rating in this row's spelling, just like an
        // empty text or a missing value in the rows around it.
        QTest::newRow("difficulty false")
            << 0 << true << "FALSE" << QStringList{"(difficulty Unrated)"} << QStringList{};
        QTest::newRow("no difficulty")
            << 0 << false << "" << QStringList{"(difficulty Unrated)"} << QStringList{};
    }
    void whatTheCoachIsTold()
    {
        QFETCH(int, step);
        QFETCH(bool, hasDifficulty);
        QFETCH(QString, difficulty);
        QFETCH(QStringList, said);
        QFETCH(QStringList, unsaid);
        Guide guide = m_guide;
        // Keeps a missing difficulty apart from an empty one, since both have to end up as
        // "Unrated" by themselves.
        guide.difficulty = hasDifficulty ? std::optional<QString>(difficulty) : std::nullopt;
        const ChatSessionModel session =
            step > 0 ? m_relayed.openAt(guide, step, false) : m_relayed.open(guide);
        auto page = m_relayed.screen(guide, session);
        QVERIFY(loaded(*page, 1));
        m_completions.enqueue({.body = completion(QStringLiteral("Use the pick."))});
        sendWithEnter(*page, QStringLiteral("What now?"));
        QVERIFY(settle([&] { return !page->chat().isSending(); }));
        QCOMPARE(page->chat().messages().last().content, QStringLiteral("Use the pick."));
        // The first turn sent is the system text, which carries what the server made of the
        // context; the conversation follows it.
        const QString system =
            sentTurns(m_completions).first().toObject().value(QStringLiteral("content")).toString();
        for (const QString& text : said)
            QVERIFY2(system.contains(text), qPrintable(system));
        for (const QString& text : unsaid)
            QVERIFY2(!system.contains(text), qPrintable(system));
        if (step > 0) {
            QVERIFY(system.contains(guide.content.steps.at(step - 1).text));
            for (const QString& tool : guide.content.steps.at(step - 1).tools)
                QVERIFY(system.contains(tool));
        }
    }

    // The context record itself, stage by stage.
    void theContextRecord_data()
    {
        QTest::addColumn<TeardownStage>("stage");
        QTest::addColumn<int>("index");
        QTest::addColumn<qint64>("currentStep");
        QTest::addColumn<bool>("hasStep");
        QTest::newRow("introduction") << TeardownStage::Intro << 0 << qint64(0) << false;
        QTest::newRow("step 4") << TeardownStage::Steps << 3 << qint64(4) << true;
        // The stage decides, not the index: 8 is the last of 9 steps, yet a finished teardown
        // reports step 0 and no step text or tools.
        QTest::newRow("finished") << TeardownStage::Done << 8 << qint64(0) << false;
    }
    void theContextRecord()
    {
        QFETCH(TeardownStage, stage);
        QFETCH(int, index);
        QFETCH(qint64, currentStep);
        QFETCH(bool, hasStep);
        const CoachGuideContext context =
            coachContext(m_guide, {.stage = stage, .stepIndex = index});
        QCOMPARE(context.currentStep, currentStep);
        QCOMPARE(context.totalSteps, 9);
        QCOMPARE(context.stepText.has_value(), hasStep);
        QCOMPARE(context.stepTools.has_value(), hasStep);
        if (hasStep) {
            QCOMPARE(*context.stepText, m_guide.content.steps.at(index).text);
            QCOMPARE(*context.stepTools, m_guide.content.steps.at(index).tools);
        }
        // Looks at the request body too, with an empty history and "q" as the question: outside
        // the steps the key step_text is absent, not merely empty.
        const QJsonObject sent = QJsonDocument::fromJson(TorvApi::askBody(context, {}, "q"))
                                     .object()
                                     .value(QStringLiteral("guide"))
                                     .toObject();
        QCOMPARE(sent.keys().contains(QStringLiteral("step_text")), hasStep);
        QCOMPARE(sent.value(QStringLiteral("current_step")).toInteger(), currentStep);
    }

    // The new question counts towards the seven. Ten stored messages and the new one make eleven,
    // of which numbers 5 to 11 are sent.
    void theHistoryHoldsTheLastSeven()
    {
        const ChatSessionModel session = m_relayed.open(m_guide);
        for (int i = 1; i <= 10; ++i)
            blockingWait(m_relayed.state().sessionRepo().addMessage(
                session.id, i % 2 ? QStringLiteral("user") : QStringLiteral("assistant"),
                QStringLiteral("message %1").arg(i)));
        auto page = m_relayed.screen(m_guide, session);
        QVERIFY(loaded(*page, 10)); // a stored conversation gets no welcome
        m_completions.enqueue({.body = completion(QStringLiteral("ok"))});
        sendWithEnter(*page, QStringLiteral("the eleventh"));
        QVERIFY(settle([&] { return !page->chat().isSending(); }));
        const QJsonArray turns = sentTurns(m_completions);
        QCOMPARE(turns.size(), 1 + 7); // the system text, then the history
        // Turn 0 is the system text, so turns 1 to 6 hold messages 5 to 10: i = 0 gives "message
        // 5" and i = 5 gives "message 10". Turn 7 is the question just asked.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(turns.at(1 + i).toObject().value("content").toString(),
                     QStringLiteral("message %1").arg(5 + i));
        QCOMPARE(turns.last().toObject().value("content").toString(),
                 QStringLiteral("the eleventh"));
        QCOMPARE(turns.last().toObject().value("role").toString(), QStringLiteral("user"));
    }

    void anEmptyAnswerIsShownAndStored()
    {
        const ChatSessionModel session = m_relayed.open(m_guide);
        auto page = m_relayed.screen(m_guide, session);
        QVERIFY(loaded(*page, 1));
        m_completions.enqueue({.body = completion(QString())});
        sendWithEnter(*page, QStringLiteral("Anything?"));
        QVERIFY(settle([&] { return !page->chat().isSending(); }));
        QCOMPARE(page->chat().messages().last().role, QStringLiteral("assistant"));
        QCOMPARE(page->chat().messages().last().content, QString());
        // The empty answer gets a bubble of its own after the welcome and the question, and is
        // treated as an answer, not as a failure.
        QCOMPARE(page->chatPanel()->bubbles().size(), 3);
        QVERIFY(settle([&] { return m_relayed.messages(session.id).size() == 3; }));
        QCOMPARE(m_relayed.messages(session.id).last().content, QString());
    }

    void aRefusalShowsTheFriendlyMessageAndStoresTheQuestionOnly()
    {
        const ChatSessionModel session = m_relayed.open(m_guide);
        auto page = m_relayed.screen(m_guide, session);
        QVERIFY(loaded(*page, 1));
        // The server is reachable here and only the endpoint behind it fails, so the user sees the
        // error text rather than the offline notice.
        m_completions.enqueue({.status = 500, .contentType = "text/plain", .body = "down"});
        sendWithEnter(*page, QStringLiteral("Hello?"));
        QVERIFY(settle([&] { return !page->chat().isSending(); }));
        QCOMPARE(page->chat().messages().last().content,
                 QStringLiteral("Something went wrong. Please try again."));
        // Gives a wrongly stored error text time to arrive; that it is missing can only be shown
        // after a pause.
        QTest::qWait(200);
        const QList<ChatMessageModel> stored = m_relayed.messages(session.id);
        QCOMPARE(roles(stored), (QStringList{"assistant", "user"}));
        QCOMPARE(stored.last().content, QStringLiteral("Hello?"));
    }

    // The server goes away mid-conversation: the chat says the coach is offline instead of
    // failing, and the question is answered (and both sides stored) once the server is back.
    // A second question asked meanwhile waits behind the first; the notices are never stored.
    void aQuestionAskedOfflineWaitsForTheServer()
    {
        // A constant delay whatever the argument, so that the retries follow quickly once the
        // server is back.
        m_world.state().chatOutbox().setBackoff([](int) { return 150; });
        const ChatSessionModel session = m_world.open(m_guide);
        auto page = m_world.screen(m_guide, session);
        QVERIFY(loaded(*page, 1));
        // The welcome has to be stored before the server stops, so that only the questions are
        // left waiting.
        QVERIFY(settle([&] { return m_world.messages(session.id).size() == 1; }));
        m_world.stopServer();
        sendWithEnter(*page, QStringLiteral("Which pick do I use?"));
        // Three messages: the welcome, the question and the offline notice in place of an answer.
        // Sending is over by then, so the input is free for another question.
        QVERIFY(settle([&] { return page->chat().messages().size() == 3; }));
        QVERIFY(!page->chat().isSending());
        QCOMPARE(page->chat().messages().last().content, coachtext::kOffline);
        QVERIFY(settle([&] { return !page->chat().isCoachOnline(); }));
        QCOMPARE(page->chatPanel()->subtitle(), coachtext::kOfflineSubtitle);
        // Known to be offline: the next question is not even tried, and waits behind the first.
        sendWithEnter(*page, QStringLiteral("And the suction handle?"));
        // The second question and its own notice make five, and they are there without waiting
        // because no request is tried.
        QCOMPARE(page->chat().messages().size(), 5);
        QCOMPARE(page->chat().messages().last().content, coachtext::kOffline);
        QCOMPARE(page->chat().waitingQuestions(), 2);

        QVERIFY(m_world.resumeServer());
        // The two answers are added at the end and the notices stay: 5 + 2 = 7. The longer limit
        // leaves room for the server to start and for the retries.
        QVERIFY(settle([&] { return page->chat().messages().size() == 7; }, 20000));
        QCOMPARE(page->chat().waitingQuestions(), 0);
        QVERIFY(settle([&] { return page->chat().isCoachOnline(); }));
        QCOMPARE(page->chatPanel()->subtitle(), coachtext::kSubtitle);
        QVERIFY(settle([&] { return m_world.messages(session.id).size() == 5; }));
        // The stored list lacks the two notices, so the positions differ. Shown: welcome,
        // question, notice, question, notice, answer, answer. Stored: welcome, question, answer,
        // question, answer.
        const QList<ChatMessageModel> stored = m_world.messages(session.id);
        QCOMPARE(roles(stored),
                 (QStringList{"assistant", "user", "assistant", "user", "assistant"}));
        QCOMPARE(stored.at(1).content, QStringLiteral("Which pick do I use?"));
        QCOMPARE(stored.at(3).content, QStringLiteral("And the suction handle?"));
        for (const ChatMessageModel& message : stored)
            QVERIFY(message.content != coachtext::kOffline && !message.content.isEmpty());
        // The answers arrived in the order of the questions.
        QCOMPARE(page->chat().messages().at(5).content, stored.at(2).content);
        QCOMPARE(page->chat().messages().at(6).content, stored.at(4).content);
    }

    // A question asked offline is answered and stored even when its page has closed.
    void aWaitingQuestionOutlivesItsPage()
    {
        m_world.state().chatOutbox().setBackoff([](int) { return 150; });
        const ChatSessionModel session = m_world.open(m_guide);
        {
            auto page = m_world.screen(m_guide, session);
            QVERIFY(loaded(*page, 1));
            QVERIFY(settle([&] { return m_world.messages(session.id).size() == 1; }));
            m_world.stopServer();
            sendWithEnter(*page, QStringLiteral("Is the battery glued?"));
            // The page may close only when the question is known to be waiting. Closed earlier,
            // while the request is still under way, its answer would be dropped, as in
            // aLateAnswerAfterClosingIsDropped.
            QVERIFY(settle([&] { return page->chat().waitingQuestions() == 1; }));
        }
        QVERIFY(m_world.resumeServer());
        QVERIFY(settle([&] { return m_world.messages(session.id).size() == 3; }, 20000));
        QCOMPARE(roles(m_world.messages(session.id)),
                 (QStringList{"assistant", "user", "assistant"}));
        // Nothing is left in the preferences to send again on the next start.
        QVERIFY(settle([&] {
            // The key itself has to go, not just its contents. The removal follows the last store,
            // hence the wait.
            return !m_world.state().preferences().value(ChatOutbox::kPreferencesKey).has_value();
        }));
    }

    // A message the run could not store is kept under its user and sent by the next run's
    // outbox once that user is signed in and the server is back; another user's run sends none.
    void unsentMessagesWaitForTheNextRun()
    {
        const ChatSessionModel session = m_world.open(m_guide);
        {
            auto page = m_world.screen(m_guide, session);
            QVERIFY(loaded(*page, 1));
            QVERIFY(settle([&] { return m_world.messages(session.id).size() == 1; }));
            m_world.stopServer();
            sendWithEnter(*page, QStringLiteral("Left behind?"));
            QVERIFY(settle([&] { return page->chat().waitingQuestions() == 1; }));
        }
        QVERIFY(m_world.state().preferences().value(ChatOutbox::kPreferencesKey));
        // Rebuilt before the server returns, so the outbox of the first run has no chance to
        // deliver the question itself.
        m_world.rebuildState(); // the app closed with the server away, and starts again
        QVERIFY(m_world.resumeServer());
        m_world.state().chatOutbox(); // made at start, as the app does
        // Two messages, the welcome and the question: the next run stores what was left over but
        // does not ask the coach again. With the state kept alive, aWaitingQuestionOutlivesItsPage
        // gets an answer as well.
        QVERIFY(settle([&] { return m_world.messages(session.id).size() == 2; }, 20000));
        const QList<ChatMessageModel> stored = m_world.messages(session.id);
        QCOMPARE(stored.last().content, QStringLiteral("Left behind?"));
        QVERIFY(settle([&] {
            return !m_world.state().preferences().value(ChatOutbox::kPreferencesKey).has_value();
        }));
        // Once, not again on a later start.
        m_world.rebuildState();
        m_world.state().chatOutbox();
        // A second delivery would take a moment to show up, so the count is checked after a pause.
        QTest::qWait(300);
        QCOMPARE(m_world.messages(session.id).size(), 2);
    }

    // Reopened while the server is away, the page shows the conversation as last read here.
    void theKeptConversationShowsOffline()
    {
        const ChatSessionModel session = m_world.open(m_guide);
        {
            auto page = m_world.screen(m_guide, session);
            QVERIFY(loaded(*page, 1));
            sendWithEnter(*page, QStringLiteral("How long does the glue take?"));
            QVERIFY(settle([&] { return page->chat().messages().size() == 3; }));
        }
        // The page can show the answer before the server has stored it; stopping the server
        // earlier could lose the last message.
        QVERIFY(settle([&] { return m_world.messages(session.id).size() == 3; }));
        m_world.stopServer();
        auto page = m_world.screen(m_guide, session);
        // With the server stopped, these three messages can only come from the copy kept on this
        // side.
        QVERIFY(loaded(*page, 3));
        QCOMPARE(page->chat().messages().at(1).content,
                 QStringLiteral("How long does the glue take?"));
        QCOMPARE(page->chatPanel()->bubbles().size(), 3);
        QVERIFY(m_world.resumeServer());
    }

    // The opposite of a question waiting in the outbox: here the request is already under way when
    // its page closes, so the question is kept but its answer is not.
    void aLateAnswerAfterClosingIsDropped()
    {
        const ChatSessionModel session = m_world.open(m_guide);
        auto page = m_world.screen(m_guide, session);
        QVERIFY(loaded(*page, 1));
        sendWithEnter(*page, QStringLiteral("Quick one"));
        page.reset();
        // Leaves time for the answer to arrive and be wrongly stored; checked at once, the test
        // would prove nothing.
        QTest::qWait(500);
        // The question was stored; the answer that arrived later was not.
        QCOMPARE(roles(m_world.messages(session.id)), (QStringList{"assistant", "user"}));
    }

    // The stores queued behind the welcome still reach the server when the app's state,
    // and with it the repository the page was given, is rebuilt before they start.
    void queuedStoresOutliveTheAppState()
    {
        const ChatSessionModel session = m_world.open(m_guide);
        auto page = m_world.screen(m_guide, session);
        // Waits until the welcome is shown, deliberately not until it is stored, so that the
        // question's store can still be queued behind it when the page and the state go away.
        QVERIFY(settle([&] { return !page->chat().messages().isEmpty(); }));
        sendWithEnter(*page, QStringLiteral("First"));
        page.reset();
        m_world.rebuildState();
        QVERIFY(settle([&] { return m_world.messages(session.id).size() == 2; }));
        QCOMPARE(roles(m_world.messages(session.id)), (QStringList{"assistant", "user"}));
    }

    void theThinkingTextMovesOnAndStays()
    {
        // A short interval instead of the real one, so that all three texts pass quickly.
        ThinkingBubble bubble(30);
        QCOMPARE(bubble.text(), coachtext::kThinking[0]);
        QVERIFY(settle([&] { return bubble.text() == coachtext::kThinking[1]; }, 2000));
        QVERIFY(settle([&] { return bubble.text() == coachtext::kThinking[2]; }, 2000));
        QVERIFY(!bubble.isTicking());
        // Five intervals of 30 go by: a bubble still ticking would have moved on or started over
        // by now.
        QTest::qWait(150);
        QCOMPARE(bubble.text(), coachtext::kThinking[2]);
    }

    void theTextsOfTheThinkingBubble_data()
    {
        // One tick stands for 4 seconds, so 15 ticks are a minute. Past the second tick the last
        // text stays, however many follow.
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("text");
        QTest::newRow("at once") << 0 << "Velka is thinking…";
        QTest::newRow("after 4 s") << 1 << "Velka is working through it…";
        QTest::newRow("after 8 s") << 2 << "Still thinking — hang tight…";
        QTest::newRow("after a minute") << 15 << "Still thinking — hang tight…";
    }
    void theTextsOfTheThinkingBubble()
    {
        QFETCH(int, ticks);
        QFETCH(QString, text);
        QCOMPARE(ThinkingBubble::textAfter(ticks), text);
    }

    void coachTextIsFormattedAndUserTextIsNot()
    {
        // The coach's Markdown becomes bold text and a list, while HTML tags within it are escaped
        // and appear as typed.
        const QString html =
            chatBubbleHtml({.id = std::nullopt,
                            .role = QStringLiteral("assistant"),
                            .content = QStringLiteral("**Heat** it\n\n- one\n- two <b>x</b>")});
        QVERIFY(html.contains(QStringLiteral("font-weight")));
        QVERIFY(html.contains(QStringLiteral("<li")));
        QVERIFY(html.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
        // In the user's text nothing is interpreted: the asterisks remain and the tags are
        // escaped, so the bubble shows exactly what was asked.
        const QString user = chatBubbleHtml({.id = std::nullopt,
                                             .role = QStringLiteral("user"),
                                             .content = QStringLiteral("**not bold** <b>x</b>")});
        QVERIFY(user.contains(QStringLiteral("**not bold**")));
        QVERIFY(user.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
    }
};

TORV_TEST_CLASS(CoachChatTest);

#include "coach_chat_test.moc"
// The stand-in server is shared with the data tests and not a source of this program.
#include "moc_http_stub.cpp"
