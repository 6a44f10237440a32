/*
 * Connects one open teardown to the local store, all in the constructor: guide and session are
 * saved, the chat gets its offline parts, and the photo fetch starts. Later saves are driven by
 * the step writer's signal.
 */
#include "features/teardown/teardown_offline.h"

#include "data/offline/offline_guide_store.h"
#include "features/teardown/chat_outbox.h"
#include "features/teardown/coach_chat_controller.h"
#include "features/teardown/guide_photo_fetch.h"
#include "features/teardown/step_writer.h"
#include "features/teardown/teardown_controller.h"
#include "services/backend/auth_client.h"

namespace torv {

TeardownOfflineKeeper::TeardownOfflineKeeper(const TeardownDeps& deps,
                                             const TeardownController& page,
                                             CoachChatController& chat, StepWriter& writer,
                                             ImageCache& images, QObject* parent)
    : QObject(parent)
    , m_photos(new GuidePhotoFetch(images, page.guide(), this))
{
    OfflineGuideStore& kept = deps.keptGuides;
    const QString user = deps.auth.currentUserId();
    // A failed write (a full disk) leaves the older copy; the page goes on either way.
    kept.saveGuide(page.guide());
    kept.saveSession(user, page.session());
    chat.setOfflineSupport({.outbox = &deps.chatOutbox,
                            .reachability = &deps.reachability,
                            .kept = &kept,
                            .userId = user});
    // Copied along with the user id, so later saves keep the user and session of the opening. The
    // store is held by reference and must outlive this object.
    const ChatSessionModel session = page.session();
    // write() emits this before sending, so a step is kept whether or not the server takes it.
    connect(&writer, &StepWriter::queued, this,
            [&kept, user, session](qint64 step, bool completed) {
                kept.saveProgress(user, session, step, completed);
            });
    m_photos->start();
}

} // namespace torv
