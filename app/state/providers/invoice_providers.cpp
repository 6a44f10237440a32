/*
 * Builds the invoice side as a chain: storage on the app's preferences, settings on storage, the
 * draft on both, and the records on settings, draft and a database path. Asking for the records
 * first pulls in the rest through the nested accessor calls, so these dependencies must keep
 * running one way.
 */
#include "state/app_state.h"

#include "features/invoice/records/records_controller.h"
#include "features/invoice/records/records_database.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"

namespace torv {

InvoiceStorage& AppState::invoiceStorage()
{
    return lazy(m_invoiceStorage,
                [this] { return std::make_shared<InvoiceStorage>(preferences()); });
}

InvoiceSettingsController& AppState::invoiceSettings()
{
    return lazy(m_invoiceSettings,
                [this] { return std::make_shared<InvoiceSettingsController>(invoiceStorage()); });
}

InvoiceDraftController& AppState::invoiceDraft()
{
    return lazy(m_invoiceDraft, [this] {
        return std::make_shared<InvoiceDraftController>(invoiceStorage(), invoiceSettings());
    });
}

RecordsController& AppState::invoiceRecords()
{
    return lazy(m_invoiceRecords, [this] {
        // C++ leaves the order of these arguments open, so the three holders must not rely on
        // being made in the order written.
        return std::make_shared<RecordsController>(
            RecordsDatabase::defaultPath(invoiceStorage().dataDirectory()), invoiceSettings(),
            invoiceDraft());
    });
}

} // namespace torv
