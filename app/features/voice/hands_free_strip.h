#pragma once

#include "core/app_export.h"

#include <QWidget>

class QPushButton;

namespace torv {

class HandsFreeController;
class ListeningBadge;
class RoundIconButton;
class ThemedLabel;

// The teardown page's hands-free controls above the step navigation: the speaker (read,
// pause, go on), stop, the big hold-to-talk mic, the always-listening switch and what the
// controller heard or is doing. Shows the controller's state; every action is its call.
class TORV_APP_EXPORT HandsFreeStrip : public QWidget {
    Q_OBJECT
public:
    explicit HandsFreeStrip(HandsFreeController& controller, QWidget* parent = nullptr);

    QPushButton* speaker() const { return m_speaker; }
    QPushButton* stopButton() const { return m_stop; }
    QPushButton* mic() const { return m_mic; }
    QPushButton* alwaysListen() const { return m_always; }
    QString statusText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    // On a narrow page the status line goes first, then the mic's key hint, so that no button
    // is ever cut or overlaps another.
    void fitToWidth();

    HandsFreeController& m_controller;
    QPushButton* m_speaker;
    QPushButton* m_stop;
    QPushButton* m_mic;
    QPushButton* m_always;
    ListeningBadge* m_badge;
    ThemedLabel* m_status;
};

} // namespace torv
