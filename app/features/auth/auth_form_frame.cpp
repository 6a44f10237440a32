/*
 * Builds the scrolling frame, the input fields and the error line that the auth pages share. The
 * widgets are created without a parent, so the caller has to place them in a layout or parent,
 * which then owns them.
 */
#include "features/auth/auth_form_frame.h"

#include "core/theme/material_icons.h"
#include "core/theme/text_styles.h"
#include "ui/common/centred.h"
#include "ui/common/themed_label.h"

#include <QAction>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torv {

AuthFormFrame makeAuthFormFrame(const QString& objectName, int paddingH, int paddingV, int maxWidth)
{
    AuthFormFrame frame;
    frame.scroll = new QScrollArea;
    frame.scroll->setObjectName(objectName);
    frame.scroll->setFrameShape(QFrame::NoFrame);
    frame.scroll->setWidgetResizable(true);
    frame.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame.scroll->setFocusPolicy(Qt::NoFocus);
    auto* page = new QWidget;
    // Neither the page nor the viewport paints a background, so whatever lies behind the form
    // shows through.
    page->setAutoFillBackground(false);
    frame.scroll->viewport()->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(paddingH, paddingV, paddingH, paddingV);

    frame.form = new QWidget;
    frame.form->setMaximumWidth(maxWidth);
    frame.column = new QVBoxLayout(frame.form);
    frame.column->setContentsMargins(0, 0, 0, 0);
    frame.column->setSpacing(0);
    addCentred(*outer, frame.form);
    // The page gets its layout before it is handed over; a layout added afterwards would leave the
    // page invisible.
    frame.scroll->setWidget(page);
    return frame;
}

QLineEdit* makeAuthField(const QString& glyph)
{
    auto* field = new QLineEdit;
    field->addAction(MaterialIcons::icon(glyph, ColorRole::Muted), QLineEdit::LeadingPosition);
    return field;
}

QLineEdit* makeAuthPasswordField(QAction** eye)
{
    // The eye pointer must not be null, as the new action is written through it. The field owns
    // that action.
    QLineEdit* field = makeAuthField(QStringLiteral("lock_outline"));
    *eye = field->addAction(QIcon(), QLineEdit::TrailingPosition);
    (*eye)->setObjectName(QStringLiteral("passwordEye"));
    return field;
}

ThemedLabel* makeAuthErrorLine(qreal textSize, int above)
{
    auto* line = new ThemedLabel(QString(), makeFont(textSize, 400), ColorRole::ErrorInk);
    line->setObjectName(QStringLiteral("error"));
    line->setWordWrap(true);
    line->setContentsMargins(0, above, 0, 0);
    // Reserves the gap plus one text line: with 12 above and a font 18 high that is 30 pixels. A
    // message that wraps can still grow beyond it.
    line->setMinimumHeight(above + QFontMetrics(line->font()).height());
    line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return line;
}

} // namespace torv
