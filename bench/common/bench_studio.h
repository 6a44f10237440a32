/*
 * Sets up storage over in-memory preferences and a temporary folder, puts the settings and draft
 * controllers on top, and can fill the draft with items. Members are built in the order they are
 * declared, each from earlier ones, so that order must stay. Destruction runs the other way, which
 * removes the folder last.
 */
#pragma once

// An invoice studio's storage and controllers over a temporary folder, with a draft of
// `lines` line items, for the invoice benchmarks.
#include "core/prefs/preferences_store.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"

#include <QTemporaryDir>

namespace bench {

struct Studio {
    QTemporaryDir dir;
    torv::MemoryPreferencesStore preferences;
    torv::InvoiceStorage storage{preferences, dir.path()};
    torv::InvoiceSettingsController settings{storage};
    torv::InvoiceDraftController draft{storage, settings};

    explicit Studio(int lines = 0) { fill(lines); }

    void fill(int lines)
    {
        if (lines > 0)
            draft.setCustomerName(QStringLiteral("Maren Okafor"));
        for (int i = 0; i < lines; ++i) {
            const QString id = draft.addBlankLineItem();
            // The update is a function from the old item to the new one: it copies the item, so
            // fields not set here keep their values.
            draft.updateLineItem(id, [i](const torv::InvoiceLineItem& l) {
                torv::InvoiceLineItem c = l;
                c.description = QStringLiteral("Replacement part %1").arg(i + 1);
                // Varies the items in a repeatable way: quantities run 1, 2, 3 and start over, and
                // prices rise by 10 minor units. For i = 4 that is quantity 2 at 1290.
                c.quantity = 1 + i % 3;
                c.unitPrice = torv::Money::ofMinor(1250 + 10 * i);
                return c;
            });
        }
    }
};

} // namespace bench
