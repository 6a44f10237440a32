#pragma once

#include <QJsonValue>
#include <QString>

#include <stdexcept>

namespace torv {

// The backend could not be reached or answered like a broken network would (no
// connection, time-out, a 5xx from the authentication service). Never a server's verdict.
class TransportError : public std::runtime_error {
public:
    explicit TransportError(const QString& message, int status = 0)
        : std::runtime_error(message.toStdString())
        , m_status(status)
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
    int status() const { return m_status; } // 0 when no response arrived
private:
    int m_status;
};

// The authentication service refused a request. `message` is the service's own text,
// read from either error shape it answers in.
class AuthError : public std::runtime_error {
public:
    AuthError(const QString& message, int status, const QString& code)
        : std::runtime_error(message.toStdString())
        , m_status(status)
        , m_code(code)
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
    int status() const { return m_status; }
    QString code() const { return m_code; } // e.g. "invalid_credentials"; may be empty
private:
    int m_status;
    QString m_code;
};

// A PostgREST request failed (an error body, a single-object read that found no row…).
class PostgrestError : public std::runtime_error {
public:
    PostgrestError(const QString& message, int status, const QString& code,
                   const QString& details = {}, const QString& hint = {})
        : std::runtime_error(message.toStdString())
        , m_status(status)
        , m_code(code)
        , m_details(details)
        , m_hint(hint)
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
    int status() const { return m_status; }
    QString code() const { return m_code; }
    QString details() const { return m_details; }
    QString hint() const { return m_hint; }

private:
    int m_status;
    QString m_code;
    QString m_details;
    QString m_hint;
};

// An edge function answered outside 200–299. `details` is the decoded body: the JSON
// value when the reply is labelled JSON and parses, else the body's text.
class FunctionHttpError : public std::runtime_error {
public:
    FunctionHttpError(int status, const QJsonValue& details)
        : std::runtime_error("edge function returned a non-2xx status code")
        , m_status(status)
        , m_details(details)
    {
    }
    int status() const { return m_status; }
    QJsonValue details() const { return m_details; }

private:
    int m_status;
    QJsonValue m_details;
};

// A 2xx answer whose body does not have the shape the caller needs.
class UnexpectedResponseError : public std::runtime_error {
public:
    explicit UnexpectedResponseError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace torv
