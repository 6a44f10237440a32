#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"

#include <QColor>
#include <QWidget>

namespace torv {

// One Material glyph of `size` pixels in a theme role.
class TORV_APP_EXPORT GlyphIcon : public QWidget {
    Q_OBJECT
public:
    GlyphIcon(const QString& name, qreal size, ColorRole role, QWidget* parent = nullptr);

    void setGlyph(const QString& name);
    QString glyph() const { return m_name; }
    void setColorRole(ColorRole role);
    QColor colour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    qreal m_size;
    ColorRole m_role;
};

} // namespace torv
