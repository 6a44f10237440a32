#pragma once

#include "core/app_export.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace torv {

class ThemedLabel;

// The head of a list page (invoices, a customer, repair jobs): a strip on the surface colour
// with a hairline under it, as the studio's toolbar.
class TORV_APP_EXPORT PageStrip final : public QWidget {
public:
    explicit PageStrip(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A page strip holding the back arrow (named "back"), the page's glyph and its title; the
// page adds its commands to `row`.
struct PageHead {
    PageStrip* strip;
    QHBoxLayout* row;
    ThemedLabel* title;
};
TORV_APP_EXPORT PageHead makePageHead(const QString& glyph, const QString& title,
                                      std::function<void()> back);

} // namespace torv
