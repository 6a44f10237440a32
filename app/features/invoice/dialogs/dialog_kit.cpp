/*
 * Supplies the shared parts from which the invoice dialogs are put together: title row, input
 * fields, toggle rows, the Cancel and Save row, and a small glyph button. The factory functions
 * create widgets without a parent, set the object names and wire only what closes the dialog by
 * rejecting it. The caller places the results in its own layout, which gives them their parent,
 * and connects the save action itself.
 */
#include "features/invoice/dialogs/dialog_kit.h"

#include "core/theme/material_icons.h"
#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/buttons.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/round_icon_button.h"
#include "ui/common/themed_label.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QtMath>

namespace torv {

QWidget* makeDialogTitleRow(const QString& glyph, const QString& title, QDialog* dialog)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new GlyphIcon(glyph, 22, ColorRole::PrimaryInk));
    auto* heading = new ThemedLabel(title, TextStyle::TitleLarge);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    // The heading takes all spare width, which pushes the close button to the right edge.
    layout->addWidget(heading, 1);
    auto* close = new RoundIconButton(QStringLiteral("close"), QObject::tr("Close"));
    close->setObjectName(QStringLiteral("closeButton"));
    QObject::connect(close, &QAbstractButton::clicked, dialog, &QDialog::reject);
    layout->addWidget(close);
    // The window title is set from the same text, so a caller using this row need not set it too.
    dialog->setWindowTitle(title);
    return row;
}

InvoiceTextField* makeDialogField(const QString& label, const QString& name,
                                  InvoiceTextField::Change onChange, int lines,
                                  std::optional<FieldKeyboard> keyboard)
{
    auto* field = new InvoiceTextField(label, std::move(onChange), lines, keyboard);
    // The name goes to the inner input, not to the field around it, because the input is what
    // takes the keyboard focus.
    field->input()->setObjectName(name);
    return field;
}

InvoiceToggleRow* makeDialogToggle(const QString& label, const QString& name,
                                   std::function<void(bool)> onChange)
{
    auto* row = new InvoiceToggleRow(label, std::move(onChange));
    row->setObjectName(name);
    return row;
}

DialogActions makeDialogActions(const QString& saveText, bool enterSaves, QDialog* dialog)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    auto* cancel = makeButton(QObject::tr("Cancel"), ButtonVariant::Text);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* save = makeButton(saveText, ButtonVariant::Filled);
    save->setObjectName(QStringLiteral("save"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Return could then press
    // Cancel when it has the focus. With both switched off, only setDefault below decides, so
    // `enterSaves` false leaves neither of them as the default.
    cancel->setAutoDefault(false);
    save->setAutoDefault(false);
    save->setDefault(enterSaves);
    row->addWidget(cancel);
    row->addWidget(save);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Save is returned unconnected: the caller validates the input and decides whether the dialog
    // closes.
    return {row, cancel, save};
}

GlyphButton::GlyphButton(const QString& glyph, qreal size, ColorRole role, const QString& tooltip,
                         QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_size(size)
    , m_role(role)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void GlyphButton::setGlyph(const QString& glyph, ColorRole role)
{
    m_glyph = glyph;
    m_role = role;
    // The size does not depend on the glyph or role, so a repaint is enough and no new layout is
    // requested.
    update();
}

QSize GlyphButton::sizeHint() const
{
    // Leaves 6 pixels on every side for the halo: an 18-pixel glyph gives a 30-pixel button. Rows
    // that line up glyphs subtract these 6 pixels from their margins.
    const int side = qCeil(m_size) + 12;
    return {side, side};
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || hasFocus() || isDown()) {
        // Focus wins over hover and press, with a stronger tint in another colour, so keyboard
        // users can still find the button while the pointer is on it.
        QColor halo = theme.color(hasFocus() ? ColorRole::PrimaryInk : ColorRole::Text);
        halo.setAlphaF(hasFocus() ? 0.22 : 0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(halo);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // The glyph keeps its own size and stays centred even if a layout makes the button larger.
    QRectF box(QPointF(0, 0), QSizeF(m_size, m_size));
    box.moveCenter(QRectF(rect()).center());
    MaterialIcons::paint(painter, box, m_glyph, theme.color(m_role));
}

} // namespace torv
