/*
 * Builds one customer's page in its constructor: the head strip, a contact line, the devices, and
 * a document list whose controller is limited to this customer. Contacts and devices are read once
 * and stay as they were when the page opened. Activating a row opens that document in the studio,
 * after a question if the current draft would be lost, and then goes back two pages.
 */
#include "features/invoice/screens/customer_screen.h"

#include "core/theme/theme_runtime.h"
#include "features/invoice/records/records_controller.h"
#include "features/invoice/screens/invoice_studio_screen.h"
#include "features/invoice/screens/invoices_list_view.h"
#include "features/invoice/screens/invoices_page_controller.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/icon_button.h"
#include "ui/common/page_strip.h"
#include "ui/common/themed_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace torv {
namespace {

ThemedLabel* sectionTitle(const QString& text)
{
    return new ThemedLabel(text, makeFont(TextStyle::TitleSmall), ColorRole::Text);
}

} // namespace

CustomerScreen::CustomerScreen(InvoicesEnvironment env, qint64 customerId, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("customerPage"));
    auto* controller = new InvoicesPageController(env.records, env.draft, this);
    // Set before the list view is built on the controller, so the view starts with this customer's
    // documents.
    controller->setCustomer(customerId);
    const std::optional<CustomerRecord> customer = env.records.customer(customerId);

    // The fallback serves both an unknown customer and one without a name, and is reused in the
    // list's accessible name below.
    const QString name =
        customer && !customer->name.isEmpty() ? customer->name : QStringLiteral("Customer");
    const PageHead pageHead = makePageHead(QStringLiteral("person"), name, env.back);
    PageStrip* strip = pageHead.strip;
    pageHead.title->setObjectName(QStringLiteral("customerName"));
    // The name takes the rest of the strip.
    pageHead.row->setStretchFactor(pageHead.title, 1);

    // This layout has no widget yet. The labels and the list become children of the page when the
    // layout is added to the column at the end.
    auto* body = new QVBoxLayout;
    body->setContentsMargins(18, 14, 18, 14);
    body->setSpacing(8);
    QStringList contacts;
    if (customer) {
        // Blank parts are left out, and a text of several lines is put on one: "first\nsecond" is
        // shown as "first, second".
        for (const QString& part : {customer->phone, customer->email, customer->address})
            if (!part.trimmed().isEmpty())
                contacts << part.trimmed().replace(QLatin1Char('\n'), QStringLiteral(", "));
    }
    auto* contactLine = new ThemedLabel(
        customer ? (contacts.isEmpty() ? QStringLiteral("No phone, e-mail or address kept.")
                                       : contacts.join(QStringLiteral(" · ")))
                 : QStringLiteral("This customer is not in the records."),
        makeFont(TextStyle::BodyMedium), ColorRole::Muted);
    contactLine->setObjectName(QStringLiteral("customerContacts"));
    contactLine->setWordWrap(true);
    body->addWidget(contactLine);

    body->addSpacing(6);
    body->addWidget(sectionTitle(QStringLiteral("Devices")));
    const QList<CustomerDevice> devices = env.records.customerDevices(customerId);
    if (devices.isEmpty())
        body->addWidget(new ThemedLabel(QStringLiteral("No devices on their documents."),
                                        makeFont(TextStyle::BodyMedium), ColorRole::Muted));
    for (const CustomerDevice& device : devices) {
        // Trimming drops the joining space when brand or model is empty: no brand and model "X1"
        // gives "X1". With both empty the line falls back to "Device".
        QString line = QString(device.brand + QLatin1Char(' ') + device.model).trimmed();
        if (line.isEmpty())
            line = QStringLiteral("Device");
        if (!device.imei.isEmpty())
            line += QStringLiteral(" · IMEI ") + device.imei;
        line += QStringLiteral(" · last seen ") +
                QLocale().toString(device.lastSeen, QStringLiteral("MMM d, yyyy"));
        auto* label = new ThemedLabel(line, makeFont(TextStyle::BodyMedium), ColorRole::Text);
        label->setObjectName(QStringLiteral("customerDevice"));
        body->addWidget(label);
    }
    body->addSpacing(6);
    body->addWidget(sectionTitle(QStringLiteral("Invoices and estimates")));
    auto* list = new InvoicesListView(*controller);
    list->setObjectName(QStringLiteral("customerDocuments"));
    list->setAccessibleName(QStringLiteral("Invoices and estimates of ") + name);
    body->addWidget(list, 1);
    auto* hint = new ThemedLabel(QStringLiteral("Enter opens the selected document in the studio."),
                                 makeFont(TextStyle::BodySmall), ColorRole::Muted);
    body->addWidget(hint);
    // Opening leaves this page and the invoices page below it for the studio.
    connect(list, &InvoicesListView::activatedRow, this, [this, controller, env] {
        const std::optional<ListedDocument> row = controller->selected();
        // Nothing selected, or the row of the draft itself: there is no stored document to open.
        if (!row || row->draft)
            return;
        // An issued draft is in the records already, so replacing it needs no question.
        if (env.draft.hasUnsavedContent() && env.records.draftState() != DraftIssueState::Issued) {
            // The page may be deleted while the question is open. This lambda's captures would go
            // with it, so self is tested before anything else is touched.
            QPointer<CustomerScreen> self(this);
            const bool confirmed = confirmStartNewInvoice(this);
            if (!self || !confirmed)
                return;
        }
        // When opening fails, the page stays where it is.
        if (env.records.openInStudio(row->summary.id) && env.back) {
            env.records.setDraftKind(row->summary.kind);
            // A copy on the stack, so that the second call does not depend on this lambda's
            // captures after the first has popped the page.
            const std::function<void()> pop = env.back;
            pop(); // this page (deleted later, once this handler has returned)
            pop(); // the invoices page
        }
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(strip);
    column->addLayout(body, 1);
    // Arrow keys and Enter then work in the list at once. This comes last, when the layouts have
    // made the list a child of the page.
    list->setFocus(Qt::OtherFocusReason);
}

void CustomerScreen::paintEvent(QPaintEvent*)
{
    // The colour is looked up at each paint, so a repaint after a theme change shows the new
    // background.
    QPainter p(this);
    p.fillRect(rect(), currentTheme().color(ColorRole::Background));
}

} // namespace torv
