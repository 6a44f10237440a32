/*
 * Lays out the page for the gate's offline stage and runs its retry. A click reaches retry(),
 * which marks the page busy, awaits the gate's evaluate() and waits out what is left of kMinBusyMs
 * before it reads the gate's state. A changed stage makes AppShell replace and later delete this
 * page, possibly while the coroutine is suspended, so the coroutine holds guarded pointers and
 * tests them after waiting.
 */
#include "features/shell/offline_screen.h"

#include "branding/torvane_mark.h"
#include "core/theme/spacing.h"
#include "features/gate/gate_controller.h"
#include "ui/common/busy_button.h"
#include "ui/common/centred.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/themed_label.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace torv {
namespace {

const QString kRetryText = QStringLiteral("Try again");
const QString kBusyText = QStringLiteral("Reconnecting…");
// retry() puts the local time of the failed try in place of %1.
const QString kStillOffline = QStringLiteral("Still offline — tried at %1.");

struct OfflineStyle {
    int maxWidth = 420;
    int padding = Spacing::xxl;
    qreal mark = 64;
    int markToIcon = 22;
    qreal icon = 34;
    int iconToTitle = 14;
    int titleToText = 10;
    int textToButton = Spacing::xl;
    int buttonToStatus = Spacing::md;
    BusyButton::Style button{.spinnerSize = 16};
};
constexpr OfflineStyle kStyle{};

} // namespace

OfflineScreen::OfflineScreen(GateController& gate, QWidget* parent)
    : QWidget(parent)
    , m_gate(&gate)
    , m_button(new BusyButton(kRetryText, ButtonVariant::Filled, QStringLiteral("refresh"),
                              kStyle.button))
    , m_status(new ThemedLabel(QString(), TextStyle::BodySmall))
{
    const OfflineStyle& s = kStyle;
    setObjectName(QStringLiteral("offline"));
    QVBoxLayout* content = centredColumn(*this, s.maxWidth, s.padding);
    content->addWidget(new TorvaneMark(s.mark), 0, Qt::AlignHCenter);
    content->addSpacing(s.markToIcon);
    content->addWidget(new GlyphIcon(QStringLiteral("wifi_off"), s.icon, ColorRole::Muted), 0,
                       Qt::AlignHCenter);
    content->addSpacing(s.iconToTitle);
    auto* title = new ThemedLabel(QStringLiteral("You're offline"), TextStyle::HeadlineSmall);
    title->setAlignment(Qt::AlignHCenter);
    content->addWidget(title);
    content->addSpacing(s.titleToText);
    auto* text = new ThemedLabel(
        QStringLiteral("Torvane AI needs an internet connection to load your teardown "
                       "guides and your Velka 1.0 AI coach. Connect to a network, then try again."),
        TextStyle::BodyMedium);
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    content->addWidget(text);
    content->addSpacing(s.textToButton);
    m_button->setObjectName(QStringLiteral("retry"));
    content->addWidget(m_button);
    content->addSpacing(s.buttonToStatus);
    m_status->setObjectName(QStringLiteral("retryStatus"));
    m_status->setColorRole(ColorRole::Muted);
    m_status->setAlignment(Qt::AlignHCenter);
    // Kept in the layout while empty, so the first result moves nothing.
    m_status->setMinimumHeight(m_status->fontMetrics().height());
    content->addWidget(m_status);
    connect(m_button, &QPushButton::clicked, this, &OfflineScreen::retry);
}

void OfflineScreen::setBusy(bool busy)
{
    // The flag and the button change together: retry() tests the flag, the user sees the button.
    m_busy = busy;
    m_button->setBusy(busy, kBusyText);
}

QString OfflineScreen::status() const { return m_status->plainText(); }

void OfflineScreen::retry()
{
    // One try at a time. Returning before setBusy(true) also keeps the button from staying busy
    // when the gate is gone.
    if (m_busy || !m_gate)
        return;
    setBusy(true);
    // The pointers are parameters, not captures: a coroutine copies its parameters into its frame,
    // while captures would die with the temporary lambda at the first suspension.
    [](QPointer<OfflineScreen> self, QPointer<GateController> gate) -> QCoro::Task<void> {
        QElapsedTimer clock;
        clock.start();
        if (gate)
            co_await gate->evaluate();
        // A refusal arrives in milliseconds; the user still sees that a try was made.
        if (const qint64 left = kMinBusyMs - clock.elapsed(); left > 0) {
            // An evaluation of 200 ms leaves a pause of 500 ms; one of 900 ms gives -200 and skips
            // it.
            QTimer pause;
            pause.setSingleShot(true);
            pause.start(int(left));
            co_await pause;
        }
        // The page may have been destroyed during either wait, so no member is touched before this
        // test.
        if (!self)
            co_return;
        self->setBusy(false);
        // Any other stage means the page is being replaced, so the status line is left as it was.
        if (gate && gate->state().gate == Gate::Offline) {
            const QString text =
                kStillOffline.arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
            self->m_status->setPlainText(text);
            self->m_status->setAccessibleName(text);
        }
    }(this, m_gate);
}

} // namespace torv
