/*
 * Turns the state of a HandsFreeController into a row of buttons, a painted badge and a status
 * line, and turns button presses into calls on that controller. The strip decides nothing about
 * speech itself: a click reaches the controller, its changed signal comes back to sync(), and
 * sync() reads the state afresh and rewrites the widgets. Each sync() and each resize ends in
 * fitToWidth(), which shares out the width and hides what has no room. The badge paints what it
 * was last given and is shown or hidden only from there.
 */
#include "features/voice/hands_free_strip.h"

#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "features/voice/hands_free_controller.h"
#include "features/voice/voice_texts.h"
#include "ui/common/buttons.h"
#include "ui/common/themed_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace torv {

// A red pill with a dot while the microphone is open, so no one can miss that the page is
// listening; an outlined, muted one while it is not.
class ListeningBadge : public QWidget {
public:
    // The badge paints its text instead of using a child label, so it has no layout to give it a
    // size hint. The minimum width stands in for one, and fitToWidth() reads it back.
    ListeningBadge()
    {
        setObjectName(QStringLiteral("listeningBadge"));
        setFixedHeight(32);
        setMinimumWidth(260);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // Hides QWidget::show() by name, and does not make the badge visible: it stores what the next
    // paint draws and asks for a repaint. The accessible name is set as well, because painted text
    // is invisible to a screen reader.
    void show(HandsFreeController::Hearing hearing, const QString& text)
    {
        m_hearing = hearing;
        m_text = text;
        setAccessibleName(text);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Read at every paint rather than kept, so a repaint picks up the current theme's colours.
        const TorvTheme& theme = currentTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so the one-pixel outline falls inside the widget. At 32
        // high the box is 31 high, and a radius of 15.5 makes the ends full half circles.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool open = m_hearing == HandsFreeController::Hearing::Listening;
        const bool busy = m_hearing == HandsFreeController::Hearing::Recognizing;
        const QColor fill = open   ? theme.color(ColorRole::Error)
                            : busy ? theme.color(ColorRole::Primary)
                                   : QColor(Qt::transparent);
        const QColor ink = open   ? theme.color(ColorRole::OnError)
                           : busy ? theme.color(ColorRole::OnPrimary)
                                  : theme.color(ColorRole::Muted);
        // Only the transparent pill needs an outline to be seen; the filled ones are drawn
        // without.
        p.setPen(open || busy ? Qt::NoPen : QPen(theme.color(ColorRole::Outline), 1));
        p.setBrush(fill);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // A radius of 5 around x 16 covers 11 to 21, which leaves a gap before the text at about
        // 30.
        p.drawEllipse(QPointF(16, box.center().y()), 5, 5);
        QFont font = this->font();
        font.setBold(open || busy);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(box.adjusted(30, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(m_text, Qt::ElideRight, width() - 42));
    }

private:
    HandsFreeController::Hearing m_hearing = HandsFreeController::Hearing::Off;
    QString m_text;
};

// The controller is kept by reference and read on every resize, so it must outlive the strip.
// Adding the widgets to the row below makes them children of the strip, which then deletes them.
HandsFreeStrip::HandsFreeStrip(HandsFreeController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_speaker(
          makeButton(voicetext::kReadAloud, ButtonVariant::Outlined, QStringLiteral("volume_up")))
    , m_stop(makeButton(QString(), ButtonVariant::Outlined, QStringLiteral("stop")))
    , m_mic(makeButton(voicetext::kHoldToTalk, ButtonVariant::Filled, QStringLiteral("mic")))
    , m_always(
          makeButton(voicetext::kAlwaysListen, ButtonVariant::Outlined, QStringLiteral("hearing")))
    , m_badge(new ListeningBadge)
    , m_status(new ThemedLabel(QString(), TextStyle::BodySmall))
{
    setObjectName(QStringLiteral("handsFree"));
    m_speaker->setObjectName(QStringLiteral("readAloud"));
    m_stop->setObjectName(QStringLiteral("stopReading"));
    m_stop->setAccessibleName(voicetext::kStopReading);
    m_stop->setToolTip(voicetext::kStopReading);
    m_mic->setObjectName(QStringLiteral("holdToTalk"));
    m_mic->setAccessibleName(voicetext::kHoldToTalk);
    m_mic->setToolTip(voicetext::kHoldToTalk);
    m_always->setObjectName(QStringLiteral("alwaysListen"));
    m_always->setCheckable(true);
    m_always->setAccessibleName(voicetext::kAlwaysListen);
    m_status->setObjectName(QStringLiteral("voiceStatus"));
    m_status->setColorRole(ColorRole::Muted);
    // Strong focus takes both Tab and a click, so each button can be reached and worked from the
    // keyboard.
    for (QPushButton* button : {m_speaker, m_stop, m_mic, m_always})
        button->setFocusPolicy(Qt::StrongFocus);

    auto* row = new QHBoxLayout(this);
    // Thin, as it takes its height from the step above it: the step must stay in view.
    row->setContentsMargins(24, 4, 24, 4);
    row->setSpacing(10);
    row->addWidget(m_speaker);
    row->addWidget(m_stop);
    row->addSpacing(8);
    row->addWidget(m_badge);
    // The only item with a stretch, so the status line takes the spare width and keeps the last
    // two buttons at the right edge.
    row->addWidget(m_status, 1);
    row->addWidget(m_always);
    row->addWidget(m_mic);

    connect(m_speaker, &QPushButton::clicked, &m_controller, &HandsFreeController::toggleSpeaking);
    connect(m_stop, &QPushButton::clicked, &m_controller, &HandsFreeController::stopReading);
    // Held, by the mouse or by Space on the focused button: both press and release.
    connect(m_mic, &QPushButton::pressed, &m_controller, &HandsFreeController::beginTalk);
    connect(m_mic, &QPushButton::released, &m_controller, &HandsFreeController::endTalk);
    // toggled carries the new checked state to the controller, but it also fires when code changes
    // the state, which is why sync() blocks it.
    connect(m_always, &QPushButton::toggled, &m_controller,
            &HandsFreeController::setAlwaysListening);
    connect(&m_controller, &HandsFreeController::changed, this, &HandsFreeStrip::sync);
    // The changed signal only reports later changes, so the first state is fetched here. It must
    // come after the row exists, as fitToWidth() uses the layout.
    sync();
    // With its width hint ignored by the layout, a long notice cannot widen the strip;
    // fitToWidth() still reads the hint to decide whether the line fits.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// Returns the notice even while fitToWidth() has hidden the label.
QString HandsFreeStrip::statusText() const { return m_status->text(); }

void HandsFreeStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitToWidth();
}

// Hands out the width in order of importance: the buttons, the mic's long label, the badge, then
// the status line. As the page narrows they therefore give way in the reverse order.
void HandsFreeStrip::fitToWidth()
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    const QMargins m = row->contentsMargins();
    // What the buttons take, with the mic's full label.
    int buttons = m.left() + m.right() + 8;
    int shown = 0;
    for (QWidget* w : {static_cast<QWidget*>(m_speaker), static_cast<QWidget*>(m_stop),
                       static_cast<QWidget*>(m_always)}) {
        buttons += w->sizeHint().width();
        ++shown;
    }
    const QFontMetrics metrics(m_mic->font());
    // The hint belongs to whichever label the mic has now, so that text's width is swapped for the
    // long one's. The result is the same from either label, which keeps the choice from flipping
    // between calls.
    const int fullMic = m_mic->sizeHint().width() - metrics.horizontalAdvance(m_mic->text()) +
                        metrics.horizontalAdvance(voicetext::kHoldToTalk);
    // Three buttons and the mic make four gaps, 40 pixels at a spacing of 10. The badge and the
    // status line each add their own gap further down.
    buttons += row->spacing() * (shown + 1);
    const int room = width() - buttons;
    m_mic->setText(room >= fullMic ? voicetext::kHoldToTalk : voicetext::kHoldToTalkShort);
    const int mic = room >= fullMic ? fullMic
                                    : fullMic - metrics.horizontalAdvance(voicetext::kHoldToTalk) +
                                          metrics.horizontalAdvance(voicetext::kHoldToTalkShort);
    // The badge while idle only says how to talk: it gives way too. Listening always shows.
    const auto hearing = m_controller.hearing();
    const bool idle = hearing != HandsFreeController::Hearing::Listening &&
                      hearing != HandsFreeController::Hearing::Recognizing;
    // Without a layout the badge's hint is -1, so its minimum of 260 wins; with the gap it claims
    // 270.
    const int badge =
        std::max(m_badge->sizeHint().width(), m_badge->minimumWidth()) + row->spacing();
    const bool badgeFits = room - mic >= badge;
    // With a room of 600 and a mic of 280, 320 remain: an idle badge of 270 fits, and the status
    // line gets 50 less its gap of 10. At 500 only 220 remain, so the idle badge goes and the
    // status line may use 210.
    m_badge->setVisible(!idle || badgeFits);
    // Asks isHidden() and not isVisible(), which would be false for every child until the strip
    // itself is on screen.
    const int left = room - mic - (m_badge->isHidden() ? 0 : badge);
    m_status->setVisible(left - row->spacing() >= m_status->sizeHint().width());
}

// Rewrites every widget from the controller and keeps no copy of the state, so it can run at any
// time and any number of times.
void HandsFreeStrip::sync()
{
    using State = SpeechOutput::State;
    const State speaking = m_controller.speaking();
    const QString speakerText = speaking == State::Speaking ? voicetext::kPauseReading
                                : speaking == State::Paused ? voicetext::kResumeReading
                                                            : voicetext::kReadAloud;
    m_speaker->setText(speakerText);
    m_speaker->setAccessibleName(speakerText);
    setButtonGlyph(m_speaker, ButtonVariant::Outlined,
                   speaking == State::Speaking ? QStringLiteral("pause")
                   : speaking == State::Paused ? QStringLiteral("play_arrow")
                                               : QStringLiteral("volume_up"));
    // Paused counts as something to stop, so only Idle disables the button.
    m_stop->setEnabled(speaking != State::Idle);

    const bool listen = m_controller.canListen();
    m_mic->setEnabled(listen);
    m_always->setEnabled(listen);
    {
        // Without the blocker, setChecked() would emit toggled and call setAlwaysListening() from
        // inside the controller's own change notice.
        const QSignalBlocker quiet(m_always);
        m_always->setChecked(m_controller.alwaysListening());
    }
    // An outlined button looks the same checked or not: the label says which it is.
    m_always->setText(m_controller.alwaysListening() ? voicetext::kAlwaysListenOn
                                                     : voicetext::kAlwaysListenOff);
    const auto hearing = m_controller.hearing();
    // Listening and recognizing come first; only otherwise does the text tell whether voice
    // commands can be used at all.
    m_badge->show(hearing, hearing == HandsFreeController::Hearing::Listening
                               ? voicetext::kListening
                           : hearing == HandsFreeController::Hearing::Recognizing
                               ? voicetext::kRecognizing
                               : (listen ? voicetext::kVoiceOff : voicetext::kNoRecognizer));
    m_badge->setToolTip(listen ? QString() : voicetext::kNoRecognizerHelp);
    m_status->setPlainText(m_controller.notice());
    // Last, because the new texts change the size hints it measures.
    fitToWidth();
}

} // namespace torv
