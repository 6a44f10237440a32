/*
 * Mirrors the state of a photo fetch it does not own, which must outlive the button. A click
 * starts the fetch, and each progress signal rebuilds the text, tooltip and glyph from the fetch's
 * counters.
 */
#include "features/teardown/keep_offline_button.h"

#include "features/teardown/guide_photo_fetch.h"
#include "features/teardown/teardown_texts.h"
#include "ui/common/buttons.h"

namespace torv {

KeepOfflineButton::KeepOfflineButton(GuidePhotoFetch& fetch, QWidget* parent)
    : QPushButton(parent)
    , m_fetch(fetch)
{
    setObjectName(QStringLiteral("keepOffline"));
    setButtonVariant(this, ButtonVariant::Text);
    connect(this, &QPushButton::clicked, this, [this] {
        // The fetch ignores a start while running, but not one when complete, so both are checked
        // here.
        if (!m_fetch.isRunning() && !m_fetch.isComplete())
            m_fetch.start();
    });
    connect(&m_fetch, &GuidePhotoFetch::progressChanged, this, &KeepOfflineButton::showProgress);
    showProgress();
}

void KeepOfflineButton::showProgress()
{
    QString text;
    QString glyph;
    // Running is tested first, because the last photo can complete the count while the run is
    // still open. With 10 photos, 8 fetched and 2 failed, the finished run reports 2 missing.
    if (m_fetch.isRunning()) {
        text = teardowntext::savingOffline(m_fetch.fetched(), m_fetch.total());
        glyph = QStringLiteral("cloud_download");
    } else if (m_fetch.isComplete()) {
        text = teardowntext::kKeptOffline;
        glyph = QStringLiteral("cloud_done");
    } else if (m_fetch.failed() > 0) {
        text = teardowntext::photosMissing(m_fetch.failed());
        glyph = QStringLiteral("cloud_off");
    } else {
        text = teardowntext::kKeepOffline;
        glyph = QStringLiteral("cloud_download");
    }
    setText(text);
    setAccessibleName(text);
    setToolTip(m_fetch.isComplete() ? teardowntext::keptOfflineTip(m_fetch.total())
                                    : teardowntext::kKeepOfflineTip);
    setButtonGlyph(this, ButtonVariant::Text, glyph);
}

} // namespace torv
