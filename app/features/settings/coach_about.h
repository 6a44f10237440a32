#pragma once

#include "core/app_export.h"

#include <QObject>
#include <QString>

namespace torv {

class TorvApi;

// What the About card says the coach runs on, as the server told it.
struct CoachAbout {
    enum class State { Checking, Known, Unknown };
    State state = State::Checking;
    QString coach;   // "built_in", "local_model" or "provider"
    QString model;   // hub name or file name of the model
    QString license; // empty when the server has no record of it
};

// The About card's line for it, e.g. "Coach model: HuggingFaceTB/SmolLM2-1.7B-Instruct ·
// licence apache-2.0".
TORV_APP_EXPORT QString coachAboutText(const CoachAbout& about);

// Asks the server what the coach runs on and publishes each new value whole. A reply that
// arrives after the controller is gone changes nothing.
class TORV_APP_EXPORT CoachAboutController : public QObject {
    Q_OBJECT
public:
    explicit CoachAboutController(TorvApi& api, QObject* parent = nullptr);

    const CoachAbout& value() const { return m_value; }
    // Asks again (the page was opened, the server may have been restarted with another model).
    void refresh();

Q_SIGNALS:
    void changed(const torv::CoachAbout& about);

private:
    void publish(CoachAbout about);

    TorvApi& m_api;
    CoachAbout m_value;
    int m_asked = 0; // the latest question wins
};

} // namespace torv
