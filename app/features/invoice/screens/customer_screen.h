#pragma once

#include "core/app_export.h"
#include "features/invoice/screens/invoices_screen.h"

#include <QWidget>

namespace torv {

class InvoicesPageController;

// One customer of the shop: name and contacts, the devices seen on their documents and their
// invoices and estimates (the invoices page's list, kept to this customer).
class TORV_APP_EXPORT CustomerScreen : public QWidget {
    Q_OBJECT
public:
    CustomerScreen(InvoicesEnvironment environment, qint64 customerId, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace torv
