#pragma once

#include "core/app_export.h"
#include "features/jobs/job_types.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QPushButton;
class QLineEdit;
class QTableWidget;

namespace torv {

class InvoiceSettingsController;
class JobsController;
class StudioChoosers;
class ThemedLabel;
struct JobQuery;

// The jobs list: the day at a glance (counts per status, overdue jobs, the jobs waiting
// longest), a search and a status filter over the shop's repair jobs. Shows the controller's
// state and re-reads the list when it changes; owns nothing but the filter the user chose.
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
    JobQuery query() const;
    void showState();
    void showList();

    JobsController& m_jobs;
    std::function<void()> m_back;
    std::function<void()> m_openStudio;
    QList<RepairJob> m_rows;
    QPushButton* m_move;
    QPushButton* m_bill;
    QPushButton* m_printSlip;
    QPushButton* m_printLabel;
    StudioChoosers* m_choosers = nullptr;
    const InvoiceSettingsController* m_settings = nullptr;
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
