#pragma once

#include <QString>
#include <QUuid>

// A new address for each sign-up against a server that tests share: prefix-<12 hex>@example.org.
inline QString freshEmail(const QString& prefix)
{
    return QStringLiteral("%1-%2@example.org")
        .arg(prefix, QUuid::createUuid().toString(QUuid::Id128).left(12));
}
