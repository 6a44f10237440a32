/*
 * Shows who is signed in and offers a Sign out button. The email is read from the gate's state
 * once, during construction, and is not refreshed afterwards. A click starts a coroutine that
 * awaits the gate's sign-out; an exception from it ends as a notice on this widget.
 */
#include "features/shell/home_placeholder.h"

#include "core/theme/spacing.h"
#include "state/gate_controller.h"
#include "ui/common/buttons.h"
#include "ui/common/floating_notice.h"
#include "ui/common/themed_label.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVBoxLayout>

namespace torv {
namespace {

constexpr int kEmailToButton = 18;

} // namespace

HomePlaceholder::HomePlaceholder(GateController& gate, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homePlaceholder"));
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    auto* heading = new ThemedLabel(QStringLiteral("You're signed in"), TextStyle::HeadlineMedium);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    // Profile and email are both optional; if either is missing, the fallback text is shown
    // instead of dereferencing an empty value.
    const auto& profile = gate.state().profile;
    const QString who =
        profile && profile->email ? *profile->email : QStringLiteral("(no profile)");
    auto* email = new ThemedLabel(who, TextStyle::BodyMedium);
    email->setAlignment(Qt::AlignHCenter);
    column->addWidget(email);
    column->addSpacing(kEmailToButton);
    auto* signOut =
        makeButton(QStringLiteral("Sign out"), ButtonVariant::Outlined, QStringLiteral("logout"));
    signOut->setObjectName(QStringLiteral("signOut"));
    column->addWidget(signOut, 0, Qt::AlignHCenter);
    column->addStretch(1);

    QPointer<GateController> gatePtr(&gate);
    connect(signOut, &QPushButton::clicked, this, [this, gatePtr] {
        if (!gatePtr)
            return;
        // The pointers are parameters, not captures: parameters are copied into the coroutine's
        // frame, while captures would die with the temporary lambda after the first suspension.
        // The widget may be destroyed during the await, which is why self is tested again in the
        // handler.
        [](QPointer<HomePlaceholder> self, QPointer<GateController> g) -> QCoro::Task<void> {
            try {
                co_await g->signOut();
            } catch (...) {
                // Signed out locally already; only the server did not hear of it.
                if (self)
                    FloatingNotice::show(
                        self, QStringLiteral("Signed out here; the server could not be reached."));
            }
        }(this, gatePtr);
    });
}

} // namespace torv
