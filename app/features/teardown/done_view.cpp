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

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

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
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(m_scale, m_scale);
        p.translate(-width() / 2.0, -height() / 2.0);
        const QColor teal = theme.color(ColorRole::Secondary);
        p.setPen(QPen(withOpacity(teal, 0.4), 1));
        p.setBrush(withOpacity(teal, 0.16));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        MaterialIcons::paint(p, QRectF(16, 16, 32, 32), QStringLiteral("check"),
                             theme.color(ColorRole::SecondaryInk));
    }

private:
    QVariantAnimation* m_animation;
    qreal m_scale = 1;
};

DoneView::DoneView(TeardownController& controller, QWidget* parent)
    : QWidget(parent)
    , m_tile(new CheckTile)
{
    using namespace teardowntext;
    const GuideContent& content = controller.guide().content;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* column = nullptr;
    outer->addWidget(makeStageScroll(this, &column));

    column->addWidget(m_tile);
    column->addSpacing(20);
    column->addWidget(new ThemedLabel(kDoneTitle, TextStyle::HeadlineMedium));
    column->addSpacing(8);
    auto* checkpoint = new ThemedLabel(content.checkpoint, TextStyle::BodyLarge);
    checkpoint->setObjectName(QStringLiteral("checkpoint"));
    checkpoint->setWordWrap(true);
    column->addWidget(checkpoint);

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
    column->addWidget(new TorvCard(cardBody));

    column->addSpacing(24);
    auto* buttons = new QHBoxLayout;
    m_buttons = buttons;
    buttons->setSpacing(12);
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
    column->addLayout(buttons);
    column->addStretch(1);

    connect(home, &QPushButton::clicked, this, &DoneView::homeRequested);
    connect(review, &QPushButton::clicked, &controller, &TeardownController::review);
}

void DoneView::replay() { m_tile->play(); }

void DoneView::setExtraAction(std::optional<TeardownFinishAction> action)
{
    delete m_extra;
    m_extra = nullptr;
    m_extraRun = {};
    const ButtonVariant homeLook = action ? ButtonVariant::Outlined : ButtonVariant::Filled;
    setButtonVariant(m_home, homeLook);
    setButtonGlyph(m_home, homeLook, QStringLiteral("arrow_back"));
    if (!action)
        return;
    m_extra = makeButton(action->text, ButtonVariant::Filled, action->glyph);
    m_extra->setObjectName(action->name);
    m_extra->setAccessibleName(action->text);
    m_extraRun = std::move(action->run);
    connect(m_extra, &QPushButton::clicked, this, [this] {
        if (m_extraRun)
            m_extraRun();
    });
    m_buttons->insertWidget(0, m_extra);
    m_extra->show(); // at once, not on the layout's queued show: the view may be on screen
    setTabOrder(m_extra, m_home);
}

} // namespace torv
