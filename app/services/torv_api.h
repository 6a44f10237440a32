#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace torv {

class BackendClient;
class FunctionsClient;

// The guide context sent with every coach question (the open teardown, as the coach sees it).
struct CoachGuideContext {
    QString title;
    QString difficulty; // as labelled for display ("Unrated" when none)
    QString confidenceTier;
    QString goal;
    qint64 currentStep = 0; // 1-based; 0 on the introduction or finished view
    qint64 totalSteps = 0;
    std::optional<QString> stepText;      // only while a step is on screen
    std::optional<QStringList> stepTools; // only while a step is on screen
    QStringList toolsNeeded;
    QStringList warnings;
};

// One earlier message sent along with a question, oldest first.
struct CoachHistoryEntry {
    QString role; // "user" or "assistant"
    QString content;
};

// What the coach runs on, as the server says ("coach_info").
struct CoachInfo {
    QString coach; // "built_in", "local_model" or "provider"
    QString model;
    QString license;
};

// The client of the edge function "chat": writes AI guides and asks the repair coach.
// A refusal of the function is a TorvApiException; anything else (no network, a time-out,
// an answer without the expected value) is passed on unchanged.
class TorvApi {
public:
    explicit TorvApi(BackendClient& client);

    // The id of the stored AI guide written for the device model.
    QCoro::Task<qint64> generateGuide(QString deviceName);
    // The coach's answer; the empty text when the answer is missing or null.
    QCoro::Task<QString> ask(CoachGuideContext guide, QList<CoachHistoryEntry> history,
                             QString question);

    QCoro::Task<CoachInfo> coachInfo();

    static QByteArray askBody(const CoachGuideContext& guide,
                              const QList<CoachHistoryEntry>& history, const QString& question);

private:
    // Calls the named function with the JSON body and returns the answer's object.
    QCoro::Task<QJsonObject> invoke(QString functionName, QByteArray jsonBody);
    FunctionsClient& functions() const;

    QPointer<BackendClient> m_client;
};

} // namespace torv
