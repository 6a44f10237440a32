#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace torv {

class MemoryPreferencesStore;

// What a factory gets: the in-memory preferences (the theme chosen on the command line)
// and the size the picture will have. Factories that need the app's state build it over a
// backend of the tool's (shot_backend.h).
struct ShotContext {
    MemoryPreferencesStore& preferences;
    QSize size;
};

// Builds the widget to photograph. Sheets size themselves; screens get `size`.
using ShotFactory = std::function<QWidget*(ShotContext&)>;

enum class ShotKind { Screen, Sheet };

struct ShotEntry {
    ShotKind kind;
    QString description;
    ShotFactory factory;
};

// Every screen and sheet the tool knows, by name. Files register themselves:
//   static const torv::ShotRegistration reg(torv::ShotKind::Screen, "home", "…", factory);
class ShotRegistry {
public:
    static std::map<QString, ShotEntry>& entries();
    static const ShotEntry* find(ShotKind kind, const QString& name);
};

struct ShotRegistration {
    ShotRegistration(ShotKind kind, const char* name, const char* description, ShotFactory factory);
};

// Helpers for factories that wait on something (images): process events until `done`
// holds or `timeoutMs` passes.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000);

} // namespace torv
