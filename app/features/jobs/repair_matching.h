#pragma once

#include "features/invoice/models/favorite_service.h"
#include "features/jobs/job_types.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace torv {

// What the library is searched for when a job opens its guide: the device and the repair
// ("Pixel 8" + "battery").
struct GuideSearch {
    QString device;
    QString repair;

    // Both, as one search text.
    QString text() const;

    friend bool operator==(const GuideSearch&, const GuideSearch&) = default;
};

// The repair vocabulary that joins what a customer says ("won't charge", "cracked display"),
// the guides' titles and the shop's service names.
class RepairMatching {
public:
    // The repair a problem text names, in the words guides use ("battery", "screen",
    // "charging port"); the problem itself, simplified, when it names none of them.
    static QString repairOf(const QString& problem);
    static GuideSearch guideSearchFor(const RepairJob& job);
    // The services whose names match the repair that `texts` (the problem, a guide's title)
    // describe, in the order of `services`. "Battery drains by noon" proposes "Battery
    // replacement"; generic words such as "repair" or "replacement" match nothing alone.
    static QList<FavoriteService> proposedServices(const QStringList& texts,
                                                   const QList<FavoriteService>& services);
};

} // namespace torv
