// The theme's text scale, one line per style.
#include "shot_registry.h"

#include "core/theme/theme_runtime.h"
#include "ui/common/themed_label.h"

#include <QPainter>
#include <QVBoxLayout>

namespace torv {
namespace {

// A sheet gets no size from the context, so the margins, the spacing and the labels in the layout
// determine how large it is.
class TextSheet : public QWidget {
public:
    TextSheet()
    {
        // The texts state size and weight by hand, and nothing here checks them against the theme;
        // a change to a style needs its line changed too.
        const std::pair<TextStyle, const char*> styles[] = {
            {TextStyle::DisplaySmall, "Display small 34 bold"},
            {TextStyle::HeadlineMedium, "Headline medium 24 bold"},
            {TextStyle::HeadlineSmall, "Headline small 20 semibold"},
            {TextStyle::TitleLarge, "Title large 17 semibold"},
            {TextStyle::TitleMedium, "Title medium 15 semibold"},
            {TextStyle::TitleSmall, "Title small 13 semibold, muted"},
            {TextStyle::BodyLarge, "Body large 15 regular"},
            {TextStyle::BodyMedium, "Body medium 14 regular, muted"},
            {TextStyle::BodySmall, "Body small 12 regular, muted"},
            {TextStyle::LabelLarge, "Label large 14 semibold"},
            {TextStyle::LabelSmall, "LABEL SMALL 11 SEMIBOLD, MUTED"},
        };
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(32, 28, 32, 28);
        column->setSpacing(10);
        // The layout is installed on this widget, so adding a label also makes the sheet its
        // parent and owner.
        for (const auto& [style, text] : styles)
            column->addWidget(new ThemedLabel(QString::fromUtf8(text), style));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Fills the whole sheet with the theme's background color, looked up at each paint. The
        // temporary painter ends with the statement.
        QPainter(this).fillRect(rect(), currentTheme().color(ColorRole::Background));
    }
};

const ShotRegistration textSheet(ShotKind::Sheet, "text", "the text scale of the theme",
                                 [](ShotContext&) -> QWidget* { return new TextSheet; });

} // namespace
} // namespace torv
