#include "features/shell/offline_screen.h"

#include "branding/torvane_mark.h"
#include "features/shell/busy_button.h"
#include "state/gate_controller.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/themed_label.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torv {
namespace {

const QString kRetryText = QStringLiteral("Try again");
const QString kBusyText = QStringLiteral("Reconnecting…");

} // namespace

OfflineScreen::OfflineScreen(GateController& gate, QWidget* parent)
    : QWidget(parent)
    , m_gate(&gate)
    , m_button(new BusyButton(kRetryText, QStringLiteral("refresh"), 16))
{
    setObjectName(QStringLiteral("offline"));
    auto* outer = new QVBoxLayout(this);
    auto* column = new QWidget;
    column->setMaximumWidth(kMaxWidth);
    auto* content = new QVBoxLayout(column);
    content->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    content->setSpacing(0);
    content->addWidget(new TorvaneMark(64), 0, Qt::AlignHCenter);
    content->addSpacing(22);
    content->addWidget(new GlyphIcon(QStringLiteral("wifi_off"), 34, ColorRole::Muted), 0,
                       Qt::AlignHCenter);
    content->addSpacing(14);
    auto* title = new ThemedLabel(QStringLiteral("You're offline"), TextStyle::HeadlineSmall);
    title->setAlignment(Qt::AlignHCenter);
    content->addWidget(title);
    content->addSpacing(10);
    auto* text = new ThemedLabel(
        QStringLiteral("Torvane AI needs an internet connection to load your teardown "
                       "guides and your Velka 1.0 AI coach. Connect to a network, then try again."),
        TextStyle::BodyMedium);
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    content->addWidget(text);
    content->addSpacing(24);
    m_button->setObjectName(QStringLiteral("retry"));
    content->addWidget(m_button);
    // As wide as the room allows, up to the maximum, centred.
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(column, 1000);
    centred->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(centred);
    outer->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, &OfflineScreen::retry);
}

void OfflineScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_button->setBusy(busy, kBusyText);
}

void OfflineScreen::retry()
{
    if (m_busy || !m_gate)
        return;
    setBusy(true);
    [](QPointer<OfflineScreen> self, QPointer<GateController> gate) -> QCoro::Task<void> {
        if (gate)
            co_await gate->evaluate();
        if (self)
            self->setBusy(false);
    }(this, m_gate);
}

} // namespace torv
