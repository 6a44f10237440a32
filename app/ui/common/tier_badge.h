#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"

#include <QWidget>

namespace torv {

struct TierBadgeStyle {
    qreal paddingH = 10;
    qreal paddingV = 5;
    qreal icon = 13;
    qreal gap = 5;
    qreal textSize = 10.5;
    qreal letterSpacing = 0.7;
    qreal fillOpacity = 0.13;
    qreal borderOpacity = 0.35;
};

// Who wrote the guide a tier belongs to. Only the library's own guides may look verified: a guide
// the coach wrote never does, whatever its tier says.
enum class TierSource { Library, Coach };

// The confidence tier of a guide: teal with a verified check when the tier says VERIFIED
// (any case) on a library guide, else amber with a sparkle; the tier shown in upper case, except
// that a coach guide claiming verification reads "AI GUIDE".
class TORV_APP_EXPORT TierBadge : public QWidget {
    Q_OBJECT
public:
    using Style = TierBadgeStyle;

    explicit TierBadge(const QString& tier, TierSource source = TierSource::Library,
                       const Style& style = {}, QWidget* parent = nullptr);

    // The source of a guide by its "source" field: anything but "verified" is the coach's.
    static TierSource sourceOf(const QString& guideSource);
    static bool isVerified(const QString& tier, TierSource source = TierSource::Library);
    static ColorRole roleFor(const QString& tier, TierSource source = TierSource::Library);
    static QString iconFor(const QString& tier, TierSource source = TierSource::Library);
    static QString textFor(const QString& tier, TierSource source = TierSource::Library);

    QString text() const { return textFor(m_tier, m_source); }
    ColorRole role() const { return roleFor(m_tier, m_source); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_tier;
    TierSource m_source;
    Style m_style;
};

} // namespace torv
