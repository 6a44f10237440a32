/*
 * Checks that AppState hands out one shared instance of each invoice holder and that destroying it
 * saves a pending draft edit. The tests use an in-memory preferences store that outlives the
 * state, so a second AppState on the same store shows what the first one wrote.
 */
#include "invoice_tests.h"

#include "core/prefs/preferences_store.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"
#include "state/app_state.h"

#include <QTest>

using namespace torv;

class ProvidersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void holdersAreCreatedOnceAndShared()
    {
        // Declared before the state, so that it is destroyed after it and can still take a write
        // made during the state's destruction.
        MemoryPreferencesStore preferences;
        AppState state(AppEnvironment{&preferences, nullptr});
        InvoiceDraftController& draft = state.invoiceDraft();
        QCOMPARE(&state.invoiceDraft(), &draft);
        QCOMPARE(&state.invoiceSettings(), &state.invoiceSettings());
        QCOMPARE(&state.invoiceStorage(), &state.invoiceStorage());
        QVERIFY(state.invoiceSettings().isLoaded());
        // The draft reserved its number from the container's settings controller.
        QCOMPARE(state.invoiceSettings().settings().nextSequence, 2);
        QVERIFY(draft.invoice().invoiceNumber.endsWith(QStringLiteral("-0001")));
    }

    void closingTheAppKeepsTheLastEdit()
    {
        MemoryPreferencesStore preferences;
        {
            AppState state(AppEnvironment{&preferences, nullptr});
            state.invoiceDraft().setCustomerName(QStringLiteral("Last keystroke"));
            // Proves the name is not yet stored, so only the destruction below can save it.
            QVERIFY(state.invoiceDraft().isSavePending());
        } // the container goes away before the save timer fires
        AppState next(AppEnvironment{&preferences, nullptr});
        QCOMPARE(next.invoiceDraft().invoice().customer.name, QStringLiteral("Last keystroke"));
    }
};

std::unique_ptr<QObject> makeProvidersTest() { return std::make_unique<ProvidersTest>(); }

#include "providers_test.moc"
