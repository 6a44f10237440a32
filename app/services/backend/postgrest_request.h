#pragma once

#include "core/json/ordered_json.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace torv {

class BackendClient;

// One PostgREST request, built like the official clients build it and sent with execute().
//   client.from("chat_sessions").select().eq("teardown_id", 42).neq("status", "archived")
//         .order("updated_at").limit(1).execute()
// The builder is a value: copies are independent; execute() keeps its own copy.
//
// execute() yields the decoded body (an array for lists, an object for single(), null
// for an empty body). Failures: PostgrestError (error bodies, single() without exactly
// one row, maybeSingle() with several), TransportError (no answer).
class PostgrestRequest {
public:
    PostgrestRequest(BackendClient* client, QString path);

    // Columns to return; whitespace outside double quotes is dropped. After insert() or
    // update() it also asks for the written rows back.
    PostgrestRequest& select(const QString& columns = QStringLiteral("*"));
    PostgrestRequest& eq(const QString& column, const QString& value);
    PostgrestRequest& eq(const QString& column, qint64 value);
    PostgrestRequest& neq(const QString& column, const QString& value);
    PostgrestRequest& ilike(const QString& column, const QString& pattern);
    // Any of `values`, each sent quoted (commas and parentheses in them stay values).
    PostgrestRequest& in(const QString& column, const QStringList& values);
    // Descending with nulls last unless told otherwise, as the official client defaults.
    PostgrestRequest& order(const QString& column, bool ascending = false, bool nullsFirst = false);
    PostgrestRequest& limit(int count);
    PostgrestRequest& single();      // exactly one row, as an object
    PostgrestRequest& maybeSingle(); // zero rows → null, one → the object

    PostgrestRequest& insert(const OrderedJsonObject& row);
    PostgrestRequest& update(const OrderedJsonObject& values);
    PostgrestRequest& remove();
    // A remote procedure call with named parameters (used by BackendClient::rpc).
    PostgrestRequest& call(const OrderedJsonObject& params);

    QCoro::Task<QJsonValue> execute() const;

    // What will be sent, for inspection.
    QByteArray method() const { return m_method; }
    QUrl url() const;
    QByteArray body() const { return m_body; }
    QNetworkRequest request(const QString& bearer) const;

private:
    enum class Shape { List, Single, MaybeSingle };
    static QCoro::Task<QJsonValue> run(PostgrestRequest query);
    void addParam(const QString& key, const QString& value);

    QPointer<BackendClient> m_client;
    QString m_path;
    QByteArray m_method = "GET";
    QByteArray m_body;
    QList<QPair<QString, QString>> m_params;
    Shape m_shape = Shape::List;
    bool m_returnRows = false;
};

} // namespace torv
