#pragma once

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QUrl>

#include <memory>

// The mail a local server (--mail-dir) wrote, read as a person would: the newest mail to an
// address, and its link followed as a browser would, stopping at the redirect.
struct MailFolder {
    QString path;
    QUrl server;

    // The whole text of the newest mail to `email`; empty when there is none.
    QString newestTo(const QString& email) const
    {
        QString newest;
        QString text;
        QDirIterator files(path, {QStringLiteral("*.eml")}, QDir::Files);
        while (files.hasNext()) {
            const QString file = files.next();
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly))
                continue;
            const QString mail = QString::fromUtf8(in.readAll());
            if (!mail.contains(QStringLiteral("\r\nTo: ") + email + QStringLiteral("\r\n")) ||
                QFileInfo(file).fileName() < newest)
                continue;
            newest = QFileInfo(file).fileName();
            text = mail;
        }
        return text;
    }

    // The link of the newest mail to `email`.
    QString linkTo(const QString& email) const
    {
        const QString text = newestTo(email);
        const qsizetype start =
            text.indexOf(server.toString() + QStringLiteral("/auth/v1/verify?"));
        return start < 0 ? QString()
                         : text.mid(start, text.indexOf(QStringLiteral("\r\n"), start) - start);
    }

    // The Location the link's 303 answer names; empty for any other answer.
    static QUrl follow(QNetworkAccessManager& network, const QString& link)
    {
        QNetworkRequest request{QUrl(link)};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!finished.wait(10000))
            return {};
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 303)
            return {};
        return QUrl(QString::fromUtf8(reply->rawHeader("Location")));
    }
};
