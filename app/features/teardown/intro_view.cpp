/*
 * Builds the introduction once from the controller's guide, leaving out the cover, notice, tools
 * and warnings that the guide does not call for. The safety box writes to the controller, and the
 * controller's changed signal brings the state back through sync, which sets both the box and the
 * start button. The controller's state therefore decides whether the start button is enabled, not
 * the box itself. An event filter scrolls these two controls into view when keyboard focus reaches
 * them.
 */
#include "features/teardown/intro_view.h"

#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "features/teardown/photo_frame.h"
#include "features/teardown/surface_panel.h"
#include "features/teardown/teardown_controller.h"
#include "features/teardown/teardown_texts.h"
#include "ui/common/buttons.h"
#include "ui/common/flow_layout.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/section_title.h"
#include "ui/common/themed_label.h"
#include "ui/common/tool_chip.h"
#include "ui/common/warning_banner.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torv {

namespace {

constexpr int kFocusMargin = 28; // room kept below a control Tab brings into view

// The amber-tinted box that tells the user an AI wrote the guide.
class AiNotice : public TintedBox {
public:
    explicit AiNotice(const QString& text, QWidget* parent = nullptr)
        : TintedBox(false, parent)
    {
        setObjectName(QStringLiteral("aiNotice"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(10);
        auto* icon = new GlyphIcon(QStringLiteral("auto_awesome"), 18, ColorRole::PrimaryInk);
        icon->setFixedSize(18, 18);
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* label = new ThemedLabel(text, makeFont(13, 400), ColorRole::Text, 1.5);
        label->setObjectName(QStringLiteral("aiNoticeText"));
        label->setWordWrap(true);
        row->addWidget(label, 1);
    }
};

} // namespace

// The source must match "verified" exactly, in lower case, while the tier is compared in upper
// case and may contain other words. A tier of "Web-researched" gives Researched; an empty tier on
// an unverified guide gives Other.
IntroView::Notice IntroView::noticeFor(const QString& source, const QString& confidenceTier)
{
    if (source == QLatin1String("verified"))
        return Notice::None;
    return confidenceTier.toUpper().contains(QLatin1String("RESEARCHED")) ? Notice::Researched
                                                                          : Notice::Other;
}

IntroView::IntroView(TeardownController& controller, ImageCache& images, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    using namespace teardowntext;
    const Guide& guide = controller.guide();
    const GuideContent& content = guide.content;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* column = nullptr;
    m_scroll = makeStageScroll(this, &column);
    m_scroll->setObjectName(QStringLiteral("introScroll"));
    outer->addWidget(m_scroll);

    // The gap below belongs to the cover, so a guide without one starts with the heading at the
    // top.
    if (const auto cover = guide.coverImage()) {
        auto* photo = new PhotoFrame(QUrl(*cover), images, 220);
        photo->setObjectName(QStringLiteral("cover"));
        column->addWidget(photo);
        column->addSpacing(24);
    }
    column->addWidget(new ThemedLabel(kBeforeWeStart, TextStyle::HeadlineSmall));
    column->addSpacing(8);
    auto* goal = new ThemedLabel(content.goal, TextStyle::BodyLarge);
    goal->setObjectName(QStringLiteral("goal"));
    goal->setWordWrap(true);
    column->addWidget(goal);

    const Notice notice = noticeFor(guide.source, content.confidenceTier);
    if (notice != Notice::None) {
        column->addSpacing(18);
        column->addWidget(new AiNotice(aiNotice(notice == Notice::Researched, guide.title)));
    }

    if (!content.toolsNeeded.isEmpty()) {
        column->addSpacing(24);
        column->addWidget(new SectionTitle(kToolsYouNeed));
        column->addSpacing(12);
        column->addWidget(makeToolChips(content.toolsNeeded, QStringLiteral("toolsNeeded")));
    }

    if (!content.warnings.isEmpty()) {
        // With the 8 added before each banner, the first one stands 16 + 8 = 24 below what
        // precedes it, and later ones are 8 apart.
        column->addSpacing(16);
        for (const QString& warning : content.warnings) {
            column->addSpacing(8);
            column->addWidget(new WarningBanner(warning));
        }
    }

    column->addSpacing(24);
    m_safety = new QCheckBox(kSafety);
    m_safety->setObjectName(QStringLiteral("safety"));
    m_safety->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_safety);
    column->addSpacing(18);
    // The step count is read here once; sync does not renew the label.
    m_start = makeButton(startLabel(controller.totalSteps()), ButtonVariant::Filled,
                         QStringLiteral("play_arrow"));
    m_start->setObjectName(QStringLiteral("start"));
    column->addWidget(m_start, 0, Qt::AlignLeft);
    // Takes up the spare height, so the content stays at the top of a tall window.
    column->addStretch(1);

    // Tab from the header lands on these below the fold: bring them into view with it.
    m_safety->installEventFilter(this);
    m_start->installEventFilter(this);

    connect(m_safety, &QCheckBox::toggled, &controller, &TeardownController::setSafetyConfirmed);
    connect(m_start, &QPushButton::clicked, &controller, &TeardownController::start);
    connect(&controller, &TeardownController::changed, this, &IntroView::sync);
    // The first call takes over the controller's present state, since changed has not fired for
    // this view yet and the safety box may already be confirmed there.
    sync();
}

bool IntroView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == m_safety || watched == m_start)) {
        // The cast is valid because the event type was checked to be FocusIn. The reason matters:
        // focus from a mouse click must not move the page under the pointer.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            // The start button first, so the box comes into view with the button it unlocks
            // below it whenever both fit.
            m_scroll->ensureWidgetVisible(m_start, 0, kFocusMargin);
            // The focused control comes last, so it has the final say when the view is too low to
            // show both.
            m_scroll->ensureWidgetVisible(static_cast<QWidget*>(watched), 0, kFocusMargin);
        }
    }
    // The event is passed on, not consumed, so the control still handles its focus as usual.
    return QWidget::eventFilter(watched, event);
}

void IntroView::sync()
{
    const bool confirmed = m_controller.state().safetyConfirmed;
    if (m_safety->isChecked() != confirmed) {
        // Without the blocker, setChecked would emit toggled and send the value straight back to
        // the controller. It lasts only for this block, so the user's own clicks still get
        // through.
        const QSignalBlocker quiet(m_safety);
        m_safety->setChecked(confirmed);
    }
    // Set on every call, even when the box already matches, because after a click the box has
    // changed before the controller reports back.
    m_start->setEnabled(confirmed);
}

} // namespace torv
