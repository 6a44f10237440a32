// Shipped fonts, icon glyphs, the two themes, live switching and the animation switch.
#include "test_classes.h"

#include "core/theme/app_fonts.h"
#include "core/theme/material_icons.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "core/theme/theme_transition.h"
#include "core/theme/torv_theme.h"
#include "ui/common/buttons.h"
#include "ui/common/themed_label.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <QWidget>

using namespace torv;

// Checks the app's look from its resources up to its widgets: fonts and icon glyphs, the colour
// tables, then live theme changes, the cross-fade and the motion switch. Qt Test runs the slots in
// the order they are declared, so the fonts are loaded by the first test before the others measure
// with them. The theme runtime, the application palette and the motion switch are shared by the
// whole process. Tests that depend on them therefore set them first, and those that change them
// finish with dark in force or motion off. The declaration here lets a ColorRole be a column of
// test data.
Q_DECLARE_METATYPE(torv::ColorRole)

class TestFontsTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void appFontsLoadFromResources()
    {
        // The fixture: nothing outside the app provides these families.
        QVERIFY2(!QFontDatabase::families().contains(QStringLiteral("Inter")),
                 "the isolated fontconfig still sees a system Inter");
        // Has to come after the check above: once the app's fonts are registered, the database
        // lists Inter too and the check could no longer tell where it came from.
        QVERIFY(loadAppFonts());
        const QStringList families = appFontFamilies();
        QVERIFY2(families.contains(QStringLiteral("Inter")), qPrintable(families.join(u',')));
        QVERIFY(families.contains(QStringLiteral("JetBrains Mono")));
        QVERIFY(!iconFontFamily().isEmpty());
        // QFontInfo tells which font was really matched. QFont::family() would only repeat the
        // requested name, even when a substitute is drawn.
        QCOMPARE(QFontInfo(makeFont(14, 400)).family(), QStringLiteral("Inter"));
        QCOMPARE(QFontInfo(makeFont(12, 700, 1.2, kMonoFamily)).family(),
                 QStringLiteral("JetBrains Mono"));
        // Widgets without a font of their own take the application font, so that one has to be
        // Inter as well.
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Inter"));
        // A missing or unreadable resource gives a null pixmap and no error, so it has to be asked
        // for.
        QVERIFY(!QPixmap(QStringLiteral(":/assets/branding/glyph.png")).isNull());
        QVERIFY(!QPixmap(QStringLiteral(":/assets/branding/mark_white.png")).isNull());
    }

    void fractionalFontSizesAreKept()
    {
        // If 12.5 were cut down to 12, both heights would be equal and the difference 0.
        // QFontMetricsF is needed because the integer metrics could round the small difference
        // away.
        QVERIFY(qAbs(QFontMetricsF(makeFont(12.5, 400)).height() -
                     QFontMetricsF(makeFont(12, 400)).height()) > 0.1);
    }

    void everyIconNameHasAGlyphInTheFont()
    {
        const QFontMetrics fm{QFont(iconFontFamily())};
        const QStringList names = MaterialIcons::names();
        // An empty list would let the loop below pass without checking a single icon.
        QVERIFY(names.size() > 40);
        for (const QString& name : names)
            QVERIFY2(fm.inFontUcs4(*MaterialIcons::codePoint(name)), qPrintable(name));
        // An unknown name gives no value rather than some default glyph. The loop above may
        // dereference without asking, because its names come from the same class.
        QCOMPARE(MaterialIcons::codePoint(QStringLiteral("no_such_icon")), std::nullopt);
    }

    void iconsAreTintedWhenPainted()
    {
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        // A transparent start lets the alpha value tell painted pixels from untouched ones.
        image.fill(Qt::transparent);
        QPainter p(&image);
        MaterialIcons::paint(p, QRectF(0, 0, 24, 24), QStringLiteral("close"), QColor(255, 0, 0));
        // Painting has to be finished before the image is read.
        p.end();
        int red = 0;
        // Counts the pixels that are nearly opaque and nearly pure red. The soft edges of the
        // glyph fall below the limits, and a glyph painted in black instead of the tint would
        // count as 0.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                red += qAlpha(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) > 200 &&
                       qGreen(image.pixel(x, y)) < 30;
        // The exact number depends on how the glyph is rasterised, so more than 20 of the 576
        // pixels is enough to prove that a red shape is there.
        QVERIFY2(red > 20, qPrintable(QString::number(red)));
    }

    void paletteTables_data()
    {
        QTest::addColumn<ColorRole>("role");
        // Colours are written as 0xAARRGGBB, so a leading FF means opaque. The values stand here
        // in full, and a changed table entry fails until this list is changed with it.
        QTest::addColumn<QRgb>("dark");
        QTest::addColumn<QRgb>("light");
        QTest::newRow("primary") << ColorRole::Primary << 0xFFF5A524u << 0xFFF5A524u;
        QTest::newRow("on primary") << ColorRole::OnPrimary << 0xFF1A1205u << 0xFF1A1205u;
        QTest::newRow("secondary") << ColorRole::Secondary << 0xFF3BA99Cu << 0xFF3BA99Cu;
        QTest::newRow("error") << ColorRole::Error << 0xFFF87171u << 0xFFF87171u;
        QTest::newRow("background") << ColorRole::Background << 0xFF0B0E13u << 0xFFF2F4F8u;
        QTest::newRow("surface") << ColorRole::Surface << 0xFF171E27u << 0xFFFFFFFFu;
        QTest::newRow("surface variant") << ColorRole::SurfaceVariant << 0xFF11161Du << 0xFFE9EDF2u;
        QTest::newRow("input fill") << ColorRole::InputFill << 0xFF11161Du << 0xFFFFFFFFu;
        QTest::newRow("text") << ColorRole::Text << 0xFFE8EDF4u << 0xFF16212Cu;
        QTest::newRow("muted") << ColorRole::Muted << 0xFF9AA7B4u << 0xFF4C5B6Au;
        QTest::newRow("outline") << ColorRole::Outline << 0xFF232C38u << 0xFFDCE3EBu;
        QTest::newRow("tooltip") << ColorRole::TooltipBackground << 0xFF1D2530u << 0xFF1D2530u;
        QTest::newRow("title bar") << ColorRole::TitleBarBackground << 0xFF11161Du << 0xFFE9EDF2u;
        QTest::newRow("ambient top") << ColorRole::AmbientTop << 0xFF0C1017u << 0xFFF6F8FCu;
        QTest::newRow("control border") << ColorRole::ControlBorder << 0xFF8794A2u << 0xFF5E6B78u;
        QTest::newRow("warning") << ColorRole::Warning << 0xFFFBBF24u << 0xFFFBBF24u;
        // Translucent: 0x26 is 38 of 255, about 15 percent. The u suffix matters in rows like this
        // one, because without it the literal fits a signed int and no longer matches the QRgb
        // column.
        QTest::newRow("warning fill") << ColorRole::WarningFill << 0x26FBBF24u << 0x26FBBF24u;
        QTest::newRow("brand panel top") << ColorRole::BrandPanelTop << 0xFF11161Du << 0xFF11161Du;
        QTest::newRow("brand panel bottom")
            << ColorRole::BrandPanelBottom << 0xFF0B0E13u << 0xFF0B0E13u;
        QTest::newRow("text on dark") << ColorRole::TextOnDark << 0xFFE8EDF4u << 0xFFE8EDF4u;
        QTest::newRow("muted on dark") << ColorRole::MutedOnDark << 0xFF9AA7B4u << 0xFF9AA7B4u;
        QTest::newRow("photo tag") << ColorRole::PhotoTagFill << 0xFF0B0E13u << 0xFF0B0E13u;
        QTest::newRow("watermark") << ColorRole::Watermark << 0x1FFFFFFFu << 0x1FFFFFFFu;
        QTest::newRow("unrated grey") << ColorRole::DifficultyUnrated << 0xFF5C6875u << 0xFF5C6875u;
    }

    // A role missing from a table would paint as an invalid colour (black).
    void everyRoleHasAColourInBothTables()
    {
        // Walks the roles by number, which needs their values to run from 0 without gaps and
        // kColorRoleCount to cover the last one. The message gives the number of the role that has
        // no colour.
        for (int i = 0; i < kColorRoleCount; ++i) {
            const auto role = static_cast<ColorRole>(i);
            QVERIFY2(TorvTheme::dark().color(role).isValid(), qPrintable(QString::number(i)));
            QVERIFY2(TorvTheme::light().color(role).isValid(), qPrintable(QString::number(i)));
        }
    }

    void paletteTables()
    {
        QFETCH(ColorRole, role);
        QFETCH(QRgb, dark);
        QFETCH(QRgb, light);
        // rgba() keeps the alpha value. rgb() would report each colour as opaque and hide a wrong
        // transparency.
        QCOMPARE(TorvTheme::dark().color(role).rgba(), dark);
        QCOMPARE(TorvTheme::light().color(role).rgba(), light);
    }

    void textScale()
    {
        // Samples of the text scale, not all of it: a large style with tightened letters (negative
        // spacing) and a small one with widened letters.
        const TextStyleSpec& display = textStyleSpec(TextStyle::DisplaySmall);
        QCOMPARE(display.size, 34.0);
        QCOMPARE(display.weight, 700);
        QCOMPARE(display.letterSpacing, -0.8);
        QCOMPARE(textStyleSpec(TextStyle::LabelSmall).letterSpacing, 0.6);
        const TorvTheme dark = TorvTheme::dark();
        // The colour belongs to the text style as well as the size: small titles are muted, while
        // large body text takes the full text colour.
        QCOMPARE(dark.textColor(TextStyle::TitleSmall), dark.color(ColorRole::Muted));
        QCOMPARE(dark.textColor(TextStyle::BodyLarge), dark.color(ColorRole::Text));
        QCOMPARE(dark.textColor(TextStyle::LabelLarge, Qt::red), QColor(Qt::red)); // inherited
    }

    void applyingAThemeIsLive()
    {
        ThemeRuntime& runtime = ThemeRuntime::instance();
        // Dark is applied before the spy exists, so the signal counted below can only come from
        // the change to light.
        runtime.apply(TorvTheme::dark());
        QSignalSpy changed(&runtime, &ThemeRuntime::changed);
        runtime.apply(TorvTheme::light());
        // Exactly one signal per change, since each further one would make the listeners restyle
        // again.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!currentTheme().isDark());
        // The application palette has to be switched by the time apply() returns, so that plain Qt
        // widgets follow the theme too.
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 TorvTheme::light().color(ColorRole::Background));
        QCOMPARE(QApplication::palette().color(QPalette::Highlight),
                 TorvTheme::light().color(ColorRole::Primary));
        runtime.apply(TorvTheme::dark());
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 TorvTheme::dark().color(ColorRole::Background));
    }

    void labelsAndButtonsFollowTheTheme()
    {
        ThemeRuntime::instance().apply(TorvTheme::dark());
        // The label is built under dark and not touched again, so the light colour found below
        // proves that it follows the change by itself. A QLabel draws its text in the WindowText
        // colour.
        ThemedLabel body(QStringLiteral("Device disassembly made simple."), TextStyle::BodyMedium);
        QCOMPARE(body.palette().color(QPalette::WindowText),
                 TorvTheme::dark().color(ColorRole::Muted));
        ThemeRuntime::instance().apply(TorvTheme::light());
        QCOMPARE(body.palette().color(QPalette::WindowText),
                 TorvTheme::light().color(ColorRole::Muted));

        // The filled button's label sits on amber in the on-primary colour in both themes.
        QPushButton* button = makeButton(QStringLiteral("Try again"), ButtonVariant::Filled);
        // The button has no parent and no layout, so the test sizes it here and deletes it below.
        button->resize(button->sizeHint());
        const QImage light = button->grab().toImage();
        // Four pixels from the left edge lies in the padding before the label, and half the height
        // keeps clear of the corners, so the sample shows the bare fill.
        QCOMPARE(QColor(light.pixel(4, button->height() / 2)),
                 TorvTheme::light().color(ColorRole::Primary));
        delete button;
        ThemeRuntime::instance().apply(TorvTheme::dark());
    }

    void controlSizesFollowTheirStyles()
    {
        ThemeRuntime::instance().apply(TorvTheme::dark());
        std::unique_ptr<QPushButton> filled(
            makeButton(QStringLiteral("Try again"), ButtonVariant::Filled));
        const QFontMetrics fm(filled->font());
        // The expected size is the measured text plus fixed padding: 44 in width, 22 for each
        // side, and 32 in height, 16 above and below. Measuring with the button's own font keeps
        // the check independent of how wide the letters turn out.
        QCOMPARE(filled->sizeHint(),
                 QSize(fm.horizontalAdvance(QStringLiteral("Try again")) + 44, fm.height() + 32));
        // Asks for the weight that was really matched, so a bold face missing from the resources
        // shows up here.
        QCOMPARE(QFontInfo(filled->font()).weight(), int(QFont::Bold));
        std::unique_ptr<QPushButton> text(
            makeButton(QStringLiteral("Clear all"), ButtonVariant::Text));
        QCOMPARE(QFontInfo(text->font()).weight(), int(QFont::DemiBold));
        QLineEdit input;
        // The same scheme as for the button: one line of text plus 30 pixels of padding in all.
        QCOMPARE(input.sizeHint().height(), QFontMetrics(input.font()).height() + 30);
        QLineEdit mono;
        mono.setFont(makeFont(16, 400, 0, kMonoFamily));
        // Polishing normally waits until a widget is first shown. Forcing it here gives the style
        // its chance to replace the font before the family is checked.
        mono.ensurePolished();
        QCOMPARE(QFontInfo(mono.font()).family(),
                 QStringLiteral("JetBrains Mono")); // the owner's choice stays
        QScrollBar bar(Qt::Vertical);
        QCOMPARE(bar.sizeHint().width(), 6);
    }

    void themeChangeCrossFadesOver200ms()
    {
        // With motion off there would be no fade to observe.
        motion::setEnabled(true);
        ThemeRuntime::instance().apply(TorvTheme::dark());
        QWidget window;
        window.resize(200, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QElapsedTimer clock;
        // The clock starts before the fade, so the measured time cannot come out shorter than the
        // fade itself.
        clock.start();
        ThemeCrossFade fade;
        fade.apply(&window, TorvTheme::light());
        QVERIFY(!currentTheme().isDark()); // switched at once, the fade is only the picture
        // The overlay is found by its object name among the window's children, which is also how
        // its removal is noticed below.
        QWidget* overlay = window.findChild<QWidget*>(QStringLiteral("themeCrossFade"));
        QVERIFY(overlay);
        QCOMPARE(fade.overlay(), overlay);
        QCOMPARE(overlay->geometry(), window.rect());
        QTRY_VERIFY_WITH_TIMEOUT(!window.findChild<QWidget*>(QStringLiteral("themeCrossFade")),
                                 2000);
        // 190 and not 200 leaves some slack for coarse timers. The upper limit of 2000 is wide so
        // that a busy machine does not fail the test.
        QVERIFY2(clock.elapsed() >= 190, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!fade.overlay());

        // With motion off the theme still changes, but right after the call there must be no
        // overlay in the window.
        motion::setEnabled(false);
        fade.apply(&window, TorvTheme::dark());
        QVERIFY(currentTheme().isDark());
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("themeCrossFade")));
    }

    // The window's own contents survive any sequence of changes, including a change while
    // a fade still runs and a change with motion turned off mid-fade.
    void themeChangeKeepsTheWindowsContents()
    {
        motion::setEnabled(true);
        ThemeRuntime::instance().apply(TorvTheme::dark());
        QWidget window;
        window.resize(240, 160);
        auto* page = new QWidget(&window);
        auto* label = new QLabel(QStringLiteral("Settings"), page);
        auto* button = new QPushButton(QStringLiteral("Dark mode"), &window);
        // The overlay is a child of the window just like the page and the button, so its removal
        // must not take them along. These pointers turn null if it does.
        QPointer<QWidget> watched[] = {page, label, button};
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        ThemeCrossFade fade;
        fade.apply(&window, TorvTheme::light());
        // Held as a QPointer because this overlay is expected to be deleted by the next call.
        QPointer<QWidget> first = fade.overlay();
        fade.apply(&window, TorvTheme::dark()); // while the first fade runs
        // No events are handled between the two changes, so the old overlay has to go at once and
        // not through a deferred delete. Otherwise quick toggling would pile up overlays.
        QVERIFY(!first);
        QCOMPARE(window.findChildren<QWidget*>(QStringLiteral("themeCrossFade")).size(), 1);
        // Motion goes off while the second fade still has its overlay up. After the next change
        // that overlay must be gone as well.
        motion::setEnabled(false);
        fade.apply(&window, TorvTheme::light());
        QVERIFY(!fade.overlay());
        for (const QPointer<QWidget>& w : watched)
            QVERIFY(w);
        // Being alive is not enough: the button must also still belong to the window and not have
        // been moved to another parent.
        QCOMPARE(button->parentWidget(), &window);
        QCOMPARE(label->text(), QStringLiteral("Settings"));
    }

    void animationSwitchJumpsToTheEnd()
    {
        motion::setEnabled(false);
        QVariantAnimation a;
        a.setStartValue(0.0);
        a.setEndValue(1.0);
        // Ten seconds is far longer than the test takes, so the end value can only be reached by
        // the jump and not by the animation running out.
        a.setDuration(10000);
        QSignalSpy finished(&a, &QVariantAnimation::finished);
        // With motion off, start() has to set the end value and report finished before it returns.
        // Code that waits for the finished signal therefore works the same with and without
        // motion.
        motion::start(&a);
        QCOMPARE(a.currentValue().toReal(), 1.0);
        QCOMPARE(finished.count(), 1);

        motion::setEnabled(true);
        QVariantAnimation running;
        running.setStartValue(0.0);
        running.setEndValue(1.0);
        running.setDuration(10000);
        motion::start(&running);
        QCOMPARE(running.state(), QAbstractAnimation::Running);
        // The switch also has to reach animations that were started earlier. They stop at their
        // end value, not at the point they had got to, so nothing is left half way.
        motion::setEnabled(false); // turned off while it runs
        QCOMPARE(running.state(), QAbstractAnimation::Stopped);
        QCOMPARE(running.currentValue().toReal(), 1.0);
    }
};

TORV_TEST_CLASS(TestFontsTheme);

#include "fonts_theme_test.moc"
