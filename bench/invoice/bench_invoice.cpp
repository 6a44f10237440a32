// Costs of the invoice domain's hot paths on a large invoice: the totals (every re-render of
// the live preview), and the JSON encode and decode of the draft (every debounced save, and
// the load at start).
#include "core/prefs/preferences_store.h"
#include "features/invoice/models/invoice.h"
#include "features/invoice/models/money_formatter.h"
#include "features/invoice/services/invoice_storage.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

using namespace torv;

namespace {

// The contents depend only on the line index, so the same count gives the same invoice and figures
// from separate runs can be compared.
Invoice invoiceWithLines(int count)
{
    Invoice invoice(QStringLiteral("INV-20261214-0001"),
                    QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    invoice.customer = ContactInfo{QStringLiteral("Ana Customer"), QStringLiteral("+1 555 0100"),
                                   QStringLiteral("ana@example.test"),
                                   QStringLiteral("1 Main Street, Springfield")};
    invoice.invoiceDiscountKind = DiscountKind::Percent;
    invoice.invoiceDiscountValue = 5;
    invoice.taxEnabled = true;
    invoice.taxPercent = 8;
    invoice.amountPaid = Money::fromMajor(100);
    for (int i = 0; i < count; ++i) {
        InvoiceLineItem line = InvoiceLineItem::blank();
        line.description = QStringLiteral("Replacement part number %1 with labour").arg(i);
        // Quantities cycle through 1, 1.5, 2 and 2.5, so fractional quantities are part of the
        // load.
        line.quantity = 1 + (i % 4) * 0.5;
        line.unitPrice = Money::ofMinor(1999 + 37 * i);
        // Cycles through the enum values 0, 1 and 2, so a change to the order of DiscountKind also
        // changes the mix being measured.
        line.discountKind = static_cast<DiscountKind>(i % 3);
        line.discountValue = 2.5;
        line.taxPercent = (i % 2) ? 14 : 0;
        invoice.items.append(line);
    }
    return invoice;
}

void totals(benchmark::State& state)
{
    // Built ahead of the loop, so the cost of making the invoice stays out of the timing.
    const Invoice invoice = invoiceWithLines(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(invoice.totals());
}
BENCHMARK(totals)->Arg(200);

void lineTotalsForTable(benchmark::State& state)
{
    const Invoice invoice = invoiceWithLines(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // validItems() runs once per pass inside the timed loop, so its cost counts along with the
        // formatting.
        for (const InvoiceLineItem& line : invoice.validItems())
            benchmark::DoNotOptimize(
                MoneyFormatter::format(line.lineTotal(), invoice.currencyCode));
    }
}
BENCHMARK(lineTotalsForTable)->Arg(200);

void encodeJson(benchmark::State& state)
{
    const Invoice invoice = invoiceWithLines(static_cast<int>(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray text = invoice.toJson().toCompactJson();
        // Summed over all passes, because SetBytesProcessed expects the total and not the size of
        // one text.
        bytes += text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(encodeJson)->Arg(200);

void decodeJson(benchmark::State& state)
{
    const QByteArray text =
        invoiceWithLines(static_cast<int>(state.range(0))).toJson().toCompactJson();
    for (auto _ : state) {
        // Both steps are timed: parsing the text into a JSON document and turning its object into
        // an Invoice.
        const std::optional<Invoice> invoice =
            Invoice::fromJson(QJsonDocument::fromJson(text).object());
        benchmark::DoNotOptimize(invoice->items.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(decodeJson)->Arg(200);

void saveAndLoadDraft(benchmark::State& state)
{
    const Invoice invoice = invoiceWithLines(static_cast<int>(state.range(0)));
    MemoryPreferencesStore preferences;
    InvoiceStorage storage(preferences, QString());
    for (auto _ : state) {
        // The save comes first so that the load has a draft to read; the figure is the sum of
        // both.
        storage.saveDraft(invoice);
        benchmark::DoNotOptimize(storage.loadDraft());
    }
}
BENCHMARK(saveAndLoadDraft)->Arg(200);

void formatMoney(benchmark::State& state)
{
    qint64 minor = 123456789;
    for (auto _ : state)
        benchmark::DoNotOptimize(MoneyFormatter::format(Money::ofMinor(++minor), u"EUR"));
}
BENCHMARK(formatMoney);

} // namespace

BENCHMARK_MAIN();
