/*
 * Plays a user of the app against a running server, using the app's own client classes and
 * blocking on each asynchronous call. The constructor prepares the client; signUpFreshUser() or
 * signIn() then chooses the account and records in m_ownsAccount whether the session created it.
 * ask() puts a question at a given place in a verified guide, and writeGuide() has a new guide
 * written and reads it back. Verified guides are cached by title, so repeated questions about one
 * guide load it once.
 */
#include "coach_session.h"

#include "answer_scoring.h"

#include "data/models/chat_message_model.h"
#include "data/repositories/device_repository.h"
#include "features/teardown/coach_context.h"
#include "features/teardown/teardown_state.h"
#include "services/backend/auth_client.h"
#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "services/backend/blocking_wait.h"
#include "services/torv_api_exception.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <stdexcept>

namespace torv::coacheval {

namespace {

QString randomText(int length)
{
    // The alphabet has 32 characters and leaves out l, o, 0 and 1, which are easily confused.
    static const QString letters = QStringLiteral("abcdefghijkmnpqrstuvwxyz23456789");
    QString out;
    for (int i = 0; i < length; ++i)
        out += letters.at(QRandomGenerator::global()->bounded(letters.size()));
    return out;
}

// A quota on guide writing answers 429 or names itself ("quota", "…_limit"); the evaluation is
// not about the quota.
bool isQuotaRefusal(const TorvApiException& e)
{
    // The text test is broad: an error such as "daily_limit" counts whatever its status.
    return e.status() == 429 || e.error().contains(QStringLiteral("quota"), Qt::CaseInsensitive) ||
           e.error().contains(QStringLiteral("limit"), Qt::CaseInsensitive);
}

} // namespace

CoachSession::CoachSession(QUrl url, QString anonKey, std::chrono::milliseconds timeout)
    : m_timeout(timeout)
{
    BackendSettings settings;
    settings.url = std::move(url);
    settings.anonKey = std::move(anonKey);
    // A language model may take its time; the runner's own limit applies on top.
    settings.functionTimeout = timeout;
    // The client must exist before m_api and m_guides, which are built on a reference to it.
    m_client = std::make_unique<BackendClient>(settings, std::make_unique<MemoryAuthSessionStore>(),
                                               &m_network);
    m_api = std::make_unique<TorvApi>(*m_client);
    m_guides = std::make_unique<DeviceRepository>(*m_client);
    wait(m_client->initialize());
}

// Defaulted here, where the types held by the unique_ptr members are complete.
CoachSession::~CoachSession() = default;

template <class T> T CoachSession::wait(QCoro::Task<T> task)
{
    // The extra ten seconds let the client's own function timeout run out first, so that its error
    // is the one reported: a limit of 60 seconds waits up to 70.
    return blockingWait(std::move(task), m_timeout + std::chrono::seconds(10));
}

void CoachSession::signUpFreshUser()
{
    // Twelve characters out of 32 give 2^60 names, so runs against the same server practically
    // never collide. The domain is reserved for examples. The password is not kept, so the account
    // serves this session alone.
    const QString email = QStringLiteral("coach-eval-%1@example.org").arg(randomText(12));
    const SignUpResult result = wait(m_client->auth().signUp(email, randomText(20)));
    if (!result.session)
        throw std::runtime_error("the server wants the address confirmed first; use --email and "
                                 "--password of a confirmed account");
    m_ownsAccount = true;
}

void CoachSession::signIn(const QString& email, const QString& password)
{
    wait(m_client->auth().signInWithPassword(email, password));
    // Keeps writeGuide() from swapping an account the caller chose for a fresh one.
    m_ownsAccount = false;
}

const Guide& CoachSession::verifiedGuide(const QString& title)
{
    // The returned reference points into this cache, so it should not be held across a change to
    // it.
    if (const auto it = m_verified.constFind(title); it != m_verified.constEnd())
        return *it;
    const QJsonValue row = wait(m_client->from(QStringLiteral("teardowns"))
                                    .select(QStringLiteral("id, title"))
                                    .eq(QStringLiteral("title"), title)
                                    .maybeSingle()
                                    .execute());
    if (!row.isObject())
        throw MissingGuide(
            QStringLiteral("the library has no guide \"%1\"").arg(title).toStdString());
    const qint64 id = row.toObject().value(u"id").toInteger();
    // The entry is made once loading has succeeded; after a failure the next call tries again.
    return *m_verified.insert(title, wait(m_guides->loadVerified(id)));
}

QString CoachSession::ask(const QuestionCase& question, StepView* seen)
{
    const Guide& guide = verifiedGuide(question.guideTitle);
    // Steps count from 1 and 0 stands for the introduction, so a number equal to the size is the
    // last step.
    if (question.step > guide.content.steps.size())
        throw MissingGuide(QStringLiteral("\"%1\" has no step %2")
                               .arg(guide.title)
                               .arg(question.step)
                               .toStdString());
    TeardownState state;
    // Step 3 becomes stepIndex 2. For the introduction the state keeps its defaults.
    if (question.step > 0) {
        state.stage = TeardownStage::Steps;
        state.stepIndex = question.step - 1;
        state.safetyConfirmed = true;
    }
    // The step view is filled from the same context the coach receives, and before the request is
    // sent, so scoring compares the answer with what the coach was really given. The seen pointer
    // must not be null.
    const CoachGuideContext context = coachContext(guide, state);
    *seen =
        StepView{context.stepText.value_or(QString()), context.stepTools.value_or(QStringList()),
                 context.warnings + QStringList{context.goal}};

    // The conversation of a new session: the welcome, the earlier turns, the new question.
    QList<ChatMessageModel> messages{{.id = std::nullopt,
                                      .role = QStringLiteral("assistant"),
                                      .content = coachWelcome(guide.title)}};
    for (const EarlierTurn& turn : question.history)
        messages.append({.id = std::nullopt, .role = turn.role, .content = turn.content});
    messages.append(
        {.id = std::nullopt, .role = QStringLiteral("user"), .content = question.question});
    // The new question is passed twice, as the last message of the conversation and as an argument
    // of its own.
    return wait(m_api->ask(context, coachHistory(messages), question.question));
}

GuideOutcome CoachSession::writeGuide(const QString& deviceName)
{
    GuideOutcome outcome;
    qint64 id = 0;
    // The loop ends by break or return. Only a quota refusal on attempt 0 repeats it, so a second
    // refusal is reported as an error.
    for (int attempt = 0;; ++attempt) {
        try {
            id = wait(m_api->generateGuide(deviceName));
            break;
        } catch (const TorvApiException& e) {
            // Tested before the quota, because this refusal is a result to be scored and not an
            // error.
            if (e.isNeedsModel()) {
                outcome.refusedNeedsModel = true;
                return outcome;
            }
            // A fresh account starts with its own quota, but it replaces the current one only if
            // the session created that one itself.
            if (attempt == 0 && m_ownsAccount && isQuotaRefusal(e)) {
                signUpFreshUser();
                continue;
            }
            outcome.error =
                e.toString() + u' ' +
                QString::fromUtf8(QJsonDocument(e.body()).toJson(QJsonDocument::Compact));
            return outcome;
        } catch (const std::exception& e) {
            outcome.error = QString::fromUtf8(e.what());
            return outcome;
        }
    }
    try {
        outcome.guide = wait(m_guides->loadAi(id));
        outcome.kind = kindOf(*outcome.guide);
    } catch (const std::exception& e) {
        // kindOf() can throw after the guide has been stored, so the guide is dropped again: a
        // caller gets either a guide or an error, not both.
        outcome.guide.reset();
        outcome.error = QStringLiteral("guide %1 was written but cannot be loaded: %2")
                            .arg(id)
                            .arg(QString::fromUtf8(e.what()));
    }
    return outcome;
}

// The kind the writer chose: a "device_kind" of the stored content when it keeps one, else the
// kind in the path of the step illustrations (…/guide-media/<kind>/<area>/step-N.png), which is
// what the user sees.
QString CoachSession::kindOf(const Guide& guide)
{
    const QJsonValue row = wait(m_client->from(QStringLiteral("ai_guides"))
                                    .select(QStringLiteral("content_json"))
                                    .eq(QStringLiteral("id"), guide.id)
                                    .single()
                                    .execute());
    QJsonValue content = row.toObject().value(u"content_json");
    // The column may arrive as JSON text instead of an object. Text that does not parse gives an
    // empty object and leads to the search by path below.
    if (content.isString())
        content = QJsonDocument::fromJson(content.toString().toUtf8()).object();
    const QJsonValue stored = content.toObject().value(u"device_kind");
    if (stored.isString() && !stored.toString().isEmpty())
        return stored.toString();
    // For a path holding "/guide-media/phone/battery/step-1.png" this captures "phone". The first
    // image that matches decides.
    static const QRegularExpression path(QStringLiteral("/guide-media/([^/]+)/"));
    for (const GuideStep& step : guide.content.steps) {
        for (const QString& image : step.images) {
            if (const auto m = path.match(image); m.hasMatch())
                return m.captured(1);
        }
    }
    // Neither source names a kind, so the caller gets an empty string.
    return {};
}

} // namespace torv::coacheval
