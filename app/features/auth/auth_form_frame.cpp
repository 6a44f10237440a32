#include "features/auth/auth_form_frame.h"

#include "ui/common/centred.h"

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
    frame.scroll->setWidget(page);
    return frame;
}

} // namespace torv
