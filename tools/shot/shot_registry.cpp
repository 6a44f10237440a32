/*
 * Keeps the pictures in one map from key to factory and lets factories wait while events run.
 * Registrations fill the map before main() and find() reads it.
 */
#include "shot_registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace torv {

namespace {
// The prefix lets a sheet and a screen share a name: "sheet:text" and "screen:text" differ.
QString keyOf(ShotKind kind, const QString& name)
{
    return (kind == ShotKind::Sheet ? QStringLiteral("sheet:") : QStringLiteral("screen:")) + name;
}
} // namespace

std::map<QString, ShotEntry>& ShotRegistry::entries()
{
    // Created on first use, so registrations in other files can run in any order.
    static std::map<QString, ShotEntry> all;
    return all;
}

const ShotEntry* ShotRegistry::find(ShotKind kind, const QString& name)
{
    const auto it = entries().find(keyOf(kind, name));
    return it == entries().end() ? nullptr : &it->second;
}

ShotRegistration::ShotRegistration(ShotKind kind, const char* name, const char* description,
                                   ShotFactory factory)
{
    // A second registration under the same key replaces the first.
    ShotRegistry::entries()[keyOf(kind, QString::fromUtf8(name))] =
        ShotEntry{kind, QString::fromUtf8(description), std::move(factory)};
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick; // wakes the wait below when nothing else happens
    tick.start(5);
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace torv
