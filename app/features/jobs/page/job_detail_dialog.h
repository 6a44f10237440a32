#pragma once

#include "core/app_export.h"
#include "features/jobs/job_types.h"

#include <QDialog>

#include <functional>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace torv {

class FlowLayout;
class JobFields;
class JobSessionProgress;
class JobsController;
class ThemedLabel;

// One repair job opened from the list: its status and the moves allowed from it (and
// "Collected" once its invoice is paid), its invoice and its guide's progress, the status
// history, and the customer's and device's details to correct. A status move is made at
// once; the details are kept with "Save changes". Refusals are shown in the dialog and
// nothing typed is lost. "Open guide" and "Bill this repair" close the dialog and leave the
// next step to the page (after()), which shows what they open.
class TORV_APP_EXPORT JobDetailDialog : public QDialog {
    Q_OBJECT
public:
    enum class After { Nothing, OpenGuide, Bill };

    // `progress` may be null (no guide sessions known: the guide line says only whether one
    // was opened); `guides`: whether "Open guide" is offered.
    JobDetailDialog(JobsController& jobs, qint64 jobId, const JobSessionProgress* progress,
                    bool guides, QWidget* parent = nullptr);

    After after() const { return m_after; }
    qint64 jobId() const { return m_id; }
    JobInput input() const;

private:
    void fill(const RepairJob& job);
    void showStatus();
    void move(JobStatus to);
    void collect();
    void save();
    void finishWith(After after);
    void showError(const QString& error);

    JobsController& m_jobs;
    const JobSessionProgress* m_progress;
    qint64 m_id;
    std::optional<qint64> m_customerId;
    After m_after = After::Nothing;
    ThemedLabel* m_title;
    ThemedLabel* m_status;
    ThemedLabel* m_movesLabel;
    FlowLayout* m_moves = nullptr;
    QList<QPushButton*> m_moveButtons;
    QPushButton* m_collect;
    ThemedLabel* m_invoice;
    ThemedLabel* m_guide;
    QPushButton* m_openGuide;
    QPushButton* m_bill;
    ThemedLabel* m_history;
    JobFields* m_fields;
    ThemedLabel* m_error;
    QPushButton* m_save;
};

} // namespace torv
