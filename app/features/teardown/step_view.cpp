/*
 * Shows the current step of a teardown and sizes its photo to the space the words leave. Each
 * state change from the controller reaches sync(), which rebuilds the whole body for a new step
 * index, swaps just the large photo for a new selection, or does nothing. A clicked thumbnail goes
 * to the controller first and returns here as such a change. Both paths end up in fitPhoto(),
 * which also runs when the scroll viewport is resized.
 */
#include "features/teardown/step_view.h"

#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "features/teardown/photo_frame.h"
#include "features/teardown/photo_thumbnail.h"
#include "features/teardown/surface_panel.h"
#include "features/teardown/teardown_controller.h"
#include "features/teardown/teardown_texts.h"
#include "ui/common/fade_in.h"
#include "ui/common/flow_layout.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/image_cache.h"
#include "ui/common/themed_label.h"
#include "ui/common/tool_chip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace torv {

namespace {

constexpr int kPhotoToText = 22; // between the photo (or its thumbnails) and the title
constexpr int kStripGap = 10;    // between the photo and its thumbnails
constexpr int kVerticalPadding = 20;

// The box shown instead of a photo.
class NoPhotoBox : public TintedBox {
public:
    // `verified` picks the icon, its colour and the wording together, and is also passed on as the
    // base's `plain`: a verified guide gets the outlined neutral box, any other guide the amber
    // one.
    explicit NoPhotoBox(bool verified, QWidget* parent = nullptr)
        : TintedBox(verified, parent)
    {
        setObjectName(QStringLiteral("noPhoto"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(12);
        auto* icon =
            new GlyphIcon(verified ? QStringLiteral("notes") : QStringLiteral("auto_awesome"), 20,
                          verified ? ColorRole::Muted : ColorRole::PrimaryInk);
        icon->setFixedSize(20, 20);
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* text =
            new ThemedLabel(verified ? teardowntext::kNoPhotoVerified : teardowntext::kNoPhotoAi,
                            TextStyle::BodyMedium);
        text->setObjectName(QStringLiteral("noPhotoText"));
        text->setWordWrap(true);
        row->addWidget(text, 1);
    }
};

} // namespace

StepView::StepView(TeardownController& controller, ImageCache& images, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_images(images)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* column = nullptr;
    // `column` receives the layout that rebuild() puts each step's body into; it lives inside the
    // scroll area.
    m_scroll = makeStageScroll(this, &column, kMaxWidth);
    m_scroll->setObjectName(QStringLiteral("stepScroll"));
    // Less padding above and below than the other stages: that height goes to the photo.
    m_scroll->widget()->layout()->setContentsMargins(28, kVerticalPadding, 28, kVerticalPadding);
    // fitPhoto() measures the viewport, so its resizes are the ones to follow. A resize before the
    // first photo exists ends at the null check there.
    m_scroll->viewport()->installEventFilter(this);
    outer->addWidget(m_scroll);
    m_column = column;
    connect(&controller, &TeardownController::changed, this, &StepView::sync);
    // The signal reports later changes only, so the state the controller already holds is shown
    // here. In any stage but Steps this builds nothing yet.
    sync(controller.state());
}

void StepView::sync(const TeardownState& state)
{
    // The last body stays as it was while another stage is shown. Coming back to the same step
    // index therefore skips the rebuild, the scroll to the top and the fade.
    if (state.stage != TeardownStage::Steps || !m_controller.currentStep())
        return;
    const int photos = int(m_controller.currentStep()->images.size());
    // The controller keeps whatever photo index it is given, so it is brought into range here:
    // with 3 photos, 7 becomes 2 and -1 becomes 0. A step without photos is handled apart because
    // std::clamp needs an upper bound that is not below the lower one.
    const int selected = photos > 0 ? std::clamp(state.selectedPhoto, 0, photos - 1) : 0;
    if (state.stepIndex != m_shownStep) {
        rebuild(state.stepIndex, selected);
        return;
    }
    if (selected == m_shownPhoto || !m_photo)
        return;
    // Another photo of the same step: swap the large photo in place.
    auto* replacement =
        new PhotoFrame(QUrl(m_controller.currentStep()->images.at(selected)), m_images);
    replacement->setObjectName(QStringLiteral("stepPhoto"));
    connect(replacement, &PhotoFrame::clicked, this,
            [this, replacement] { Q_EMIT photoOpened(replacement->url()); });
    m_photoRow->replaceWidget(m_photo, replacement);
    delete m_photo; // a thumbnail asked for this, never the photo itself
    m_photo = replacement;
    // The replacement has no fixed size of its own until this call.
    fitPhoto();
    for (int i = 0; i < m_thumbs.size(); ++i)
        m_thumbs.at(i)->setSelected(i == selected);
    m_shownPhoto = selected;
}

// Replaces the body with one for the step at `index`. Both arguments are used unchecked with at(),
// so `index` must be a step of the guide and `selected` one of its photos if it has any; sync()
// sees to both.
void StepView::rebuild(int index, int selected)
{
    const GuideStep& step = m_controller.guide().content.steps.at(index);
    // The old step goes at once (nothing inside it starts a step change), so nothing of it
    // lingers next to the new one.
    delete m_body;
    // All of these pointed into the deleted body. A null photo or strip also tells fitPhoto() that
    // there is none to make room for.
    m_thumbs.clear();
    m_photo = nullptr;
    m_photoRow = nullptr;
    m_strip = nullptr;
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("stepBody"));
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (!step.images.isEmpty()) {
        // Starts with the thumbnails below the photo; fitPhoto() turns the direction when they fit
        // better beside it.
        m_photoRow = new QBoxLayout(QBoxLayout::TopToBottom);
        m_photoRow->setSpacing(kStripGap);
        m_photo = new PhotoFrame(QUrl(step.images.at(selected)), m_images);
        m_photo->setObjectName(QStringLiteral("stepPhoto"));
        const QPointer<PhotoFrame> frame = m_photo;
        connect(m_photo, &PhotoFrame::clicked, this, [this, frame] {
            if (frame)
                Q_EMIT photoOpened(frame->url());
        });
        m_photoRow->addWidget(m_photo, 0, Qt::AlignLeft | Qt::AlignTop);
        if (step.images.size() > 1) {
            m_strip = new QWidget;
            m_strip->setObjectName(QStringLiteral("thumbnails"));
            auto* row = new QHBoxLayout(m_strip);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            for (int i = 0; i < step.images.size(); ++i) {
                auto* thumb = new PhotoThumbnail(QUrl(step.images.at(i)), m_images);
                thumb->setSelected(i == selected);
                // The click changes only the controller's state. sync() then swaps the photo and
                // moves the selection mark, so the marks cannot run ahead of the photo shown.
                connect(thumb, &PhotoThumbnail::clicked, &m_controller,
                        [this, i] { m_controller.selectPhoto(i); });
                row->addWidget(thumb);
                m_thumbs.append(thumb);
            }
            m_photoRow->addWidget(m_strip, 0, Qt::AlignLeft | Qt::AlignTop);
        }
        // Takes the spare length in whichever direction the row runs, which keeps the photo and
        // its thumbnails together at the start.
        m_photoRow->addStretch(1);
        column->addLayout(m_photoRow);
    } else {
        column->addWidget(new NoPhotoBox(m_controller.guide().source == QLatin1String("verified")));
    }

    column->addSpacing(kPhotoToText);
    m_words = new QWidget;
    auto* words = new QVBoxLayout(m_words);
    words->setContentsMargins(0, 0, 0, 0);
    words->setSpacing(0);
    auto* title = new ThemedLabel(teardowntext::stepTitle(index + 1), TextStyle::TitleSmall);
    title->setObjectName(QStringLiteral("stepTitle"));
    words->addWidget(title);
    words->addSpacing(8);
    auto* text = new ThemedLabel(step.text, makeFont(16, 400), ColorRole::Text, 1.5);
    text->setObjectName(QStringLiteral("stepText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    words->addWidget(text);
    if (!step.tools.isEmpty()) {
        words->addSpacing(16);
        words->addWidget(makeToolChips(step.tools, QStringLiteral("stepTools")));
    }
    column->addWidget(m_words);
    // Keeps a short step at the top of a tall view instead of spreading its parts.
    column->addStretch(1);

    m_column->addWidget(m_body);
    // Has to follow the filling of m_words, whose height decides how much is left for the photo.
    fitPhoto();
    // Without this a step opened after scrolling down would start at the old offset.
    m_scroll->verticalScrollBar()->setValue(0);
    fadeIn(m_body, {.durationMs = kFadeMs, .easing = QEasingCurve::OutCubic});
    m_shownStep = index;
    m_shownPhoto = selected;
    // After the last step this index is past the end and prefetch() returns at once.
    prefetch(index + 1);
}

// Only watches the resize: the base class's answer is returned, so the viewport still gets the
// event.
bool StepView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitPhoto();
    return QWidget::eventFilter(watched, event);
}

// Tries the thumbnails below the photo, then beside it, and keeps the taller result. For a 700 x
// 600 view with words 200 high and a strip of 200 x 60: width is 620, room is 600 - 20 - 20 - 22 -
// 200 = 338, and below the photo gets 338 - 70 = 268. Beside it gets min(338, 465, 410 * 3 / 4 =
// 307) = 307, so the strip moves and the photo is 409 wide.
void StepView::fitPhoto()
{
    if (!m_photo)
        return;
    const QMargins padding = m_scroll->widget()->layout()->contentsMargins();
    const QSize view = m_scroll->viewport()->size();
    // A viewport narrower than its side padding would give a negative width, so 1 is the least.
    const int width =
        std::max(1, std::min(kMaxWidth, view.width() - padding.left() - padding.right()));
    // What the text and tools leave of the view's height for the photo and its thumbnails.
    const int room = view.height() - padding.top() - padding.bottom() - kPhotoToText -
                     m_words->heightForWidth(width);
    const int fullHeight = width * 3 / 4;
    const QSize strip = m_strip ? m_strip->sizeHint() : QSize();
    const int below = m_strip ? kStripGap + strip.height() : 0;
    int height = std::min(fullHeight, room - below);
    bool beside = false;
    if (m_strip && height < fullHeight) {
        // A smaller photo leaves width beside it: the thumbnails go there when that gives
        // the photo more height.
        const int besideHeight =
            std::min({room, fullHeight, (width - kStripGap - strip.width()) * 3 / 4});
        // On a tie the thumbnails stay below.
        if (besideHeight > height) {
            height = besideHeight;
            beside = true;
        }
    }
    // Long text can make the height small or even negative. The minimum of 96 then gives a photo
    // 128 wide, and the column scrolls for the rest.
    const int photoWidth = std::max(height, kMinPhotoHeight) * 4 / 3;
    m_photoRow->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_photo->setFixedSize(photoWidth, m_photo->heightForWidth(photoWidth));
}

void StepView::prefetch(int index)
{
    const QList<GuideStep>& steps = m_controller.guide().content.steps;
    if (index < 0 || index >= steps.size())
        return;
    // The callback ignores the image: the load is made only so that the image cache has it when
    // the step opens.
    for (const QString& url : steps.at(index).images)
        m_images.load(QUrl(url), this, [](const std::optional<QImage>&) {});
}

} // namespace torv
