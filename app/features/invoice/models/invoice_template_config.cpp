/*
 * Converts the layout configuration to and from JSON, one key for each field. A new field needs a
 * line in both methods: if fromJson() lacked it, the value would be written but come back as its
 * default. Enumerators are stored by name, and the paper size converts itself as a nested object.
 */
#include "features/invoice/models/invoice_template_config.h"

#include "core/json/json_reader.h"

namespace torv {

OrderedJsonObject InvoiceTemplateConfig::toJson() const
{
    OrderedJsonObject json;
    // The accent colour is unsigned and is widened to qint64 so that its top bit is not taken for
    // a sign: the default 0xFFF5A524 is passed on as 4294288676.
    json.add(u"templateId", enumName(templateId))
        .add(u"accentColorValue", qint64{accentColorValue})
        .add(u"showLogo", showLogo)
        .add(u"showBusinessInfo", showBusinessInfo)
        .add(u"showCustomerFields", showCustomerFields)
        .add(u"showDeviceSection", showDeviceSection)
        .add(u"invoiceTitle", invoiceTitle)
        .add(u"showInvoiceNumber", showInvoiceNumber)
        .add(u"showDates", showDates)
        .add(u"showLineDiscountColumn", showLineDiscountColumn)
        .add(u"showLineTaxColumn", showLineTaxColumn)
        .add(u"showTax", showTax)
        .add(u"showDiscount", showDiscount)
        .add(u"showPaymentInfo", showPaymentInfo)
        .add(u"showBalance", showBalance)
        .add(u"showNotes", showNotes)
        .add(u"showWarranty", showWarranty)
        .add(u"showTerms", showTerms)
        .add(u"showSignatures", showSignatures)
        .add(u"showFooter", showFooter)
        .add(u"footerText", footerText)
        .add(u"showQrCode", showQrCode)
        .add(u"fontScale", enumName(fontScale))
        .add(u"paper", paper.toJson());
    return json;
}

std::optional<InvoiceTemplateConfig> InvoiceTemplateConfig::fromJson(const QJsonObject& json)
{
    const InvoiceTemplateConfig d; // defaults
    JsonReader r(json, JsonReader::Recording);
    // Starts out equal to d, but d stays untouched as the source of fallbacks while this one is
    // filled.
    InvoiceTemplateConfig c;
    c.templateId = enumField(r, u"templateId", d.templateId);
    // Only the low 32 bits carry the colour; anything above is not a colour channel.
    c.accentColorValue = static_cast<quint32>(r.integer(u"accentColorValue", d.accentColorValue));
    // An absent flag takes its own default, and these differ: the line discount and line tax
    // columns, the signatures and the QR code start off, the other sections on.
    c.showLogo = r.boolean(u"showLogo", d.showLogo);
    c.showBusinessInfo = r.boolean(u"showBusinessInfo", d.showBusinessInfo);
    c.showCustomerFields = r.boolean(u"showCustomerFields", d.showCustomerFields);
    c.showDeviceSection = r.boolean(u"showDeviceSection", d.showDeviceSection);
    c.invoiceTitle = r.string(u"invoiceTitle", d.invoiceTitle);
    c.showInvoiceNumber = r.boolean(u"showInvoiceNumber", d.showInvoiceNumber);
    c.showDates = r.boolean(u"showDates", d.showDates);
    c.showLineDiscountColumn = r.boolean(u"showLineDiscountColumn", d.showLineDiscountColumn);
    c.showLineTaxColumn = r.boolean(u"showLineTaxColumn", d.showLineTaxColumn);
    c.showTax = r.boolean(u"showTax", d.showTax);
    c.showDiscount = r.boolean(u"showDiscount", d.showDiscount);
    c.showPaymentInfo = r.boolean(u"showPaymentInfo", d.showPaymentInfo);
    c.showBalance = r.boolean(u"showBalance", d.showBalance);
    c.showNotes = r.boolean(u"showNotes", d.showNotes);
    c.showWarranty = r.boolean(u"showWarranty", d.showWarranty);
    c.showTerms = r.boolean(u"showTerms", d.showTerms);
    c.showSignatures = r.boolean(u"showSignatures", d.showSignatures);
    c.showFooter = r.boolean(u"showFooter", d.showFooter);
    c.footerText = r.string(u"footerText", d.footerText);
    c.showQrCode = r.boolean(u"showQrCode", d.showQrCode);
    c.fontScale = enumField(r, u"fontScale", d.fontScale);
    // The nested parser has no access to r, so its failure is entered by hand. Without reject(), a
    // bad paper object would leave the default size in place and the load would still succeed.
    if (const std::optional<PaperSizeConfig> paper = PaperSizeConfig::fromJson(r.object(u"paper")))
        c.paper = *paper;
    else
        r.reject(QStringLiteral("\"paper\" is not a stored paper size"));
    // One field of the wrong type discards the whole configuration, and
    // InvoiceSettings::fromJson() in turn rejects the settings that contain it.
    if (!r.ok())
        return std::nullopt;
    return c;
}

} // namespace torv
