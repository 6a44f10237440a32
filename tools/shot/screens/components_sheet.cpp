// The sheet of every shared component, in the current theme.
#include "shot_registry.h"

#include "branding/torvane_mark.h"
#include "branding/torvane_wordmark.h"
#include "core/theme/material_icons.h"
#include "core/theme/theme_runtime.h"
#include "core/theme/torv_style.h"
#include "ui/common/ambient_background.h"
#include "ui/common/branded_photo.h"
#include "ui/common/buttons.h"
#include "ui/common/difficulty_badge.h"
#include "ui/common/divider.h"
#include "ui/common/floating_notice.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/image_cache.h"
#include "ui/common/model_badge.h"
#include "ui/common/round_icon_button.h"
#include "ui/common/section_title.h"
#include "ui/common/spinner.h"
#include "ui/common/step_counter.h"
#include "ui/common/themed_label.h"
#include "ui/common/tier_badge.h"
#include "ui/common/toggle_switch.h"
#include "ui/common/tool_chip.h"
#include "ui/common/torv_card.h"
#include "ui/common/typing_indicator.h"
#include "ui/common/warning_banner.h"

#include <QApplication>
#include <QBuffer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolTip>
#include <QVBoxLayout>

namespace torv {
namespace {

// The page under the sheet's grid. It fills itself from the current theme at each paint, so the
// gaps between samples show the theme's background and not the default window colour.
class SheetPage : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), currentTheme().color(ColorRole::Background));
    }
};

// A stand-in photo: a device silhouette on a bench, drawn here so the sheet needs no network.
QUrl samplePhotoUrl()
{
    // A new QImage holds undefined pixels. The gradient fill below covers the whole rectangle
    // first, so none of them reach the picture.
    QImage image(640, 420, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient bench(0, 0, 0, image.height());
    bench.setColorAt(0, QColor(70, 78, 88));
    bench.setColorAt(1, QColor(36, 40, 46));
    p.fillRect(image.rect(), bench);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(20, 22, 26));
    p.setPen(QPen(QColor(150, 156, 166), 6));
    // The body spans x 220 to 420 in an image 640 wide, so it is centred with 220 on both sides.
    // The display drawn next is inset by 16 at the sides and 30 at top and bottom.
    p.drawRoundedRect(QRectF(220, 40, 200, 340), 28, 28);
    p.setBrush(QColor(52, 90, 120));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(236, 70, 168, 280), 10, 10);
    // The painter has to let go of the image before it is encoded.
    p.end();
    // The PNG is encoded into memory and put into the URL itself as base64, so the photo takes the
    // same URL-based path as the other two samples without a file or a server.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
}

// Lines widgets up from the left in a new container. The layout makes the container their parent,
// so the caller only has to place the returned widget, which has no parent yet.
QWidget* row(std::initializer_list<QWidget*> widgets, int spacing = 10)
{
    auto* w = new QWidget;
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // With a vertical alignment set, a child keeps its own preferred height and is centred, where
    // it would otherwise be stretched to the tallest one in the row.
    for (QWidget* child : widgets)
        layout->addWidget(child, 0, Qt::AlignVCenter);
    // The stretch takes up the spare width on the right. Without it the layout would spread that
    // width among the samples.
    layout->addStretch(1);
    return w;
}

// Puts a small caption above a sample and takes over the sample as a child. Both come back as one
// widget, so each grid cell holds exactly one item.
QWidget* labelled(const QString& name, QWidget* content)
{
    auto* w = new QWidget;
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new ThemedLabel(name, TextStyle::LabelSmall));
    column->addWidget(content);
    return w;
}

// Builds a new widget at each call because a widget can have only one parent, and the sheet shows
// two cards with the same content.
QWidget* cardContent()
{
    auto* w = new QWidget;
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new ThemedLabel(QStringLiteral("iPhone 13 battery"), TextStyle::TitleMedium));
    column->addWidget(
        new ThemedLabel(QStringLiteral("12 steps · about 40 minutes"), TextStyle::BodySmall));
    return w;
}

ToggleSwitch* switchSample(bool on)
{
    auto* toggle = new ToggleSwitch;
    toggle->setChecked(on);
    return toggle;
}

// The icon is set by hand so that it can have its own colour role, ErrorInk, while the button's
// accent is Error.
QPushButton* signOutButton()
{
    auto* button = makeButton(QStringLiteral("Sign out"), ButtonVariant::Outlined);
    button->setIcon(MaterialIcons::icon(QStringLiteral("logout"), ColorRole::ErrorInk));
    button->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    setButtonAccent(button, ColorRole::Error);
    return button;
}

// The tooltip as the style draws it, caught from a real tooltip window.
QWidget* tooltipSample(QWidget* anchor)
{
    // Qt shows tooltips in a private window class that its public headers do not offer. The text
    // is therefore shown for real, and the window is then found by its class name among the
    // top-level widgets.
    QToolTip::showText(QPoint(100, 100), QStringLiteral("Try again"), anchor);
    QPixmap picture;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        // The visibility test passes over a tooltip window that exists but is hidden. When no
        // window matches, the pixmap stays null and the sample is an empty label.
        if (w->inherits("QTipLabel") && w->isVisible())
            picture = w->grab();
    }
    // The grab is a copy of the pixels, so the real tooltip can go away before the label is built.
    QToolTip::hideText();
    auto* label = new QLabel;
    label->setPixmap(picture);
    return label;
}

// Fills a two-column grid from top to bottom, then waits for the photos, sizes the sheet and puts
// the notice over it. The last three steps need that order: the size depends on all the content,
// and the notice is given a sheet that already has its size. The context is unused because a sheet
// takes its size from its content.
QWidget* buildSheet(ShotContext&)
{
    auto* sheet = new SheetPage;
    sheet->setObjectName(QStringLiteral("componentSheet"));
    auto* grid = new QGridLayout(sheet);
    grid->setContentsMargins(32, 28, 32, 96);
    grid->setHorizontalSpacing(40);
    grid->setVerticalSpacing(22);
    int r = 0;
    // Captures the row number by reference, so a sample lands in whatever row r names at the time
    // of the call. Each ++r below starts a new row; leaving one out would put two samples in the
    // same cell.
    auto add = [&](int column, const QString& name, QWidget* content, int span = 1) {
        grid->addWidget(labelled(name, content), r, column, 1, span);
    };

    // The white mark needs a darker ground to be seen, so it sits on a filled tile.
    auto* whiteMarkBox = new QWidget;
    whiteMarkBox->setFixedSize(56, 56);
    // A plain child widget does not paint its palette's Window colour by itself. Without this flag
    // the colour set below would have no effect.
    whiteMarkBox->setAutoFillBackground(true);
    QPalette tile = whiteMarkBox->palette();
    tile.setColor(QPalette::Window, currentTheme().color(ColorRole::PhotoTagFill));
    whiteMarkBox->setPalette(tile);
    auto* whiteMark = new TorvaneMark(40, true, whiteMarkBox);
    // The tile has no layout, so the mark is centred by hand: (56 - 40) / 2 = 8 on each side.
    whiteMark->move(8, 8);
    add(0, QStringLiteral("TorvaneMark 48 · white 40 · 20"),
        row({new TorvaneMark(48), whiteMarkBox, new TorvaneMark(20)}));
    add(1, QStringLiteral("TorvaneWordmark 20/14 · 0/20 · 36/24"),
        row({new TorvaneWordmark(20, 14), new TorvaneWordmark(0, 20), new TorvaneWordmark(36, 24)},
            24));
    ++r;
    // The labels differ in case, and one has spaces around it. The last badge is built from
    // nullopt, to show what the component does without a value.
    add(0, QStringLiteral("DifficultyBadge"),
        row({new DifficultyBadge(QStringLiteral("Very easy")),
             new DifficultyBadge(QStringLiteral("easy")),
             new DifficultyBadge(QStringLiteral("Moderate")),
             new DifficultyBadge(QStringLiteral("Difficult")),
             new DifficultyBadge(QStringLiteral("Very difficult")),
             new DifficultyBadge(QStringLiteral(" easy ")), new DifficultyBadge(std::nullopt)},
            8));
    // Includes the text "false", which is no difficulty at all, next to a plain "Hard".
    add(1, QStringLiteral("DifficultyBadge compact · TierBadge"),
        row({new DifficultyBadge(QStringLiteral("Hard"), DifficultyBadge::kCompact),
             new DifficultyBadge(QStringLiteral("false"), DifficultyBadge::kCompact),
             new TierBadge(QStringLiteral("Verified teardown")),
             new TierBadge(QStringLiteral("AI researched"))},
            8));
    ++r;
    auto* darkStrip = new QWidget;
    darkStrip->setAutoFillBackground(true);
    // Reuses the palette made for the white mark's tile, so both dark samples have the same
    // ground.
    darkStrip->setPalette(tile);
    auto* darkRow = new QHBoxLayout(darkStrip);
    darkRow->setContentsMargins(10, 8, 10, 8);
    darkRow->addWidget(new ModelBadge(true, ModelBadge::kOnDark));
    add(0, QStringLiteral("ModelBadge online · offline · on dark"),
        row({new ModelBadge(true), new ModelBadge(false), darkStrip}, 10));
    add(1, QStringLiteral("ToolChip"),
        row({new ToolChip(QStringLiteral("Spudger")), new ToolChip(QStringLiteral("iOpener")),
             new ToolChip(QStringLiteral("P2 Pentalobe screwdriver"))},
            8));
    ++r;
    auto* banner =
        new WarningBanner(QStringLiteral("Disconnect the battery before touching the display "
                                         "cable. A swollen battery must not be pried: "
                                         "stop and dispose of it safely."));
    banner->setFixedWidth(560);
    add(0, QStringLiteral("WarningBanner"), banner);
    auto* titles = new QWidget;
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(12);
    // A low count next to one with three digits on both sides shows how the counter copes with
    // wider numbers.
    titleColumn->addWidget(row({new StepCounter(3, 12), new StepCounter(104, 120)}, 24));
    titleColumn->addWidget(new SectionTitle(QStringLiteral("Account")));
    titleColumn->addWidget(
        new SectionTitle(QStringLiteral("Recent teardowns"),
                         makeButton(QStringLiteral("Clear all"), ButtonVariant::Text)));
    titles->setFixedWidth(520);
    add(1, QStringLiteral("StepCounter · SectionTitle"), titles);
    ++r;
    auto* card = new TorvCard(cardContent());
    card->setFixedWidth(300);
    // The empty function is the tap action. It does nothing when called, but passing one is what
    // sets this card apart from the plain card beside it.
    auto* tapCard = new TorvCard(cardContent(), {}, [] {});
    tapCard->setFixedWidth(300);
    add(0, QStringLiteral("TorvCard · with tap action"), row({card, tapCard}, 16));
    auto* controls =
        row({new TypingIndicator,
             new RoundIconButton(QStringLiteral("arrow_back"), QStringLiteral("Back")),
             new RoundIconButton(QStringLiteral("refresh"), QStringLiteral("Refresh")), new Spinner,
             new GlyphIcon(QStringLiteral("settings"), 18, ColorRole::Muted),
             new GlyphIcon(QStringLiteral("receipt_long"), 18, ColorRole::Primary),
             switchSample(true), switchSample(false)},
            18);
    add(1, QStringLiteral("TypingIndicator · RoundIconButton · spinner · icons · switch"),
        controls);
    ++r;

    // Photos: loaded, still loading (a server that never answers), failed.
    static QTcpServer silent;
    // The server is static, so it may already be listening when the sheet is built again. No port
    // is given, so the system picks a free one, and serverPort() supplies it for the URL below.
    // Nothing here handles incoming connections, so a request gets no reply.
    if (!silent.isListening())
        silent.listen(QHostAddress::LocalHost);
    // These are static because the photo that never finishes still has its request open after this
    // function returns. Their order matters too: the cache is built from the network manager and
    // the folder, and statics are destroyed in reverse, so the cache goes first.
    static QTemporaryDir cacheDir;
    static QNetworkAccessManager network;
    static ImageCache cache(&network, cacheDir.path());
    auto* loaded = new BrandedPhoto(samplePhotoUrl(), cache);
    auto* loading = new BrandedPhoto(
        QUrl(QStringLiteral("http://127.0.0.1:%1/photo.jpg").arg(silent.serverPort())), cache);
    // Four base64 characters carry three bytes, fewer than a PNG signature has, so decoding fails
    // without any network.
    auto* failed = new BrandedPhoto(QUrl(QStringLiteral("data:image/png;base64,AAAA")), cache);
    // All three get the same fixed size, so a photo's state or image cannot change the layout.
    for (BrandedPhoto* photo : {loaded, loading, failed})
        photo->setFixedSize(260, 170);
    // Spans both grid columns: three photos of 260 with two gaps of 12 need 804 pixels.
    add(0, QStringLiteral("BrandedPhoto loaded · loading · failed"),
        row({loaded, loading, failed}, 12), 2);
    ++r;

    auto* input = new QLineEdit;
    input->setPlaceholderText(QStringLiteral("Brand and model, e.g. Pixel 8"));
    input->setFixedWidth(260);
    auto* errorInput = new QLineEdit(QStringLiteral("not-an-email"));
    setInputError(errorInput, true);
    errorInput->setFixedWidth(200);
    add(0, QStringLiteral("Buttons: filled · outlined · text"),
        row({makeButton(QStringLiteral("Try again"), ButtonVariant::Filled,
                        QStringLiteral("refresh")),
             makeButton(QStringLiteral("Check for updates"), ButtonVariant::Outlined,
                        QStringLiteral("update")),
             makeButton(QStringLiteral("Forgot password?"), ButtonVariant::Text), signOutButton()},
            12));
    // The tooltip is shown and caught while this row is being built, with the unfinished sheet as
    // its anchor widget.
    add(1, QStringLiteral("Inputs: hint · error · tooltip"),
        row({input, errorInput, tooltipSample(sheet)}, 12));
    ++r;
    auto* progress = new QProgressBar;
    progress->setRange(0, 100);
    // 62 of 100 on a bar 240 wide fills about 149 pixels, so both the filled and the empty part
    // can be seen.
    progress->setValue(62);
    progress->setTextVisible(false);
    progress->setFixedSize(240, 6);
    auto* scroll = new QScrollArea;
    auto* tall = new QWidget;
    // Content 600 high in an area 80 high forces the vertical scroll bar to appear. The content is
    // 20 narrower than the area, which leaves room for the bar beside it.
    tall->setFixedSize(200, 600);
    scroll->setWidget(tall);
    scroll->setFixedSize(220, 80);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* divider = new Divider;
    divider->setFixedWidth(160);
    add(0, QStringLiteral("Progress · scrollbar · divider"), row({progress, scroll, divider}, 16));
    auto* ambient = new AmbientBackground;
    ambient->setFixedSize(520, 200);
    add(1, QStringLiteral("AmbientBackground (still frame)"), ambient);

    // Waits for the photos that can finish and leaves out the one that is meant to stay loading;
    // including it would make this wait run to its limit. No limit is passed, so waitUntil's
    // default applies.
    waitUntil([&] {
        return loaded->state() != BrandedPhoto::State::Loading &&
               failed->state() != BrandedPhoto::State::Loading;
    });
    sheet->resize(sheet->sizeHint());
    FloatingNotice::show(sheet, QStringLiteral("You're on the latest version of Torvane AI."));
    return sheet;
}

// An object at namespace scope, so it is constructed during static initialization. That is how the
// sheet gets its name and factory known before main looks them up.
const ShotRegistration componentsSheet(ShotKind::Sheet, "components", "every shared component",
                                       buildSheet);

} // namespace
} // namespace torv
