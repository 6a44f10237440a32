#pragma once

#include "core/app_export.h"
#include "data/models/search_result.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace torv {

class DebounceTimer;
class DeviceRepository;

// Search as the user types: each change of the field restarts a 320 ms pause, after which
// the library is searched; an answer that no longer matches the field is dropped. Owns the
// results, the pending flag and the last query, and publishes them whole.
class TORV_APP_EXPORT HomeSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 320;

    struct Value {
        QList<SearchResult> results{};
        bool searching = false; // a search is pending or running
        QString lastQuery{};    // trimmed query of the last completed (or cleared) search
        bool failed = false;    // the last search got no answer: nothing is known of the library

        // The results panel shows instead of the example chips.
        bool showsPanel() const { return searching || lastQuery.size() >= 2; }
        friend bool operator==(const Value&, const Value&) = default;
    };

    HomeSearch(DeviceRepository& devices, std::unique_ptr<DebounceTimer> timer,
               QObject* parent = nullptr);
    ~HomeSearch() override;

    const Value& value() const { return m_value; }
    // The field's text changed to `text`.
    void onQueryChanged(const QString& text);
    // The field's current text, trimmed.
    QString currentQuery() const { return m_current; }

Q_SIGNALS:
    void changed(const torv::HomeSearch::Value& value);
    // A search request leaves for the library.
    void searchStarted(const QString& query);

private:
    void runSearch(const QString& query);
    void publish(Value value);

    DeviceRepository& m_devices;
    std::unique_ptr<DebounceTimer> m_timer;
    Value m_value;
    QString m_current;
};

} // namespace torv
