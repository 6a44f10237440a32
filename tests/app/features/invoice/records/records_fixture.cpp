/*
 * Builds a working invoicing stack over a temporary folder for tests, with free helpers that make
 * invoices and read CSV back. A Shop creates storage, settings, draft and records controllers in
 * the order they depend on each other and drops them in reverse. Preferences and folder belong to
 * the Shop itself, so they outlast a stop and a start. fillDraft and issueDraft work through the
 * live controllers and need a started shop, while invoiceFor returns a bare Invoice that touches
 * none of them.
 */
#include "records_fixture.h"

#include <QTest>

namespace torv::test {

InvoiceSettings plainSettings()
{
    InvoiceSettings settings = InvoiceSettings::defaults();
    settings.includeDateInNumber = false;
    return settings;
}

Shop::Shop(bool plainNumbers)
{
    // Stored before start(), so that the settings are already in the preferences when the
    // controllers are built over them.
    if (plainNumbers)
        preferences.values.insert(QString::fromLatin1(InvoiceStorage::settingsKey),
                                  QString::fromUtf8(plainSettings().toJson().toCompactJson()));
    start();
}

Shop::~Shop() { stop(); }

QString Shop::databasePath() const { return RecordsDatabase::defaultPath(dir.path()); }

void Shop::start()
{
    storage = std::make_unique<InvoiceStorage>(preferences, dir.path());
    settings = std::make_unique<InvoiceSettingsController>(*storage);
    draft = std::make_unique<InvoiceDraftController>(*storage, *settings,
                                                     std::make_unique<ManualDebounceTimer>());
    records = std::make_unique<RecordsController>(databasePath(), *settings, *draft);
}

void Shop::stop()
{
    // Each object goes before the ones it was built from: records before draft and settings, and
    // storage last. Resetting an empty pointer does nothing, so the destructor may follow an
    // explicit stop().
    records.reset();
    draft.reset();
    settings.reset();
    storage.reset();
}

void Shop::restart()
{
    stop();
    start();
}

void Shop::fillDraft(const QString& customer, const QString& phone, qint64 priceMinor,
                     const QString& deviceModel)
{
    draft->newInvoice();
    draft->setCustomerName(customer);
    draft->setCustomerPhone(phone);
    if (!deviceModel.isEmpty()) {
        draft->setDeviceSectionVisible(true);
        draft->setDeviceModel(deviceModel);
    }
    // The returned id is the handle for the update; the callback receives the line by value and
    // hands back the changed one.
    const QString line = draft->addBlankLineItem();
    draft->updateLineItem(line, [&](InvoiceLineItem item) {
        item.description = QStringLiteral("Screen replacement");
        item.unitPrice = Money::ofMinor(priceMinor);
        return item;
    });
}

IssuedDocument Shop::issueDraft(const QString& customer, const QString& phone, qint64 priceMinor,
                                DocumentKind kind)
{
    fillDraft(customer, phone, priceMinor);
    const RecordsResult<IssuedDocument> issued = records->issueDraft(kind);
    // By default qFail marks the test as failed without leaving this function, so the caller goes
    // on with an empty IssuedDocument.
    if (!issued)
        QTest::qFail(qPrintable(QStringLiteral("issuing failed: ") + issued.error), __FILE__,
                     __LINE__);
    return issued ? *issued.value : IssuedDocument{};
}

Invoice invoiceFor(const QString& customer, const QString& phone, qint64 priceMinor,
                   const QString& deviceBrand, const QString& deviceModel, const QString& imei)
{
    Invoice invoice(QStringLiteral("DRAFT"), QDateTime::currentDateTime());
    invoice.customer.name = customer;
    invoice.customer.phone = phone;
    if (!deviceBrand.isEmpty() || !deviceModel.isEmpty() || !imei.isEmpty()) {
        invoice.showDeviceSection = true;
        invoice.device.brand = deviceBrand;
        invoice.device.model = deviceModel;
        invoice.device.imei = imei;
    }
    InvoiceLineItem line = InvoiceLineItem::blank();
    line.description = QStringLiteral("Repair");
    line.unitPrice = Money::ofMinor(priceMinor);
    invoice.items.append(line);
    return invoice;
}

QList<QStringList> parseCsv(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one: "a ""b""",c gives the fields a "b"
                // and c. The extra ++i steps over the second quote.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                   text.at(i + 1) == QLatin1Char('\n')) {
            row.append(field);
            field.clear();
            rows.append(row);
            row.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // After a closing CRLF both are empty, so no extra row appears.
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.append(row); // a last record without CRLF: the test sees the lack of it
    }
    return rows;
}

} // namespace torv::test
