#pragma once

#include <memory>

namespace torv::holders {

// A holder that lives as long as the container: created in `slot` on first use.
// shared_ptr only for its type-erased deleter: callers need not see the holder's type.
template <class T, class Make> T& whileAppRuns(std::shared_ptr<T>& slot, Make&& make)
{
    if (!slot)
        slot = make();
    return *slot;
}

// A holder that lives only while someone watches it: every caller shares the one in
// `slot` while any keeps its pointer; once all have let go it is gone, and the next
// caller gets a freshly made one.
template <class T, class Make> std::shared_ptr<T> whileWatched(std::weak_ptr<T>& slot, Make&& make)
{
    std::shared_ptr<T> held = slot.lock();
    if (!held) {
        held = make();
        slot = held;
    }
    return held;
}

} // namespace torv::holders
