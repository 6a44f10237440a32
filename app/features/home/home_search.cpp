#include "features/home/home_search.h"

#include "core/timing/debounce_timer.h"
#include "data/repositories/device_repository.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace torv {

HomeSearch::HomeSearch(DeviceRepository& devices, std::unique_ptr<DebounceTimer> timer,
                       QObject* parent)
    : QObject(parent)
    , m_devices(devices)
    , m_timer(std::move(timer))
{
}

HomeSearch::~HomeSearch() { m_timer->cancel(); }

void HomeSearch::publish(Value value)
{
    if (value == m_value)
        return;
    m_value = std::move(value);
    Q_EMIT changed(m_value);
}

void HomeSearch::onQueryChanged(const QString& text)
{
    m_timer->cancel();
    m_current = text.trimmed();
    if (m_current.size() > 1) {
        Value next = m_value;
        next.searching = true;
        publish(std::move(next));
        const QString query = m_current;
        m_timer->start(std::chrono::milliseconds(kDebounceMs), [this, query] { runSearch(query); });
        return;
    }
    publish({.results = {}, .searching = false, .lastQuery = m_current});
}

void HomeSearch::runSearch(const QString& query)
{
    Q_EMIT searchStarted(query);
    // A running search is never cancelled; its answer is only dropped when the field has
    // moved on (a newer pause is pending, or the field was cleared).
    [](QPointer<HomeSearch> self, DeviceRepository& devices, QString q) -> QCoro::Task<void> {
        Value next{.results = {}, .searching = false, .lastQuery = q};
        try {
            next.results = co_await devices.search(q);
        } catch (...) {
            // Not "no match": the library was not asked, so the panel says so rather than
            // offering to build a guide for what may well be in it.
            next.failed = true;
        }
        if (!self || self->m_current != q)
            co_return;
        self->publish(std::move(next));
    }(this, m_devices, query);
}

} // namespace torv
