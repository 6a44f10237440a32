#pragma once

#include "core/app_export.h"
#include "features/teardown/photo_frame.h"
#include "features/teardown/teardown_state.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QVBoxLayout;

namespace torv {

class ImageCache;
class PhotoThumbnail;
class TeardownController;

// One step: its selected photo (4:3) with thumbnails when it has several, the step's text
// and tools. A new step fades in; the next step's photos are fetched in the background so
// "next" shows them from the cache.
class TORV_APP_EXPORT StepView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 220;
    static constexpr int kMaxWidth = 620; // keeps a 4:3 photo and the text in view together

    StepView(TeardownController& controller, ImageCache& images, QWidget* parent = nullptr);

    int shownStep() const { return m_shownStep; }
    PhotoFrame* photo() const { return m_photo; }
    QList<PhotoThumbnail*> thumbnails() const { return m_thumbs; }

Q_SIGNALS:
    void photoOpened(const QUrl& url);

private:
    void sync(const TeardownState& state);
    void rebuild(int index, int selected);
    void prefetch(int index);

    TeardownController& m_controller;
    ImageCache& m_images;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<PhotoFrame> m_photo;
    QList<PhotoThumbnail*> m_thumbs;
    int m_shownStep = -1;
    int m_shownPhoto = -1;
};

} // namespace torv
