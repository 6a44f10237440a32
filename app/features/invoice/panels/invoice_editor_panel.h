#pragma once

#include "core/app_export.h"
#include "features/invoice/panels/studio_controllers.h"

#include <QWidget>

class QScrollArea;

namespace torv {

class InvoiceLineItemsEditor;
class QuickAddFavoritesBar;

// The left half of the studio: one scrolling column of sections that edit the draft.
class TORV_APP_EXPORT InvoiceEditorPanel : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceEditorPanel(StudioControllers controllers, QWidget* parent = nullptr);

    QScrollArea* scrollArea() const { return m_scroll; }
    InvoiceLineItemsEditor* lineItems() const { return m_items; }
    QuickAddFavoritesBar* quickAdd() const { return m_quickAdd; }

private:
    QScrollArea* m_scroll;
    InvoiceLineItemsEditor* m_items;
    QuickAddFavoritesBar* m_quickAdd;
};

} // namespace torv
