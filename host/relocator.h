#pragma once

#include <QString>

namespace torv::host {

// Keeps the installed app where it can replace itself. One implementation per system.
class Relocator {
public:
    virtual ~Relocator() = default;

    // Where the running app lives as the system reports it, links not resolved.
    virtual QString bundleLocation() const = 0;
    // Whether the running app can be updated in place.
    virtual bool isProperlyInstalled() = 0;
    // Moves the app where it belongs when it is not there. True only when a moved copy has been
    // started and this process asked to quit; false in every other case (nothing to do, or the
    // move failed and the app runs on where it is).
    virtual bool ensureProperlyInstalled() = 0;
};

} // namespace torv::host
