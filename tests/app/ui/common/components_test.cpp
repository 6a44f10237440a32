// The shared components' rules: difficulty, tier, step counter, wordmark, typing dots,
// ambient glows, cards, round buttons, the keys that press buttons, and notices.
#include "screen_test_setup.h"
#include "test_classes.h"

#include "branding/torvane_mark.h"
#include "branding/torvane_wordmark.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "core/theme/torv_colors.h"
#include "ui/common/ambient_background.h"
#include "ui/common/buttons.h"
#include "ui/common/difficulty_badge.h"
#include "ui/common/floating_notice.h"
#include "ui/common/overlay_dialog.h"
#include "ui/common/round_icon_button.h"
#include "ui/common/section_title.h"
#include "ui/common/step_counter.h"
#include "ui/common/tap_surface.h"
#include "ui/common/themed_label.h"
#include "ui/common/tier_badge.h"
#include "ui/common/toggle_switch.h"
#include "ui/common/tool_chip.h"
#include "ui/common/torv_card.h"
#include "ui/common/typing_indicator.h"
#include "ui/common/warning_banner.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace torv;

// Lets std::optional<QString> be a test data column. It has to stand at global scope and ahead of
// the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Includes the last row and column, as QRect's bottom() and right() are inclusive. The area must
// lie inside the image, because QImage::pixel() has no valid result outside it.
int countPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += match(image.pixel(x, y));
    return n;
}

// Compares the sum of the three channel differences, not each channel by itself, and ignores
// alpha. With the default of 40, a colour off by 10 in every channel passes (30) and one off by 14
// fails (42).
bool near(QRgb a, QColor b, int tolerance = 40)
{
    return qAbs(qRed(a) - b.red()) + qAbs(qGreen(a) - b.green()) + qAbs(qBlue(a) - b.blue()) <
           tolerance;
}

} // namespace

// A function ending in _data fills a table, and the test of the same name then runs once per row,
// fetching the columns by name. Expected colours mostly come from currentTheme(), so the tests
// follow whichever theme is active when they run. They count on animations being off, so that
// hover and slide values can be read right after the event that changes them.
class TestComponents : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(prepareUiTest()); }

    void difficulty_data()
    {
        QTest::addColumn<std::optional<QString>>("difficulty");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QString>("label");
        // Wraps the text in the exact type of the column, since Qt Test does not convert an
        // optional. The "missing" row passes an empty optional instead, which is a different input
        // from blank text.
        const auto s = [](const char* t) { return std::optional<QString>(QString::fromUtf8(t)); };
        QTest::newRow("very easy") << s("very easy") << 0xFF4ADE80u << "very easy";
        QTest::newRow("Easy") << s("Easy") << 0xFFA3E635u << "Easy";
        QTest::newRow("EASY keeps its case") << s("EASY") << 0xFFA3E635u << "EASY";
        // Colour and label treat spaces differently: the colour lookup doesn't trim, so " easy "
        // falls to grey, while the label does. The word "false" is recognised even when padded, as
        // the "padded FALSE" row shows.
        QTest::newRow("padded easy: grey, trimmed label") << s(" easy ") << 0xFF5C6875u << "easy";
        QTest::newRow("moderate") << s("Moderate") << 0xFFFACC15u << "Moderate";
        QTest::newRow("difficult") << s("difficult") << 0xFFFB923Cu << "difficult";
        QTest::newRow("hard") << s("Hard") << 0xFFFB923Cu << "Hard";
        QTest::newRow("very difficult") << s("Very Difficult") << 0xFFF87171u << "Very Difficult";
        QTest::newRow("false") << s("false") << 0xFF5C6875u << "Unrated";
        QTest::newRow("False") << s("False") << 0xFF5C6875u << "Unrated";
        QTest::newRow("padded FALSE") << s("  FALSE ") << 0xFF5C6875u << "Unrated";
        QTest::newRow("missing") << std::optional<QString>() << 0xFF5C6875u << "Unrated";
        QTest::newRow("blank") << s("   ") << 0xFF5C6875u << "Unrated";
        QTest::newRow("unknown word") << s("expert") << 0xFF5C6875u << "expert";
    }

    void difficulty()
    {
        QFETCH(std::optional<QString>, difficulty);
        QFETCH(QRgb, colour);
        QFETCH(QString, label);
        // Difficulty colours are expected to be identical in the dark and light themes, so both
        // are compared with the same fixed value.
        for (const TorvTheme& theme : {TorvTheme::dark(), TorvTheme::light()})
            QCOMPARE(theme.color(TorvColors::difficulty(difficulty)).rgba(), colour);
        QCOMPARE(TorvColors::difficultyLabel(difficulty), label);
        DifficultyBadge badge(difficulty);
        QCOMPARE(badge.label(), label);
        QCOMPARE(badge.colour().rgba(), colour);
    }

    void difficultyBadgeIsAPillInItsColour()
    {
        DifficultyBadge badge(QStringLiteral("easy"));
        // At exactly its size hint the pill fills the widget, which is what makes the fixed sample
        // points below land on the dot and on the corner.
        badge.resize(badge.sizeHint());
        const QImage image = badge.grab().toImage();
        const QColor green = currentTheme().color(TorvColors::difficulty(QStringLiteral("easy")));
        // The dot sits at padding + 3.5 px, vertically centred.
        QVERIFY(near(image.pixel(10 + 3, image.height() / 2), green));
        // Fully rounded: the corner shows the page behind the pill.
        QVERIFY(near(image.pixel(0, 0), currentTheme().color(ColorRole::Background), 6));
        // The preset changes the measurements and not the text, so with the same word the compact
        // badge has to come out lower.
        DifficultyBadge compact(QStringLiteral("easy"), DifficultyBadge::kCompact);
        QVERIFY(compact.sizeHint().height() < badge.sizeHint().height());
    }

    // `teal` stands for the verified look. Matching is by substring and ignores case, so
    // "unverified" counts as verified too. For a coach guide only the word itself is swapped:
    // "VERIFIED GUIDE" reads "AI GUIDE", while "AI DRAFT" stays as it is.
    void tierBadge_data()
    {
        QTest::addColumn<QString>("tier");
        QTest::addColumn<bool>("coach");
        QTest::addColumn<bool>("teal");
        QTest::addColumn<QString>("text");
        QTest::newRow("verified") << "verified" << false << true << "VERIFIED";
        QTest::newRow("Verified teardown")
            << "Verified teardown" << false << true << "VERIFIED TEARDOWN";
        QTest::newRow("VERIFIED") << "VERIFIED" << false << true << "VERIFIED";
        QTest::newRow("the rule only looks for the word")
            << "unverified" << false << true << "UNVERIFIED";
        QTest::newRow("AI researched") << "AI researched" << false << false << "AI RESEARCHED";
        QTest::newRow("empty") << "" << false << false << "";
        // A guide the coach wrote never looks or reads verified, whatever its tier says.
        QTest::newRow("coach guide, verified tier")
            << "VERIFIED GUIDE" << true << false << "AI GUIDE";
        QTest::newRow("coach guide, researched")
            << "AI RESEARCHED" << true << false << "AI RESEARCHED";
        QTest::newRow("coach guide, draft") << "AI DRAFT" << true << false << "AI DRAFT";
    }

    void tierBadge()
    {
        QFETCH(QString, tier);
        QFETCH(bool, coach);
        QFETCH(bool, teal);
        QFETCH(QString, text);
        const TierSource source = coach ? TierSource::Coach : TierSource::Library;
        // Checks the mapping from the stored source word as well: "ai" gives Coach and "verified"
        // gives Library. The remaining checks then use that source.
        QCOMPARE(TierBadge::sourceOf(coach ? QStringLiteral("ai") : QStringLiteral("verified")),
                 source);
        QCOMPARE(TierBadge::isVerified(tier, source), teal);
        // Colour role, icon and verdict must agree. They are compared one by one, so a badge can't
        // end up teal with the researched icon.
        QCOMPARE(TierBadge::roleFor(tier, source),
                 teal ? ColorRole::Secondary : ColorRole::Primary);
        QCOMPARE(TierBadge::iconFor(tier, source),
                 teal ? QStringLiteral("verified") : QStringLiteral("auto_awesome"));
        QCOMPARE(TierBadge(tier, source).text(), text);
    }

    // Both numbers are padded to at least two digits, so 1 of 5 becomes "01 / 05". Longer numbers
    // keep all their digits, as in "104 / 120".
    void stepCounter_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("3 of 12") << 3 << 12 << "STEP 03 / 12";
        QTest::newRow("104 of 120") << 104 << 120 << "STEP 104 / 120";
        QTest::newRow("1 of 5") << 1 << 5 << "STEP 01 / 05";
        QTest::newRow("10 of 10") << 10 << 10 << "STEP 10 / 10";
    }

    void stepCounter()
    {
        QFETCH(int, current);
        QFETCH(int, total);
        QFETCH(QString, text);
        QCOMPARE(StepCounter::format(current, total), text);
        StepCounter counter(current, total);
        QCOMPARE(counter.text(), text);
        // QFontInfo reports the font really in use, whereas QFont::family() would return the
        // requested name even if the font had never been loaded and a fallback were drawn.
        QCOMPARE(QFontInfo(counter.font()).family(), QStringLiteral("JetBrains Mono"));
        QCOMPARE(counter.palette().color(QPalette::WindowText),
                 currentTheme().color(ColorRole::Muted));
    }

    void sectionTitleIsUpperCase()
    {
        SectionTitle title(QStringLiteral("Account"));
        QCOMPARE(title.text(), QStringLiteral("ACCOUNT"));
        QVERIFY(title.findChild<QLabel*>());
    }

    // The gap is 0.34 of the mark's size: 20 × 0.34 = 6.8 and 36 × 0.34 = 12.24. Without a mark
    // there is no gap either.
    void wordmarkGap_data()
    {
        QTest::addColumn<qreal>("mark");
        QTest::addColumn<qreal>("gap");
        QTest::newRow("no mark") << 0.0 << 0.0;
        QTest::newRow("20 px mark") << 20.0 << 6.8;
        QTest::newRow("36 px mark") << 36.0 << 12.24;
    }

    void wordmarkGap()
    {
        QFETCH(qreal, mark);
        QFETCH(qreal, gap);
        // qFuzzyCompare is relative and fails to work near zero, so 1 is added to both sides; the
        // "no mark" row compares 0 with 0.
        QVERIFY(qFuzzyCompare(1 + TorvaneWordmark::gapFor(mark), 1 + gap));
        TorvaneWordmark wordmark(mark, 14);
        // The name starts right after the mark and its gap, so a 20 px mark puts it at 26.8 px.
        QVERIFY(qFuzzyCompare(1 + wordmark.textOffset(), 1 + mark + gap));
        TorvaneWordmark nameOnly(0, 14);
        // Isolates the mark's share of the width by subtracting a wordmark without one. Size hints
        // are whole pixels, so the fractional 26.8 can be off by up to one.
        QVERIFY(qAbs(wordmark.sizeHint().width() - nameOnly.sizeHint().width() - (mark + gap)) <=
                1.0);
    }

    void wordmarkPaintsItsThreeRuns()
    {
        TorvaneWordmark name(0, 20);
        name.resize(name.sizeHint());
        const QImage image = name.grab().toImage();
        const QRect all = image.rect();
        const QColor primary = currentTheme().color(ColorRole::Primary);
        // The name is drawn in two colours, so both must turn up in quantity. The tolerance of
        // near() lets in some of the blended edge pixels of the letters.
        const int amber = countPixels(image, all, [&primary](QRgb p) { return near(p, primary); });
        const int text = countPixels(
            image, all, [](QRgb p) { return near(p, currentTheme().color(ColorRole::Text)); });
        QVERIFY2(amber > 30 && text > 30, qPrintable(QStringLiteral("%1 %2").arg(amber).arg(text)));
        // "Tor" comes first, in the text colour: no amber in the first few pixels.
        QCOMPARE(countPixels(image, QRect(0, 0, 8, image.height()),
                             [&primary](QRgb p) { return near(p, primary); }),
                 0);
    }

    void markScalesTheShippedImage()
    {
        TorvaneMark mark(40);
        QCOMPARE(mark.size(), QSize(40, 40));
        const QImage image = mark.grab().toImage();
        // The sample is near the left edge at mid height. The allowed difference of 80 is the sum
        // over three channels, which leaves room for the shades of a scaled picture.
        QVERIFY(near(image.pixel(8, 20), currentTheme().color(ColorRole::Primary),
                     80)); // amber tile edge
        // With the second argument set, the same spot must show the OnPhoto colour in place of the
        // amber.
        TorvaneMark white(40, true);
        const QImage w = white.grab().toImage();
        QVERIFY(near(w.pixel(8, 20), currentTheme().color(ColorRole::OnPhoto), 30));
    }

    // A dot fades in over 350 ms, holds until 600 and fades out until 950, so 775 is half way out.
    // Dot n first waits n × 180 ms, and its cycle grows by the same amount: 950, 1130 and 1310 ms.
    // The dots therefore drift apart over time. The row at 1130 + 180 + 350 is dot 1 fully visible
    // in its second cycle.
    void typingDots_data()
    {
        QTest::addColumn<int>("dot");
        QTest::addColumn<int>("ms");
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("dot 0 starts invisible") << 0 << 0 << 0.0;
        QTest::newRow("dot 0 half faded in") << 0 << 175 << 0.5;
        QTest::newRow("dot 0 fully visible") << 0 << 350 << 1.0;
        QTest::newRow("dot 0 holds") << 0 << 599 << 1.0;
        QTest::newRow("dot 0 half faded out") << 0 << 775 << 0.5;
        QTest::newRow("dot 0 restarts at 950") << 0 << 950 << 0.0;
        QTest::newRow("dot 1 waits 180") << 1 << 179 << 0.0;
        QTest::newRow("dot 1 half in") << 1 << 180 + 175 << 0.5;
        QTest::newRow("dot 1 cycle is 1130") << 1 << 1130 + 180 + 350 << 1.0;
        QTest::newRow("dot 2 waits 360") << 2 << 359 << 0.0;
        QTest::newRow("dot 2 cycle is 1310") << 2 << 1310 + 360 + 175 << 0.5;
    }

    void typingDots()
    {
        QFETCH(int, dot);
        QFETCH(int, ms);
        QFETCH(qreal, opacity);
        // The opacity is a pure function of dot and time, so the whole timeline is tested without
        // waiting or running an animation.
        QVERIFY2(qAbs(TypingIndicator::dotOpacity(dot, ms) - opacity) < 1e-9,
                 qPrintable(QString::number(TypingIndicator::dotOpacity(dot, ms))));
    }

    // Each glow runs to its turn and back again. Amber grows from 0.92 to 1.12 in 8000 ms, passing
    // (0.92 + 1.12) / 2 = 1.02 at 4000, and is back at the start at 16000. Teal shrinks from 1.1
    // to 0.9 in 10000 ms. A scale of -1.0 means that the row checks the opacity alone.
    void ambientGlowTimelines_data()
    {
        QTest::addColumn<bool>("amber");
        QTest::addColumn<int>("ms");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("amber at start") << true << 0 << 0.92 << 0.0;
        QTest::newRow("amber fading in") << true << 600 << -1.0 << 0.5;
        QTest::newRow("amber half way") << true << 4000 << 1.02 << 1.0;
        QTest::newRow("amber at the turn") << true << 8000 << 1.12 << 1.0;
        // The way back mirrors the way out: 600 ms before the end of the round has the same
        // opacity, 0.5, as 600 ms after its start.
        QTest::newRow("amber back near the start fades out") << true << 16000 - 600 << -1.0 << 0.5;
        QTest::newRow("amber next round") << true << 16000 << 0.92 << 0.0;
        QTest::newRow("teal at start") << false << 0 << 1.1 << 0.0;
        QTest::newRow("teal fading in") << false << 700 << -1.0 << 0.5;
        QTest::newRow("teal at the turn") << false << 10000 << 0.9 << 1.0;
    }

    void ambientGlowTimelines()
    {
        QFETCH(bool, amber);
        QFETCH(int, ms);
        QFETCH(qreal, scale);
        QFETCH(qreal, opacity);
        const auto& glow = amber ? AmbientBackground::kAmberGlow : AmbientBackground::kTealGlow;
        const auto frame = AmbientBackground::glowAt(glow.timeline, ms);
        // Skips the rows that carry -1.0 as their scale; a real scale is positive.
        if (scale > 0)
            QVERIFY2(qAbs(frame.scale - scale) < 1e-6, qPrintable(QString::number(frame.scale)));
        QVERIFY2(qAbs(frame.opacity - opacity) < 1e-6, qPrintable(QString::number(frame.opacity)));
    }

    void ambientBackgroundPaintsGradientGridAndGlows()
    {
        AmbientBackground background;
        background.resize(600, 400);
        // Pins the animation clock, so the grabbed picture does not depend on how long the test
        // took to get here.
        background.setFrozenTime(8000); // amber glow at full size and opacity
        const QImage image = background.grab().toImage();
        const QColor bottom = currentTheme().color(ColorRole::AmbientBottom);
        // The amber glow warms the top left; the far middle stays close to the gradient.
        const QRgb corner = image.pixel(40, 40);
        QVERIFY2(qRed(corner) > bottom.red() + 8, qPrintable(QString::number(qRed(corner))));
        // A grid dot at (30, 300) is lighter than its neighbour between dots.
        const QRgb dot = image.pixel(300, 300);
        const QRgb between = image.pixel(315, 315);
        QVERIFY(qGreen(dot) >= qGreen(between));
        // The background sits behind other content and must let clicks through to whatever is
        // there.
        QVERIFY(background.testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void cardRunsItsTapActionOnlyWhenGiven()
    {
        int taps = 0;
        TorvCard tappable(new QLabel(QStringLiteral("x")), {}, [&taps] { ++taps; });
        tappable.resize(200, 80);
        QTest::mouseClick(&tappable, Qt::LeftButton, {}, QPoint(100, 40));
        QCOMPARE(taps, 1);
        // The hover events are sent by hand, so the result doesn't depend on where the real mouse
        // pointer happens to be.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(&tappable, &enter);
        QCOMPARE(tappable.hoverAmount(), 1.0); // animations off: the 200 ms tint is at its end
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&tappable, &leave);
        QCOMPARE(tappable.hoverAmount(), 0.0);

        // Without an action the card must also look inert: the same enter event that tinted the
        // first card leaves this one at 0.
        TorvCard plain(new QLabel(QStringLiteral("x")));
        plain.resize(200, 80);
        QVERIFY(!plain.isTappable());
        QApplication::sendEvent(&plain, &enter);
        QCOMPARE(plain.hoverAmount(), 0.0);
    }

    void roundIconButtonClicksAndShowsItsTooltip()
    {
        RoundIconButton button(QStringLiteral("refresh"), QStringLiteral("Try again"));
        QCOMPARE(button.size(), QSize(30, 30));
        QCOMPARE(button.toolTip(), QStringLiteral("Try again"));
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        const QImage image = button.grab().toImage();
        // Near the left edge at mid height of the 30 px circle, so the sample hits the filled disc
        // and misses the icon in the centre.
        QVERIFY(near(image.pixel(3, 15), currentTheme().color(ColorRole::SurfaceVariant), 12));
    }

    // Enter presses a focused button as Space does, once, whatever kind of button it is;
    // a checkbox keeps Space alone.
    void enterAndSpacePressAFocusedButton_data()
    {
        // Builds 16 rows, four keys for each of four kinds of button. Key and modifiers travel as
        // int and are turned back into Qt types in the test.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        for (const char* kind : {"push", "tool", "round icon", "checkbox"}) {
            const bool toggle = QByteArray(kind) == "checkbox";
            QTest::addRow("%s, Space", kind) << kind << int(Qt::Key_Space) << 0 << 1;
            QTest::addRow("%s, Return", kind)
                << kind << int(Qt::Key_Return) << 0 << (toggle ? 0 : 1);
            // A real keypad Enter arrives with KeypadModifier set, so that modifier must not count
            // as a key combination. Ctrl in the next row must, and there nothing is pressed.
            QTest::addRow("%s, keypad Enter", kind)
                << kind << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << (toggle ? 0 : 1);
            QTest::addRow("%s, Ctrl+Return", kind)
                << kind << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
        }
    }
    void enterAndSpacePressAFocusedButton()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QAbstractButton* button = nullptr;
        if (kind == QLatin1String("push"))
            button = makeButton(QStringLiteral("Step done"), ButtonVariant::Filled);
        else if (kind == QLatin1String("tool"))
            button = new QToolButton;
        else if (kind == QLatin1String("round icon"))
            button = new RoundIconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"));
        else
            button = new QCheckBox(QStringLiteral("Powered off"));
        // Button classes differ in their default focus policy. Setting one for all makes sure that
        // setFocus() and the key press reach every kind.
        button->setFocusPolicy(Qt::StrongFocus);
        // The layout hands the button to the window as its parent, so it is destroyed along with
        // the window at the end of the test.
        layout->addWidget(button);
        window.show();
        // Keyboard focus needs an active window; until then setFocus() is merely remembered.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus(Qt::TabFocusReason);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The count must match exactly. A 2 would mean that the added Enter handling and the
        // button's own both fired.
        QCOMPARE(clicked.size(), clicks);
    }

    // In a dialog Enter presses the focused button only, and the default button when the
    // keyboard is elsewhere, never both.
    void enterInADialogFiresOnce_data()
    {
        // A single Return is sent in each row and both buttons are counted, so the table says who
        // reacts and also who must not. In the "field" row the line edit passes Return on and the
        // dialog presses its default button.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("defaultClicks");
        QTest::addColumn<int>("otherClicks");
        QTest::newRow("on the default button") << "default" << 1 << 0;
        QTest::newRow("on the other button") << "other" << 0 << 1;
        QTest::newRow("in a text field") << "field" << 1 << 0;
    }
    void enterInADialogFiresOnce()
    {
        QFETCH(QString, focus);
        QFETCH(int, defaultClicks);
        QFETCH(int, otherClicks);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* field = new QLineEdit;
        auto* other = makeButton(QStringLiteral("Later"), ButtonVariant::Outlined);
        auto* accept = makeButton(QStringLiteral("Update now"), ButtonVariant::Filled);
        // Marked as the default explicitly, so the "field" row doesn't depend on which button the
        // dialog would choose by itself.
        accept->setDefault(true);
        layout->addWidget(field);
        layout->addWidget(other);
        layout->addWidget(accept);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The casts give the branches of the conditional a common type, QWidget*; the line edit
        // then converts by itself.
        QWidget* target = focus == QLatin1String("default") ? static_cast<QWidget*>(accept)
                          : focus == QLatin1String("other") ? static_cast<QWidget*>(other)
                                                            : field;
        target->setFocus(Qt::TabFocusReason);
        QSignalSpy accepted(accept, &QAbstractButton::clicked);
        QSignalSpy declined(other, &QAbstractButton::clicked);
        QTest::keyClick(target, Qt::Key_Return);
        // If the focused default button handled Return and the dialog then did so as well, this
        // would be 2 instead of 1.
        QCOMPARE(accepted.size(), defaultClicks);
        QCOMPARE(declined.size(), otherClicks);
    }

    void switchShowsItsStateAndToggles()
    {
        ToggleSwitch toggle;
        // Checked before the spy exists, so the spy below counts nothing but the click.
        toggle.setChecked(true);
        QCOMPARE(toggle.position(), 1.0);
        const QImage on = toggle.grab().toImage();
        const QColor amber = currentTheme().color(ColorRole::Primary);
        QVERIFY(near(on.pixel(6, 12), amber, 30)); // amber track when on
        QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QCOMPARE(toggled.count(), 1);
        QVERIFY(!toggle.isChecked());
        QCOMPARE(toggle.position(), 0.0); // animations off: the slide is at its end
        const QImage off = toggle.grab().toImage();
        // The reverse check: the summed channel difference from amber has to be at least 60, so a
        // track that is merely a little paler doesn't pass as off.
        QVERIFY(!near(off.pixel(30, 12), amber, 60));
    }

    void noticeFloatsAtTheBottomForFourSeconds()
    {
        QWidget window;
        window.resize(800, 500);
        window.show();
        FloatingNotice* first =
            FloatingNotice::show(&window, QStringLiteral("Checking for updates…"));
        QCOMPARE(FloatingNotice::current(&window), first);
        QVERIFY(first->geometry().bottom() < window.height());
        // In a 500 px high window the notice's lower edge must lie between 441 and 499: inside the
        // window, but close to its bottom.
        QVERIFY(first->geometry().bottom() > window.height() - 60);
        // Centred to within one pixel, since an odd width can't be split evenly.
        QVERIFY(qAbs(first->geometry().center().x() - window.width() / 2) <= 1);
        // The new notice takes the place of the first one. From here on `first` is not touched
        // again, as it may already have been deleted.
        FloatingNotice* second = FloatingNotice::show(
            &window, QStringLiteral("You're on the latest version of Torvane AI."));
        QCOMPARE(FloatingNotice::current(&window), second);
        QCOMPARE(second->text(), QStringLiteral("You're on the latest version of Torvane AI."));
        // Brackets the four seconds from both sides: still there after 3.5 s, gone by about 5 s.
        // The margins absorb timer delays on a busy machine.
        QTest::qWait(3500);
        QCOMPARE(FloatingNotice::current(&window), second);
        QTRY_VERIFY_WITH_TIMEOUT(!FloatingNotice::current(&window), 1500);
    }

    // A screen reader finds the custom-painted controls by role and name, and a tap surface
    // is worked through its press action like a button.
    void customControlsSpeakTheirRoleAndName()
    {
        int taps = 0;
        TapSurface surface([&taps] { ++taps; });
        surface.setAccessibleName(QStringLiteral("Google Pixel 8 Battery Replacement"));
        QAccessibleInterface* tap = QAccessible::queryAccessibleInterface(&surface);
        QVERIFY(tap);
        QCOMPARE(tap->role(), QAccessible::Button);
        QCOMPARE(tap->text(QAccessible::Name),
                 QStringLiteral("Google Pixel 8 Battery Replacement"));
        QVERIFY(tap->actionInterface());
        QVERIFY(tap->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        // The action runs through the accessibility interface with no mouse or key event, which is
        // the way a screen reader would trigger it.
        tap->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(taps, 1);
        surface.setEnabled(false);
        // A disabled surface has to ignore the action, so the count stays at 1. The interface can
        // be asked again because it belongs to a surface that still exists.
        tap->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(taps, 1);

        RoundIconButton button(QStringLiteral("arrow_back"), QStringLiteral("Back to home"));
        // The button was given no accessible name, so the tooltip text has to serve as one; an
        // icon by itself would leave it nameless.
        QCOMPARE(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name),
                 QStringLiteral("Back to home"));

        QWidget window;
        window.resize(800, 500);
        window.show();
        FloatingNotice* notice = FloatingNotice::show(&window, QStringLiteral("Checking…"));
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(notice);
        // The Notification role tells a screen reader that this is a message and not a control.
        QCOMPARE(spoken->role(), QAccessible::Notification);
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Checking…"));
    }

    // Components that show server or user text (titles, tool names, tiers, warnings,
    // notices) show it as typed: markup is never interpreted.
    void componentsShowTextLiterally_data()
    {
        // The rows are texts that would look different if they were read as rich text, plus spaces
        // and a lone ampersand, which are easily collapsed or escaped on the way.
        QTest::addColumn<QString>("text");
        QTest::newRow("bold tag") << QStringLiteral("<b>x</b>");
        QTest::newRow("entity") << QStringLiteral("&amp;");
        QTest::newRow("link") << QStringLiteral("<a href=\"https://x.example\">open</a>");
        QTest::newRow("image") << QStringLiteral("<img src=\"x.png\">");
        QTest::newRow("markup over two lines") << QStringLiteral("<i>step</i>\n&lt;done&gt;");
        QTest::newRow("runs of spaces") << QStringLiteral("a   <u>b</u>");
        QTest::newRow("lone ampersand") << QStringLiteral("Tom & Jerry");
    }

    void componentsShowTextLiterally()
    {
        QFETCH(QString, text);
        // Owns the widget for one round of the loop. `expected` is kept apart from the input
        // because some components turn their text into capitals.
        struct Shown {
            std::unique_ptr<QWidget> widget;
            QString expected; // what the reader sees
            QString actual;   // what the component says it shows
        };
        // A list of functions instead of finished widgets: each component is built when its turn
        // comes and destroyed before the next one. The lambdas capture `text` by reference, which
        // is fine as they are called within this function.
        const std::vector<std::pair<const char*, std::function<Shown()>>> components{
            {"label",
             [&] {
                 auto* l = new ThemedLabel(text, TextStyle::TitleMedium);
                 return Shown{std::unique_ptr<QWidget>(l), text, l->plainText()};
             }},
            {"label with line height",
             [&] {
                 auto* l = new ThemedLabel(text, TextStyle::BodyMedium);
                 return Shown{std::unique_ptr<QWidget>(l), text, l->plainText()};
             }},
            {"label given new text",
             [&] {
                 auto* l = new ThemedLabel(QStringLiteral("before"), TextStyle::BodySmall);
                 // Covers the second way in: text replaced later must be treated as literally as
                 // text passed to the constructor.
                 l->setPlainText(text);
                 return Shown{std::unique_ptr<QWidget>(l), text, l->plainText()};
             }},
            {"section title",
             [&] {
                 auto* t = new SectionTitle(text);
                 // Capitals apply to the raw characters, so "&amp;" is expected as "&AMP;" and the
                 // tags change case as well.
                 return Shown{std::unique_ptr<QWidget>(t), text.toUpper(), t->text()};
             }},
            {"warning banner",
             [&] {
                 auto* b = new WarningBanner(text);
                 return Shown{std::unique_ptr<QWidget>(b), text, b->text()};
             }},
            {"tool chip",
             [&] {
                 auto* c = new ToolChip(text);
                 return Shown{std::unique_ptr<QWidget>(c), text, c->name()};
             }},
            {"tier badge",
             [&] {
                 auto* b = new TierBadge(text);
                 return Shown{std::unique_ptr<QWidget>(b), text.toUpper(), b->text()};
             }},
        };
        for (const auto& [name, make] : components) {
            const Shown shown = make();
            QVERIFY2(shown.actual == shown.expected, name);
            shown.widget->resize(600, 200);
            // A widget that is never shown may not have its final font and style yet. Polishing it
            // first makes the measurements below use the font it would be drawn with.
            shown.widget->ensurePolished();
            // findChildren() doesn't return the widget itself, so a component that is a QLabel in
            // its own right is added by hand. Otherwise it would be taken for a painted one
            // further down.
            QList<QLabel*> labels = shown.widget->findChildren<QLabel*>();
            if (auto* self = qobject_cast<QLabel*>(shown.widget.get()))
                labels.append(self);
            for (QLabel* label : labels) {
                // QLabel's default, AutoText, guesses from the content and would render "<b>x</b>"
                // as a bold x, so the format has to be set explicitly.
                QVERIFY2(label->textFormat() == Qt::PlainText, name);
                QVERIFY2(label->text() == shown.expected, name);
                // Measured as the characters themselves, not as what markup would render.
                const QFontMetricsF fm(label->font());
                qreal widest = 0;
                // With several lines the widest one decides. "<i>step</i>" and "&lt;done&gt;" are
                // measured separately, not as one long line.
                for (const QString& line : shown.expected.split(QLatin1Char('\n')))
                    widest = std::max(widest, fm.horizontalAdvance(line));
                // Read as markup, "<b>x</b>" would need the width of a single x, and the hint
                // would fall short. The floor drops the fraction, as hints are whole pixels.
                QVERIFY2(label->sizeHint().width() >= std::floor(widest), name);
            }
            // Painted components measure the literal text too.
            if (labels.empty()) {
                // No label was found, so the component draws its text itself and the hint is the
                // evidence that it measured every character.
                const qreal advance =
                    QFontMetricsF(shown.widget->font()).horizontalAdvance(shown.expected);
                QVERIFY2(shown.widget->sizeHint().width() >= std::floor(advance), name);
            }
        }

        // A floating notice (a server's message, say) likewise.
        QWidget window;
        window.resize(800, 500);
        window.show();
        FloatingNotice* notice = FloatingNotice::show(&window, text);
        QCOMPARE(notice->text(), text);
        // The search covers the whole window, the notice included. An empty result means that no
        // label could interpret the text.
        QVERIFY(window.findChildren<QLabel*>().isEmpty());
    }

    // Spaced lines stay plain text: the label lays them out itself, a line height apart.
    void lineHeightSpacesPlainLines()
    {
        ThemedLabel one(QStringLiteral("<b>first</b>"), TextStyle::BodyMedium);
        ThemedLabel three(QStringLiteral("<b>first</b>\nsecond\nthird"), TextStyle::BodyMedium);
        // Built from a bare font instead of a text style. It serves as the reference with the
        // font's normal line distance.
        ThemedLabel unspaced(QStringLiteral("<b>first</b>\nsecond\nthird"),
                             makeFont(TextStyle::BodyMedium), ColorRole::Text);
        const qreal lineHeight = textStyleSpec(TextStyle::BodyMedium).lineHeight;
        QVERIFY(lineHeight > 1);
        const int single = one.sizeHint().height();
        // Three lines must take three times the height of one. The 3 px allow for one pixel of
        // rounding per line.
        QVERIFY(qAbs(three.sizeHint().height() - 3 * single) <= 3);
        QVERIFY(three.sizeHint().height() > unspaced.sizeHint().height());
        QCOMPARE(three.textFormat(), Qt::PlainText);

        // Wrapped at a narrow width it grows by whole spaced lines, and it paints its text.
        ThemedLabel wrapped(QStringLiteral("one two three four five six seven eight nine ten"),
                            TextStyle::BodyMedium);
        wrapped.setWordWrap(true);
        // 60 px is too narrow for ten words, so at least three lines are expected, less the same 3
        // px of rounding. At 2000 px everything fits on one line again.
        const int narrow = wrapped.heightForWidth(60);
        QVERIFY(narrow >= 3 * single - 3);
        QVERIFY(wrapped.heightForWidth(2000) <= single + 1);
        wrapped.resize(60, narrow);
        const QImage image = wrapped.grab().toImage();
        const QColor ink = wrapped.palette().color(QPalette::WindowText);
        // Shows that the label's own layout really draws something. Thin strokes blend with the
        // background, hence the wide tolerance of 90 instead of 40.
        QVERIFY(countPixels(image, image.rect(), [&](QRgb p) { return near(p, ink, 90); }) > 20);
    }

    // The overlay dialogs keep their dark panel and its colours in both themes, and the page
    // beneath keeps the app's theme.
    void overlayDialogsStayDark_data()
    {
        // The light row carries the weight: there the app's colours and the pinned dark ones
        // differ. The dark row makes sure that pinning doesn't disturb the ordinary case.
        QTest::addColumn<bool>("dark");
        QTest::newRow("light theme") << false;
        QTest::newRow("dark theme") << true;
    }
    void overlayDialogsStayDark()
    {
        QFETCH(bool, dark);
        // The theme is shared by the whole program, so this affects every widget created from here
        // on, until the last line sets it again.
        ThemeRuntime::instance().apply(dark ? TorvTheme::dark() : TorvTheme::light());
        const TorvTheme pinned = TorvTheme::dark();
        QWidget window;
        window.resize(640, 420);
        auto* beneath = new ThemedLabel(QStringLiteral("Home"), makeFont(TextStyle::BodyMedium),
                                        ColorRole::Text, 0, &window);
        auto* content = new QWidget;
        auto* label =
            new ThemedLabel(QStringLiteral("Clear all teardown history?"),
                            makeFont(TextStyle::TitleMedium), ColorRole::Text, 0, content);
        label->resize(label->sizeHint());
        // The content gets a fixed size, so the panel has something definite to wrap around; a
        // bare QWidget has no size hint of its own.
        content->setFixedSize(label->sizeHint());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* dialog = new OverlayDialog(&window, content, true);
        // Grabbing the window paints its children too, so the picture holds the page and the
        // dialog on top of it.
        const QImage shot = window.grab().toImage();
        // 8 px inside the panel's corner, away from its edge and near none of the centred details.
        const QPoint inPanel = dialog->panelRect().topLeft() + QPoint(8, 8);
        QVERIFY(near(shot.pixel(inPanel), pinned.color(ColorRole::Surface), 2));
        QCOMPARE(label->palette().color(QPalette::WindowText), pinned.color(ColorRole::Text));
        // Compared with the app's theme and not the pinned one, so in the light row it would fail
        // if the dark colours leaked out to the page.
        QCOMPARE(beneath->palette().color(QPalette::WindowText),
                 currentTheme().color(ColorRole::Text));
        // Compares addresses, not values: once painting is over, currentTheme() must refer to the
        // app's own theme object again, and not to the dark one or a copy.
        QCOMPARE(&currentTheme(), &ThemeRuntime::instance().appTheme()); // only while painting
        dialog->done(0);
        // Puts the dark theme back, so that whatever runs later in the same program doesn't
        // inherit the light one.
        ThemeRuntime::instance().apply(TorvTheme::dark());
    }
};

TORV_TEST_CLASS(TestComponents);

#include "components_test.moc"
