#include "services/torv_api.h"

#include "data/json_read.h"
#include "services/backend/backend_client.h"
#include "services/backend/backend_errors.h"
#include "services/backend/ordered_json.h"
#include "services/torv_api_exception.h"

namespace torv {

TorvApi::TorvApi(BackendClient& client)
    : m_client(&client)
{
}

FunctionsClient& TorvApi::_fns() const
{
    if (!m_client)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    return m_client->functions();
}

QCoro::Task<QJsonObject> TorvApi::_invoke(QString functionName, QByteArray jsonBody)
{
    FunctionResponse response;
    try {
        response = co_await _fns().invoke(functionName, jsonBody);
    } catch (const FunctionHttpError& failure) {
        const QJsonValue details = failure.details();
        if (details.isObject()) {
            const QJsonObject body = details.toObject();
            const QJsonValue code = body.value(QStringLiteral("error"));
            const bool absent = code.isNull() || code.isUndefined();
            throw TorvApiException(absent ? QStringLiteral("unknown") : json::textForm(code),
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
                                .add(QStringLiteral("type"), QStringLiteral("generate_guide"))
                                .add(QStringLiteral("device_name"), deviceName)
                                .toJson();
    const QJsonObject answer = co_await _invoke(QStringLiteral("chat"), body);
    const QJsonValue id = answer.value(QStringLiteral("guide_id"));
    if (!id.isDouble())
        throw UnexpectedResponseError(
            QStringLiteral("The guide was written but no \"guide_id\" came back"));
    try {
        co_return json::toInteger(id, QStringLiteral("guide_id"));
    } catch (const DataFormatError& error) {
        throw UnexpectedResponseError(error.message());
    }
}

QByteArray TorvApi::askBody(const CoachGuideContext& guide, const QList<CoachHistoryEntry>& history,
                            const QString& question)
{
    QList<OrderedJsonObject> entries;
    for (const CoachHistoryEntry& entry : history)
        entries.append(OrderedJsonObject()
                           .add(QStringLiteral("role"), entry.role)
                           .add(QStringLiteral("content"), entry.content));
    OrderedJsonObject context;
    context.add(QStringLiteral("title"), guide.title)
        .add(QStringLiteral("difficulty"), guide.difficulty)
        .add(QStringLiteral("confidence_tier"), guide.confidenceTier)
        .add(QStringLiteral("goal"), guide.goal)
        .add(QStringLiteral("current_step"), guide.currentStep)
        .add(QStringLiteral("total_steps"), guide.totalSteps);
    if (guide.stepText)
        context.add(QStringLiteral("step_text"), *guide.stepText);
    if (guide.stepTools)
        context.add(QStringLiteral("step_tools"), QJsonArray::fromStringList(*guide.stepTools));
    context.add(QStringLiteral("tools_needed"), QJsonArray::fromStringList(guide.toolsNeeded))
        .add(QStringLiteral("warnings"), QJsonArray::fromStringList(guide.warnings));
    return OrderedJsonObject()
        .add(QStringLiteral("type"), QStringLiteral("ask"))
        .add(QStringLiteral("question"), question)
        .add(QStringLiteral("history"), entries)
        .add(QStringLiteral("guide"), context)
        .toJson();
}

QCoro::Task<QString> TorvApi::ask(CoachGuideContext guide, QList<CoachHistoryEntry> history,
                                  QString question)
{
    const QJsonObject answer =
        co_await _invoke(QStringLiteral("chat"), askBody(guide, history, question));
    const QJsonValue text = answer.value(QStringLiteral("answer"));
    if (text.isNull() || text.isUndefined())
        co_return QString();
    co_return json::textForm(text);
}

} // namespace torv
