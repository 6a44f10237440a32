#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace torv {

// Brand constants used across screens, the same in both themes.
struct TorvColors {
    static QColor amber();
    static QColor amberTint20(); // amber at 20 %
    static QColor teal();
    static QColor red();
    static QColor white();
    static QColor warning();     // warning banner accent (yellow)
    static QColor warningFill(); // yellow at 15 %
    static QColor photoTag();    // brand tag box on photos (before its 82 % opacity)
    static QColor watermark();   // photo watermark text, white at 12 %
    static QColor unrated();     // grey of an unknown difficulty

    // Difficulty colour: lower-cased, NOT trimmed; unknown or missing → grey.
    static QColor difficulty(const std::optional<QString>& difficulty);
    // Difficulty label: trimmed; empty or "false" in any case → "Unrated"; else as stored.
    static QString difficultyLabel(const std::optional<QString>& difficulty);
};

} // namespace torv
