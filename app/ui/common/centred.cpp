#include "ui/common/centred.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace torv {

void addCentred(QVBoxLayout& outer, QWidget* content)
{
    // The large stretch makes `content` take all the width it may before the margins grow.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(content, 1000);
    row->addStretch(1);
    outer.addStretch(1);
    outer.addLayout(row);
    outer.addStretch(1);
}

QVBoxLayout* centredColumn(QWidget& page, int maxWidth, int padding)
{
    auto* outer = new QVBoxLayout(&page);
    auto* column = new QWidget;
    column->setMaximumWidth(maxWidth);
    auto* content = new QVBoxLayout(column);
    content->setContentsMargins(padding, padding, padding, padding);
    content->setSpacing(0);
    addCentred(*outer, column);
    return content;
}

} // namespace torv
