#include "ui/common/buttons.h"

#include "core/theme/material_icons.h"

namespace torv {

namespace {

QPushButton* make(const QString& text, const QString& glyph, ButtonVariant variant,
                  ColorRole iconRole, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    if (!glyph.isEmpty()) {
        button->setIcon(MaterialIcons::icon(glyph, iconRole));
        button->setIconSize(QSize(18, 18));
    }
    setButtonVariant(button, variant);
    return button;
}

} // namespace

QPushButton* makeFilledButton(const QString& text, const QString& glyph, QWidget* parent)
{
    return make(text, glyph, ButtonVariant::Filled, ColorRole::OnPrimary, parent);
}

QPushButton* makeOutlinedButton(const QString& text, const QString& glyph, QWidget* parent)
{
    return make(text, glyph, ButtonVariant::Outlined, ColorRole::Text, parent);
}

QPushButton* makeTextButton(const QString& text, const QString& glyph, QWidget* parent)
{
    return make(text, glyph, ButtonVariant::Text, ColorRole::Primary, parent);
}

} // namespace torv
