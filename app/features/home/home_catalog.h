#pragma once

#include "core/app_export.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace torv {

// A card of the "Popular on the bench" grid: a click searches for `searchTerm`.
struct PopularCategory {
    QString label;
    QString searchTerm;
    QString subtitle;
    QString icon; // Material glyph name
};

// A tile of the device showcase; tiles only show, they do not react.
struct ShowcaseDevice {
    QString label;
    QString icon;
};

// The home screen's fixed tables, in the order they are shown.
const QStringList& exampleModels();
const QList<PopularCategory>& popularCategories();
const QList<ShowcaseDevice>& showcaseDevices();

// Columns of the popular grid for the width it has: 3 above 820 px, 2 above 520, else 1.
TORV_APP_EXPORT int popularColumnsFor(int availableWidth);

} // namespace torv
