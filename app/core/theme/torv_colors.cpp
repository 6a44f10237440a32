/*
 * Maps stored difficulty text to a colour role and a label, and fill roles to their ink
 * counterparts, using fixed tables without shared mutable state.
 */
#include "core/theme/torv_colors.h"

#include <QHash>

namespace torv {

ColorRole TorvColors::difficulty(const std::optional<QString>& difficulty)
{
    static const QHash<QString, ColorRole> table = {
        {QStringLiteral("very easy"), ColorRole::DifficultyVeryEasy},
        {QStringLiteral("easy"), ColorRole::DifficultyEasy},
        {QStringLiteral("moderate"), ColorRole::DifficultyModerate},
        {QStringLiteral("difficult"), ColorRole::DifficultyHard},
        {QStringLiteral("hard"), ColorRole::DifficultyHard},
        {QStringLiteral("very difficult"), ColorRole::DifficultyVeryHard},
    };
    // A missing value becomes an empty string, which has no row and so gets the unrated role.
    // "Hard" is found as "hard", while " easy" with its leading space is not found.
    return table.value(difficulty.value_or(QString()).toLower(), ColorRole::DifficultyUnrated);
}

QString TorvColors::difficultyLabel(const std::optional<QString>& difficulty)
{
    const QString trimmed = difficulty.value_or(QString()).trimmed();
    // Both " " and " False " give "Unrated"; " Easy " gives "Easy" with its case kept.
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Unrated");
    return trimmed;
}

ColorRole TorvColors::ink(ColorRole fill)
{
    switch (fill) {
    case ColorRole::Primary: return ColorRole::PrimaryInk;
    case ColorRole::Secondary: return ColorRole::SecondaryInk;
    case ColorRole::Error: return ColorRole::ErrorInk;
    case ColorRole::DifficultyVeryEasy: return ColorRole::DifficultyVeryEasyInk;
    case ColorRole::DifficultyEasy: return ColorRole::DifficultyEasyInk;
    case ColorRole::DifficultyModerate: return ColorRole::DifficultyModerateInk;
    case ColorRole::DifficultyHard: return ColorRole::DifficultyHardInk;
    case ColorRole::DifficultyVeryHard: return ColorRole::DifficultyVeryHardInk;
    case ColorRole::DifficultyUnrated: return ColorRole::DifficultyUnratedInk;
    default: break;
    }
    // Roles without a pair come back unchanged, ink roles among them, so applying ink() twice
    // gives the same result as once.
    return fill;
}

} // namespace torv
