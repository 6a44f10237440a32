#pragma once

#include "answer_scoring.h"
#include "eval_set.h"
#include "guide_scoring.h"

#include "data/models/guide.h"
#include "services/torv_api.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QUrl>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace torv {
class BackendClient;
class DeviceRepository;
} // namespace torv

namespace torv::coacheval {

// The library has no guide the set names: the set does not fit this server.
class MissingGuide : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The app's own client stack against one server: the backend client signs a user in, the guide
// repository loads guides, and every question goes through TorvApi with the context and history
// the teardown page builds (coachContext, coachHistory, the welcome of a new session).
class CoachSession {
public:
    CoachSession(QUrl url, QString anonKey, std::chrono::milliseconds timeout);
    ~CoachSession();

    // A new account on the server (it must not require e-mail confirmation). Throws.
    void signUpFreshUser();
    // An existing account. Throws.
    void signIn(const QString& email, const QString& password);

    // The verified guide of the library with this title, as the app loads it. Throws when the
    // library has no such guide.
    const Guide& verifiedGuide(const QString& title);

    // Asks the question on the given step (0: the introduction) after the earlier turns. The
    // step the coach was told about is written to `seen`. Throws on any failure of the call.
    QString ask(const QuestionCase& question, StepView* seen);

    // Asks for a guide for the name and loads what was written.
    GuideOutcome writeGuide(const QString& deviceName);

private:
    template <class T> T wait(QCoro::Task<T> task);
    QString kindOf(const Guide& guide);

    std::chrono::milliseconds m_timeout;
    QNetworkAccessManager m_network;
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<TorvApi> m_api;
    std::unique_ptr<DeviceRepository> m_guides;
    bool m_ownsAccount = false;
    QHash<QString, Guide> m_verified;
};

} // namespace torv::coacheval
