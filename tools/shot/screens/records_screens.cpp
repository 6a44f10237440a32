// The shop's records: the invoices page (filled, empty, read-only), a customer's page and the
// dialogs of the page's actions. Each runs over a records file of its own in a temporary
// folder, filled by issuing drafts as the studio does.
#include "shot_registry.h"

#include "core/prefs/preferences_store.h"
#include "features/invoice/dialogs/record_payment_dialog.h"
#include "features/invoice/dialogs/records_export_dialog.h"
#include "features/invoice/dialogs/void_document_dialog.h"
#include "features/invoice/records/records_controller.h"
#include "features/invoice/screens/customer_screen.h"
#include "features/invoice/screens/invoices_page_controller.h"
#include "features/invoice/screens/invoices_screen.h"
#include "features/invoice/screens/records_confirm.h"
#include "features/invoice/screens/studio_platform.h"

#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"
#include <QLineEdit>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace torv {
namespace {

// Sets up the shop's pages and dialogs for their pictures. Most registrations make a ShotShop on
// the heap, let fill() issue a known mix of documents through its draft and records controllers,
// build a widget over those same controllers and pass both to adopt(), which ties the shop's life
// to the widget's. The shop is filled before the widget is built, and the rows picked afterwards
// depend on the order in which fill() issues. The choosers handed to the widgets answer with no
// choice, so they open no printer or file dialog.
class NoChoosers final : public StudioChoosers {
public:
    std::optional<PrintRequest> choosePrinter(QWidget*, const PdfPageFormat&,
                                              const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseSavePath(QWidget*, const QString&) override
    {
        return std::nullopt;
    }
};

// A shop with its records, owned by the picture.
class ShotShop final : public QObject {
public:
    // The temporary folder comes first because the storage and the records path are both taken
    // from it. The records controller waits for the body, so that an unreadable file can be in
    // place before it gets the path.
    explicit ShotShop(PreferencesStore& preferences, bool readOnly = false)
        : storage(preferences, dir.path())
        , settings(storage)
        , draft(storage, settings)
    {
        const QString path = RecordsDatabase::defaultPath(dir.path());
        if (readOnly) {
            // A file that is no records file at all: the page says so.
            QDir().mkpath(QFileInfo(path).absolutePath());
            // The folder is made first because QFile::open creates the file but not missing
            // parents. 24 bytes repeated 200 times give 4800 bytes of plain text, and the QFile
            // flushes and closes at the end of this block, before the controller below is built.
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray("This is not a database. ").repeated(200));
        }
        records = std::make_unique<RecordsController>(path, settings, draft);
    }
    // Built from the shop's own members, so the shop has to live as long as the page that gets it.
    InvoicesEnvironment environment()
    {
        return InvoicesEnvironment{*records, draft, choosers, {}, {}};
    }
    // Issues one document with a single line item by filling in the shared draft, which it resets
    // first so that nothing carries over from the previous call. It expects issuing to succeed, so
    // it belongs to shops with a working records file.
    IssuedDocument issue(const QString& customer, const QString& phone, const QString& device,
                         const QString& imei, qint64 priceMinor,
                         DocumentKind kind = DocumentKind::Invoice, int dueDaysAgo = 0)
    {
        draft.newInvoice();
        draft.setCustomerName(customer);
        draft.setCustomerPhone(phone);
        draft.setDeviceSectionVisible(true);
        // Splits at the first space only: "Pixel 8 Pro" gives brand "Pixel" and model "8 Pro". A
        // name without a space would give -1 and end up whole in both fields.
        const qsizetype space = device.indexOf(QLatin1Char(' '));
        draft.setDeviceBrand(device.left(space));
        draft.setDeviceModel(device.mid(space + 1));
        draft.setDeviceImei(imei);
        const QString id = draft.addBlankLineItem();
        draft.updateLineItem(id, [priceMinor](const InvoiceLineItem& line) {
            InvoiceLineItem changed = line;
            changed.description = QStringLiteral("Screen replacement");
            changed.quantity = 1;
            changed.unitPrice = Money::ofMinor(priceMinor);
            return changed;
        });
        // Zero keeps the due date the draft already has; 10 puts it ten days before now.
        if (dueDaysAgo > 0)
            draft.setDueDate(QDateTime::currentDateTime().addDays(-dueDaysAgo));
        return *records->issueDraft(kind);
    }
    void fill()
    {
        const IssuedDocument a =
            issue(QStringLiteral("Maren Okafor"), QStringLiteral("+1 555 0142"),
                  QStringLiteral("Pixel 8 Pro"), QStringLiteral("356938035643809"), 18900);
        // Pays the issued total and not the 18900 passed in, so the invoice is settled in full
        // whatever the total came to.
        records->recordPayment(a.summary.id, QDate::currentDate(), a.summary.total,
                               PaymentMethodKind::Card);
        const IssuedDocument b =
            issue(QStringLiteral("Jonas Brandt"), QStringLiteral("+1 555 0199"),
                  QStringLiteral("iPhone 13"), {}, 24950);
        // 10000 minor units against a price of 24950 leave the invoice partly paid. The
        // record-payment picture looks for that status.
        records->recordPayment(b.summary.id, QDate::currentDate(), Money::ofMinor(10000),
                               PaymentMethodKind::Cash);
        // Due ten days ago and without a payment, which makes it the overdue row.
        issue(QStringLiteral("Priya Raman"), QStringLiteral("+1 555 0175"),
              QStringLiteral("Galaxy S23"), {}, 12900, DocumentKind::Invoice, 10);
        const IssuedDocument d =
            issue(QStringLiteral("Leon Fischer"), QStringLiteral("+1 555 0110"),
                  QStringLiteral("Moto G54"), {}, 7900);
        records->voidDocument(d.summary.id, QStringLiteral("Entered twice"));
        // Same name and phone as the first invoice, so the customer's page has more than one
        // document to draw on. The invoices-estimate picture selects row 2 and counts on just one
        // later document and the draft standing above this one.
        issue(QStringLiteral("Maren Okafor"), QStringLiteral("+1 555 0142"),
              QStringLiteral("iPad Air"), {}, 32000, DocumentKind::Estimate);
        issue(QStringLiteral("Ana Souza"), QStringLiteral("+1 555 0123"),
              QStringLiteral("OnePlus 12"), {}, 9900);
        // Leaves an unissued draft behind, since the invoices page lists the current draft too.
        draft.newInvoice();
        draft.setCustomerName(QStringLiteral("Walk-in customer"));
    }

    // The order of these members matters. Each is built from ones above it, and destruction runs
    // backwards: the records controller goes before the draft and settings it was given, and the
    // folder is removed last, after its users are gone.
    QTemporaryDir dir;
    InvoiceStorage storage;
    InvoiceSettingsController settings;
    InvoiceDraftController draft;
    std::unique_ptr<RecordsController> records;
    NoChoosers choosers;
};

// Makes the shop a child of the widget. A QWidget deletes its children in its base destructor,
// after the derived page's own members are gone, so the page can still use the controllers while
// it is torn down.
QWidget* adopt(QWidget* widget, ShotShop* shop)
{
    shop->setParent(widget);
    return widget;
}

// `select` is a row counted from 0, so the default of 1 is the second row. The page is returned
// already shown at the picture's size.
QWidget* invoicesPage(ShotContext& context, bool fill, bool readOnly, int select = 1)
{
    auto* shop = new ShotShop(context.preferences, readOnly);
    if (fill)
        shop->fill();
    auto* page = new InvoicesScreen(shop->environment());
    page->controller().select(select);
    page->setFixedSize(context.size);
    page->show();
    // The condition never holds, so this waits out its whole limit and gives the shown page time
    // to settle.
    waitUntil([] { return false; }, 50);
    return adopt(page, shop);
}

const ShotRegistration invoices(ShotKind::Screen, "invoices",
                                "invoices page: the draft, paid, partly paid, overdue, void and "
                                "an estimate; the second row selected",
                                [](ShotContext& c) { return invoicesPage(c, true, false); });

const ShotRegistration
    invoicesEstimate(ShotKind::Screen, "invoices-estimate",
                     "invoices page with an estimate selected (Convert to invoice)",
                     [](ShotContext& c) { return invoicesPage(c, true, false, 2); });

const ShotRegistration invoicesFiltered(
    ShotKind::Screen, "invoices-filtered",
    "invoices page searching \"55501\" among paid and overdue invoices",
    [](ShotContext& c) -> QWidget* {
        // Starts on row 0. The cast holds because invoicesPage() always returns an InvoicesScreen.
        QWidget* page = invoicesPage(c, true, false, 0);
        auto* screen = static_cast<InvoicesScreen*>(page);
        screen->controller().setStatuses({ListedStatus::Paid, ListedStatus::Overdue});
        // The phones are stored with spaces, as in "+1 555 0142", so "55501" matches only when
        // those are ignored. It then fits the phone of each issued document, and the status filter
        // does the narrowing.
        screen->searchField()->setText(QStringLiteral("55501"));
        // The wait in invoicesPage() ended before the filters were set, so the page needs another
        // to show them.
        waitUntil([] { return false; }, 50);
        return page;
    });

const ShotRegistration invoicesEmpty(ShotKind::Screen, "invoices-empty",
                                     "invoices page of a shop that has issued nothing yet",
                                     [](ShotContext& c) { return invoicesPage(c, false, false); });

const ShotRegistration
    invoicesUnavailable(ShotKind::Screen, "invoices-unavailable",
                        "invoices page over a records file that cannot be opened: the banner",
                        [](ShotContext& c) { return invoicesPage(c, false, true); });

const ShotRegistration customer(ShotKind::Screen, "customer",
                                "a customer's page: contacts, devices, their documents",
                                [](ShotContext& c) -> QWidget* {
                                    auto* shop = new ShotShop(c.preferences);
                                    shop->fill();
                                    const auto first = shop->records->list({});
                                    qint64 id = 0;
                                    // There is no break, so the last matching row decides. The id
                                    // stays 0 if no row matches, and becomes 0 if that row has no
                                    // customer id.
                                    for (const DocumentSummary& s : first)
                                        if (s.customerName == QStringLiteral("Maren Okafor"))
                                            id = s.customerId.value_or(0);
                                    auto* page = new CustomerScreen(shop->environment(), id);
                                    page->setFixedSize(c.size);
                                    page->show();
                                    return adopt(page, shop);
                                });

const ShotRegistration
    payment(ShotKind::Sheet, "record-payment", "record a payment on a partly paid invoice",
            [](ShotContext& c) -> QWidget* {
                auto* shop = new ShotShop(c.preferences);
                shop->fill();
                DocumentQuery q;
                // fill() leaves one invoice in this state, the one for Jonas Brandt, so the first
                // row is the one wanted.
                q.statuses = {DocumentStatus::PartlyPaid};
                const auto rows = shop->records->list(q);
                return adopt(new RecordPaymentDialog(*shop->records, rows.value(0)), shop);
            });

const ShotRegistration
    voiding(ShotKind::Sheet, "void-document", "void an invoice: the confirmation with its reason",
            [](ShotContext& c) -> QWidget* {
                auto* shop = new ShotShop(c.preferences);
                shop->fill();
                // Indexing with [0] needs a row to exist, which the fill() above provides.
                return adopt(new VoidDocumentDialog(*shop->records, shop->records->list({})[0]),
                             shop);
            });

const ShotRegistration
    exporting(ShotKind::Sheet, "records-export",
              "export for the accountant: what and the date range", [](ShotContext& c) -> QWidget* {
                  // Not filled: the dialog opens over records without any documents.
                  auto* shop = new ShotShop(c.preferences);
                  return adopt(new RecordsExportDialog(*shop->records, shop->choosers), shop);
              });

const ShotRegistration restoring(ShotKind::Sheet, "confirm-restore",
                                 "the confirmation before a backup replaces the records",
                                 [](ShotContext&) -> QWidget* {
                                     // Works from fixed values and needs no shop, so there is
                                     // nothing to adopt.
                                     return makeRestoreConfirmation(
                                         nullptr, QStringLiteral("/home/shop/backup.sqlite"),
                                         BackupInfo{3, 412, QStringLiteral("INV-0412")});
                                 });

} // namespace
} // namespace torv
