#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace torv {

// How the app reaches its backend project. Fixed at build time for the app; tests pass
// their own (a local server on a random port).
struct BackendSettings {
    QUrl url;        // project URL, e.g. https://abcd.supabase.co
    QString anonKey; // the project's public anonymous key
    QString clientInfo = QStringLiteral("torvane-desktop/1.1.0");
    // Edge functions may write a whole guide; the hosted runtime allows about 150 s.
    std::chrono::milliseconds functionTimeout{170000};
    std::chrono::milliseconds requestTimeout{30000};
    // Unix seconds; tests move it to make a stored session look expired.
    std::function<qint64()> clock;

    qint64 now() const;
    // sb-<first DNS label of the host>-auth-token, the key the session is stored under.
    QString storageKey() const;
};

} // namespace torv
