#pragma once

namespace torv {

class InvoiceDraftController;
class InvoiceSettingsController;

// The two holders every studio panel watches and calls. Both outlive the panels.
struct StudioControllers {
    InvoiceDraftController& draft;
    InvoiceSettingsController& settings;
};

} // namespace torv
