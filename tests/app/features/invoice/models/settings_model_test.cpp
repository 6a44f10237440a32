/*
 * Checks the stored settings with their nested shop, template, paper and favourite parts, and the
 * conversion of a paper choice into a page measured in points. readSettings() and fullSettings()
 * feed the JSON tests, which cover writing, reading back, defaults for missing values and refusal
 * of wrong types. The paper tests turn millimetres into page formats and check which margins are
 * reported as unusable. The remaining tests pin the built-in favourites and templates and the
 * copying rules of the value types.
 */
#include "invoice_fixtures.h"
#include "test_classes.h"

#include "features/invoice/models/invoice_settings.h"

#include <QJsonDocument>
#include <QTest>

using namespace torv;

namespace {

// An empty result means either that the text is no JSON object or that InvoiceSettings::fromJson()
// refused it; unreadableSettings() has rows for both.
std::optional<InvoiceSettings> readSettings(const QByteArray& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject())
        return std::nullopt;
    return InvoiceSettings::fromJson(doc.object());
}

// Starts from defaults(), which also brings the six built-in favourites that keyOrder() looks for,
// and then sets values that mostly differ from the defaults. A field that is lost in writing or
// reading then shows up in roundTrip().
InvoiceSettings fullSettings()
{
    InvoiceSettings s = InvoiceSettings::defaults();
    s.shop = ShopProfile{
        QStringLiteral("/tmp/logo.png"), QStringLiteral("Fix It"), QStringLiteral("1 Main St"),
        QStringLiteral("555"),           QStringLiteral("556"),    QStringLiteral("shop@x.test"),
        QStringLiteral("x.test"),        QStringLiteral("TAX-1"),  QStringLiteral("REG-2")};
    // The lambda edits a copy that copyWith() returns, so the result has to be assigned back for
    // the changes to take effect.
    s.templateConfig = s.templateConfig.copyWith([](InvoiceTemplateConfig& c) {
        c.templateId = InvoiceTemplateId::Thermal;
        // The same number appears in keyOrder() in decimal form: 0xFF112233 is 4279312947.
        c.accentColorValue = 0xFF112233;
        c.showLogo = false;
        c.showLineTaxColumn = true;
        c.invoiceTitle = QStringLiteral("RECEIPT");
        c.footerText = QStringLiteral("Bye");
        c.fontScale = InvoiceFontScale::Large;
        c.paper =
            PaperSizeConfig{PaperPresetKind::Custom, 100.5, 150.25, PaperOrientation::Landscape, 5};
    });
    s.currencyCode = QStringLiteral("EGP");
    s.defaultTaxEnabled = true;
    s.defaultTaxPercent = 14;
    s.defaultTaxLabel = QStringLiteral("VAT");
    s.defaultTermsText = QStringLiteral("cash only");
    s.invoicePrefix = QStringLiteral("fx");
    s.includeDateInNumber = false;
    s.nextSequence = 42;
    s.defaultCopies = 2;
    s.preferredPrinterName = QStringLiteral("Front desk");
    return s;
}

} // namespace

// Lets the two types be stored as Qt Test table cells; the macro must stay at global scope.
Q_DECLARE_METATYPE(torv::PaperSizeConfig)
Q_DECLARE_METATYPE(torv::PdfPageFormat)

class SettingsModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty object must read as initial(), not as defaults(): the two differ in the favourites,
    // which initial() leaves empty. The single checks after the comparison pin the values
    // themselves, since a wrong default would change both sides of it.
    void emptyObjectReadsAsDefaults()
    {
        const std::optional<InvoiceSettings> s = readSettings("{}");
        QVERIFY(s);
        QCOMPARE(*s, InvoiceSettings::initial());
        QVERIFY(
            s->favorites.isEmpty()); // the controller adds the default favourites, not the reader
        // The u suffix is needed because the value is above 2147483647, the largest signed 32-bit
        // integer.
        QCOMPARE(s->templateConfig.accentColorValue, 4294288676u);
        QCOMPARE(s->templateConfig.paper.marginMm, 14.0);
        QCOMPARE(s->defaultWarrantyText,
                 QStringLiteral("30-day warranty on installed replacement parts."));
        QCOMPARE(s->invoicePrefix, QStringLiteral("INV"));
        QVERIFY(s->includeDateInNumber);
        QCOMPARE(s->nextSequence, 1);
        QVERIFY(!s->preferredPrinterName);
        QVERIFY(!s->shop.logoPath);
    }

    // Equality of the whole object covers the nested parts too, including the optional logo path
    // and printer name, which both hold a value here.
    void roundTrip()
    {
        const InvoiceSettings s = fullSettings();
        const QByteArray text = s.toJson().toCompactJson();
        const std::optional<InvoiceSettings> back = readSettings(text);
        QVERIFY(back);
        QCOMPARE(*back, s);
    }

    // Order matters only in the text, so it is checked on the bytes; parsing into a QJsonObject
    // would sort the keys.
    void keyOrder()
    {
        const QByteArray text = fullSettings().toJson().toCompactJson();
        QCOMPARE(
            test::topLevelKeys(text),
            QStringList({"shop", "template", "currencyCode", "defaultTaxEnabled",
                         "defaultTaxPercent", "defaultTaxLabel", "defaultWarrantyText",
                         "defaultTermsText", "invoicePrefix", "includeDateInNumber", "nextSequence",
                         "defaultCopies", "preferredPrinterName", "favorites"}));
        QVERIFY(text.startsWith(
            "{\"shop\":{\"logoPath\":\"/tmp/logo.png\",\"businessName\":\"Fix It\","));
        QVERIFY(text.contains("\"template\":{\"templateId\":\"thermal\",\"accentColorValue\":"
                              "4279312947,\"showLogo\":false,"));
        // The two closing braces show that paper is the last key of the template. The margin of 5
        // is written without decimals, while 100.5 and 150.25 keep theirs.
        QVERIFY(text.contains(
            "\"fontScale\":\"large\",\"paper\":{\"kind\":\"custom\",\"customWidthMm\":100.5,"
            "\"customHeightMm\":150.25,\"orientation\":\"landscape\",\"marginMm\":5}}"));
        // Prices are stored in minor units, so 12000 is 120.00. The comma at the end shows that
        // further favourites follow this one.
        QVERIFY(
            text.contains("\"favorites\":[{\"id\":\"svc_screen\",\"name\":\"Screen Replacement\","
                          "\"defaultPriceMinor\":12000,\"defaultTaxPercent\":0,\"isFavorite\":true,"
                          "\"sortOrder\":0},"));
    }

    // Unknown names do not make the settings unreadable; each falls back to its own default, and
    // the valid values beside them are still taken.
    void lenientAndUnknownValues()
    {
        const std::optional<InvoiceSettings> s = readSettings(
            R"({"template":{"templateId":"fancy","fontScale":"huge","showLogo":false,"paper":{"kind":"a3","orientation":"sideways"}},
                "nextSequence":7.9,"preferredPrinterName":null,"favorites":[{"id":"f1","defaultPriceMinor":150.7}]})");
        QVERIFY(s);
        QCOMPARE(s->templateConfig.templateId, InvoiceTemplateId::Modern);
        QCOMPARE(s->templateConfig.fontScale, InvoiceFontScale::Medium);
        // A known key next to an unknown template name keeps its value, so the fallback replaces
        // single fields and not the whole template.
        QVERIFY(!s->templateConfig.showLogo);
        QVERIFY(s->templateConfig.showBusinessInfo); // missing booleans keep their defaults
        QCOMPARE(s->templateConfig.paper.kind, PaperPresetKind::A4);
        QCOMPARE(s->templateConfig.paper.orientation, PaperOrientation::Portrait);
        // Fractions of whole-number fields are cut, not rounded: 7.9 gives 7, and the price of
        // 150.7 gives 150.
        QCOMPARE(s->nextSequence, 7);
        QCOMPARE(s->favorites.size(), 1);
        QCOMPARE(s->favorites.first().defaultPrice.minor, 150);
        // A favourite needs only its id. The name then reads as empty and the star as off.
        QCOMPARE(s->favorites.first().name, QString());
        QVERIFY(!s->favorites.first().isFavorite);
    }

    // A wrong type at any of these depths, down to the margin inside paper inside template, makes
    // the whole result empty, so no half-read settings are returned.
    void unreadableSettings_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("favourite without id") << QByteArray(R"({"favorites":[{"name":"x"}]})");
        QTest::newRow("favourite not an object") << QByteArray(R"({"favorites":[1]})");
        QTest::newRow("shop is text") << QByteArray(R"({"shop":"x"})");
        QTest::newRow("numeric business name") << QByteArray(R"({"shop":{"businessName":3}})");
        QTest::newRow("numeric logo path") << QByteArray(R"({"shop":{"logoPath":3}})");
        QTest::newRow("text sequence") << QByteArray(R"({"nextSequence":"7"})");
        QTest::newRow("text boolean in template")
            << QByteArray(R"({"template":{"showLogo":"yes"}})");
        QTest::newRow("paper is an array") << QByteArray(R"({"template":{"paper":[]}})");
        QTest::newRow("text margin") << QByteArray(R"({"template":{"paper":{"marginMm":"14"}}})");
        // The only row that readSettings() turns away by itself; the others are refused by
        // InvoiceSettings::fromJson().
        QTest::newRow("array at top level") << QByteArray(R"([])");
    }
    void unreadableSettings()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!readSettings(json));
    }

    // The ids end up in stored settings, so they and their order are pinned along with the prices.
    void defaultFavorites()
    {
        const QList<FavoriteService>& favs = defaultFavoriteServices();
        QCOMPARE(favs.size(), 6);
        const QStringList ids{"svc_screen",     "svc_battery", "svc_charging_port",
                              "svc_diagnostic", "svc_labor",   "svc_back_glass"};
        const QList<qint64> prices{12000, 6000, 8000, 2000, 3000, 10000};
        // The position in the list doubles as the sort order, and the first four entries, 0 to 3,
        // are starred. Inserting a service therefore shifts both.
        for (int i = 0; i < favs.size(); ++i) {
            QCOMPARE(favs[i].id, ids[i]);
            QCOMPARE(favs[i].defaultPrice.minor, prices[i]);
            QCOMPARE(favs[i].sortOrder, i);
            QCOMPARE(favs[i].isFavorite, i < 4);
            QCOMPARE(favs[i].defaultTaxPercent, 0.0);
        }
        QCOMPARE(favs[2].name, QStringLiteral("Charging Port Repair"));
        QCOMPARE(InvoiceSettings::defaults().favorites, favs);
    }

    // copyWith changes the named fields of a copy and nothing else.
    void copyWithRules()
    {
        // Both fields are filled first, so the test can tell a cleared field from one that was
        // never set.
        ShopProfile shop;
        shop.logoPath = QStringLiteral("/old.png");
        shop.businessName = QStringLiteral("Shop");
        // Because the change is made by a function on the copy, an optional can be emptied. A
        // plain "new value or nothing" argument could not tell clearing from leaving alone.
        const ShopProfile cleared = shop.copyWith([](ShopProfile& s) { s.logoPath.reset(); });
        QVERIFY(!cleared.logoPath);
        QCOMPARE(cleared.businessName, QStringLiteral("Shop"));
        QCOMPARE(
            shop.copyWith([](ShopProfile& s) { s.logoPath = QStringLiteral("/new.png"); }).logoPath,
            std::optional<QString>(QStringLiteral("/new.png")));
        QCOMPARE(shop.copyWith([](ShopProfile&) {}), shop);
        QCOMPARE(shop.logoPath, std::optional<QString>(QStringLiteral("/old.png"))); // untouched

        // Entry 4 is the first one without a star, so setting the flag is a real change.
        const FavoriteService fav = defaultFavoriteServices().at(4);
        const FavoriteService starred =
            fav.copyWith([](FavoriteService& f) { f.isFavorite = true; });
        QVERIFY(starred.isFavorite);
        QCOMPARE(starred.id, fav.id);
        QCOMPARE(starred.sortOrder, fav.sortOrder);
        QCOMPARE(starred.name, fav.name);

        const InvoiceSettings s =
            InvoiceSettings::defaults().copyWith([](InvoiceSettings& c) { c.nextSequence = 9; });
        QCOMPARE(s.nextSequence, 9);
        QCOMPARE(s.favorites.size(), 6);

        const PaperSizeConfig paper;
        const PaperSizeConfig letter =
            paper.copyWith([](PaperSizeConfig& p) { p.kind = PaperPresetKind::Letter; });
        QCOMPARE(letter.kind, PaperPresetKind::Letter);
        // Choosing a preset leaves the custom width at its default of 210, so a user who goes back
        // to a custom size finds the earlier numbers.
        QCOMPARE(letter.customWidthMm, 210.0); // custom size stays stored

        const ContactInfo customer{QStringLiteral("Ana"), QStringLiteral("555"), QString(),
                                   QString()};
        const ContactInfo renamed =
            customer.copyWith([](ContactInfo& c) { c.name = QStringLiteral("Bo"); });
        QCOMPARE(renamed,
                 (ContactInfo{QStringLiteral("Bo"), QStringLiteral("555"), QString(), QString()}));
        const DeviceInfo device{QStringLiteral("Google"),
                                QStringLiteral("Pixel 8"),
                                QStringLiteral("35"),
                                QString(),
                                QString(),
                                QString()};
        // Clearing one text must leave its neighbours in the struct as they were.
        QCOMPARE(device.copyWith([](DeviceInfo& d) { d.imei.clear(); }).model,
                 QStringLiteral("Pixel 8"));
    }

    // Template names are matched exactly: repairShop is known, while RepairShop and the empty text
    // give Modern.
    void templateMeta()
    {
        QCOMPARE(InvoiceTemplateMeta::fromId(u"repairShop"), InvoiceTemplateId::RepairShop);
        QCOMPARE(InvoiceTemplateMeta::fromId(u"RepairShop"), InvoiceTemplateId::Modern);
        QCOMPARE(InvoiceTemplateMeta::fromId(u""), InvoiceTemplateId::Modern);
        QCOMPARE(InvoiceTemplateMeta::all().size(), 5);
        QCOMPARE(InvoiceTemplateMeta::of(InvoiceTemplateId::RepairShop).label,
                 QStringLiteral("Repair Shop"));
        QCOMPARE(InvoiceTemplateMeta::of(InvoiceTemplateId::Modern).description,
                 QStringLiteral("Contemporary, premium, professional \u2014 a bold header band and "
                                "clear hierarchy."));
        // Ties the two directions together: the name written for a template must be one that
        // fromId() recognises, or a saved choice would silently come back as Modern.
        for (const InvoiceTemplateMeta& meta : InvoiceTemplateMeta::all())
            QCOMPARE(InvoiceTemplateMeta::fromId(enumName(meta.id)), meta.id);
        QCOMPARE(fontScaleLabel(InvoiceFontScale::Large), QStringLiteral("Large"));
        QCOMPARE(paperPresetLabel(PaperPresetKind::Thermal58), QStringLiteral("58 mm Thermal"));
    }

    // Sizes are given in millimetres and converted in pageFormat(). Fields left out of a
    // designated initialiser keep their defaults, which is why several rows expect a margin of 14.
    void pageFormat_data()
    {
        QTest::addColumn<PaperSizeConfig>("paper");
        QTest::addColumn<double>("estimateMm"); // negative: not given
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("heightMm");
        QTest::addColumn<double>("marginMm");
        const PaperSizeConfig a4;
        QTest::newRow("A4 portrait") << a4 << -1.0 << 210.0 << 297.0 << 14.0;
        // Landscape swaps the sides of the preset: A5 is 148 x 210 upright and becomes 210 x 148.
        QTest::newRow("A5 landscape") << PaperSizeConfig{.kind = PaperPresetKind::A5,
                                                         .orientation = PaperOrientation::Landscape,
                                                         .marginMm = 10}
                                      << -1.0 << 210.0 << 148.0 << 10.0;
        QTest::newRow("letter landscape")
            << PaperSizeConfig{.kind = PaperPresetKind::Letter,
                               .orientation = PaperOrientation::Landscape}
            << -1.0 << 279.4 << 215.9 << 14.0;
        QTest::newRow("custom") << PaperSizeConfig{.kind = PaperPresetKind::Custom,
                                                   .customWidthMm = 100,
                                                   .customHeightMm = 50}
                                << -1.0 << 100.0 << 50.0 << 14.0;
        // The conversion uses a custom size as given, 5 x 9000, and applies no limits of its own.
        QTest::newRow("custom out of range is not clamped")
            << PaperSizeConfig{.kind = PaperPresetKind::Custom,
                               .customWidthMm = 5,
                               .customHeightMm = 9000}
            << -1.0 << 5.0 << 9000.0 << 14.0;
        // Landscape and a margin of 20 are set on purpose: the rows below still expect a width of
        // 80 and a margin of 4, so a roll ignores both settings.
        const PaperSizeConfig thermal = PaperSizeConfig{.kind = PaperPresetKind::Thermal80,
                                                        .orientation = PaperOrientation::Landscape,
                                                        .marginMm = 20};
        QTest::newRow("thermal 80 with estimate") << thermal << 150.0 << 80.0 << 150.0 << 4.0;
        // The height of a roll follows the content estimate but stays within 60 to 2000 mm: 30
        // becomes 60 and 3000 becomes 2000.
        QTest::newRow("thermal clamps low") << thermal << 30.0 << 80.0 << 60.0 << 4.0;
        QTest::newRow("thermal clamps high") << thermal << 3000.0 << 80.0 << 2000.0 << 4.0;
        // With no estimate the roll gets a height of 200 mm. This differs from an estimate of 0,
        // which is why the absence is passed as an empty optional.
        QTest::newRow("thermal without estimate") << thermal << -1.0 << 80.0 << 200.0 << 4.0;
        QTest::newRow("thermal 58")
            << PaperSizeConfig{.kind = PaperPresetKind::Thermal58} << 100.0 << 58.0 << 100.0 << 4.0;
    }
    // The expected values are converted with a factor worked out here and not taken from the code
    // under test, so a wrong factor there would be noticed.
    void pageFormat()
    {
        QFETCH(PaperSizeConfig, paper);
        QFETCH(double, estimateMm);
        QFETCH(double, widthMm);
        QFETCH(double, heightMm);
        QFETCH(double, marginMm);
        const PdfPageFormat f =
            paper.toPdfPageFormat(estimateMm < 0 ? std::nullopt : std::optional(estimateMm));
        // A point is 1/72 inch and an inch is 25.4 mm, so this is points per millimetre. QCOMPARE
        // allows doubles a tiny relative difference, so the order of the arithmetic does not
        // matter.
        const double k = 72.0 / 25.4;
        QCOMPARE(f.width, widthMm * k);
        QCOMPARE(f.height, heightMm * k);
        QCOMPARE(f.marginLeft, marginMm * k);
        // One margin setting serves the four sides, so the others are compared with the left one,
        // already checked above.
        QCOMPARE(f.marginTop, f.marginLeft);
        QCOMPARE(f.marginRight, f.marginLeft);
        QCOMPARE(f.marginBottom, f.marginLeft);
    }

    // Fixed literals check the factor itself: 210 x 72 / 25.4 = 595.2755905511812, and the 4 mm
    // margin of a roll gives 11.338582677165356.
    void pageFormatExactPoints()
    {
        const PdfPageFormat a4 = PaperSizeConfig{}.toPdfPageFormat();
        QCOMPARE(a4.width, 595.2755905511812);
        QCOMPARE(a4.height, 841.8897637795277);
        QCOMPARE(a4.marginLeft, 39.68503937007874);
        const PdfPageFormat thermal =
            PaperSizeConfig{.kind = PaperPresetKind::Thermal80}.toPdfPageFormat(150);
        QCOMPARE(thermal.width, 226.7716535433071);
        QCOMPARE(thermal.height, 425.19685039370086);
        QCOMPARE(thermal.marginLeft, 11.338582677165356);
    }

    // Reads a preset and an orientation without sizes or margin and takes them through to points:
    // the missing keys do not prevent reading, and the sides come out swapped.
    void paperJsonFromLetterLandscape()
    {
        const QJsonObject json =
            QJsonDocument::fromJson(R"({"kind":"letter","orientation":"landscape"})").object();
        const std::optional<PaperSizeConfig> paper = PaperSizeConfig::fromJson(json);
        QVERIFY(paper);
        const PdfPageFormat f = paper->toPdfPageFormat();
        QCOMPARE(f.width, 279.4 * pointsPerMillimetre);
        QCOMPARE(f.height, 215.9 * pointsPerMillimetre);
    }

    // The margin applies to both sides, and at least 16 mm must stay free across the shorter one.
    // The largest margin is therefore (short side - 16) / 2, which is 97 for A4. An empty text
    // means that there is no problem.
    void marginProblem_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("heightMm");
        QTest::addColumn<double>("marginMm");
        QTest::addColumn<QString>("problem");
        const int a4 = int(PaperPresetKind::A4);
        const int custom = int(PaperPresetKind::Custom);
        const int roll = int(PaperPresetKind::Thermal58);
        const QString negative = QStringLiteral("Margin must be 0 mm or more.");
        QTest::newRow("A4, default") << a4 << 0.0 << 0.0 << 14.0 << "";
        QTest::newRow("A4, none") << a4 << 0.0 << 0.0 << 0.0 << "";
        QTest::newRow("A4, -50") << a4 << 0.0 << 0.0 << -50.0 << negative;
        QTest::newRow("A4, -0.1") << a4 << 0.0 << 0.0 << -0.1 << negative;
        // A plain "less than 0" test is false for NaN, so the check has to be one that NaN fails,
        // or this margin would slip through without a message.
        QTest::newRow("A4, not a number") << a4 << 0.0 << 0.0 << qQNaN() << negative;
        // 210 - 2 x 97 leaves exactly 16, which is still accepted; 97.1 in the next row leaves
        // 15.8 and is not.
        QTest::newRow("A4, 16 mm left") << a4 << 0.0 << 0.0 << 97.0 << "";
        QTest::newRow("A4, 15.8 mm left")
            << a4 << 0.0 << 0.0 << 97.1
            << "A margin of 97.1 mm leaves too little of this 210 × 297 mm paper to print on: use "
               "at most 97 mm.";
        QTest::newRow("20 mm wide custom, 2 mm") << custom << 20.0 << 150.0 << 2.0 << "";
        // (20 - 16) / 2 = 2, so even the default margin of 14 is too much on such narrow paper.
        QTest::newRow("20 mm wide custom, default margin")
            << custom << 20.0 << 150.0 << 14.0
            << "A margin of 14 mm leaves too little of this 20 × 150 mm paper to print on: use at "
               "most 2 mm.";
        // The height of 30 is the limit here, (30 - 16) / 2 = 7. Measured by the width of 300, a
        // margin of 7.5 would pass.
        QTest::newRow("the short side counts")
            << custom << 300.0 << 30.0 << 7.5
            << "A margin of 7.5 mm leaves too little of this "
               "300 × 30 mm paper to print on: use at most 7 mm.";
        // Its own size message covers a custom size out of range.
        QTest::newRow("19 mm custom") << custom << 19.0 << 100.0 << 14.0 << "";
        // Rolls print with their own 4 mm margin.
        QTest::newRow("roll, huge") << roll << 0.0 << 0.0 << 1e9 << "";
        // A roll ignores the size of the margin but not its sign, so the check for negative values
        // has to come before the exception for rolls.
        QTest::newRow("roll, negative") << roll << 0.0 << 0.0 << -1.0 << negative;
    }
    void marginProblem()
    {
        QFETCH(int, kind);
        QFETCH(double, widthMm);
        QFETCH(double, heightMm);
        QFETCH(double, marginMm);
        QFETCH(QString, problem);
        PaperSizeConfig paper;
        // The kind travels through the table as an int and is turned back into the enumeration
        // here.
        paper.kind = PaperPresetKind(kind);
        // A width of 0 in a row means that no custom size is given, so the paper keeps its stored
        // default size.
        if (widthMm > 0) {
            paper.customWidthMm = widthMm;
            paper.customHeightMm = heightMm;
        }
        paper.marginMm = marginMm;
        QCOMPARE(paper.marginProblem(), problem);
        // The largest margin offered is one the paper takes.
        if (!problem.isEmpty() && problem != QLatin1String("Margin must be 0 mm or more.")) {
            // Feeds the suggested limit back in, so the advice in the message and the check itself
            // cannot drift apart. The negative-margin text names no limit, hence its exclusion
            // above.
            paper.marginMm = paper.maxMarginMm();
            QCOMPARE(paper.marginProblem(), QString());
        }
    }
};

TORV_TEST_CLASS(SettingsModelTest);

#include "settings_model_test.moc"
