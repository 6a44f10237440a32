/*
 * Lays out the check-in slip and the bag label of a repair job and writes them as PDF bytes. Both
 * go the same way: contextFor() gathers the shop, logo and paper, slipBlocks() or labelBlocks()
 * lists the content from top to bottom, and layoutFor() sizes the page and places the blocks on
 * it. The byte-returning methods hand that layout to writePdf(). The paper decides the width, the
 * text sizes and, for the slip, whether parts are stacked or set side by side.
 */
#include "features/jobs/slip/job_slip_pdf.h"

#include "features/invoice/pdf/invoice_pdf_builder.h"
#include "features/invoice/pdf/invoice_pdf_context.h"
#include "features/invoice/pdf/invoice_text_rules.h"
#include "features/invoice/pdf/layout/pdf_document.h"
#include "features/invoice/pdf/pdf_kit.h"
#include "features/invoice/pdf/templates/invoice_layout_parts.h"

namespace torv {

using namespace pdf;
using invoice_text::isBlank;

namespace {

const QString kDateTimePattern = QStringLiteral("yyyy-MM-dd HH:mm");
const QString kDatePattern = QStringLiteral("yyyy-MM-dd");
const QColor kMuted(0x55, 0x55, 0x55);

// Whatever is not A4 counts as a roll, so a further sheet size would have to be named here as well
// as in the two switches below.
bool isThermal(SlipPaper paper) { return paper != SlipPaper::A4; }

// The paper's full width, margins included. The return after the switch is reached just by a value
// outside the enum, which is treated as the 80 mm roll.
double widthMm(SlipPaper paper)
{
    switch (paper) {
    case SlipPaper::Thermal80: return 80;
    case SlipPaper::Thermal58: return 58;
    case SlipPaper::A4: return 210;
    }
    return 80;
}

// Must name the same paper as widthMm(): the context is built from this preset, while layoutFor()
// takes the page width from there.
PaperPresetKind presetOf(SlipPaper paper)
{
    switch (paper) {
    case SlipPaper::Thermal80: return PaperPresetKind::Thermal80;
    case SlipPaper::Thermal58: return PaperPresetKind::Thermal58;
    case SlipPaper::A4: return PaperPresetKind::A4;
    }
    return PaperPresetKind::Thermal80;
}

// The invoices' context, for their fonts and text sizes; the slip prints no invoice.
InvoicePdfContext contextFor(const RepairJob& job, const JobSlipOptions& options, SlipPaper paper)
{
    // The paper is the one setting filled in; the rest of the template stays at its defaults, so
    // the shop's invoice template does not change the slip.
    InvoiceTemplateConfig config;
    config.paper.kind = presetOf(paper);
    std::optional<QImage> logo = InvoicePdfBuilder::loadLogo(options.shop.logoPath);
    // The context is built around an invoice, so it gets one that carries the job's number and
    // check-in time.
    return InvoicePdfContext(Invoice(job.number, job.checkedInAt), config, options.shop,
                             std::move(logo));
}

// Builds the blocks the slip and the label share, with the choice between roll and sheet made
// once, in the constructor. It keeps a reference to the context, so it must not outlive it.
class SlipParts {
public:
    SlipParts(const InvoicePdfContext& ctx, bool thermal)
        : m_ctx(ctx)
        , m_thermal(thermal)
    {
    }

    // Takes the roll's figure first and the sheet's second: size(28, 40) is 28 on a roll and 40 on
    // A4.
    double size(double thermal, double a4) const { return m_thermal ? thermal : a4; }
    PdfTextStyle style(double thermal, double a4, bool bold = false,
                       const QColor& color = Qt::black) const
    {
        return PdfKit::text(m_ctx, size(thermal, a4), bold, color);
    }

    // A label above its value; nothing for a blank value.
    BlockPtr field(const QString& label, const QString& value) const
    {
        // An empty block still holds a place in the list, so callers can name their fields without
        // testing each value first.
        if (isBlank(value))
            return empty();
        return padding(EdgeInsets{0, 2, 0, 2},
                       column({textLine(label.toUpper(), style(6.5, 8, false, kMuted)),
                               wholeWords(value.trimmed(), style(8, 10.5))}));
    }

    BlockPtr heading(const QString& text) const
    {
        return padding(EdgeInsets{0, size(6, 10), 0, 2},
                       column({textLine(text.toUpper(), style(7.5, 10, true)), vspace(2),
                               PdfKit::divider(QColor(0xBB, 0xBB, 0xBB))}));
    }

    BlockPtr shopBlock(const ShopProfile& shop) const
    {
        std::vector<BlockPtr> lines;
        // A roll centres the shop's lines and prints the logo in grey; A4 sets them to the left
        // and keeps the logo's colours.
        const TextAlign align = m_thermal ? TextAlign::Center : TextAlign::Left;
        if (m_ctx.logo())
            lines.push_back(
                pdf::align(align, image(*m_ctx.logo(), size(28, 40),
                                        m_thermal ? ImageColors::Grey : ImageColors::AsIs)));
        if (!isBlank(shop.businessName))
            lines.push_back(wholeWords(shop.businessName.trimmed(), style(11, 16, true), align));
        // Gathered without regard to gaps, since the loop below drops blank entries: a profile
        // with just a phone number gives one line here, plus what shopIdentityLines() adds.
        QStringList rest{shop.address.trimmed(), shop.phone.trimmed(), shop.email.trimmed(),
                         shop.website.trimmed()};
        rest += shopIdentityLines(shop);
        for (const QString& line : rest) {
            if (!isBlank(line))
                lines.push_back(wholeWords(line, style(7, 9, false, kMuted), align));
        }
        return column(std::move(lines), m_thermal ? CrossAxis::Stretch : CrossAxis::Start);
    }

private:
    const InvoicePdfContext& m_ctx;
    bool m_thermal;
};

QString deviceLine(const RepairJob& job) { return job.device.displayName(); }

QString customerLine(const RepairJob& job)
{
    return invoice_text::joinNonBlank({job.customer.name, job.customer.phone},
                                      QStringLiteral(" · "));
}

std::vector<BlockPtr> slipBlocks(const RepairJob& job, const JobSlipOptions& options,
                                 const InvoicePdfContext& ctx)
{
    const bool thermal = isThermal(options.paper);
    const SlipParts parts(ctx, thermal);
    // The fallback is chosen at layout time, so the options keep the blank text they were given
    // and the default wording can change in one place.
    const QString terms = isBlank(options.terms) ? JobSlipPdf::defaultTerms() : options.terms;

    // Built once for both arrangements: beside the QR code on a roll, at the right of the shop
    // block on A4. The promised date is optional and is read only after the test, so a job without
    // one simply lacks that line.
    BlockPtr title =
        column({textLine(QStringLiteral("REPAIR CHECK-IN"), parts.style(8, 11, true, kMuted)),
                fitLine(job.number, parts.style(16, 24, true)),
                textLine(QStringLiteral("Checked in ") + job.checkedInAt.toString(kDateTimePattern),
                         parts.style(7, 9)),
                job.promisedOn
                    ? textLine(QStringLiteral("Promised ") + job.promisedOn->toString(kDatePattern),
                               parts.style(7, 9, true))
                    : empty()});
    // Carries the bare job number. On a roll it stands next to the title, on A4 it closes the page
    // after the signature.
    BlockPtr qr = qrCode(job.number, thermal ? 64 : 84);

    std::vector<BlockPtr> blocks;
    if (thermal) {
        blocks.push_back(parts.shopBlock(options.shop));
        blocks.push_back(vspace(6));
        blocks.push_back(PdfKit::divider());
        blocks.push_back(vspace(4));
        blocks.push_back(row({flexible(title), hspace(6), qr}, MainAxis::Start, CrossAxis::Center));
    } else {
        blocks.push_back(row(
            {flexible(parts.shopBlock(options.shop)), hspace(16), column({title}, CrossAxis::End)},
            MainAxis::Start, CrossAxis::Start));
        blocks.push_back(vspace(10));
        blocks.push_back(PdfKit::divider());
    }

    // The heading is part of the group and does not depend on the fields, so it prints even when
    // the values under it are all blank.
    std::vector<BlockPtr> customer{parts.heading(QStringLiteral("Customer")),
                                   parts.field(QStringLiteral("Name"), job.customer.name),
                                   parts.field(QStringLiteral("Phone"), job.customer.phone),
                                   parts.field(QStringLiteral("E-mail"), job.customer.email)};
    std::vector<BlockPtr> device{
        parts.heading(QStringLiteral("Device")),
        parts.field(QStringLiteral("Device"), deviceLine(job)),
        parts.field(QStringLiteral("IMEI / serial"), job.device.serial),
        parts.field(QStringLiteral("Condition on arrival"), job.device.condition),
        parts.field(QStringLiteral("Accessories left"), job.device.accessories)};
    std::vector<BlockPtr> repair{parts.heading(QStringLiteral("Repair")),
                                 parts.field(QStringLiteral("Problem"), job.problem),
                                 parts.field(QStringLiteral("Technician"), job.technician)};
    if (thermal) {
        // A roll has no room for columns, so the groups follow one another in a single run. The A4
        // branch moves them into columns of their own instead; nothing after it may read them
        // again.
        for (auto* group : {&customer, &device, &repair})
            blocks.insert(blocks.end(), group->begin(), group->end());
    } else {
        blocks.push_back(
            rowOrStack({column(std::move(customer)), column(std::move(device))}, 180, 24));
        blocks.push_back(column(std::move(repair)));
    }

    blocks.push_back(parts.heading(QStringLiteral("Terms")));
    blocks.push_back(wholeWords(terms.trimmed(), parts.style(6.5, 8.5, false, kMuted)));
    // This gap is the room to sign in, above the rule. It lies outside the group below, which
    // holds just the rule and its caption together.
    blocks.push_back(vspace(parts.size(18, 36)));
    blocks.push_back(keepTogether(column(
        {rule(0.75, Qt::black), vspace(2),
         textLine(QStringLiteral("Customer signature"), parts.style(6.5, 8, false, kMuted))})));
    if (!thermal) {
        blocks.push_back(vspace(24));
        blocks.push_back(align(TextAlign::Left, qr));
    }
    return blocks;
}

std::vector<BlockPtr> labelBlocks(const RepairJob& job, const InvoicePdfContext& ctx)
{
    // The label has no A4 form, so the roll's sizes are fixed here and the second figure passed to
    // style() below has no effect.
    const SlipParts parts(ctx, true);
    BlockPtr who = column({fitLine(job.number, parts.style(15, 15, true)),
                           wholeWords(customerLine(job), parts.style(8, 8, true)),
                           wholeWords(deviceLine(job), parts.style(8, 8)),
                           isBlank(job.device.serial)
                               ? empty()
                               : fitLine(job.device.serial, parts.style(7, 7, false, kMuted))});
    // The problem and the accessories go through simplified(), which folds line breaks and runs of
    // spaces into single spaces, so a text typed over several lines takes less of the label. On
    // the slip, field() trims just the ends.
    std::vector<BlockPtr> blocks{
        row({flexible(who), hspace(6), qrCode(job.number, 56)}, MainAxis::Start, CrossAxis::Center),
        vspace(3),
        PdfKit::divider(),
        vspace(2),
        wholeWords(job.problem.simplified(), parts.style(7.5, 7.5)),
        isBlank(job.device.accessories)
            ? empty()
            : wholeWords(QStringLiteral("With: ") + job.device.accessories.simplified(),
                         parts.style(7, 7, false, kMuted)),
        vspace(2),
        textLine(QStringLiteral("In ") + job.checkedInAt.toString(kDatePattern) +
                     (job.promisedOn
                          ? QStringLiteral("  ·  Due ") + job.promisedOn->toString(kDatePattern)
                          : QString()),
                 parts.style(7, 7, true))};
    return blocks;
}

// A thermal receipt is cut where its content ends; A4 flows over pages.
PdfLayout layoutFor(SlipPaper paper, const std::vector<BlockPtr>& blocks)
{
    // Margins count on both sides: the 80 mm roll leaves 80 - 2 * 4 = 72 mm for content, and A4
    // leaves 210 - 2 * 14 = 182 mm.
    const double margin = (isThermal(paper) ? 4 : 14) * kPointsPerMm;
    const double width = widthMm(paper) * kPointsPerMm;
    if (!isThermal(paper))
        return layoutPages(pdf::PdfPageFormat::withMargin(width, 297 * kPointsPerMm, margin),
                           blocks);
    // A roll's content is measured first and the page made to fit. The measuring width must equal
    // the page's inner width, or lines would wrap differently and the height be wrong. Content of
    // 100 mm gives a page of 108 mm and one point; content of 20 mm would give 28 mm and is raised
    // to 40 mm.
    const double content =
        column(blocks, CrossAxis::Stretch)->layout(Constraints::tight(width - 2 * margin)).height;
    // Never shorter than the printers' least cut.
    const double height = std::max(content + 2 * margin + 1, 40 * kPointsPerMm);
    return layoutPages(pdf::PdfPageFormat::withMargin(width, height, margin), blocks);
}

} // namespace

JobSlipOptions JobSlipOptions::fromSettings(const InvoiceSettings& settings)
{
    JobSlipOptions options;
    switch (settings.templateConfig.paper.kind) {
    case PaperPresetKind::Thermal80: options.paper = SlipPaper::Thermal80; break;
    case PaperPresetKind::Thermal58: options.paper = SlipPaper::Thermal58; break;
    // Just the two rolls carry over; any other invoice paper, whatever its size, prints the slip
    // on A4.
    default: options.paper = SlipPaper::A4; break;
    }
    options.shop = settings.shop;
    options.terms = settings.defaultTermsText;
    return options;
}

QString JobSlipPdf::defaultTerms()
{
    return QStringLiteral(
        "Bring this receipt to collect the device. Back up your data: the shop is not "
        "responsible for data lost in the repair. A quote is given before any work beyond the "
        "diagnosis. Devices not collected within 90 days of the ready notice may be recycled.");
}

QString JobSlipPdf::fileStem(const RepairJob& job) { return QStringLiteral("Job_") + job.number; }

PdfLayout JobSlipPdf::checkInSlipLayout(const RepairJob& job, const JobSlipOptions& options)
{
    // A named local, because the block builders work through a reference to it.
    const InvoicePdfContext ctx = contextFor(job, options, options.paper);
    return layoutFor(options.paper, slipBlocks(job, options, ctx));
}

PdfLayout JobSlipPdf::bagLabelLayout(const RepairJob& job, const JobSlipOptions& options)
{
    // A4 falls to the 80 mm roll here. From this point the local value counts, not options.paper,
    // which may still say A4; context and layout must both get it.
    const SlipPaper paper =
        options.paper == SlipPaper::Thermal58 ? SlipPaper::Thermal58 : SlipPaper::Thermal80;
    const InvoicePdfContext ctx = contextFor(job, options, paper);
    return layoutFor(paper, labelBlocks(job, ctx));
}

QByteArray JobSlipPdf::checkInSlip(const RepairJob& job, const JobSlipOptions& options)
{
    return writePdf(checkInSlipLayout(job, options), job.number);
}

QByteArray JobSlipPdf::bagLabel(const RepairJob& job, const JobSlipOptions& options)
{
    return writePdf(bagLabelLayout(job, options), job.number);
}

} // namespace torv
