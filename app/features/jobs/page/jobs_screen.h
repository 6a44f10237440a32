#pragma once

#include "core/app_export.h"
#include "features/home/guide_opener.h"
#include "features/jobs/job_types.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QPushButton;
class QLineEdit;
class QTableWidget;

namespace torv {

// What a page opened over the jobs list (a job's guide) calls the way back.
inline const QString kBackToRepairJobs = QStringLiteral("Back to repair jobs");

class InvoiceSettingsController;
class JobSessionProgress;
class JobsController;
class StepOutbox;
class StudioChoosers;
class ThemedLabel;
struct JobQuery;

// The jobs list: the day at a glance (counts per status, overdue jobs, the jobs waiting
// longest), a search and a status filter over the shop's repair jobs, and each job's guide
// progress. Shows the controller's state and re-reads the list when it changes; owns nothing
// but the filter the user chose. Enter or a double click on a row opens the job's details.
class TORV_APP_EXPORT JobsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowsShown = 200;

    // `openStudio`: shows Invoice Studio once "Bill this repair" filled its draft.
    JobsScreen(JobsController& jobs, std::function<void()> back,
               std::function<void()> openStudio = {}, QWidget* parent = nullptr);

    // Shows "Print slip" and "Print bag label": through the platform's print dialog, with the
    // shop's profile and terms and the invoices' paper from `settings`.
    void enablePrinting(StudioChoosers& choosers, const InvoiceSettingsController& settings);
    // Shows "Open guide" (through the guide opener, over `opener`'s library and sessions) and
    // each job's guide progress, read again whenever the page shows and as `steps` delivers.
    void enableGuides(GuideOpenerDeps opener, StepOutbox& steps);

    // The guide sessions' progress, once guides are enabled.
    JobSessionProgress* guideProgress() const { return m_progress; }
    // Opens the job's details (as Enter on its row does); returns when the dialog has closed.
    void openDetails(qint64 jobId);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void printSelected(bool bagLabel);
    QWidget* buildHeader();
    QWidget* buildFilters();
    QWidget* buildActions();
    // The job of the selected row, as listed.
    std::optional<RepairJob> selectedJob() const;
    void showActions();
    void checkIn();
    void moveSelected();
    void billSelected();
    void openGuideFor(qint64 jobId);
    void bill(qint64 jobId);
    void refreshProgress();
    void applyLook();
    JobQuery query() const;
    void showState();
    void showList();
    // The guide column: the session's progress, or nothing when no guide was opened.
    QString guideText(const RepairJob& job) const;

    JobsController& m_jobs;
    std::function<void()> m_back;
    std::function<void()> m_openStudio;
    QList<RepairJob> m_rows;
    QPushButton* m_move;
    QPushButton* m_bill;
    QPushButton* m_details;
    QPushButton* m_openGuide;
    QPushButton* m_printSlip;
    QPushButton* m_printLabel;
    StudioChoosers* m_choosers = nullptr;
    const InvoiceSettingsController* m_settings = nullptr;
    std::optional<GuideOpenerDeps> m_guides;
    JobSessionProgress* m_progress = nullptr;
    ThemedLabel* m_counts;
    ThemedLabel* m_overdue;
    ThemedLabel* m_waiting;
    ThemedLabel* m_problem;
    QLineEdit* m_search;
    QComboBox* m_filter;
    QTableWidget* m_table;
    ThemedLabel* m_footer;
};

} // namespace torv
