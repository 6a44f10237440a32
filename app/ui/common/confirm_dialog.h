#pragma once

#include "core/app_export.h"

#include <QString>

class QWidget;

namespace torv {

// The words of a question that may lose the user's work.
struct ConfirmTexts {
    QString objectName; // of the dialog, for tests and assistive tools
    QString title;
    QString text;
    QString confirm;                           // the button that goes ahead
    QString confirmObjectName;                 // its object name
    QString cancel = QStringLiteral("Cancel"); // object name "cancel"
};

// Asks `texts` in a themed modal dialog over `parent`; true only for the confirm button.
// Cancel is the default and has the focus, so Enter or Esc never loses anything by accident.
TORV_APP_EXPORT bool confirmChoice(QWidget* parent, const ConfirmTexts& texts);

} // namespace torv
