/*
 * Turns guides, chat sessions and messages into JSON for keeping offline, and back. The writers
 * use the key names of the backend rows, so the readers can hand the objects to the models' own
 * fromJson() functions. A key renamed on one side only would break the round trip. Reading is
 * strict: a guide or message list of the wrong shape throws DataFormatError instead of coming back
 * in part.
 */
#include "data/offline/offline_guide_json.h"

#include "core/json/json_reader.h"

#include <QDateTime>

namespace torv::offlinejson {

namespace {

// An absent text is written as an explicit null, so the key is present either way and an empty
// text stays distinct from none.
QJsonValue optionalText(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalNumber(const std::optional<qint64>& number)
{
    return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
}

// Each image is wrapped in an object of its own, in order: images "a" and "b" become [{"img_url":
// "a"}, {"img_url": "b"}].
QJsonObject stepToJson(const GuideStep& step)
{
    QJsonArray media;
    for (const QString& image : step.images)
        media.append(QJsonObject{{QStringLiteral("img_url"), image}});
    return {{QStringLiteral("text_clean"), step.text},
            {QStringLiteral("tools_used"), QJsonArray::fromStringList(step.tools)},
            {QStringLiteral("media"), media}};
}

// GuideContent::fromJson() reads this object back by way of guideFromJson(), so a field added to
// GuideContent has to be written here too or it is lost offline.
QJsonObject contentToJson(const GuideContent& content)
{
    QJsonArray steps;
    for (const GuideStep& step : content.steps)
        steps.append(stepToJson(step));
    QJsonArray previews;
    for (const SourcePreview& preview : content.researchPreviews)
        previews.append(QJsonObject{{QStringLiteral("url"), preview.url},
                                    {QStringLiteral("image"), preview.image},
                                    {QStringLiteral("title"), optionalText(preview.title)},
                                    {QStringLiteral("site"), optionalText(preview.site)}});
    return {{QStringLiteral("goal"), content.goal},
            {QStringLiteral("steps"), steps},
            {QStringLiteral("warnings"), QJsonArray::fromStringList(content.warnings)},
            {QStringLiteral("checkpoint"), content.checkpoint},
            {QStringLiteral("next_steps"), QJsonArray::fromStringList(content.nextSteps)},
            {QStringLiteral("tools_needed"), QJsonArray::fromStringList(content.toolsNeeded)},
            {QStringLiteral("confidence_tier"), content.confidenceTier},
            {QStringLiteral("research_previews"), previews}};
}

} // namespace

QJsonObject guideToJson(const Guide& guide)
{
    return {{QStringLiteral("source"), guide.source},
            {QStringLiteral("id"), guide.id},
            {QStringLiteral("title"), guide.title},
            {QStringLiteral("difficulty"), optionalText(guide.difficulty)},
            {QStringLiteral("content_json"), contentToJson(guide.content)}};
}

// Rebuilds what guideToJson() wrote. The guide is returned only after every check has passed, so a
// caller gets a whole guide or an exception.
Guide guideFromJson(const QJsonObject& object)
{
    JsonReader fields(object, JsonReader::Throwing);
    Guide guide;
    guide.source = fields.requiredString(u"source");
    // The match is exact and case-sensitive: "ai" passes, "AI" throws.
    if (guide.source != QLatin1String("verified") && guide.source != QLatin1String("ai"))
        throw DataFormatError(QStringLiteral("unknown guide source \"%1\"").arg(guide.source));
    guide.id = fields.requiredInteger(u"id");
    guide.title = fields.string(u"title");
    guide.difficulty = fields.optionalString(u"difficulty");
    // Missing content is an error here, so a damaged entry does not turn into a guide with no
    // steps.
    const std::optional<QJsonObject> content = fields.optionalObject(u"content_json");
    if (!content)
        throw DataFormatError(QStringLiteral("\"content_json\" must be an object"));
    guide.content = GuideContent::fromJson(*content);
    return guide;
}

QJsonObject sessionToJson(const ChatSessionModel& session)
{
    // The row's own time is not kept by the model; the time of keeping stands in for it.
    return {{QStringLiteral("id"), session.id},
            {QStringLiteral("teardown_id"), optionalNumber(session.teardownId)},
            {QStringLiteral("ai_guide_id"), optionalNumber(session.aiGuideId)},
            {QStringLiteral("title"), session.title},
            {QStringLiteral("cover_img"), optionalText(session.coverImg)},
            {QStringLiteral("current_step"), session.currentStep},
            {QStringLiteral("total_steps"), session.totalSteps},
            {QStringLiteral("status"), session.status},
            {QStringLiteral("updated_at"),
             QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
}

// The model has no field for "updated_at", so the time that sessionToJson() wrote can be read only
// from the JSON object itself.
ChatSessionModel sessionFromJson(const QJsonObject& object)
{
    return ChatSessionModel::fromJson(object);
}

// Array order is the order of the chat, as no position is stored. A message not yet read back from
// the backend has no id and is written with null.
QJsonArray messagesToJson(const QList<ChatMessageModel>& messages)
{
    QJsonArray array;
    for (const ChatMessageModel& message : messages)
        array.append(QJsonObject{{QStringLiteral("id"), optionalNumber(message.id)},
                                 {QStringLiteral("role"), message.role},
                                 {QStringLiteral("content"), message.content}});
    return array;
}

QList<ChatMessageModel> messagesFromJson(const QJsonArray& array)
{
    QList<ChatMessageModel> messages;
    for (const QJsonValue& item : array) {
        // toObject() returns an empty object for any other JSON type, so without this check a
        // stray value would reach fromJson() looking like an empty row. One bad item fails the
        // whole list.
        if (!item.isObject())
            throw DataFormatError(QStringLiteral("every kept message must be an object"));
        messages.append(ChatMessageModel::fromJson(item.toObject()));
    }
    return messages;
}

} // namespace torv::offlinejson
