#pragma once

#include "core/app_export.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QAbstractButton;

namespace torv {

class ThemedLabel;
class ToggleSwitch;
class GlyphIcon;

// Sizes shared by the studio's forms.
struct FieldKitStyle {
    qreal labelSize = 11.5;
    qreal textSize = 13.5;
    int padding = 12; // inside a field
    int labelGap = 4; // between a field's label and its box
    qreal radius = 8;
    qreal toggleLabelSize = 13;
    int togglePadH = 2;
    int togglePadV = 6;
    qreal headerIcon = 15;
    qreal headerLetterSpacing = 1.1;
    int headerAbove = 4;
    int headerBelow = 10;
};

// What a field's keyboard is for; numbers get the decimal keyboard (no sign key).
enum class FieldKeyboard { Text, Multiline, Decimal };

// A labelled text field: the label above a dense box. Every edit by the user calls the change
// action with the whole text; setText() from code never does, so refilling a field does not
// echo back into the draft.
class TORV_APP_EXPORT InvoiceTextField : public QWidget {
    Q_OBJECT
public:
    using Change = std::function<void(const QString&)>;
    InvoiceTextField(const QString& label, Change onChange = {}, int lines = 1,
                     std::optional<FieldKeyboard> keyboard = std::nullopt,
                     QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);
    QString text() const;
    // Replaces the text without calling the change action; the caret goes to the end.
    void setText(const QString& text);
    // The widget that takes focus and keys (a QLineEdit or a QPlainTextEdit).
    QWidget* input() const;
    QLineEdit* lineEdit() const { return m_line; }
    // A short note beside the field, under its box, in the error colour: what the field does
    // with text it cannot use. Empty hides it.
    void setProblem(const QString& problem);
    QString problem() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_label;
    Change m_onChange;
    ThemedLabel* m_labelWidget;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
    QWidget* m_box;
    ThemedLabel* m_problem = nullptr; // made on the first note
    bool m_filling = false;
};

// A label with a switch at its right end; a click anywhere on the row flips the value.
class TORV_APP_EXPORT InvoiceToggleRow : public QWidget {
    Q_OBJECT
public:
    InvoiceToggleRow(const QString& label, std::function<void(bool)> onChange,
                     QWidget* parent = nullptr);
    void setValue(bool value);
    bool value() const;
    ToggleSwitch* toggle() const { return m_switch; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void(bool)> m_onChange;
    ToggleSwitch* m_switch;
    bool m_hover = false;
};

// A section heading: optional amber icon, the title in upper case, a rule filling the line and
// an optional switch at the end.
class InvoiceSectionHeader : public QWidget {
    Q_OBJECT
public:
    InvoiceSectionHeader(const QString& title, const QString& glyph = {},
                         std::function<void(bool)> onSwitch = {}, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    // Nothing when the header has no switch.
    ToggleSwitch* toggle() const { return m_switch; }

private:
    QString m_text;
    ToggleSwitch* m_switch = nullptr;
};

// A field-looking box that cannot be edited: a label above the value.
class TORV_APP_EXPORT ReadonlyField : public QWidget {
    Q_OBJECT
public:
    ReadonlyField(const QString& label, QWidget* parent = nullptr);
    void setValue(const QString& value);
    QString value() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemedLabel* m_value;
    QWidget* m_box;
};

// A field showing a date ("Jan 5, 2026", or a dash). With a change action a click opens a
// calendar; when clearing is allowed and a date is set, a small cross clears it.
class TORV_APP_EXPORT DatePickerField : public QWidget {
    Q_OBJECT
public:
    using Change = std::function<void(std::optional<QDateTime>)>;
    DatePickerField(const QString& label, Change onChange = {}, bool clearable = false,
                    QWidget* parent = nullptr);
    void setDate(const std::optional<QDateTime>& date);
    std::optional<QDateTime> date() const { return m_date; }
    QString shownText() const;
    bool isClearShown() const;
    // Opens the calendar (what a click does); no-op without a change action.
    void openCalendar();
    static QString formatDate(const std::optional<QDateTime>& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    Change m_onChange;
    bool m_clearable;
    std::optional<QDateTime> m_date;
    QWidget* m_box;
    ThemedLabel* m_value;
    GlyphIcon* m_calendarIcon;
    QAbstractButton* m_clear;
};

// Two widgets side by side sharing a row equally, 10 pixels apart.
QWidget* fieldPair(QWidget* left, QWidget* right);

// The rounded input box the kit's fields draw behind their contents.
void paintFieldBox(QPainter& painter, const QRect& box, bool focused);

} // namespace torv
