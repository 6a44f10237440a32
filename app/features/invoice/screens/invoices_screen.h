#pragma once

#include "core/app_export.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace torv {

class InvoiceDraftController;
class InvoicesListView;
class InvoicesPageController;
class RecordsController;
class StudioChoosers;
class ThemedLabel;
class WarningBanner;

// What the invoices page needs from outside.
struct InvoicesEnvironment {
    RecordsController& records;
    InvoiceDraftController& draft;
    StudioChoosers& choosers;
    // Pops this page (back to the studio).
    std::function<void()> back;
    // Pushes another page (a customer's) over this one.
    std::function<void(QWidget*)> push;
};

// The shop's issued invoices and estimates: search (type anywhere), status and date filters,
// sort, and the actions on the selected document. A page over the studio: opening or
// duplicating a document goes back to the studio with it.
class TORV_APP_EXPORT InvoicesScreen : public QWidget {
    Q_OBJECT
public:
    explicit InvoicesScreen(InvoicesEnvironment environment, QWidget* parent = nullptr);
    ~InvoicesScreen() override;

    InvoicesPageController& controller() const { return *m_controller; }
    QLineEdit* searchField() const { return m_search; }
    InvoicesListView* list() const { return m_list; }

    // The actions on the selected row.
    // A fresh draft in the studio that is issued as an estimate.
    void newEstimate();
    void openSelected();
    void duplicateSelected();
    void reprintSelected();
    void saveSelectedPdf();
    void emailSelected();
    void recordPaymentOnSelected();
    void voidSelected();
    void convertSelected();
    void openSelectedCustomer();
    void exportForAccountant();
    void backUp();
    void restore();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void notice(const QString& text, bool error);

    InvoicesEnvironment m_env;
    InvoicesPageController* m_controller;
    WarningBanner* m_banner = nullptr;
    QWidget* m_bannerBox;
    QLineEdit* m_search;
    QComboBox* m_sort;
    QList<QAbstractButton*> m_statusChips;
    QWidget* m_from;
    QWidget* m_to;
    InvoicesListView* m_list;
    ThemedLabel* m_count;
    ThemedLabel* m_empty;
    QHash<QString, QPushButton*> m_actions;
};

} // namespace torv
