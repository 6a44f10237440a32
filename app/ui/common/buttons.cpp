/*
 * Gives push buttons their variant and a glyph tinted in the label's colour role, which
 * buttonLabelRole() decides for both icons and spinners.
 */
#include "ui/common/buttons.h"

#include "core/theme/material_icons.h"

namespace torv {

ColorRole buttonLabelRole(ButtonVariant variant)
{
    switch (variant) {
    case ButtonVariant::Filled: return ColorRole::OnPrimary;
    case ButtonVariant::Outlined: return ColorRole::Text;
    // Leaves the switch for the shared return below, which also gives the function a result for
    // values outside the enum.
    case ButtonVariant::Text: break;
    }
    return ColorRole::PrimaryInk;
}

void setButtonGlyph(QPushButton* button, ButtonVariant variant, const QString& glyph)
{
    if (glyph.isEmpty()) {
        button->setIcon(QIcon());
        return;
    }
    button->setIcon(MaterialIcons::icon(glyph, buttonLabelRole(variant)));
    button->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
}

QPushButton* makeButton(const QString& text, ButtonVariant variant, const QString& glyph,
                        QWidget* parent)
{
    // With a null parent the caller owns the button.
    auto* button = new QPushButton(text, parent);
    setButtonGlyph(button, variant, glyph);
    setButtonVariant(button, variant);
    return button;
}

} // namespace torv
