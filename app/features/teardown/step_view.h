#pragma once

#include "core/app_export.h"
#include "features/teardown/photo_frame.h"
#include "features/teardown/teardown_state.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace torv {

class ImageCache;
class PhotoThumbnail;
class TeardownController;

// One step: its selected photo (4:3) with thumbnails when it has several, the step's text
// and tools. The text and tools are never pushed out of view: the photo shrinks (keeping
// 4:3, down to kMinPhotoHeight) to leave them the height they need, and its thumbnails move
// beside it when that saves height. A new step fades in; the next step's photos are fetched
// in the background so "next" shows them from the cache.
class TORV_APP_EXPORT StepView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 220;
    static constexpr int kMaxWidth = 620;      // the column: a 4:3 photo above the text
    static constexpr int kMinPhotoHeight = 96; // still a picture to recognise and open

    StepView(TeardownController& controller, ImageCache& images, QWidget* parent = nullptr);

    int shownStep() const { return m_shownStep; }
    PhotoFrame* photo() const { return m_photo; }
    QList<PhotoThumbnail*> thumbnails() const { return m_thumbs; }

Q_SIGNALS:
    void photoOpened(const QUrl& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync(const TeardownState& state);
    void rebuild(int index, int selected);
    void prefetch(int index);
    // Sizes the photo to what the view leaves after the text and tools.
    void fitPhoto();

    TeardownController& m_controller;
    ImageCache& m_images;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
    QBoxLayout* m_photoRow = nullptr; // the photo, then its thumbnails below or beside
    QWidget* m_strip = nullptr;
    QWidget* m_words = nullptr; // title, text and tools
    QPointer<PhotoFrame> m_photo;
    QList<PhotoThumbnail*> m_thumbs;
    int m_shownStep = -1;
    int m_shownPhoto = -1;
};

} // namespace torv
