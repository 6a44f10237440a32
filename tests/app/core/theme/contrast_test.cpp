// Text against what it is drawn on, in both themes: every text role reaches 4.5:1, and so
// does the checkbox's border (the safety box stands between a user and a live battery).
#include "test_classes.h"

#include "core/theme/torv_colors.h"
#include "core/theme/torv_theme.h"
#include "features/invoice/screens/invoices_list_view.h"
#include "features/shell/title_bar_parts.h"
#include "ui/common/difficulty_badge.h"
#include "ui/common/model_badge.h"
#include "ui/common/tier_badge.h"

#include "core/theme/theme_runtime.h"

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>

using namespace torv;

namespace {

// Relative luminance of an opaque colour (sRGB, as the accessibility guidelines define it).
double luminance(const QColor& colour)
{
    // Undoes the gamma curve of one channel given as 0 to 1: a straight line near black, a power
    // curve above it. 0 stays 0 and 1 stays 1, and the three weights below add up to 1, so black
    // has luminance 0 and white 1. Alpha is ignored, so a translucent colour has to be blended
    // with over() first.
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The order of the arguments does not matter, as the lighter colour always goes on top of the
// fraction. Equal colours give 1, and black with white gives 1.05 / 0.05 = 21. The added 0.05 also
// keeps the division defined for pure black.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` at `opacity` over the opaque `bottom`.
QColor over(const QColor& top, qreal opacity, const QColor& bottom)
{
    // The role's own alpha counts as well as the opacity. The warning fill, for instance, has
    // alpha 0x26 (38 of 255), so at opacity 1 it still covers only about 15 percent and the
    // surface gives the other 85. The result is opaque and can go straight into luminance().
    const qreal a = opacity * top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// What a text sits on: a surface role, optionally with a tint of another role over it.
struct Ground {
    // Has to be an opaque role: it is the bottom of the blend, and its alpha is not looked at.
    ColorRole surface;
    std::optional<ColorRole> tint = std::nullopt;
    // At the default of 0 a tint would leave the surface unchanged, so a row that names a tint has
    // to give its opacity too.
    qreal tintOpacity = 0;
};

// One row of the table: a text role, its ground and the ratio it has to reach. It holds roles and
// no colours, so the same row is measured in both themes. The name is a bare pointer that the row
// does not own; it must point to a literal or to storage that outlives the test data.
struct TextCase {
    const char* name;
    ColorRole text;
    Ground ground;
    double minimum = 4.5;
};

// The opacities are read from the widgets' own default styles and not copied here, so a change to
// a pill or badge is measured without an edit to this table.
const DifficultyBadge::Style kDifficulty{};
const TierBadge::Style kTier{};
const ModelBadge::Style kModel{};
const InvoiceStudioPill::Style kPill{};

// Builds the full table afresh on each call, and the data function calls it once per theme. The
// fixed rows come first, then the rows made by combining each difficulty with both surfaces.
std::vector<TextCase> cases()
{
    // A ground in braces with one entry is a plain surface. With three entries it is the surface,
    // the tint laid over it and the opacity of that tint. Leaving out the last member of the row
    // gives it the 4.5 minimum.
    std::vector<TextCase> rows = {
        {"text on page", ColorRole::Text, {ColorRole::Background}},
        {"text on card", ColorRole::Text, {ColorRole::Surface}},
        {"text on surface variant", ColorRole::Text, {ColorRole::SurfaceVariant}},
        {"muted on page", ColorRole::Muted, {ColorRole::Background}},
        {"muted on card", ColorRole::Muted, {ColorRole::Surface}},
        {"muted on input", ColorRole::Muted, {ColorRole::InputFill}},
        {"muted on title bar", ColorRole::Muted, {ColorRole::TitleBarBackground}},
        {"filled button label", ColorRole::OnPrimary, {ColorRole::Primary}},
        {"text button on page", ColorRole::PrimaryInk, {ColorRole::Background}},
        {"text button on card", ColorRole::PrimaryInk, {ColorRole::Surface}},
        {"checkbox border on page", ColorRole::ControlBorder, {ColorRole::Background}},
        {"checkbox border on card", ColorRole::ControlBorder, {ColorRole::Surface}},
        {"checkbox border on its fill", ColorRole::ControlBorder, {ColorRole::InputFill}},
        {"ticked checkbox border on page", ColorRole::PrimaryInk, {ColorRole::Background}},
        {"ticked checkbox border on card", ColorRole::PrimaryInk, {ColorRole::Surface}},
        {"checkbox tick on amber", ColorRole::OnPrimary, {ColorRole::Primary}},
        {"error text on page", ColorRole::ErrorInk, {ColorRole::Background}},
        {"error text on card", ColorRole::ErrorInk, {ColorRole::Surface}},
        {"error text on input", ColorRole::ErrorInk, {ColorRole::InputFill}},
        {"text on the red fill (listening badge, destructive button)",
         ColorRole::OnError,
         {ColorRole::Error}},
        {"Invoice Studio pill",
         ColorRole::PrimaryInk,
         {ColorRole::TitleBarBackground, ColorRole::Primary, kPill.fillOpacity}},
        {"Invoice Studio pill, pressed",
         ColorRole::PrimaryInk,
         {ColorRole::TitleBarBackground, ColorRole::Primary, kPill.pressedFillOpacity}},
        {"amber tier badge",
         ColorRole::PrimaryInk,
         {ColorRole::Background, ColorRole::Primary, kTier.fillOpacity}},
        {"teal tier badge",
         ColorRole::SecondaryInk,
         {ColorRole::Surface, ColorRole::Secondary, kTier.fillOpacity}},
        {"coach badge online",
         ColorRole::SecondaryInk,
         {ColorRole::Background, ColorRole::Secondary, kModel.tealFill}},
        {"coach badge name",
         ColorRole::Text,
         {ColorRole::Background, ColorRole::Primary, kModel.amberFill}},
        {"warning banner", ColorRole::Text, {ColorRole::Surface, ColorRole::WarningFill, 1}},
        // The invoices list: the texts of a row, and of the selected row on its amber wash.
        {"invoice row paid", ColorRole::SecondaryInk, {ColorRole::Surface}},
        {"invoice row partly paid", ColorRole::PrimaryInk, {ColorRole::Surface}},
        {"invoice row overdue", ColorRole::ErrorInk, {ColorRole::Surface}},
        {"selected invoice row text",
         ColorRole::Text,
         {ColorRole::Surface, ColorRole::Primary, InvoicesListView::selectedTint}},
        {"selected invoice row details",
         ColorRole::Muted,
         {ColorRole::Surface, ColorRole::Primary, InvoicesListView::selectedTint}},
        {"selected invoice row paid",
         ColorRole::SecondaryInk,
         {ColorRole::Surface, ColorRole::Primary, InvoicesListView::selectedTint}},
        {"selected invoice row partly paid",
         ColorRole::PrimaryInk,
         {ColorRole::Surface, ColorRole::Primary, InvoicesListView::selectedTint}},
        {"selected invoice row overdue",
         ColorRole::ErrorInk,
         {ColorRole::Surface, ColorRole::Primary, InvoicesListView::selectedTint}},
        {"brand panel heading", ColorRole::TextOnDark, {ColorRole::BrandPanelTop}},
        {"brand panel text", ColorRole::MutedOnDark, {ColorRole::BrandPanelBottom}},
        {"notice", ColorRole::NoticeText, {ColorRole::NoticeBackground}},
        {"tooltip", ColorRole::TooltipText, {ColorRole::TooltipBackground}},
        {"difficulty unrated on card",
         ColorRole::DifficultyUnratedInk,
         {ColorRole::Surface, ColorRole::DifficultyUnrated, kDifficulty.fillOpacity}},
        {"difficulty unrated on page",
         ColorRole::DifficultyUnratedInk,
         {ColorRole::Background, ColorRole::DifficultyUnrated, kDifficulty.fillOpacity}},
    };
    // Each difficulty label on its own pill, on a page and on a card.
    const std::pair<const char*, ColorRole> difficulties[] = {
        {"very easy", ColorRole::DifficultyVeryEasy}, {"easy", ColorRole::DifficultyEasy},
        {"moderate", ColorRole::DifficultyModerate},  {"hard", ColorRole::DifficultyHard},
        {"very hard", ColorRole::DifficultyVeryHard},
    };
    // Static, because the names have to outlive this function. Growing the vector does not harm
    // the earlier pointers: the characters of a QByteArray live on the heap and stay where they
    // are when the array object moves. Each call adds its names at the end, and the old ones must
    // not be cleared, since rows from the first theme still point at them.
    static std::vector<QByteArray> names; // the rows keep pointers into these
    // Five labels on two surfaces give ten rows, named for example "difficulty hard on card".
    for (const auto& [label, role] : difficulties) {
        for (ColorRole surface : {ColorRole::Background, ColorRole::Surface}) {
            names.push_back(QByteArray("difficulty ") + label +
                            (surface == ColorRole::Background ? " on page" : " on card"));
            // The same role is used twice: as it is for the pill's tint, and through ink() for the
            // text. A text shade that is too close to its own fill therefore fails here.
            rows.push_back({names.back().constData(),
                            TorvColors::ink(role),
                            {surface, role, kDifficulty.fillOpacity}});
        }
    }
    return rows;
}

} // namespace

// Lets a TextCase be a column of the test data and be fetched again with QFETCH. It stands outside
// the namespaces because the macro specialises a Qt template.
Q_DECLARE_METATYPE(TextCase)

class TestContrast : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyTextReadsOnItsGround_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<TextCase>("row");
        // Each case becomes two test rows, tagged for instance "dark: text on page" and "light:
        // text on page", so a failure names the theme as well.
        for (const bool dark : {true, false}) {
            for (const TextCase& row : cases())
                QTest::addRow("%s: %s", dark ? "dark" : "light", row.name) << dark << row;
        }
    }
    void everyTextReadsOnItsGround()
    {
        QFETCH(bool, dark);
        QFETCH(TextCase, row);
        const TorvTheme theme = dark ? TorvTheme::dark() : TorvTheme::light();
        // Starts with the bare surface and lays the tint over it only if the row has one, so that
        // the text is compared with the colour that is seen and not with the tint alone.
        QColor ground = theme.color(row.ground.surface);
        if (row.ground.tint)
            ground = over(theme.color(*row.ground.tint), row.ground.tintOpacity, ground);
        const double ratio = contrast(theme.color(row.text), ground);
        // The check uses the unrounded ratio but the message shows two decimals, so a ratio of
        // 4.496 fails while it prints as 4.50.
        QVERIFY2(ratio >= row.minimum,
                 qPrintable(QStringLiteral("%1 on %2: %3:1")
                                .arg(theme.color(row.text).name(), ground.name())
                                .arg(ratio, 0, 'f', 2)));
    }

    // The checkbox as the style paints it on the page: the unticked box's border, and the
    // ticked box's border and tick, all stand out at 4.5:1; ticked is the brand amber.
    void theCheckboxStandsOutOnThePage_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("ticked");
        for (const bool dark : {true, false}) {
            for (const bool ticked : {false, true})
                QTest::addRow("%s, %s", dark ? "dark" : "light", ticked ? "ticked" : "unticked")
                    << dark << ticked;
        }
    }
    void theCheckboxStandsOutOnThePage()
    {
        QFETCH(bool, dark);
        QFETCH(bool, ticked);
        const TorvTheme theme = dark ? TorvTheme::dark() : TorvTheme::light();
        // The theme has to be in force before the checkbox is made and painted. The local copy
        // stays in use for the expected colours after the runtime has been set back.
        ThemeRuntime::instance().apply(theme);
        QCheckBox box(QStringLiteral("The device is powered off and unplugged"));
        // Fills the whole widget with the palette's window colour, so that pixel (0, 0) can stand
        // for the page next to the box.
        box.setAutoFillBackground(true);
        box.setBackgroundRole(QPalette::Window); // the page
        box.setChecked(ticked);
        // The box is never shown or laid out, so it gets its size here. At its size hint there is
        // room for the whole indicator.
        box.resize(box.sizeHint());
        const QImage image = box.grab().toImage();
        // Dark is put back as soon as the picture is taken. A failing check returns from the
        // function at once, so a reset further down could be skipped and leave the light theme to
        // later tests. The geometry below is thus asked for under dark, which relies on the box
        // having the same place in both themes.
        ThemeRuntime::instance().apply(TorvTheme::dark());

        QStyleOptionButton option;
        option.initFrom(&box);
        const QRect indicator =
            box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
        const CheckboxStyle& style = theme.styles().checkbox;
        // The indicator area may be larger than the painted box, which is taken to sit in its
        // middle. The corner is therefore worked out from the centre: with a box of 20, left and
        // top lie 10 pixels before it. These widget coordinates are used directly as image pixels,
        // which needs a device pixel ratio of 1.
        QVERIFY(indicator.width() >= style.box);
        const QPoint centre = indicator.center();
        const int left = centre.x() - int(style.box / 2);
        const int top = centre.y() - int(style.box / 2);
        const QColor page = image.pixelColor(0, 0);
        // Makes sure that the sampled corner really is page colour before the border is measured
        // against it.
        QCOMPARE(page, theme.color(ColorRole::Background));
        // Inside the border's stroke, half way down the box's left side.
        const QColor border = image.pixelColor(left + 1, centre.y());
        QVERIFY2(contrast(border, page) >= 4.5,
                 qPrintable(QStringLiteral("border %1 on %2: %3:1")
                                .arg(border.name(), page.name())
                                .arg(contrast(border, page), 0, 'f', 2)));
        const QColor inside = image.pixelColor(centre.x(), top + 4); // above the tick
        // Without a tick there is only the input fill inside the border, so the unticked rows end
        // here.
        if (!ticked) {
            QCOMPARE(inside, theme.color(ColorRole::InputFill));
            return;
        }
        QCOMPARE(inside, theme.color(ColorRole::Primary));
        // The tick's corner, where the stroke is widest.
        const QColor tick =
            image.pixelColor(left + int(0.42 * style.box), top + int(0.70 * style.box));
        // The tick is measured against the amber around it, not against the page. Its sample point
        // is a share of the box size, so it moves along when the box grows: with a box of 20 it is
        // 8 pixels across and 14 down.
        QVERIFY2(contrast(tick, inside) >= 4.5, qPrintable(tick.name()));
    }

    // Where a brand colour is only a fill, the light theme keeps it as it is.
    void fillsKeepTheBrandColours_data()
    {
        // Only roles used as fills, each with a text shade that ink() can supply.
        QTest::addColumn<ColorRole>("fill");
        QTest::newRow("amber") << ColorRole::Primary;
        QTest::newRow("teal") << ColorRole::Secondary;
        QTest::newRow("red") << ColorRole::Error;
        QTest::newRow("very easy") << ColorRole::DifficultyVeryEasy;
        QTest::newRow("moderate") << ColorRole::DifficultyModerate;
    }
    void fillsKeepTheBrandColours()
    {
        QFETCH(ColorRole, fill);
        // Compares the two tables with each other, so it holds for whatever brand colour they
        // share.
        QCOMPARE(TorvTheme::light().color(fill), TorvTheme::dark().color(fill));
        // The dark theme draws text in the brand colour itself.
        QCOMPARE(TorvTheme::dark().color(TorvColors::ink(fill)), TorvTheme::dark().color(fill));
        // The light theme's text shade is the same hue, only darker.
        const QColor ink = TorvTheme::light().color(TorvColors::ink(fill));
        const QColor brand = TorvTheme::light().color(fill);
        // Three degrees leave room for the rounding of the channels to whole numbers. The
        // difference does not wrap around at 360: the red 0xF87171 has hue 0, so its text shade
        // has to lie between 0 and 3, and 359 would count as far away.
        QVERIFY(qAbs(ink.hslHue() - brand.hslHue()) <= 3);
        // Strictly darker, so a light theme that reused the brand colour for its text would fail.
        QVERIFY(ink.lightness() < brand.lightness());
    }
};

TORV_TEST_CLASS(TestContrast);

#include "contrast_test.moc"
