#pragma once

#include "core/app_export.h"

#include <QAbstractListModel>
#include <QListView>

namespace torv {

class InvoicesPageController;

// The rows of the invoices page as a list model over the page's controller: as many rows as
// the query matches, each read (a page at a time) only when it is shown.
class InvoicesListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit InvoicesListModel(InvoicesPageController& controller, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    InvoicesPageController& m_controller;
    quint64 m_revision = 0;
};

// The list of the invoices page: one two-line row per document (number, customer and amount;
// date, phone, device and status), the selection following the controller's.
class TORV_APP_EXPORT InvoicesListView final : public QListView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 58;
    // The amber wash behind the selected row, over the surface.
    static constexpr qreal selectedTint = 0.11;

    explicit InvoicesListView(InvoicesPageController& controller, QWidget* parent = nullptr);

Q_SIGNALS:
    // Enter or a double click on a row.
    void activatedRow(int row);
    // A key that types text: the page hands it to the search field.
    void typed(QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followSelection();

    InvoicesPageController& m_controller;
    InvoicesListModel* m_model;
};

} // namespace torv
