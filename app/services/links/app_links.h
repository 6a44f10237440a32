#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace torv {

// The links the app is opened with (torvane:…), from its own command line or handed over by a
// later start. A link that arrives before anyone listens to linkOpened is kept and delivered
// to the first listener.
class AppLinks : public QObject {
    Q_OBJECT
public:
    explicit AppLinks(QObject* parent = nullptr);

    void deliver(const QUrl& link);
    // Another start asked for this instance's window to come to the front.
    void requestRaise();

    static constexpr auto scheme = "torvane";
    static constexpr int maxLinkLength = 2048;
    // A link of this app: scheme torvane, no user info, at most maxLinkLength characters.
    static bool isAppLink(const QUrl& link);
    // The first argument that is an app link; empty when none is.
    static QUrl linkFromArguments(const QStringList& arguments);

Q_SIGNALS:
    void linkOpened(const QUrl& link);
    void raiseRequested();

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    void deliverPending();

    QList<QUrl> m_pending;
};

} // namespace torv
