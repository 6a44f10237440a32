#pragma once

#include "core/app_export.h"
#include "features/teardown/teardown_deps.h"

#include <QObject>

namespace torv {

class CoachChatController;
class GuidePhotoFetch;
class ImageCache;
class StepWriter;
class TeardownController;

// Lets one open teardown go on without the server. On opening it keeps the guide and the
// session on this computer and starts fetching every photo; from then on each step the user
// reaches is kept with the session (the step outbox delivers it to the server), and the chat
// keeps its conversation and hands what it cannot send to the app's chat outbox.
class TORV_APP_EXPORT TeardownOfflineKeeper : public QObject {
    Q_OBJECT
public:
    TeardownOfflineKeeper(const TeardownDeps& deps, const TeardownController& page,
                          CoachChatController& chat, StepWriter& writer, ImageCache& images,
                          QObject* parent = nullptr);

    GuidePhotoFetch& photos() const { return *m_photos; }

private:
    GuidePhotoFetch* m_photos;
};

} // namespace torv
