/*
 * Builds a heading as a single row whose layout makes the label, the divider and the trailing
 * widget children of this one.
 */
#include "ui/common/section_title.h"

#include "ui/common/divider.h"
#include "ui/common/themed_label.h"

#include <QHBoxLayout>

namespace torv {

SectionTitle::SectionTitle(const QString& title, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , m_text(title.toUpper())
{
    const TextStyleSpec& label = textStyleSpec(TextStyle::LabelSmall);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    row->addWidget(new ThemedLabel(m_text, makeFont(label.size, label.weight, kLetterSpacing),
                                   label.color.value_or(ColorRole::Muted)));
    // The only item with a stretch factor, so it takes the spare width and pushes the trailing
    // widget to the far end.
    row->addWidget(new Divider, 1, Qt::AlignVCenter);
    if (trailing)
        row->addWidget(trailing);
}

} // namespace torv
