/*
 * Builds a REST query step by step and runs it as a coroutine. The chained methods record
 * parameters, HTTP method, body and expected row shape; url() and request() turn these into a
 * network request only when it is run. Running it waits for an access token, sends the request,
 * and returns the decoded JSON or throws: TransportError when no answer came, PostgrestError when
 * the server refused or the result does not fit. Choose insert, update or remove before select,
 * since they clear the wish for returned rows.
 */
#include "services/backend/postgrest_request.h"

#include "services/backend/backend_client.h"
#include "services/backend/backend_errors.h"
#include "services/backend/http_transport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace torv {
namespace {

constexpr auto objectMediaType = "application/vnd.pgrst.object+json";

QString stripWhitespaceOutsideQuotes(const QString& columns)
{
    // Spaces used for readable column lists are dropped, but those in quoted names stay: id, "full
    // name" becomes id,"full name".
    QString out;
    bool quoted = false;
    for (const QChar c : columns) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && c.isSpace())
            continue;
        out.append(c);
    }
    return out;
}

// Percent-encodes a query value; '%' travels as %25, so ilike patterns arrive intact.
QByteArray encodeQueryPart(const QString& text) { return QUrl::toPercentEncoding(text, "*,.:()"); }

PostgrestError errorFrom(const HttpResponse& response)
{
    // An error body that is a JSON object supplies the message, details and hint. Its code is used
    // only if it is a string, otherwise the HTTP status stands in, so a 404 without one gets the
    // code "404". Any other body becomes the message as it is.
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    if (document.isObject()) {
        const QJsonObject body = document.object();
        const auto text = [&body](const char* key) {
            const QJsonValue value = body.value(QLatin1String(key));
            return value.isString() ? value.toString() : QString();
        };
        return PostgrestError(text("message"), response.status,
                              body.value(QStringLiteral("code")).isString()
                                  ? text("code")
                                  : QString::number(response.status),
                              text("details"), text("hint"));
    }
    return PostgrestError(QString::fromUtf8(response.body), response.status,
                          QString::number(response.status));
}

} // namespace

PostgrestRequest::PostgrestRequest(BackendClient* client, QString path)
    : m_client(client)
    , m_path(std::move(path))
{
}

void PostgrestRequest::addParam(const QString& key, const QString& value)
{
    m_params.append({key, value});
}

PostgrestRequest& PostgrestRequest::select(const QString& columns)
{
    // A later select replaces the earlier one. Walking backwards keeps the indexes still to be
    // visited valid after a removal.
    for (qsizetype i = m_params.size() - 1; i >= 0; --i) {
        if (m_params[i].first == QLatin1String("select"))
            m_params.removeAt(i);
    }
    addParam(QStringLiteral("select"), stripWhitespaceOutsideQuotes(columns));
    // A read returns rows anyway; a write has to ask for them, which request() does with the
    // Prefer header.
    if (m_method != "GET")
        m_returnRows = true;
    return *this;
}

PostgrestRequest& PostgrestRequest::eq(const QString& column, const QString& value)
{
    // Filters are appended, so a second one on the same column does not replace the first.
    addParam(column, QStringLiteral("eq.") + value);
    return *this;
}

PostgrestRequest& PostgrestRequest::eq(const QString& column, qint64 value)
{
    return eq(column, QString::number(value));
}

PostgrestRequest& PostgrestRequest::neq(const QString& column, const QString& value)
{
    addParam(column, QStringLiteral("neq.") + value);
    return *this;
}

PostgrestRequest& PostgrestRequest::ilike(const QString& column, const QString& pattern)
{
    addParam(column, QStringLiteral("ilike.") + pattern);
    return *this;
}

PostgrestRequest& PostgrestRequest::in(const QString& column, const QStringList& values)
{
    QStringList quoted;
    for (QString value : values) {
        // Backslashes are escaped first, otherwise those added for the quotes would be doubled.
        // The values a and b"c give in.("a","b\"c"), and quoting keeps a comma inside a value from
        // splitting it.
        value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        value.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted << QLatin1Char('"') + value + QLatin1Char('"');
    }
    addParam(column, QStringLiteral("in.(") + quoted.join(QLatin1Char(',')) + QLatin1Char(')'));
    return *this;
}

PostgrestRequest& PostgrestRequest::order(const QString& column, bool ascending, bool nullsFirst)
{
    // Descending with nulls last on created_at gives created_at.desc.nullslast.
    addParam(QStringLiteral("order"),
             column + (ascending ? QStringLiteral(".asc") : QStringLiteral(".desc")) +
                 (nullsFirst ? QStringLiteral(".nullsfirst") : QStringLiteral(".nullslast")));
    return *this;
}

PostgrestRequest& PostgrestRequest::limit(int count)
{
    addParam(QStringLiteral("limit"), QString::number(count));
    return *this;
}

PostgrestRequest& PostgrestRequest::single()
{
    m_shape = Shape::Single;
    return *this;
}

PostgrestRequest& PostgrestRequest::maybeSingle()
{
    m_shape = Shape::MaybeSingle;
    return *this;
}

PostgrestRequest& PostgrestRequest::insert(const OrderedJsonObject& row)
{
    m_method = "POST";
    m_body = row.toCompactJson();
    m_returnRows = false;
    return *this;
}

PostgrestRequest& PostgrestRequest::update(const OrderedJsonObject& values)
{
    m_method = "PATCH";
    m_body = values.toCompactJson();
    m_returnRows = false;
    return *this;
}

PostgrestRequest& PostgrestRequest::remove()
{
    m_method = "DELETE";
    // Drops a body left by an earlier insert or update on the same builder.
    m_body.clear();
    m_returnRows = false;
    return *this;
}

PostgrestRequest& PostgrestRequest::call(const OrderedJsonObject& params)
{
    // Unlike the table writes, this leaves the wish for returned rows as it was.
    m_method = "POST";
    m_body = params.toCompactJson();
    return *this;
}

QUrl PostgrestRequest::url() const
{
    QUrl url = m_client ? m_client->restUrl(m_path) : QUrl();
    QByteArray query;
    for (const auto& [key, value] : m_params) {
        if (!query.isEmpty())
            query += '&';
        // Both parts are encoded before joining, so an ampersand in a value travels as %26 and
        // cannot start a new parameter.
        query += encodeQueryPart(key) + '=' + encodeQueryPart(value);
    }
    // The text is already percent-encoded, so strict mode takes it without trying to correct it.
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

QNetworkRequest PostgrestRequest::request(const QString& bearer) const
{
    // Without a client the request carries no headers; run() checks the client before it gets
    // here.
    QNetworkRequest request(url());
    if (!m_client)
        return request;
    const BackendSettings& settings = m_client->settings();
    request.setRawHeader("apikey", settings.anonKey.toUtf8());
    request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    request.setRawHeader("X-Client-Info", settings.clientInfo.toUtf8());
    // The schema is named in a different header for reads and for writes.
    const bool read = m_method == "GET" || m_method == "HEAD";
    request.setRawHeader(read ? "Accept-Profile" : "Content-Profile", "public");
    if (!read)
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json"));
    // A single row is demanded from the server through the media type. A "maybe" read asks for a
    // plain array instead, so that no match arrives as an empty array and run() counts the rows
    // itself. A "maybe" write uses the object type, and run() turns its zero-row error into null.
    if (m_shape == Shape::Single)
        request.setRawHeader("Accept", objectMediaType);
    else if (m_shape == Shape::MaybeSingle)
        request.setRawHeader("Accept",
                             read ? QByteArray("application/json") : QByteArray(objectMediaType));
    if (m_returnRows)
        request.setRawHeader("Prefer", "return=representation");
    request.setTransferTimeout(static_cast<int>(settings.requestTimeout.count()));
    return request;
}

// The query is passed by value, so the coroutine owns its copy and a builder made as a temporary
// may be gone before the answer arrives.
QCoro::Task<QJsonValue> PostgrestRequest::execute() const { return run(*this); }

QCoro::Task<QJsonValue> PostgrestRequest::run(PostgrestRequest query)
{
    QPointer<BackendClient> client = query.m_client;
    if (!client)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    const QString bearer = co_await client->auth().accessToken();
    // The client may have been destroyed while the token was awaited, so it is checked again
    // before use.
    if (!client)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    const HttpResponse response =
        co_await client->transport().send(query.m_method, query.request(bearer), query.m_body);
    // Status 0 means nothing was heard from the server, which callers can tell from a refusal by
    // the exception type.
    if (!response.arrived())
        throw TransportError(response.errorString);
    if (!response.ok()) {
        PostgrestError error = errorFrom(response);
        // A write asked for "maybe one row" that matched none is not a failure.
        if (query.m_shape == Shape::MaybeSingle && error.code() == QLatin1String("PGRST116") &&
            error.details().contains(QLatin1String("0 rows")))
            co_return QJsonValue(QJsonValue::Null);
        throw error;
    }
    // A success without a body, as for a write that returns no rows, yields null instead of a
    // parse error.
    if (response.body.trimmed().isEmpty())
        co_return QJsonValue(QJsonValue::Null);
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    // Text that does not parse is thrown as the message, with the HTTP status as its code, even
    // though the status was a success.
    if (document.isNull())
        throw PostgrestError(QString::fromUtf8(response.body), response.status,
                             QString::number(response.status));
    QJsonValue data =
        document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    // Only a "maybe" read normally gets here with an array: no rows give null, one row is
    // unwrapped, and two or more throw an error with status 406 and the same code that the write
    // case above checks for.
    if (query.m_shape == Shape::MaybeSingle && data.isArray()) {
        const QJsonArray rows = data.toArray();
        if (rows.size() > 1)
            throw PostgrestError(
                QStringLiteral("JSON object requested, multiple (or no) rows returned"), 406,
                QStringLiteral("PGRST116"),
                QStringLiteral(
                    "Results contain %1 rows, application/vnd.pgrst.object+json requires 1 row")
                    .arg(rows.size()));
        co_return rows.isEmpty() ? QJsonValue(QJsonValue::Null) : rows.first();
    }
    co_return data;
}

} // namespace torv
