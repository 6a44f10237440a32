#pragma once

#include <QLatin1String>
#include <QString>
#include <QVariant>

namespace torv {

// A text for a bound value: Qt SQL binds a null QString as SQL NULL, which the NOT NULL text
// columns refuse, and "" is what an empty field means.
inline QVariant sqlText(const QString& text)
{
    return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
}

} // namespace torv
