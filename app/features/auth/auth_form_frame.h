#pragma once

#include <QString>

class QAction;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace torv {

// The scrolling frame the sign-in and new-password pages put their form in: a frameless,
// vertically scrolling area whose page keeps the form at most `maxWidth` wide and centred.
// Fill `column`; the frame is ready once the caller has filled it.
struct AuthFormFrame {
    QScrollArea* scroll = nullptr; // the widget to place; owns the rest
    QWidget* form = nullptr;       // the form's own widget (for a fade-in)
    QVBoxLayout* column = nullptr; // the form's rows, no margins or spacing
};

// The scroll area takes no Tab stop of its own (it would be an invisible one between the
// page's controls); it still scrolls to whichever field takes the keyboard.
AuthFormFrame makeAuthFormFrame(const QString& objectName, int paddingH, int paddingV,
                                int maxWidth);

class ThemedLabel;

// A field of the form with `glyph` at its start.
QLineEdit* makeAuthField(const QString& glyph);
// A password field: the lock at its start, and the eye that shows or hides the password at its
// end (returned in `eye`, named "passwordEye"; the page sets its icon and what it does).
QLineEdit* makeAuthPasswordField(QAction** eye);
// The line under the fields that says what is wrong, `above` pixels below them. It keeps its
// height while empty, so the form does not jump when it appears.
ThemedLabel* makeAuthErrorLine(qreal textSize, int above);

} // namespace torv
