#pragma once

#include "core/app_export.h"

#include <QWidget>

class QCheckBox;
class QPushButton;
class QScrollArea;

namespace torv {

class ImageCache;
class TeardownController;

// The introduction: cover, goal, the AI notice of AI guides, tools, warnings, the safety
// box and the start button.
class TORV_APP_EXPORT IntroView : public QWidget {
    Q_OBJECT
public:
    IntroView(TeardownController& controller, ImageCache& images, QWidget* parent = nullptr);

    // Which AI notice a guide gets: none for verified guides; the researched one when the
    // tier says RESEARCHED in any case.
    enum class Notice { None, Researched, Other };
    static Notice noticeFor(const QString& source, const QString& confidenceTier);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();

    TeardownController& m_controller;
    QScrollArea* m_scroll;
    QCheckBox* m_safety;
    QPushButton* m_start;
};

} // namespace torv
