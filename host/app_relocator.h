#pragma once

#include "relocator.h"
#include "services/host/method_channel.h"

namespace torv::host {

// The host's side of the app's installation: the relocation check at start and the answers on
// the updater channel.
namespace AppRelocator {

inline const QString kChannelName = QStringLiteral("torvane/updater");

// This system's relocator, created on first use and kept until the process ends.
Relocator& platform();

inline bool ensureProperlyInstalled() { return platform().ensureProperlyInstalled(); }
inline bool isProperlyInstalled() { return platform().isProperlyInstalled(); }

// The answer to one call on the updater channel: "bundleLocation" (text),
// "isProperlyInstalled" and "relocate" (booleans); any other method is not implemented.
MethodReply answer(Relocator& relocator, const QString& method);

// Makes `relocator` answer the calls on `channel`. The relocator outlives the channel.
void installMethodChannel(MethodChannel& channel, Relocator& relocator = platform());

} // namespace AppRelocator

} // namespace torv::host
