#pragma once

#include "core/theme/color_role.h"

#include <QWidget>

class QVBoxLayout;
class QScrollArea;

namespace torv {

// A strip of the page in one colour role (at an opacity) with a 1-pixel outline on one edge:
// the header, the navigation bar and the chat panel's parts.
class SurfacePanel : public QWidget {
    Q_OBJECT
public:
    SurfacePanel(ColorRole fill, qreal opacity, Qt::Edges borders, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorRole m_fill;
    qreal m_opacity;
    Qt::Edges m_borders;
};

// The padding around each stage's column, and the column's widest.
inline constexpr int kStagePadding = 28;
inline constexpr int kStageMaxWidth = 760;

// A scrolling column with the stage padding, its content at most `maxWidth` wide and
// centred: the body of each stage of the page. `column` receives the column's layout.
QScrollArea* makeStageScroll(QWidget* owner, QVBoxLayout** column, int maxWidth = kStageMaxWidth);

// One tool chip per tool, wrapping, 8 pixels apart.
QWidget* makeToolChips(const QStringList& tools, const QString& objectName);

// A box with rounded corners tinted in the brand amber (AI notices) or, when `plain`, in the
// surface variant with an outline.
class TintedBox : public QWidget {
public:
    explicit TintedBox(bool plain = false, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_plain;
};

} // namespace torv
