/*
 * Shows a spinner with one line of text while a guide is loaded or written. The number of stages
 * decides the form: a single one gives just the spinner and its text, while several add a header
 * and a footnote and start the timer. From then on each timer callback advances m_stage, shows
 * that text and arms the timer for the next one.
 */
#include "features/home/loading_dialog.h"

#include "core/timing/debounce_timer.h"
#include "ui/common/fade_in.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/spinner.h"
#include "ui/common/themed_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torv {
namespace {

struct LoadingDialogStyle {
    qreal sparkle = 16;
    qreal headerSize = 11.5;
    qreal headerSpacing = 0.8;
    int headerGap = 18;
    SpinnerStyle spinner{.size = 30, .stroke = 3};
    int spinnerGap = 18;
    int footnoteGap = 14;
    FadeInStyle stageFade{.durationMs = 300};
};

} // namespace

LoadingDialog::LoadingDialog(QStringList stages, std::unique_ptr<DebounceTimer> timer,
                             QWidget* parent)
    : QWidget(parent)
    , m_stages(std::move(stages))
    , m_timer(std::move(timer))
{
    const LoadingDialogStyle s;
    setObjectName(QStringLiteral("loadingDialog"));
    // An empty list becomes one blank stage, so first() here and at(m_stage) in currentText have
    // something to return; the dialog then takes the plain form.
    if (m_stages.isEmpty())
        m_stages.append(QString());
    const bool research = m_stages.size() > 1;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (research) {
        auto* header = new QHBoxLayout;
        header->setSpacing(6);
        header->addStretch(1);
        header->addWidget(
            new GlyphIcon(QStringLiteral("auto_awesome"), s.sparkle, ColorRole::PrimaryInk));
        auto* name =
            new ThemedLabel(QStringLiteral("Velka 1.1 · writing a draft"),
                            makeFont(s.headerSize, 600, s.headerSpacing), ColorRole::PrimaryInk);
        name->setObjectName(QStringLiteral("loaderHeader"));
        header->addWidget(name);
        header->addStretch(1);
        column->addLayout(header);
        column->addSpacing(s.headerGap);
    }
    column->addWidget(new Spinner(s.spinner), 0, Qt::AlignHCenter);
    column->addSpacing(s.spinnerGap);
    m_text = new ThemedLabel(m_stages.first(), TextStyle::BodyMedium);
    m_text->setObjectName(QStringLiteral("loaderStage"));
    m_text->setAlignment(Qt::AlignHCenter);
    m_text->setWordWrap(true);
    column->addWidget(m_text);
    if (research) {
        column->addSpacing(s.footnoteGap);
        auto* foot = new ThemedLabel(
            QStringLiteral("Crafting this once — it joins the library for everyone after you."),
            TextStyle::BodySmall);
        foot->setObjectName(QStringLiteral("loaderFootnote"));
        foot->setColorRole(ColorRole::Muted);
        foot->setAlignment(Qt::AlignHCenter);
        foot->setWordWrap(true);
        column->addWidget(foot);
        // Comes last because its callback writes to m_text, which has to exist by then.
        scheduleNext();
    }
}

// A pending callback holds this dialog's bare pointer, so it must not fire once the dialog is
// gone.
LoadingDialog::~LoadingDialog() { m_timer->cancel(); }

QString LoadingDialog::currentText() const { return m_stages.at(m_stage); }

void LoadingDialog::scheduleNext()
{
    // With 3 stages the timer is armed at stages 0 and 1; at stage 2 the test 3 >= 3 ends the
    // chain, 12 seconds after the start.
    if (m_stage + 1 >= m_stages.size())
        return; // the last stage stays until the dialog closes
    m_timer->start(std::chrono::milliseconds(kStageMs), [this] {
        ++m_stage;
        m_text->setPlainText(m_stages.at(m_stage));
        fadeIn(m_text, LoadingDialogStyle{}.stageFade);
        scheduleNext();
    });
}

} // namespace torv
