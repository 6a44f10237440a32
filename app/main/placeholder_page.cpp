/*
 * Builds a static page in its constructor: mark, wordmark and tagline stacked in one centred
 * column.
 */
#include "main/placeholder_page.h"

#include "branding/torvane_mark.h"
#include "branding/torvane_wordmark.h"
#include "ui/common/themed_label.h"

#include <QVBoxLayout>

namespace torv {

PlaceholderPage::PlaceholderPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("placeholderPage"));
    auto* column = new QVBoxLayout(this);
    // This stretch and the equal one at the end share the spare height, which keeps the group in
    // the vertical middle.
    column->addStretch(1);
    column->addWidget(new TorvaneMark(72), 0, Qt::AlignHCenter);
    column->addSpacing(26);
    column->addWidget(new TorvaneWordmark(0, 20), 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addWidget(
        new ThemedLabel(QStringLiteral("Device disassembly made simple."), TextStyle::BodyMedium),
        0, Qt::AlignHCenter);
    column->addStretch(1);
}

} // namespace torv
