#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace torv {

// One Material glyph of `size` pixels in a theme role (or a fixed colour).
class TORV_APP_EXPORT GlyphIcon : public QWidget {
    Q_OBJECT
public:
    GlyphIcon(const QString& name, qreal size, ColorRole role, QWidget* parent = nullptr);
    GlyphIcon(const QString& name, qreal size, const QColor& colour, QWidget* parent = nullptr);

    void setGlyph(const QString& name);
    QString glyph() const { return m_name; }
    void setColorRole(ColorRole role);
    QColor colour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    qreal m_size;
    ColorRole m_role = ColorRole::Text;
    std::optional<QColor> m_fixed;
};

} // namespace torv
