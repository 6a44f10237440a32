#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

namespace torv {

class BackendClient;

struct FunctionResponse {
    int status = 0;
    QByteArray mediaType; // Content-Type without parameters, lower-cased; "text/plain" when absent
    QJsonValue data;      // decoded JSON for application/json (empty body → ""), else the text
    QByteArray raw;
};

// The edge-function part of the backend client: POST a JSON body to a named function and
// decode the answer by its Content-Type. Non-2xx → FunctionHttpError (with the decoded
// body); no answer → TransportError.
class FunctionsClient : public QObject {
    Q_OBJECT
public:
    explicit FunctionsClient(BackendClient& client, QObject* parent = nullptr);

    QCoro::Task<FunctionResponse> invoke(QString name, QByteArray jsonBody);

private:
    QPointer<BackendClient> m_client;
};

} // namespace torv
