#pragma once

#include <QtCore/qglobal.h>

#if defined(TORV_APP_LIBRARY)
#define TORV_APP_EXPORT Q_DECL_EXPORT
#else
#define TORV_APP_EXPORT Q_DECL_IMPORT
#endif

namespace torv {
// The library's entry point: builds the window and runs the event loop until it closes.
TORV_APP_EXPORT int runApp(int argc, char** argv);
} // namespace torv
