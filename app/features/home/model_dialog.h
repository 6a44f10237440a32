#pragma once

#include "core/app_export.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;

namespace torv {

class ThemedLabel;

// "Build a custom teardown": asks for the exact brand and model before a guide is written,
// and refuses an empty or vague name with an error under the field.
class TORV_APP_EXPORT ModelDialog : public QWidget {
    Q_OBJECT
public:
    // Opens the dialog over the window of `anchor`, the field filled with `initial` and, when
    // given, `error` under it. Gives the confirmed (trimmed) text, or nothing when cancelled
    // or dismissed.
    static QCoro::Task<std::optional<QString>> ask(QWidget* anchor, QString initial,
                                                   QString error = {});

    explicit ModelDialog(const QString& initial, QWidget* parent = nullptr);

    QString errorText() const;
    // Checks the field: closes with the model, or shows why it cannot be used.
    void submit();

Q_SIGNALS:
    void confirmed(const QString& model);
    void cancelled();

private:
    void setError(const QString& text);

    QLineEdit* m_field;
    ThemedLabel* m_error;
};

} // namespace torv
