#include "core/theme/torv_colors.h"

#include <QHash>

namespace torv {

QColor TorvColors::amber() { return QColor::fromRgba(0xFFF5A524); }
QColor TorvColors::amberTint20() { return QColor::fromRgba(0x33F5A524); }
QColor TorvColors::teal() { return QColor::fromRgba(0xFF3BA99C); }
QColor TorvColors::red() { return QColor::fromRgba(0xFFF87171); }
QColor TorvColors::white() { return QColor::fromRgba(0xFFFFFFFF); }
QColor TorvColors::warning() { return QColor::fromRgba(0xFFFBBF24); }
QColor TorvColors::warningFill() { return QColor::fromRgba(0x26FBBF24); }
QColor TorvColors::photoTag() { return QColor::fromRgba(0xFF0B0E13); }
QColor TorvColors::watermark() { return QColor::fromRgba(0x1FFFFFFF); }
QColor TorvColors::unrated() { return QColor::fromRgba(0xFF5C6875); }

QColor TorvColors::difficulty(const std::optional<QString>& difficulty)
{
    static const QHash<QString, QRgb> table = {
        {QStringLiteral("very easy"), 0xFF4ADE80}, {QStringLiteral("easy"), 0xFFA3E635},
        {QStringLiteral("moderate"), 0xFFFACC15},  {QStringLiteral("difficult"), 0xFFFB923C},
        {QStringLiteral("hard"), 0xFFFB923C},      {QStringLiteral("very difficult"), 0xFFF87171},
    };
    const QString key = difficulty.value_or(QString()).toLower();
    const auto it = table.constFind(key);
    return it == table.constEnd() ? unrated() : QColor::fromRgba(*it);
}

QString TorvColors::difficultyLabel(const std::optional<QString>& difficulty)
{
    const QString trimmed = difficulty.value_or(QString()).trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Unrated");
    return trimmed;
}

} // namespace torv
