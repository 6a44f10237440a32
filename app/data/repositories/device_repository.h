#pragma once

#include "data/models/guide.h"
#include "data/models/search_result.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

namespace torv {

class BackendClient;

// The shared teardown library: search and guide loading. Stateless; failures of the
// requests and of the readers reach the caller unchanged.
class DeviceRepository {
public:
    explicit DeviceRepository(BackendClient& client);

    // Verified hits (the "search_teardowns" procedure) followed by AI guides whose title
    // matches the query's words in order; both requests run at once. A blank query sends nothing.
    QCoro::Task<QList<SearchResult>> search(QString query);
    QCoro::Task<Guide> loadVerified(qint64 id);
    QCoro::Task<Guide> loadAi(qint64 id);

    // Drops a trailing word "Teardown" (any letter case) and trims.
    static QString cleanTitle(const QString& title);
    // The ilike pattern for AI guide titles: "iPhone 15 Pro!" → "%iphone%15%pro%".
    static QString aiTitlePattern(const QString& trimmedQuery);

private:
    QCoro::Task<Guide> load(QString table, QString columns, QString source, qint64 id);
    QPointer<BackendClient> m_client;
};

} // namespace torv
