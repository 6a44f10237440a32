#pragma once

#include "core/app_export.h"

#include <QString>

#include <optional>

class QWidget;

namespace torv {

// The open-file chooser for a shop logo ("Logo image": png, jpg, jpeg, webp); the chosen
// path, or nothing when the user cancels.
TORV_APP_EXPORT std::optional<QString> chooseLogoFile(QWidget* parent);
// Widget tests only: the next chooseLogoFile() answers `answer` without showing a dialog.
TORV_APP_EXPORT void setNextLogoChoiceForTests(std::optional<QString> answer);

// A logo file made ready for the settings' import.
struct PreparedLogo {
    enum class Status {
        Ready,      // `path` is the file to import (the original, or a scaled-down copy)
        NotAnImage, // the file names an image type but cannot be decoded
    };
    Status status = Status::Ready;
    QString path;
    bool scaledCopy = false; // `path` is a temporary file of ours, removed after the import
};

// The longest side a stored logo keeps; larger photos are scaled down to it.
inline constexpr int kMaxLogoSide = 1024;

// Checks that `path` decodes as an image and scales a large one down into a temporary copy
// of the same type. Files the import refuses anyway (missing, empty, too big, another type)
// pass through unchanged so that the import gives up on them quietly. Blocking file work:
// run it off the UI thread.
TORV_APP_EXPORT PreparedLogo prepareLogo(const QString& path);

} // namespace torv
