#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"
#include "features/invoice/panels/invoice_field_kit.h"

#include <QAbstractButton>

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace torv {

class ThemedLabel;

// The head of every studio dialog: an amber icon, the title in the large title style and a
// close button (cross) at the right that rejects the dialog.
TORV_APP_EXPORT QWidget* makeDialogTitleRow(const QString& glyph, const QString& title,
                                            QDialog* dialog);

// A studio text field for the dialogs, its input named `name` for keyboard order and tests.
TORV_APP_EXPORT InvoiceTextField*
makeDialogField(const QString& label, const QString& name, InvoiceTextField::Change onChange = {},
                int lines = 1, std::optional<FieldKeyboard> keyboard = std::nullopt);

// A studio toggle row for the dialogs, named `name`.
TORV_APP_EXPORT InvoiceToggleRow* makeDialogToggle(const QString& label, const QString& name,
                                                   std::function<void(bool)> onChange);

// The dialogs' bottom row: "Cancel" (rejects the dialog) and, 8 pixels further, the filled
// save button, both at the right. `enterSaves`: Return in a field presses save.
struct DialogActions {
    QHBoxLayout* row;
    QPushButton* cancel;
    QPushButton* save;
};
TORV_APP_EXPORT DialogActions makeDialogActions(const QString& saveText, bool enterSaves,
                                                QDialog* dialog);

// A flat button showing one Material glyph in a theme role, with a tooltip; reachable by Tab.
class TORV_APP_EXPORT GlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    GlyphButton(const QString& glyph, qreal size, ColorRole role, const QString& tooltip,
                QWidget* parent = nullptr);
    void setGlyph(const QString& glyph, ColorRole role);
    QString glyph() const { return m_glyph; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_glyph;
    qreal m_size;
    ColorRole m_role;
};

} // namespace torv
