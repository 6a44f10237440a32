#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace torv {

// One hit of the library search: a verified teardown or an AI guide.
struct SearchResult {
    qint64 id = 0;
    QString title; // as stored, not cleaned
    std::optional<QString> difficulty;
    QString source; // "verified" or "ai"

    // A row of the verified search ("id", "title", "difficulty", "score").
    static SearchResult fromJson(const QJsonObject& row);
    // A row of the AI guide table ("id", "title", "difficulty").
    static SearchResult fromAiRow(const QJsonObject& row);

    friend bool operator==(const SearchResult&, const SearchResult&) = default;
};

} // namespace torv
