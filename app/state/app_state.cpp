/*
 * Stores the given services; no holder is created at construction.
 */
#include "state/app_state.h"

namespace torv {

AppState::AppState(AppEnvironment env, QObject* parent)
    : QObject(parent)
    , m_env(env)
{
}

AppState::~AppState() = default;

} // namespace torv
