// Invoice PDF hot paths: the live preview rebuilds the whole document after edits and
// rasterises its first page. Run with --benchmark_repetitions=N for medians.
#include "features/invoice/pdf/invoice_pdf_builder.h"
#include "features/invoice/pdf/layout/pdf_rasterizer.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace torv;

namespace {

InvoiceLineItem line(const QString &description, double quantity, qint64 unitPriceMinor)
{
    InvoiceLineItem item = InvoiceLineItem::blank();
    item.description = description;
    item.quantity = quantity;
    item.unitPrice = Money::ofMinor(unitPriceMinor);
    return item;
}

// The worked example of the totals (two lines, discounts, taxes, a partial payment),
// padded with plain lines to `lines`.
Invoice exampleInvoice(int lines)
{
    Invoice invoice(QStringLiteral("INV-20261214-0001"), QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    invoice.customer = ContactInfo{QStringLiteral("Jane Doe"), QStringLiteral("+1 555 0100"),
                                   QStringLiteral("jane@example.com"), QStringLiteral("12 Harbor Road")};
    invoice.showDeviceSection = true;
    invoice.device = DeviceInfo{QStringLiteral("Google"), QStringLiteral("Pixel 8"), QStringLiteral("356938035643809"),
                                QStringLiteral("Cracked screen"), QStringLiteral("Sam"), QString()};
    InvoiceLineItem a = line(QStringLiteral("Screen Replacement"), 2, 1500);
    a.discountKind = DiscountKind::percent;
    a.discountValue = 10;
    a.taxPercent = 5;
    InvoiceLineItem b = line(QStringLiteral("Diagnostic Fee"), 1, 2000);
    b.discountKind = DiscountKind::fixed;
    b.discountValue = 5;
    invoice.items = {a, b};
    for (int i = 2; i < lines; ++i)
        invoice.items.append(line(QStringLiteral("Replacement part %1").arg(i + 1), 1 + i % 3, 1250 + 10 * i));
    invoice.invoiceDiscountKind = DiscountKind::percent;
    invoice.invoiceDiscountValue = 10;
    invoice.taxEnabled = true;
    invoice.taxPercent = 8;
    invoice.additionalCharge = Money::ofMinor(200);
    invoice.amountPaid = Money::ofMinor(3000);
    invoice.paymentMethod = PaymentMethodKind::card;
    invoice.warrantyText = QStringLiteral("30-day warranty on installed replacement parts.");
    return invoice;
}

ShopProfile shop()
{
    ShopProfile s;
    s.businessName = QStringLiteral("Fixit Corner");
    s.address = QStringLiteral("48 Market Street, Springfield");
    s.phone = QStringLiteral("+1 555 0199");
    s.email = QStringLiteral("hello@fixit.example");
    return s;
}

void buildModernA4(benchmark::State &state)
{
    const Invoice invoice = exampleInvoice(int(state.range(0)));
    const InvoiceTemplateConfig config;
    const ShopProfile profile = shop();
    InvoiceFonts::ensureLoaded();
    for (auto _ : state) {
        QByteArray pdf = InvoicePdfBuilder::build(config, invoice, profile);
        benchmark::DoNotOptimize(pdf.data());
    }
}
BENCHMARK(buildModernA4)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

void layoutModernA4(benchmark::State &state)
{
    const Invoice invoice = exampleInvoice(int(state.range(0)));
    const InvoiceTemplateConfig config;
    const ShopProfile profile = shop();
    for (auto _ : state) {
        pdf::PdfLayout layout = InvoicePdfBuilder::layout(config, invoice, profile);
        benchmark::DoNotOptimize(layout.pages.data());
    }
}
BENCHMARK(layoutModernA4)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

void rasterisePage1At96Dpi(benchmark::State &state)
{
    const QByteArray pdf = InvoicePdfBuilder::build(InvoiceTemplateConfig{}, exampleInvoice(10), shop());
    for (auto _ : state) {
        QImage page = pdf::PdfRasterizer::renderPage(pdf, 0, pdf::PdfRasterizer::Target::resolution(96));
        benchmark::DoNotOptimize(page.bits());
    }
}
BENCHMARK(rasterisePage1At96Dpi)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
