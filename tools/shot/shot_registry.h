#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace torv {

class AppState;
class MemoryPreferencesStore;

// What a screen factory gets: the state container (over an in-memory preferences store)
// and the size the picture will have.
struct ShotContext {
    AppState& state;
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

// The window as the app shows it (title bar above the navigator) with `page` as the
// navigator's first page, for screens that should be seen in place.
QWidget* inRoot(ShotContext& context, QWidget* page);

// Helpers for factories that wait on something (images): process events until `done`
// holds or `timeoutMs` passes.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000);

} // namespace torv
