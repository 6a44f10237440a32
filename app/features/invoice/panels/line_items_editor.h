#pragma once

#include "core/app_export.h"
#include "features/invoice/panels/studio_controllers.h"

#include <QHash>
#include <QWidget>

class QLineEdit;
class QVBoxLayout;

namespace torv {

struct InvoiceLineItem;
class LineItemRow;
class ThemedLabel;

// The invoice's line items as a table of editable rows. Rows are told apart by item id: a row
// lives while an item with its id is in the draft and fills its fields only when it is made,
// so typing in a row is never overwritten. Rows reorder by dragging their handle, or with
// Alt+Up / Alt+Down from any of their fields.
class TORV_APP_EXPORT InvoiceLineItemsEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr auto mimeType = "application/x-torvane-line-item";

    explicit InvoiceLineItemsEditor(StudioControllers controllers, QWidget* parent = nullptr);

    // The rows in list order.
    QList<LineItemRow*> rows() const;
    LineItemRow* rowFor(const QString& id) const { return m_rows.value(id); }
    // Where a row dropped at `y` (in this widget) lands, counted in the list before the row is
    // taken out: the number of rows whose middle lies above `y`.
    int dropIndexAt(int y) const;
    // What a drop of the row of `id` at `y` does: the reorder as the list reports it.
    void dropRow(const QString& id, int y);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void move(const QString& id, int delta);
    // Puts the keyboard in the row's description and scrolls it into view.
    void focusRow(LineItemRow* row);

    StudioControllers m_ctl;
    QWidget* m_header;
    QWidget* m_empty;
    QWidget* m_rowsBox;
    QVBoxLayout* m_rowsLayout;
    QHash<QString, LineItemRow*> m_rows;
    QStringList m_order;
    int m_dropLineY = -1;
};

// One line item: description, quantity, price, the computed total, a drag handle and a remove
// button.
class TORV_APP_EXPORT LineItemRow : public QWidget {
    Q_OBJECT
public:
    LineItemRow(const InvoiceLineItem& item, StudioControllers controllers,
                QWidget* parent = nullptr);

    QString id() const { return m_id; }
    QLineEdit* description() const { return m_desc; }
    QLineEdit* quantity() const { return m_qty; }
    QLineEdit* price() const { return m_price; }
    QString totalText() const;
    void showTotal(const QString& total);
    // The note under the fields while the quantity or price shows text the line cannot use
    // ("Quantity must be above 0: 2 is used."); empty when there is none.
    QString note() const;
    QWidget* dragHandle() const { return m_handle; }

Q_SIGNALS:
    // Alt+Up (-1) or Alt+Down (+1) in one of the fields.
    void moveRequested(int delta);
    void dragStarted();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_id;
    StudioControllers m_ctl;
    QLineEdit* m_desc;
    QLineEdit* m_qty;
    QLineEdit* m_price;
    QWidget* m_total;
    QWidget* m_handle;
    ThemedLabel* m_note = nullptr;
    QPoint m_pressAt;
    // Why the quantity or price shown is not the one in use, or empty.
    QString m_quantityNote;
    QString m_priceNote;
    void refreshNote();
};

// Column widths shared by the header and the rows.
struct LineItemColumns {
    static constexpr int qty = 64;
    static constexpr int price = 96;
    static constexpr int total = 96;
    static constexpr int controls = 40;
};

} // namespace torv
