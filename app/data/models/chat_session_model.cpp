/*
 * Turns a stored session row into a ChatSessionModel and derives the fraction of the guide already
 * done. One throwing reader serves all fields, so a malformed row yields an exception, not a
 * half-filled session.
 */
#include "data/models/chat_session_model.h"

#include "core/json/json_reader.h"
#include "data/models/iso_timestamp.h"

#include <algorithm>

namespace torv {

double ChatSessionModel::progress() const
{
    // Tested before dividing: 0.0 / 0.0 is NaN, which the clamp would let through.
    if (totalSteps == 0)
        return 0.0;
    // Converted to double first, since 3 / 8 in integers would be 0, not 0.375. Step 9 of 8 clamps
    // to 1.0.
    return std::clamp(static_cast<double>(currentStep) / static_cast<double>(totalSteps), 0.0, 1.0);
}

ChatSessionModel ChatSessionModel::fromJson(const QJsonObject& row)
{
    JsonReader fields(row, JsonReader::Throwing);
    ChatSessionModel session;
    session.id = fields.requiredString(u"id");
    session.teardownId = fields.optionalInteger(u"teardown_id");
    session.aiGuideId = fields.optionalInteger(u"ai_guide_id");
    fields.optionalString(u"source"); // checked, not kept
    session.title = fields.string(u"title");
    session.coverImg = fields.optionalString(u"cover_img");
    fields.optionalString(u"difficulty"); // checked, not kept
    session.currentStep = fields.integer(u"current_step", 0);
    session.totalSteps = fields.integer(u"total_steps", 0);
    session.status = fields.string(u"status", QStringLiteral("active"));
    // Required and checked for its form, but not kept in the model.
    const QString updatedAt = fields.requiredString(u"updated_at");
    if (!isIsoDateTimeWithZone(updatedAt))
        throw DataFormatError(
            QStringLiteral("\"updated_at\" is not a date-time: %1").arg(updatedAt));
    return session;
}

} // namespace torv
