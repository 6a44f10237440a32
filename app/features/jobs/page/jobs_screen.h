#pragma once

#include "core/app_export.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace torv {

class JobsController;
class ThemedLabel;
struct JobQuery;

// The jobs list: the day at a glance (counts per status, overdue jobs, the jobs waiting
// longest), a search and a status filter over the shop's repair jobs. Shows the controller's
// state and re-reads the list when it changes; owns nothing but the filter the user chose.
class TORV_APP_EXPORT JobsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowsShown = 200;

    JobsScreen(JobsController& jobs, std::function<void()> back, QWidget* parent = nullptr);

private:
    QWidget* buildHeader();
    QWidget* buildFilters();
    JobQuery query() const;
    void showState();
    void showList();

    JobsController& m_jobs;
    std::function<void()> m_back;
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
