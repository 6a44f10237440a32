#pragma once

#include "core/json/json_reader.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace torv {

// Each stored enumeration specialises EnumNames with its member names, in declaration order.
// The names are the stored form of the members (the JSON documents store enums by name).
template <class E> struct EnumNames;

template <class E> QString enumName(E value)
{
    const auto& names = EnumNames<E>::names;
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? QString::fromLatin1(names[index]) : QString();
}

// The member whose name equals `name` exactly (case-sensitive), or nothing.
template <class E> std::optional<E> enumFromName(QStringView name)
{
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (name == QLatin1String(names[i]))
            return static_cast<E>(i);
    }
    return std::nullopt;
}

// The member stored by name under `key`; missing, null or an unknown name gives `fallback`.
template <class E> E enumField(JsonReader& reader, QStringView key, E fallback)
{
    const std::optional<QString> name = reader.optionalString(key);
    return name ? enumFromName<E>(*name).value_or(fallback) : fallback;
}

// Every member, in declaration order.
template <class E> constexpr auto enumMembers()
{
    std::array<E, EnumNames<E>::names.size()> members{};
    for (std::size_t i = 0; i < members.size(); ++i)
        members[i] = static_cast<E>(i);
    return members;
}

} // namespace torv
