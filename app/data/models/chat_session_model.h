#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace torv {

// One stored teardown session (a row of "chat_sessions").
struct ChatSessionModel {
    QString id;
    std::optional<qint64> teardownId;
    std::optional<qint64> aiGuideId;
    QString title;
    std::optional<QString> coverImg;
    qint64 currentStep = 0;
    qint64 totalSteps = 0;
    QString status = QStringLiteral("active");

    // currentStep / totalSteps clamped to 0…1; 0 for a guide without steps.
    double progress() const;

    static ChatSessionModel fromJson(const QJsonObject& row);
    friend bool operator==(const ChatSessionModel&, const ChatSessionModel&) = default;
};

} // namespace torv
