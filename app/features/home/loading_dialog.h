#pragma once

#include "core/app_export.h"

#include <QStringList>
#include <QWidget>

#include <memory>

namespace torv {

class DebounceTimer;
class ThemedLabel;

// The loader shown while a guide loads or is written: a spinner and the current stage. With
// more than one stage it also shows the research header and footnote, and moves to the next
// stage every 6 seconds until the last, which stays.
class TORV_APP_EXPORT LoadingDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStageMs = 6000;
    static constexpr int kMaxWidth = 340;

    // `timer` paces the stages (tests fire it by hand).
    LoadingDialog(QStringList stages, std::unique_ptr<DebounceTimer> timer,
                  QWidget* parent = nullptr);
    ~LoadingDialog() override;

    int currentStage() const { return m_stage; } // from 0
    QString currentText() const;

private:
    void scheduleNext();

    QStringList m_stages;
    std::unique_ptr<DebounceTimer> m_timer;
    ThemedLabel* m_text;
    int m_stage = 0;
};

} // namespace torv
