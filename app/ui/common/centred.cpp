#include "ui/common/centred.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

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

} // namespace torv
