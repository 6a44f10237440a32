#pragma once

#include <QtCore/qglobal.h>

// Marks what the App library exports to its starter, its tests and its tools. The widget layers
// are compiled with hidden symbols, so whatever is not marked stays inside libApp.so and a user
// outside it fails to link.
#if defined(TORV_APP_LIBRARY)
#define TORV_APP_EXPORT Q_DECL_EXPORT
#else
#define TORV_APP_EXPORT Q_DECL_IMPORT
#endif
