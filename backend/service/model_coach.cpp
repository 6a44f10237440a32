/*
 * Turns coach questions into chat calls to an engine process on this machine. The constructor
 * settles once whether the coach can work: it fills in default paths, finds the model and either
 * makes the EngineProcess or records why not. Both question methods go through writer(), which
 * waits for the engine and builds a client for its current URL, so a request either reaches the
 * engine or throws coach_unavailable.
 */
#include "service/model_coach.h"

#include "domain/domain_error.h"
#include "service/model_location.h"

#include <unistd.h>

#include <cstdio>

namespace torv::backend {

namespace {

DomainError unavailable(const std::string& why)
{
    return DomainError(DomainError::Kind::CoachUnavailable,
                       "The coach model is not available: " + why + ".");
}

} // namespace

ModelCoach::ModelCoach(ModelCoachSettings settings)
    : settings_(std::move(settings))
{
    if (settings_.cacheDir.empty())
        settings_.cacheDir = torvaneCacheDir();
    if (settings_.engineBinary.empty())
        settings_.engineBinary = defaultEngineBinary(settings_.cacheDir);
    const auto location = locateModel(settings_.model, settings_.cacheDir);
    // The name is empty for a folder path with a trailing slash; the configured text then stands
    // in, so the engine alias and the requests still carry the same non-empty name.
    modelName_ = location.name.empty() ? settings_.model : location.name;
    license_ = location.license;
    if (::access(settings_.engineBinary.c_str(), X_OK) != 0) {
        unavailable_ = "no engine at " + settings_.engineBinary + " (scripts/fetch-coach-engine)";
    } else if (location.file.empty()) {
        unavailable_ = location.error;
    }
    if (!unavailable_.empty()) {
        std::fprintf(stderr, "torvane-backend: the coach is unavailable: %s\n",
                     unavailable_.c_str());
        // Leaving here keeps engine_ null, which is what writer() tests.
        return;
    }
    EngineSettings engine;
    engine.binary = settings_.engineBinary;
    engine.modelFile = location.file;
    engine.alias = modelName_;
    engine.threads = settings_.threads;
    engine.logFile = settings_.logFile;
    engine_ = std::make_unique<EngineProcess>(std::move(engine));
}

ModelCoach::~ModelCoach() = default;

ChatCompletionsCoach ModelCoach::writer()
{
    if (!engine_)
        throw unavailable(unavailable_);
    const auto url = engine_->waitReady(settings_.readyWait);
    if (url.empty())
        throw unavailable(engine_->state());
    return ChatCompletionsCoach({url + "/v1", modelName_, "", settings_.timeoutSeconds});
}

GuideDraft ModelCoach::writeGuide(const GuideRequest& request)
{
    return writer().writeGuide(request);
}

std::string ModelCoach::answer(const AskRequest& request) { return writer().answer(request); }

} // namespace torv::backend
