/*
 * Shows how much disk space the kept guides and the photo cache take, beside a button that empties
 * both. refresh() is the one place that reads the two stores, and it sets the figure, its
 * accessible name and the button's state from the same reading. The constructor, showEvent() and
 * clear() all go through it, so m_bytes is the total as last read.
 */
#include "features/settings/offline_storage_row.h"

#include "core/theme/text_styles.h"
#include "data/offline/offline_guide_store.h"
#include "ui/common/buttons.h"
#include "ui/common/floating_notice.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/image_cache.h"
#include "ui/common/themed_label.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace torv {

OfflineStorageRow::OfflineStorageRow(OfflineGuideStore& guides, ImageCache& photos, QWidget* parent)
    : QWidget(parent)
    , m_guides(guides)
    , m_photos(photos)
{
    setObjectName(QStringLiteral("offlineStorage"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* icon = new GlyphIcon(QStringLiteral("storage"), 18, ColorRole::Muted);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    auto* words = new QVBoxLayout;
    words->setContentsMargins(0, 0, 0, 0);
    words->setSpacing(2);
    words->addWidget(new ThemedLabel(kLabel, TextStyle::BodyMedium));
    m_size = new ThemedLabel(QString(), TextStyle::BodySmall);
    m_size->setObjectName(QStringLiteral("offlineSize"));
    words->addWidget(m_size);
    row->addLayout(words);
    row->addStretch(1);
    row->addSpacing(16);
    m_clear = makeButton(kClear, ButtonVariant::Outlined, QStringLiteral("delete_outline"));
    m_clear->setObjectName(QStringLiteral("clearOffline"));
    m_clear->setAccessibleName(QStringLiteral("Clear offline guides and photos"));
    connect(m_clear, &QPushButton::clicked, this, &OfflineStorageRow::clear);
    row->addWidget(m_clear, 0, Qt::AlignVCenter);
    // Comes last because it writes to the size label and the button, which must exist by then.
    refresh();
}

QString OfflineStorageRow::formatSize(qint64 bytes)
{
    if (bytes <= 0)
        return QStringLiteral("0 bytes");
    // English is fixed, so the figure matches the page's English text whatever the system's
    // language: 12,400,000 bytes reads "12.4 MB".
    return QLocale(QLocale::English).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString OfflineStorageRow::shownSize() const { return m_size->plainText(); }

void OfflineStorageRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void OfflineStorageRow::refresh()
{
    m_bytes = m_guides.bytesUsed() + m_photos.diskBytes();
    const QString text = formatSize(m_bytes) + QStringLiteral(" on this computer");
    m_size->setPlainText(text);
    m_size->setAccessibleName(kLabel + QStringLiteral(": ") + text);
    // With nothing stored there is nothing to clear, so the button is off until a later reading
    // finds some bytes.
    m_clear->setEnabled(m_bytes > 0);
}

void OfflineStorageRow::clear()
{
    // Both stores are emptied before refresh() reads them again, and the notice is chosen after
    // that. Success takes the guide store's own report and a total of zero. The photo cache's call
    // gives no result here, so photos left on disk show up through the total and bring the error
    // notice.
    const bool removed = m_guides.clear();
    m_photos.clear();
    refresh();
    FloatingNotice::show(this, removed && m_bytes == 0 ? kCleared : kNotCleared,
                         removed && m_bytes == 0 ? FloatingNotice::Kind::Info
                                                 : FloatingNotice::Kind::Error);
}

} // namespace torv
