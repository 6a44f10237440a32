/*
 * Builds the finish view once from the guide's content: a scroll area with the column, and a
 * separate strip with the buttons. No layout manages these two; placeParts computes their geometry
 * by hand and runs on a resize, on a layout request from a child and after the extra action
 * changes. It also decides whether the strip follows the card or is pinned to the foot, and the
 * strip's margins, its height formula and the column's bottom margin must all agree with that
 * choice. The extra action's callback is stored in the view and looked up at click time.
 */
#include "features/teardown/done_view.h"

#include "core/theme/material_icons.h"
#include "core/theme/motion.h"
#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "features/teardown/surface_panel.h"
#include "features/teardown/teardown_controller.h"
#include "features/teardown/teardown_texts.h"
#include "ui/common/buttons.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/section_title.h"
#include "ui/common/themed_label.h"
#include "ui/common/torv_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace torv {

// A 64-pixel teal-tinted tile with a check mark that scales in.
class DoneView::CheckTile : public QWidget {
public:
    static constexpr int kSize = 64;
    static constexpr int kScaleMs = 600;

    explicit CheckTile(QWidget* parent = nullptr)
        : QWidget(parent)
        , m_animation(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("doneTile"));
        setFixedSize(kSize, kSize);
        m_animation->setDuration(kScaleMs);
        // OutBack runs past its end value before settling, so m_scale briefly exceeds 1.
        m_animation->setEasingCurve(QEasingCurve::OutBack);
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_scale = v.toDouble();
            update();
        });
    }

    void play()
    {
        // Stopping first keeps a run still in progress from writing m_scale after the reset. Until
        // play is first called, m_scale is 1 and the tile is drawn at full size.
        m_animation->stop();
        m_scale = 0;
        motion::start(m_animation);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const TorvTheme& theme = currentTheme();
        // Scaling works around the origin, so the origin is moved to the centre and back again. At
        // scale 0.5 the corner (0, 0) lands on (16, 16), while the centre (32, 32) stays where it
        // is.
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(m_scale, m_scale);
        p.translate(-width() / 2.0, -height() / 2.0);
        const QColor teal = theme.color(ColorRole::Secondary);
        p.setPen(QPen(withOpacity(teal, 0.4), 1));
        p.setBrush(withOpacity(teal, 0.16));
        // The half-pixel inset centres the 1-pixel pen on the outermost pixels; without it, half
        // of the outline would fall outside the widget and be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        MaterialIcons::paint(p, QRectF(16, 16, 32, 32), QStringLiteral("check"),
                             theme.color(ColorRole::SecondaryInk));
    }

private:
    QVariantAnimation* m_animation;
    qreal m_scale = 1;
};

// The strip holding the buttons: transparent while it follows the card; pinned along the
// foot, it takes the navigation bar's surface and top outline, so the column visibly
// scrolls under it.
class DoneView::ActionBar : public QWidget {
public:
    // Between the card and the buttons when they follow it; around them in the pinned bar,
    // whose sides are those of the navigation bar and the hands-free strip under it (the
    // two rows of buttons line up).
    static constexpr int kGapAbove = 24;
    static constexpr int kPinnedPadding = 14;
    static constexpr int kPinnedSide = 24;

    // The column is created without a parent; adding it to the row, which is already installed on
    // this bar, makes the bar its owner.
    explicit ActionBar(QWidget* parent)
        : QWidget(parent)
        , m_row(new QHBoxLayout(this))
        , m_column(new QWidget)
    {
        setObjectName(QStringLiteral("doneActions"));
        // Following the card, the buttons line up with the column above: the same padding,
        // width and centring.
        m_column->setMaximumWidth(kStageMaxWidth);
        m_row->addWidget(m_column, 0, Qt::AlignTop);
        setPinned(false);
    }

    QWidget* column() const { return m_column; }

    // These vertical margins must add up to what heightFor returns for the same mode, because
    // placeParts sizes the bar from that function and not from the layout.
    void setPinned(bool pinned)
    {
        m_pinned = pinned;
        const int above = pinned ? kPinnedPadding : kGapAbove;
        const int below = pinned ? kPinnedPadding : kStagePadding;
        const int side = pinned ? kPinnedSide : kStagePadding;
        m_row->setContentsMargins(side, above, side, below);
        update();
    }

    // The bar's height around buttons `buttons` high.
    static int heightFor(int buttons, bool pinned)
    {
        // Buttons 40 high give 14 + 40 + 14 = 68 when pinned, and 24 + 40 plus the stage padding
        // otherwise. It is static so that placeParts can ask about either mode without switching
        // the bar.
        return pinned ? 2 * kPinnedPadding + buttons : kGapAbove + buttons + kStagePadding;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_pinned)
            return;
        QPainter p(this);
        const TorvTheme& theme = currentTheme();
        p.fillRect(rect(), theme.color(ColorRole::SurfaceVariant));
        // Painted after the fill, which would otherwise cover this top row of pixels.
        p.fillRect(QRect(0, 0, width(), 1), theme.color(ColorRole::Outline));
    }

private:
    QHBoxLayout* m_row;
    QWidget* m_column;
    bool m_pinned = false;
};

DoneView::DoneView(TeardownController& controller, QWidget* parent)
    : QWidget(parent)
    , m_tile(new CheckTile)
{
    using namespace teardowntext;
    const GuideContent& content = controller.guide().content;
    QVBoxLayout* column = nullptr;
    m_scroll = makeStageScroll(this, &column);
    m_scroll->setObjectName(QStringLiteral("doneScroll"));
    // This is the widget the column layout is installed on; placeParts asks it how tall the text
    // becomes at a given width.
    m_column = column->parentWidget();
    // The bar below gives the space under the card (placeParts).
    m_scroll->widget()->layout()->setContentsMargins(kStagePadding, kStagePadding, kStagePadding,
                                                     0);

    column->addWidget(m_tile);
    column->addSpacing(20);
    column->addWidget(new ThemedLabel(kDoneTitle, TextStyle::HeadlineMedium));
    column->addSpacing(8);
    auto* checkpoint = new ThemedLabel(content.checkpoint, TextStyle::BodyLarge);
    checkpoint->setObjectName(QStringLiteral("checkpoint"));
    checkpoint->setWordWrap(true);
    column->addWidget(checkpoint);

    // Without next steps the heading is left out as well, so no empty section appears.
    if (!content.nextSteps.isEmpty()) {
        column->addSpacing(24);
        column->addWidget(new SectionTitle(kNextMoves));
        column->addSpacing(8);
        for (const QString& move : content.nextSteps) {
            auto* row = new QHBoxLayout;
            row->setSpacing(10);
            auto* arrow = new GlyphIcon(QStringLiteral("arrow_forward"), 16, ColorRole::PrimaryInk);
            arrow->setFixedSize(16, 16);
            row->addWidget(arrow, 0, Qt::AlignTop);
            auto* text = new ThemedLabel(move, TextStyle::BodyMedium);
            text->setObjectName(QStringLiteral("nextMove"));
            text->setWordWrap(true);
            row->addWidget(text, 1);
            // The gap goes before each row, so the first one has 8 + 6 = 14 of added space under
            // the heading and later rows have 6 between them.
            column->addSpacing(6);
            column->addLayout(row);
        }
    }

    column->addSpacing(24);
    auto* cardBody = new QWidget;
    auto* cardRow = new QHBoxLayout(cardBody);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(14);
    auto* tool = new GlyphIcon(QStringLiteral("handyman"), 24, ColorRole::PrimaryInk);
    tool->setFixedSize(24, 24);
    cardRow->addWidget(tool, 0, Qt::AlignTop);
    auto* cardText = new QVBoxLayout;
    cardText->setSpacing(4);
    cardText->addWidget(new ThemedLabel(kToolBoxTitle, TextStyle::TitleSmall));
    auto* pitch = new ThemedLabel(kToolBoxText, TextStyle::BodyMedium);
    pitch->setWordWrap(true);
    cardText->addWidget(pitch);
    cardRow->addLayout(cardText, 1);
    auto* card = new TorvCard(cardBody);
    card->setObjectName(QStringLiteral("toolBoxCard"));
    column->addWidget(card);

    m_bar = new ActionBar(this);
    auto* buttons = new QHBoxLayout(m_bar->column());
    buttons->setContentsMargins(0, 0, 0, 0);
    m_buttons = buttons;
    buttons->setSpacing(12);
    // Made now, hidden until offered: it comes first on screen and in the Tab order.
    m_extra = makeButton(QString(), ButtonVariant::Filled);
    // An explicit hide survives the parent being shown, and a hidden button takes no room in the
    // row. focusFirstAction relies on the same flag.
    m_extra->hide();
    connect(m_extra, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a click without a stored callback does
        // nothing.
        if (m_extraRun)
            m_extraRun();
    });
    buttons->addWidget(m_extra);
    auto* home = makeButton(kBackToHome, ButtonVariant::Filled, QStringLiteral("arrow_back"));
    home->setObjectName(QStringLiteral("home"));
    home->setAccessibleName(kBackToHome);
    m_home = home;
    auto* review = makeButton(kReview, ButtonVariant::Outlined, QStringLiteral("checklist"));
    review->setObjectName(QStringLiteral("review"));
    review->setAccessibleName(kReview);
    buttons->addWidget(home);
    buttons->addWidget(review);
    buttons->addStretch(1);

    // Going home is left to whoever listens to this view's signal, while a review is asked of the
    // controller directly.
    connect(home, &QPushButton::clicked, this, &DoneView::homeRequested);
    connect(review, &QPushButton::clicked, &controller, &TeardownController::review);
}

bool DoneView::event(QEvent* event)
{
    // A child's size changed (the buttons, once polished): the parts are placed again.
    if (event->type() == QEvent::LayoutRequest)
        placeParts();
    return QWidget::event(event);
}

void DoneView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

void DoneView::placeParts()
{
    const int w = width();
    // The column's width is limited to the stage's maximum, and a view narrower than its two side
    // paddings gives 0 instead of a negative width.
    const int columnWidth = std::max(0, std::min(w - 2 * kStagePadding, kStageMaxWidth));
    int column = m_column->heightForWidth(columnWidth);
    // A negative answer means the height does not depend on the width, so the size hint is used.
    if (column < 0)
        column = m_column->sizeHint().height();
    const int content = kStagePadding + column;
    const int buttons = m_buttons->sizeHint().height();
    // Decided on the whole view's height only, never on what the bar takes from it: the
    // choice cannot flip back and forth.
    const bool pinned = content + ActionBar::heightFor(buttons, false) > height();
    if (pinned != m_pinned) {
        m_pinned = pinned;
        m_bar->setPinned(pinned);
        // Pinned, the scrolled column ends with its padding above the bar.
        m_scroll->widget()->layout()->setContentsMargins(kStagePadding, kStagePadding,
                                                         kStagePadding, pinned ? kStagePadding : 0);
    }
    const int bar = ActionBar::heightFor(buttons, pinned);
    // Unpinned, the scroll area is exactly as high as its content, so the bar sits right under the
    // card and spare height stays below it. Pinned, a view lower than the bar leaves the scroll
    // area 0 high.
    const int scrollHeight = pinned ? std::max(0, height() - bar) : content;
    m_scroll->setGeometry(0, 0, w, scrollHeight);
    m_bar->setGeometry(0, scrollHeight, w, bar);
}

void DoneView::replay() { m_tile->play(); }

void DoneView::setExtraAction(std::optional<TeardownFinishAction> action)
{
    // The old callback is dropped first, so it cannot outlive its action when none replaces it.
    m_extraRun = {};
    // Only one button has the filled look at a time: the extra action when there is one, otherwise
    // the way back. The glyph is set again with the same variant as the button.
    const ButtonVariant homeLook = action ? ButtonVariant::Outlined : ButtonVariant::Filled;
    setButtonVariant(m_home, homeLook);
    setButtonGlyph(m_home, homeLook, QStringLiteral("arrow_back"));
    m_extra->setVisible(action.has_value());
    if (!action) {
        m_extra->setObjectName(QString());
        // Showing or hiding a button can change the height of the row, so both paths place the
        // parts again.
        placeParts();
        return;
    }
    m_extra->setText(action->text);
    setButtonGlyph(m_extra, ButtonVariant::Filled, action->glyph);
    m_extra->setObjectName(action->name);
    m_extra->setAccessibleName(action->text);
    // Moved last, once the other fields have been read; the action is this function's own copy.
    m_extraRun = std::move(action->run);
    placeParts();
}

// isHidden reports only an explicit hide, so the choice is right even before the view itself is on
// screen, when isVisible would be false for both buttons.
void DoneView::focusFirstAction()
{
    (m_extra->isHidden() ? m_home : m_extra)->setFocus(Qt::OtherFocusReason);
}

// The accessible name was set explicitly in the constructor and does not follow the text, so both
// change together.
void DoneView::setBackText(const QString& text)
{
    m_home->setText(text);
    m_home->setAccessibleName(text);
}

} // namespace torv
