#pragma once

#include "core/app_export.h"

#include <QPushButton>

namespace torv {

class GuidePhotoFetch;

// "Keep offline" in the page's header: fetches every photo of the guide ahead of time and
// shows how far that got. The guide's text is kept on opening; this says whether its photos
// are all on this computer too, and fetches the missing ones again when clicked.
class TORV_APP_EXPORT KeepOfflineButton : public QPushButton {
    Q_OBJECT
public:
    explicit KeepOfflineButton(GuidePhotoFetch& fetch, QWidget* parent = nullptr);

private:
    void showProgress();

    GuidePhotoFetch& m_fetch;
};

} // namespace torv
