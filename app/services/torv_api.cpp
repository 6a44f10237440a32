/*
 * Turns each coach operation into a JSON body for the function "chat" and reads the expected
 * values out of its answer. generateGuide(), ask() and coachInfo() all send through invoke(),
 * which gets the functions client from functions() and maps an HTTP error to a TorvApiException.
 * What invoke() returns is a JSON object, so its callers check just their own fields: a missing
 * guide id or coach is an error, a missing answer text is not.
 */
#include "services/torv_api.h"

#include "core/json/json_value.h"
#include "core/json/ordered_json.h"
#include "services/backend/backend_client.h"
#include "services/backend/backend_errors.h"
#include "services/torv_api_exception.h"

namespace torv {

TorvApi::TorvApi(BackendClient& client)
    : m_client(&client)
{
}

FunctionsClient& TorvApi::functions() const
{
    // m_client turns null when the client is destroyed. Callers then see the same error type as
    // for an unreachable server.
    if (!m_client)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    return m_client->functions();
}

QCoro::Task<QJsonObject> TorvApi::invoke(QString functionName, QByteArray jsonBody)
{
    FunctionResponse response;
    try {
        response = co_await functions().invoke(functionName, jsonBody);
    } catch (const FunctionHttpError& failure) {
        const QJsonValue details = failure.details();
        if (details.isObject()) {
            const QJsonObject body = details.toObject();
            const QJsonValue code = body.value(QStringLiteral("error"));
            // A missing or null code becomes "unknown", but the body is still passed on. A 429
            // with {"error":"rate_limited","retry_after":90} gives error() "rate_limited",
            // status() 429 and that whole object as body().
            throw TorvApiException(json::isAbsent(code) ? QStringLiteral("unknown")
                                                        : json::textForm(code),
                                   failure.status(), body);
        }
        throw TorvApiException(QStringLiteral("unknown"), failure.status(), QJsonObject());
    }
    if (!response.data.isObject())
        throw UnexpectedResponseError(
            QStringLiteral("The function \"%1\" answered without a JSON object").arg(functionName));
    co_return response.data.toObject();
}

QCoro::Task<qint64> TorvApi::generateGuide(QString deviceName)
{
    const QByteArray body = OrderedJsonObject()
                                .add(u"type", QStringLiteral("generate_guide"))
                                .add(u"device_name", deviceName)
                                .toCompactJson();
    const QJsonObject answer = co_await invoke(QStringLiteral("chat"), body);
    const QJsonValue id = answer.value(QStringLiteral("guide_id"));
    // Two separate failures: an id that is missing or not a JSON number, such as "7" in quotes,
    // stops here; a number that wholeNumber cannot turn into a qint64 stops at the next check.
    if (!id.isDouble())
        throw UnexpectedResponseError(
            QStringLiteral("The guide was written but no \"guide_id\" came back"));
    const std::optional<qint64> guideId = json::wholeNumber(id);
    if (!guideId)
        throw UnexpectedResponseError(QStringLiteral("\"guide_id\" is out of range"));
    co_return *guideId;
}

QByteArray TorvApi::askBody(const CoachGuideContext& guide, const QList<CoachHistoryEntry>& history,
                            const QString& question)
{
    QList<OrderedJsonObject> entries;
    for (const CoachHistoryEntry& entry : history)
        entries.append(OrderedJsonObject().add(u"role", entry.role).add(u"content", entry.content));
    OrderedJsonObject context;
    context.add(u"title", guide.title)
        .add(u"difficulty", guide.difficulty)
        .add(u"confidence_tier", guide.confidenceTier)
        .add(u"goal", guide.goal)
        .add(u"current_step", guide.currentStep)
        .add(u"total_steps", guide.totalSteps);
    // Without a step on screen the two step fields are left out of the object rather than sent as
    // null. The lists added after them are sent even when empty, as [].
    if (guide.stepText)
        context.add(u"step_text", *guide.stepText);
    if (guide.stepTools)
        context.add(u"step_tools", QJsonArray::fromStringList(*guide.stepTools));
    context.add(u"tools_needed", QJsonArray::fromStringList(guide.toolsNeeded))
        .add(u"warnings", QJsonArray::fromStringList(guide.warnings));
    return OrderedJsonObject()
        .add(u"type", QStringLiteral("ask"))
        .add(u"question", question)
        .add(u"history", entries)
        .add(u"guide", context)
        .toCompactJson();
}

QCoro::Task<QString> TorvApi::ask(CoachGuideContext guide, QList<CoachHistoryEntry> history,
                                  QString question)
{
    const QJsonObject answer =
        co_await invoke(QStringLiteral("chat"), askBody(guide, history, question));
    const QJsonValue text = answer.value(QStringLiteral("answer"));
    // A missing answer is not an error here, so callers have to handle empty text themselves. A
    // value that is present goes through textForm, whatever its JSON type.
    if (json::isAbsent(text))
        co_return QString();
    co_return json::textForm(text);
}

QCoro::Task<CoachInfo> TorvApi::coachInfo()
{
    const QByteArray body =
        OrderedJsonObject().add(u"type", QStringLiteral("coach_info")).toCompactJson();
    const QJsonObject answer = co_await invoke(QStringLiteral("chat"), body);
    const auto text = [&](const char* key) {
        const QJsonValue value = answer.value(QLatin1String(key));
        return value.isString() ? value.toString() : QString();
    };
    // Only the coach is required. A model or license that is missing or not a string comes back as
    // empty text.
    if (text("coach").isEmpty())
        throw UnexpectedResponseError(QStringLiteral("The coach's description came back empty"));
    co_return CoachInfo{text("coach"), text("model"), text("license")};
}

} // namespace torv
