/*
 * Searches the guide library and loads single guides through a borrowed backend client. A search
 * sends a procedure call and a title query together, then joins the rows with the verified hits
 * first. The two public loaders only choose table, columns and source label; the shared load turns
 * the row into a Guide. Titles are cleaned there, while search hits keep the stored text.
 */
#include "data/repositories/device_repository.h"

#include "data/repositories/backend_access.h"

#include <QRegularExpression>

namespace torv {

DeviceRepository::DeviceRepository(BackendClient& client)
    : m_client(&client)
{
}

QString DeviceRepository::cleanTitle(const QString& title)
{
    static const QRegularExpression trailing(QStringLiteral("\\s*Teardown\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString cleaned = title;
    // "iPhone 12 Teardown " becomes "iPhone 12"; a title that is only "Teardown" becomes empty.
    cleaned.remove(trailing);
    return cleaned.trimmed();
}

QString DeviceRepository::aiTitlePattern(const QString& trimmedQuery)
{
    static const QRegularExpression other(QStringLiteral("[^a-z0-9 ]"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString lowered = trimmedQuery.toLower();
    // Lowercasing has to come first, because the class lists only a-z and would blank out
    // capitals. This also removes the ilike wildcards % and _ from the query: "A_1" gives "%a%1%".
    lowered.replace(other, QStringLiteral(" "));
    const QStringList words = lowered.split(spaces, Qt::SkipEmptyParts);
    return QLatin1Char('%') + words.join(QLatin1Char('%')) + QLatin1Char('%');
}

QCoro::Task<QList<SearchResult>> DeviceRepository::search(QString query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        co_return QList<SearchResult>();
    BackendClient& client = requireClient(m_client);
    // Both requests leave before either answer is awaited.
    auto verified = client
                        .rpc(QStringLiteral("search_teardowns"),
                             OrderedJsonObject().add(u"q", trimmed).add(u"max_results", 8))
                        .execute();
    auto ai = client.from(QStringLiteral("ai_guides"))
                  .select(QStringLiteral("id, title, difficulty"))
                  .ilike(QStringLiteral("title"), aiTitlePattern(trimmed))
                  .limit(8)
                  .execute();
    const QJsonValue verifiedRows = co_await verified;
    const QJsonValue aiRows = co_await ai;

    QList<SearchResult> results;
    // One malformed row throws and fails the whole search; no partial list is returned.
    for (const QJsonValue& row : rowsOf(verifiedRows))
        results.append(SearchResult::fromJson(rowOf(row)));
    for (const QJsonValue& row : rowsOf(aiRows))
        results.append(SearchResult::fromAiRow(rowOf(row)));
    co_return results;
}

// The texts are taken by value because the coroutine frame must own them: the callers' temporaries
// are gone before the answer arrives.
QCoro::Task<Guide> DeviceRepository::load(QString table, QString columns, QString source, qint64 id)
{
    const QJsonValue value = co_await requireClient(m_client)
                                 .from(table)
                                 .select(columns)
                                 .eq(QStringLiteral("id"), id)
                                 .single()
                                 .execute();
    const QJsonObject row = rowOf(value);
    JsonReader fields(row, JsonReader::Throwing);
    Guide guide;
    guide.source = source;
    guide.id = fields.requiredInteger(u"id");
    guide.title = cleanTitle(fields.string(u"title"));
    guide.difficulty = fields.optionalString(u"difficulty");
    // Only the verified query selects this column, so it has to be optional for AI rows.
    fields.optionalString(u"url"); // checked, not kept
    const QJsonValue content = row.value(QStringLiteral("content_json"));
    if (!content.isObject())
        throw DataFormatError(QStringLiteral("\"content_json\" must be an object"));
    guide.content = GuideContent::fromJson(content.toObject());
    co_return guide;
}

QCoro::Task<Guide> DeviceRepository::loadVerified(qint64 id)
{
    // Not a coroutine itself: it hands on the task of load, which holds its own copies of the
    // arguments.
    return load(QStringLiteral("teardowns"),
                QStringLiteral("id, title, difficulty, url, content_json"),
                QStringLiteral("verified"), id);
}

QCoro::Task<Guide> DeviceRepository::loadAi(qint64 id)
{
    return load(QStringLiteral("ai_guides"), QStringLiteral("id, title, difficulty, content_json"),
                QStringLiteral("ai"), id);
}

} // namespace torv
