#pragma once

#include "core/app_export.h"

#include <QWidget>

class QPushButton;

namespace torv {

class ImageCache;
class OfflineGuideStore;
class ThemedLabel;

// The settings row of what opened guides keep on this computer: the space their text and
// the photo cache take, and a button that clears both. The figure is read when the row is
// shown and after clearing, never guessed.
class TORV_APP_EXPORT OfflineStorageRow : public QWidget {
    Q_OBJECT
public:
    static inline const QString kLabel = QStringLiteral("Offline guides and photos");
    static inline const QString kClear = QStringLiteral("Clear");
    static inline const QString kCleared =
        QStringLiteral("Offline guides and photos cleared. Guides you open are kept again.");
    static inline const QString kNotCleared =
        QStringLiteral("Some offline files couldn't be removed. Try again.");

    OfflineStorageRow(OfflineGuideStore& guides, ImageCache& photos, QWidget* parent = nullptr);

    qint64 shownBytes() const { return m_bytes; }
    QString shownSize() const;
    // Re-reads the space used.
    void refresh();
    void clear();

    // "0 bytes", "812 KB", "12.4 MB": decimal units, as the system's file browsers count.
    static QString formatSize(qint64 bytes);

protected:
    void showEvent(QShowEvent* event) override;

private:
    OfflineGuideStore& m_guides;
    ImageCache& m_photos;
    ThemedLabel* m_size;
    QPushButton* m_clear;
    qint64 m_bytes = 0;
};

} // namespace torv
