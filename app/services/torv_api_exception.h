#pragma once

#include <QJsonObject>
#include <QString>

#include <exception>
#include <string>

namespace torv {

// The edge function refused a call: its machine code, HTTP status and JSON error body.
// Transport failures are never this type.
class TorvApiException : public std::exception {
public:
    TorvApiException(QString error, int status, QJsonObject body);

    QString error() const { return m_error; } // "unknown" when the body names none
    int status() const { return m_status; }
    QJsonObject body() const { return m_body; } // empty when the body was no JSON object

    QString friendlyMessage() const;
    // The server's own explanation ("message" of the body), empty when it gives none.
    QString serverMessage() const;
    bool isNeedsModel() const { return m_error == QLatin1String("needs_model"); }
    QString toString() const; // "TorvApiException(<status>, <error>)"

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_error;
    int m_status;
    QJsonObject m_body;
    std::string m_what;
};

} // namespace torv
