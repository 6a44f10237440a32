#include "data/models/chat_session_model.h"

#include "data/json_read.h"

#include <algorithm>

namespace torv {

double ChatSessionModel::progress() const
{
    if (totalSteps == 0)
        return 0.0;
    return std::clamp(static_cast<double>(currentStep) / static_cast<double>(totalSteps), 0.0, 1.0);
}

ChatSessionModel ChatSessionModel::fromJson(const QJsonObject& row)
{
    ChatSessionModel session;
    session.id = json::requiredText(row, QStringLiteral("id"));
    session.teardownId = json::optNumber(row, QStringLiteral("teardown_id"));
    session.aiGuideId = json::optNumber(row, QStringLiteral("ai_guide_id"));
    json::optText(row, QStringLiteral("source")); // checked, not kept
    session.title = json::text(row, QStringLiteral("title"));
    session.coverImg = json::optText(row, QStringLiteral("cover_img"));
    json::optText(row, QStringLiteral("difficulty")); // checked, not kept
    session.currentStep = json::optNumber(row, QStringLiteral("current_step")).value_or(0);
    session.totalSteps = json::optNumber(row, QStringLiteral("total_steps")).value_or(0);
    session.status = json::text(row, QStringLiteral("status"), QStringLiteral("active"));
    const QString updatedAt = json::requiredText(row, QStringLiteral("updated_at"));
    if (!json::isIsoDateTimeWithZone(updatedAt))
        throw DataFormatError(
            QStringLiteral("\"updated_at\" is not a date-time: %1").arg(updatedAt));
    return session;
}

} // namespace torv
