#pragma once

#include "core/app_export.h"
#include "data/models/chat_session_model.h"
#include "data/models/guide.h"
#include "features/teardown/teardown_deps.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace torv {

class AuthClient;
class DebounceTimer;
class DeviceRepository;
class OfflineGuideStore;
class SessionRepository;
class TorvApi;
class TorvApiException;

// What opening a guide uses from the app (built by state/screen_deps.h).
struct GuideOpenerDeps {
    // Owns everything below: a flow whose holder has gone (the app closing) stops there.
    QPointer<QObject> holder;
    DeviceRepository& devices;
    SessionRepository& sessions;
    TorvApi& api;                  // has a guide written
    OfflineGuideStore& keptGuides; // the copies opened when the server is out of reach
    AuthClient& auth;              // whose copies: the signed-in user's
    // Made when a teardown page opens, not before: its outboxes start delivering once made.
    std::function<TeardownDeps()> teardown;
    // The recent list shows the session just opened or left.
    std::function<void()> invalidateRecentSessions;
};

// What a flow needs from the page that started it: the page (for dialogs, notices and the
// navigator above it), what it uses from the app, and the clock of the loader's stages.
struct GuideOpenerContext {
    QPointer<QWidget> page;
    GuideOpenerDeps deps;
    // Makes the timer that paces the loader's stages; empty: a real timer.
    std::function<std::unique_ptr<DebounceTimer>()> stageTimer{};
    // Told the session the guide opens with, before its page is pushed (a repair job keeps
    // it); empty: nobody asks.
    std::function<void(const ChatSessionModel&)> sessionOpened{};
};

// Turns a choice on the home screen into an open teardown: loads the guide (or has one
// written), opens the user's session for it and pushes the teardown page. Each operation
// finishes when the whole flow has ended — for an opened guide, once its page has closed.
// A flow whose page has gone stops without a word.
class TORV_APP_EXPORT GuideOpener {
public:
    static QCoro::Task<void> openVerified(GuideOpenerContext context, qint64 id);
    static QCoro::Task<void> openAi(GuideOpenerContext context, qint64 id);
    // By the session's verified guide, else its AI guide; a session with neither does nothing.
    static QCoro::Task<void> openSession(GuideOpenerContext context, ChatSessionModel session);
    // Asks for the exact model, starting from `text` (and showing `why` under the field, when
    // given), and has a guide written for it.
    static QCoro::Task<void> confirmAndGenerate(GuideOpenerContext context, QString text,
                                                QString why = {});

    // The loader's texts while a guide for `model` is written, in order.
    static QStringList generationStages(const QString& model);
    static inline const QString kLoadFailed =
        QStringLiteral("Couldn't load that guide. Check your connection and try again.");

private:
    struct Loaded {
        Guide guide;
        ChatSessionModel session;
        bool kept = false; // read from this computer's copy, the server being out of reach
    };
    using Job = std::function<QCoro::Task<Loaded>(const GuideOpenerDeps&)>;
    using ApiErrorHandler = std::function<QCoro::Task<void>(TorvApiException)>;

    static QCoro::Task<Loaded> loadGuide(const GuideOpenerDeps& deps, qint64 id, bool ai);
    static std::optional<Loaded> keptGuide(const GuideOpenerDeps& deps, qint64 id, bool ai);
    static QCoro::Task<Loaded> writeGuide(const GuideOpenerDeps& deps, QString model);
    static QCoro::Task<void> refused(GuideOpenerContext context, QString model,
                                     TorvApiException error);
    static QCoro::Task<void> openLoaded(GuideOpenerContext context, qint64 id, bool ai);
    static QCoro::Task<void> generate(GuideOpenerContext context, QString model);
    static QCoro::Task<void> withLoader(GuideOpenerContext context, Job job, QStringList stages,
                                        ApiErrorHandler onApiError);
};

} // namespace torv
