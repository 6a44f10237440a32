#pragma once

#include "core/app_export.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace torv {

// Where an update stands, in the order the update controller moves through.
enum class UpdatePhase {
    Idle,
    Optional,
    Mandatory,
    Downloading,
    Installing,
    Error,
    RelocateRequired
};

// The part of the update controller that a manual check uses: start a check, wait for it,
// then read the phase (Idle: nothing found, or the endpoint did not answer) and whether the
// endpoint answered at all.
class TORV_APP_EXPORT UpdateChecks {
public:
    virtual ~UpdateChecks() = default;

    virtual QCoro::Task<void> check() = 0;
    virtual UpdatePhase phase() const = 0;
    // The message of the Error phase; empty otherwise.
    virtual QString error() const = 0;
    // Whether the last check got an answer from the update endpoint; before any, false.
    virtual bool lastCheckAnswered() const = 0;
};

} // namespace torv
