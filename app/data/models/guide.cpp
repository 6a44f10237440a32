#include "data/models/guide.h"

#include "data/json_read.h"

#include <QJsonArray>

namespace torv {

GuideStep GuideStep::fromJson(const QJsonObject& object)
{
    GuideStep step;
    step.text = json::text(object, QStringLiteral("text_clean"));
    step.tools = json::textList(object, QStringLiteral("tools_used"));
    if (auto media = json::optArray(object, QStringLiteral("media"))) {
        for (const QJsonValue& item : *media) {
            if (!item.isObject())
                continue;
            const QJsonValue url = item.toObject().value(QStringLiteral("img_url"));
            const QString image =
                (url.isNull() || url.isUndefined()) ? QString() : json::textForm(url);
            if (!image.isEmpty())
                step.images.append(image);
        }
    }
    return step;
}

SourcePreview SourcePreview::fromJson(const QJsonObject& object)
{
    SourcePreview preview;
    preview.url = json::text(object, QStringLiteral("url"));
    preview.image = json::text(object, QStringLiteral("image"));
    preview.title = json::optText(object, QStringLiteral("title"));
    preview.site = json::optText(object, QStringLiteral("site"));
    return preview;
}

GuideContent GuideContent::fromJson(const QJsonObject& object)
{
    GuideContent content;
    content.goal = json::text(object, QStringLiteral("goal"));
    if (auto steps = json::optArray(object, QStringLiteral("steps"))) {
        for (const QJsonValue& item : *steps) {
            if (!item.isObject())
                throw DataFormatError(
                    QStringLiteral("every element of \"steps\" must be an object"));
            content.steps.append(GuideStep::fromJson(item.toObject()));
        }
    }
    content.warnings = json::textList(object, QStringLiteral("warnings"));
    content.checkpoint = json::text(object, QStringLiteral("checkpoint"));
    content.nextSteps = json::textList(object, QStringLiteral("next_steps"));
    content.toolsNeeded = json::textList(object, QStringLiteral("tools_needed"));
    content.confidenceTier =
        json::text(object, QStringLiteral("confidence_tier"), defaultConfidenceTier);
    if (auto previews = json::optArray(object, QStringLiteral("research_previews"))) {
        for (const QJsonValue& item : *previews) {
            if (!item.isObject())
                continue;
            SourcePreview preview = SourcePreview::fromJson(item.toObject());
            if (!preview.url.isEmpty() && !preview.image.isEmpty())
                content.researchPreviews.append(preview);
        }
    }
    return content;
}

std::optional<QString> Guide::coverImage() const
{
    if (content.steps.isEmpty() || content.steps.first().images.isEmpty())
        return std::nullopt;
    return content.steps.first().images.first();
}

} // namespace torv
