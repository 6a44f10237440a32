#pragma once

#include <functional>

class QWidget;

namespace torv {
class MethodChannel;
}

namespace torv::host {

class Relocator;

// The host's start, inside a prepared QApplication: the relocation check before any window,
// then the window with the platform's facilities, then the updater channel, then the event
// loop until the window closes. Returns the process's exit code; 0 right away when the app was
// moved and its new copy started.
using WindowReady = std::function<void(QWidget& window, const MethodChannel& updater)>;
// `windowReady` sees the window and the updater channel once the channel answers.
int runHost(Relocator& relocator, const WindowReady& windowReady = {});

} // namespace torv::host
