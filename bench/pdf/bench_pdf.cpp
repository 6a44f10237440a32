// Invoice PDF hot paths: the live preview rebuilds the whole document after edits and
// rasterises its first page. Run with --benchmark_repetitions=N for medians.
#include "features/invoice/pdf/invoice_pdf_builder.h"
#include "features/invoice/pdf/layout/pdf_rasterizer.h"
#include "invoice_fixtures.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace torv;

namespace {

// The worked example of the totals the tests use, padded with plain lines to `lines`.
Invoice exampleInvoice(int lines)
{
    Invoice invoice = test::workedExample();
    for (int i = 2; i < lines; ++i)
        invoice.items.append(
            test::line(QStringLiteral("Replacement part %1").arg(i + 1), 1 + i % 3, 1250 + 10 * i));
    return invoice;
}

void buildModernA4(benchmark::State& state)
{
    const Invoice invoice = exampleInvoice(int(state.range(0)));
    const InvoiceTemplateConfig config;
    const ShopProfile profile = test::sampleShop();
    InvoiceFonts::ensureLoaded();
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray pdf = InvoicePdfBuilder::build(config, invoice, profile);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    // The document's size: faster compression must not make it much larger.
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(buildModernA4)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

// Characters the embedded fonts lack: measured with Qt's font fallback and written through
// Qt's PDF engine.
void buildModernA4LackingGlyphs(benchmark::State& state)
{
    Invoice invoice = exampleInvoice(int(state.range(0)));
    invoice.customer.name += QStringLiteral(" \u6F22\u5B57");
    for (InvoiceLineItem& item : invoice.items)
        item.description += QStringLiteral(" \u90E8\u54C1");
    const InvoiceTemplateConfig config;
    const ShopProfile profile = test::sampleShop();
    InvoiceFonts::ensureLoaded();
    for (auto _ : state) {
        QByteArray pdf = InvoicePdfBuilder::build(config, invoice, profile);
        benchmark::DoNotOptimize(pdf.data());
    }
}
BENCHMARK(buildModernA4LackingGlyphs)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

// Names and signs the embedded fonts lack but the shipped fallback fonts have: shaped with
// HarfBuzz, ordered right to left, written by the PDF writer itself.
void buildModernA4OtherScripts(benchmark::State& state)
{
    Invoice invoice = exampleInvoice(int(state.range(0)));
    invoice.customer.name = QStringLiteral("محمد علي");
    invoice.currencyCode = QStringLiteral("SAR");
    for (InvoiceLineItem& item : invoice.items)
        item.description += QStringLiteral(" 📱 شاشة");
    const InvoiceTemplateConfig config;
    const ShopProfile profile = test::sampleShop();
    InvoiceFonts::ensureLoaded();
    for (auto _ : state) {
        QByteArray pdf = InvoicePdfBuilder::build(config, invoice, profile);
        benchmark::DoNotOptimize(pdf.data());
    }
}
BENCHMARK(buildModernA4OtherScripts)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

void layoutModernA4(benchmark::State& state)
{
    const Invoice invoice = exampleInvoice(int(state.range(0)));
    const InvoiceTemplateConfig config;
    const ShopProfile profile = test::sampleShop();
    for (auto _ : state) {
        pdf::PdfLayout layout = InvoicePdfBuilder::layout(config, invoice, profile);
        benchmark::DoNotOptimize(layout.pages.data());
    }
}
BENCHMARK(layoutModernA4)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

// Long receipts and long invoices: the time must grow in step with the item count (the
// thermal template once took 3.8 s, 19 s and 93 s for 1k, 2k and 4k items).
InvoiceTemplateConfig paperConfig(PaperPresetKind kind)
{
    InvoiceTemplateConfig config;
    config.paper.kind = kind;
    return config;
}

void buildManyItems(benchmark::State& state, const QString& templateId, PaperPresetKind paper)
{
    Invoice invoice = exampleInvoice(int(state.range(0)));
    invoice.templateId = templateId;
    const InvoiceTemplateConfig config = paperConfig(paper);
    const ShopProfile profile = test::sampleShop();
    InvoiceFonts::ensureLoaded();
    for (auto _ : state) {
        QByteArray pdf = InvoicePdfBuilder::build(config, invoice, profile);
        benchmark::DoNotOptimize(pdf.data());
    }
    state.SetComplexityN(state.range(0));
}
void itemCounts(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(2000)->Arg(4000)->Complexity()->Unit(benchmark::kMillisecond);
}
BENCHMARK_CAPTURE(buildManyItems, thermal80, QStringLiteral("thermal"), PaperPresetKind::Thermal80)
    ->Apply(itemCounts);
BENCHMARK_CAPTURE(buildManyItems, thermalA4, QStringLiteral("thermal"), PaperPresetKind::A4)
    ->Apply(itemCounts);
BENCHMARK_CAPTURE(buildManyItems, modernA4, QStringLiteral("modern"), PaperPresetKind::A4)
    ->Apply(itemCounts);

void rasterisePage1At96Dpi(benchmark::State& state)
{
    const QByteArray pdf =
        InvoicePdfBuilder::build(InvoiceTemplateConfig{}, exampleInvoice(10), test::sampleShop());
    for (auto _ : state) {
        QImage page =
            pdf::PdfRasterizer::renderPage(pdf, 0, pdf::PdfRasterizer::Target::resolution(96));
        benchmark::DoNotOptimize(page.bits());
    }
}
BENCHMARK(rasterisePage1At96Dpi)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
