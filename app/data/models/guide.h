#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace torv {

struct GuideStep {
    QString text;
    QStringList tools;
    QStringList images; // never empty texts

    static GuideStep fromJson(const QJsonObject& object);
    friend bool operator==(const GuideStep&, const GuideStep&) = default;
};

// A source a guide was researched from; kept only with both a link and an image.
struct SourcePreview {
    QString url;
    QString image;
    std::optional<QString> title;
    std::optional<QString> site;

    static SourcePreview fromJson(const QJsonObject& object);
    friend bool operator==(const SourcePreview&, const SourcePreview&) = default;
};

// The content format shared by verified and AI guides (a guide row's "content_json").
struct GuideContent {
    static inline const QString defaultConfidenceTier = QStringLiteral("VERIFIED GUIDE");

    QString goal;
    QList<GuideStep> steps;
    QStringList warnings;
    QString checkpoint;
    QStringList nextSteps;
    QStringList toolsNeeded;
    QString confidenceTier = defaultConfidenceTier;
    QList<SourcePreview> researchPreviews;

    static GuideContent fromJson(const QJsonObject& object);
    friend bool operator==(const GuideContent&, const GuideContent&) = default;
};

// One loaded guide. Built by DeviceRepository from a table row.
struct Guide {
    QString source; // "verified" or "ai"
    qint64 id = 0;
    QString title; // cleaned
    std::optional<QString> difficulty;
    GuideContent content;

    // The first image of the first step; later steps never stand in.
    std::optional<QString> coverImage() const;
    friend bool operator==(const Guide&, const Guide&) = default;
};

} // namespace torv
