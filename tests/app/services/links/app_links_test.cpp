// AppLinks: which arguments are app links, and links kept until someone listens.
#include "services/links/app_links.h"
#include "test_classes.h"

#include <QSignalSpy>
#include <QtTest>

using namespace torv;

// The table covers the choice of a link from the command line; the last test covers what happens
// to links delivered before and after a listener connects.
class AppLinksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void linkFromArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("link");
        const QString callback = QStringLiteral("torvane://auth-callback?code=abc");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("the link alone") << QStringList{callback} << callback;
        // The option and the web address are skipped, and the second app link is ignored.
        QTest::newRow("first of several")
            << QStringList{QStringLiteral("--verbose"), QStringLiteral("https://example.org"),
                           callback, QStringLiteral("torvane://second")}
            << callback;
        // QUrl stores the scheme in lower case, so the result differs from the argument.
        QTest::newRow("scheme in capitals")
            << QStringList{QStringLiteral("TORVANE://auth-callback")}
            << QStringLiteral("torvane://auth-callback");
        QTest::newRow("another scheme")
            << QStringList{QStringLiteral("https://torvane")} << QString();
        QTest::newRow("a file named like a link")
            << QStringList{QStringLiteral("torvane-notes.txt")} << QString();
        QTest::newRow("user info")
            << QStringList{QStringLiteral("torvane://me:pw@host")} << QString();
        // The text before the padding has 12 characters, so the link is 12 over the limit whatever
        // maxLinkLength is.
        QTest::newRow("overlong") << QStringList{QStringLiteral("torvane://x?") +
                                                 QString(AppLinks::maxLinkLength, 'a')}
                                  << QString();
        // The space falls in the host, which makes the QUrl invalid.
        QTest::newRow("not a URL") << QStringList{QStringLiteral("torvane://a b")} << QString();
    }

    void linkFromArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, link);
        // A refused argument list gives an empty QUrl, whose text equals the empty string of the
        // table.
        QCOMPARE(AppLinks::linkFromArguments(arguments).toString(), link);
    }

    void aLinkBeforeAnyListenerIsKept()
    {
        AppLinks links;
        const QUrl first(QStringLiteral("torvane://auth-callback?code=1"));
        const QUrl second(QStringLiteral("torvane://auth-callback?code=2"));
        links.deliver(first);
        links.deliver(QUrl(QStringLiteral("https://example.org"))); // not ours: dropped
        links.deliver(second);
        QList<QUrl> heard;
        connect(&links, &AppLinks::linkOpened, this, [&heard](const QUrl& l) { heard.append(l); });
        QVERIFY(heard.isEmpty()); // not while the listener is still being connected
        // Kept links arrive through the event loop, which QTRY_COMPARE runs while it waits; they
        // come in the order of delivery and without the web address.
        QTRY_COMPARE(heard, (QList<QUrl>{first, second}));
        const QUrl third(QStringLiteral("torvane://auth-callback?code=3"));
        links.deliver(third);
        QCOMPARE(heard.last(), third); // with a listener: at once
    }
};

TORV_TEST_CLASS(AppLinksTest);

#include "app_links_test.moc"
