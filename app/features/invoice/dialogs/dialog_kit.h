#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"

#include <QAbstractButton>

#include <QString>
#include <QWidget>

#include <optional>

class QDialog;
class QLineEdit;
class QPlainTextEdit;

namespace torv {

class ThemedLabel;

// The head of every studio dialog: an amber icon, the title in the large title style and a
// close button (cross) at the right that rejects the dialog.
TORV_APP_EXPORT QWidget* makeDialogTitleRow(const QString& glyph, const QString& title,
                                            QDialog* dialog);

// A labelled text field of the studio's dialogs: the label in small muted text above a one-
// line input, or a two-line one. The input's object name is `name`, for keyboard order and
// tests.
class TORV_APP_EXPORT DialogTextField : public QWidget {
    Q_OBJECT
public:
    DialogTextField(const QString& label, const QString& name, int lines = 1,
                    QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // The input that takes focus (a QLineEdit or a QPlainTextEdit).
    QWidget* input() const;
    QLineEdit* lineEdit() const { return m_line; }

Q_SIGNALS:
    void textEdited(const QString& text);

private:
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_lines = nullptr;
};

// A label with a switch at its right end; a click anywhere on the row flips it. The switch's
// object name is `name`.
class TORV_APP_EXPORT DialogToggleRow : public QWidget {
    Q_OBJECT
public:
    DialogToggleRow(const QString& label, const QString& name, bool value,
                    QWidget* parent = nullptr);
    bool value() const;
    void setValue(bool value);
    QAbstractButton* toggle() const { return m_switch; }

Q_SIGNALS:
    void toggled(bool value);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QAbstractButton* m_switch;
};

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

// The studio's number rule: a finite decimal number written with a dot, surrounding white
// space ignored; nothing for any other text.
TORV_APP_EXPORT std::optional<double> parseDecimal(const QString& text);

} // namespace torv
