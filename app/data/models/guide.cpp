/*
 * Builds a guide's content from its JSON, with GuideContent reading the outer object and handing
 * each step and research preview to that type's own reader. Structural errors in the steps throw,
 * while unusable media and previews are left out. The cover image is not stored; it is worked out
 * from the finished steps on request.
 */
#include "data/models/guide.h"

#include "core/json/json_reader.h"
#include "core/json/json_value.h"

#include <QJsonArray>

namespace torv {

GuideStep GuideStep::fromJson(const QJsonObject& object)
{
    JsonReader fields(object, JsonReader::Throwing);
    GuideStep step;
    step.text = fields.string(u"text_clean");
    step.tools = fields.textList(u"tools_used");
    if (const std::optional<QJsonArray> media = fields.optionalArray(u"media")) {
        for (const QJsonValue& item : *media) {
            // Media entries are decoration, so one that is not an object is passed over and the
            // step survives.
            if (!item.isObject())
                continue;
            const QJsonValue url = item.toObject().value(QStringLiteral("img_url"));
            // A missing address becomes an empty text, which the test below drops; this keeps
            // empty entries out of images.
            const QString image = json::isAbsent(url) ? QString() : json::textForm(url);
            if (!image.isEmpty())
                step.images.append(image);
        }
    }
    return step;
}

SourcePreview SourcePreview::fromJson(const QJsonObject& object)
{
    JsonReader fields(object, JsonReader::Throwing);
    SourcePreview preview;
    preview.url = fields.string(u"url");
    preview.image = fields.string(u"image");
    preview.title = fields.optionalString(u"title");
    preview.site = fields.optionalString(u"site");
    return preview;
}

GuideContent GuideContent::fromJson(const QJsonObject& object)
{
    JsonReader fields(object, JsonReader::Throwing);
    GuideContent content;
    content.goal = fields.string(u"goal");
    if (const std::optional<QJsonArray> steps = fields.optionalArray(u"steps")) {
        for (const QJsonValue& item : *steps) {
            // Stricter than the media list: skipping a step would move the later ones up and
            // shorten the count that a new session stores as total_steps.
            if (!item.isObject())
                throw DataFormatError(
                    QStringLiteral("every element of \"steps\" must be an object"));
            content.steps.append(GuideStep::fromJson(item.toObject()));
        }
    }
    content.warnings = fields.textList(u"warnings");
    content.checkpoint = fields.string(u"checkpoint");
    content.nextSteps = fields.textList(u"next_steps");
    content.toolsNeeded = fields.textList(u"tools_needed");
    content.confidenceTier = fields.string(u"confidence_tier", defaultConfidenceTier);
    if (const std::optional<QJsonArray> previews = fields.optionalArray(u"research_previews")) {
        for (const QJsonValue& item : *previews) {
            if (!item.isObject())
                continue;
            SourcePreview preview = SourcePreview::fromJson(item.toObject());
            // A preview with only a link or only an image is dropped without an error.
            if (!preview.url.isEmpty() && !preview.image.isEmpty())
                content.researchPreviews.append(preview);
        }
    }
    return content;
}

std::optional<QString> Guide::coverImage() const
{
    // The order matters: first() needs a non-empty list, so the steps are tested before the first
    // step's images.
    if (content.steps.isEmpty() || content.steps.first().images.isEmpty())
        return std::nullopt;
    return content.steps.first().images.first();
}

} // namespace torv
