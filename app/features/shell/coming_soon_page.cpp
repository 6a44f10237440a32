/*
 * Builds a static page with a Back button at the top left and a centred title and notice below it;
 * its one behaviour is that a click on Back calls pop on the navigator.
 */
#include "features/shell/coming_soon_page.h"

#include "core/theme/spacing.h"
#include "main/navigator.h"
#include "ui/common/buttons.h"
#include "ui/common/themed_label.h"

#include <QPointer>
#include <QVBoxLayout>

namespace torv {

ComingSoonPage::ComingSoonPage(const QString& title, Navigator& navigator, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("comingSoon"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Spacing::xxl, Spacing::xl, Spacing::xxl, Spacing::xxl);
    auto* back =
        makeButton(QStringLiteral("Back"), ButtonVariant::Text, QStringLiteral("arrow_back"));
    column->addWidget(back, 0, Qt::AlignLeft);
    // Pairs with the stretch of 2 at the end: of 300 spare pixels, 100 go above the heading and
    // 200 below the text.
    column->addStretch(1);
    auto* heading = new ThemedLabel(title, TextStyle::HeadlineMedium);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    auto* text = new ThemedLabel(
        QStringLiteral("This part of Torvane AI is not in this build yet."), TextStyle::BodyMedium);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    column->addStretch(2);
    // The page does not own the navigator. The guarded pointer turns null when the navigator is
    // destroyed, and a later click then does nothing.
    QPointer<Navigator> nav(&navigator);
    connect(back, &QPushButton::clicked, this, [nav] {
        if (nav)
            nav->pop();
    });
}

} // namespace torv
