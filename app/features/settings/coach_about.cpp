/*
 * Asks the server which model the coach runs on and words the answer for the About card. refresh()
 * starts a request that runs on after the call returns, and its result goes through publish(),
 * which stores the value before it emits changed(). A running count of requests lets a late reply
 * be told from the latest one.
 */
#include "features/settings/coach_about.h"

#include "services/torv_api.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace torv {

QString coachAboutText(const CoachAbout& about)
{
    switch (about.state) {
    case CoachAbout::State::Checking: return QStringLiteral("Coach model: checking…");
    case CoachAbout::State::Unknown:
        return QStringLiteral("Coach model: unknown (the server did not say)");
    case CoachAbout::State::Known: break;
    }
    // A known answer without a model name reads as built-in too, so the line does not end in a
    // bare label.
    if (about.coach == QLatin1String("built_in") || about.model.isEmpty())
        return QStringLiteral("Coach: built-in answers, no language model");
    QString text = QStringLiteral("Coach model: ") + about.model;
    if (about.coach == QLatin1String("provider"))
        return text + QStringLiteral(" (through the server's provider)");
    return text + QStringLiteral(" · licence ") +
           (about.license.isEmpty() ? QStringLiteral("not recorded") : about.license);
}

CoachAboutController::CoachAboutController(TorvApi& api, QObject* parent)
    : QObject(parent)
    , m_api(api)
{
}

void CoachAboutController::publish(CoachAbout about)
{
    m_value = std::move(about);
    Q_EMIT changed(m_value);
}

void CoachAboutController::refresh()
{
    const int asked = ++m_asked;
    // A known answer stays on show while it is asked again; an unknown one goes back to
    // "checking".
    if (m_value.state != CoachAbout::State::Known)
        publish({});
    // The lambda captures nothing, since it is gone before the reply comes; its arguments live on
    // in the coroutine. The API is held by reference and must outlive the request.
    [](QPointer<CoachAboutController> self, TorvApi& api, int ticket) -> QCoro::Task<void> {
        CoachAbout about;
        try {
            const CoachInfo info = co_await api.coachInfo();
            about = {CoachAbout::State::Known, info.coach, info.model, info.license};
        } catch (...) {
            about.state = CoachAbout::State::Unknown; // offline, signed out, an older server
        }
        // Two quick calls take tickets 1 and 2; the reply to 1 then finds m_asked at 2 and is
        // dropped, be it an answer or a failure.
        if (!self || ticket != self->m_asked)
            co_return;
        self->publish(std::move(about));
    }(this, m_api, asked);
}

} // namespace torv
