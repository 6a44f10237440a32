// Branded photos: loading, failure, watermark and tag over both, and the shared disk cache.
#include "screen_test_setup.h"
#include "test_classes.h"

#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/branded_photo.h"
#include "ui/common/image_cache.h"

#include <QBuffer>
#include <QDir>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace torv;

namespace {

// The single flat colour makes results easy to check: PNG is lossless, so a loaded photo should
// decode back to this very colour before anything is painted over it.
QByteArray pngBytes(const QColor& colour)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Serves one PNG at any path over HTTP/1.1 and counts the requests it answers.
class PhotoServer : public QTcpServer {
public:
    // A connection is answered once and then closed, so `requests` rises by one for each fetch
    // that reaches the server. That is what lets the tests tell a network fetch from a cache hit.
    explicit PhotoServer(QByteArray body)
        : m_body(std::move(body))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting clients, so the loop drains
            // the queue until nextPendingConnection() returns null.
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // TCP may deliver the request head in pieces. They are gathered per socket
                    // until the blank line that ends an HTTP head; answering on the first
                    // readyRead could count one request twice.
                    m_pending[socket] += socket->readAll();
                    if (!m_pending[socket].contains("\r\n\r\n"))
                        return;
                    m_pending.remove(socket);
                    ++requests;
                    // Content-Length comes from the stored body, so the client can tell a complete
                    // image from a cut one.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                  QByteArray::number(m_body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + m_body);
                    // Closing this way still sends the bytes waiting in the socket's write buffer,
                    // so the body is not truncated.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // Call it after listen(): the port is picked by the system at that point, and serverPort() is
    // 0 before it.
    QUrl url(const char* path) const
    {
        return QUrl(
            QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(path)));
    }
    int requests = 0;

private:
    QByteArray m_body;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

// All three channels must rise by more than 6. On a base of 30 the watermark adds about 27, which
// passes easily; at a base of about 205 it adds just 6, so the check works on dark and medium
// boxes but not on near-white ones.
bool isWatermarkPixel(QRgb pixel, const QColor& base)
{
    // White at 12 % lifts every channel by about 0.12 × (255 − base).
    return qRed(pixel) > base.red() + 6 && qGreen(pixel) > base.green() + 6 &&
           qBlue(pixel) > base.blue() + 6;
}

} // namespace

// The tests that load photos share one temporary folder but give their caches separate subfolders
// in it. An image stored by one test therefore can't answer another test's load and spoil its
// request count or its Loading state.
class TestBrandedPhoto : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failed check here makes Qt Test skip the test functions, so none of them runs without
        // the UI setup or a writable cache folder.
        QVERIFY(prepareUiTest());
        QVERIFY(m_cacheDir.isValid());
    }

    void failedPhotoStillShowsWatermarkAndTag()
    {
        QNetworkAccessManager network;
        ImageCache cache(&network, m_cacheDir.filePath(QStringLiteral("failed")));
        // A data URL carries its own content, so the failure is reached without a server or a
        // network timeout.
        BrandedPhoto photo(QUrl(QStringLiteral("data:image/png;base64,AAAA")), cache);
        photo.resize(400, 260);
        QSignalSpy state(&photo, &BrandedPhoto::stateChanged);
        QTRY_COMPARE(photo.state(), BrandedPhoto::State::Failed);

        const QImage image = photo.grab().toImage();
        const QColor box = currentTheme().color(ColorRole::SurfaceVariant);
        // Watermark: lighter pixels spread over the box, away from the icon and the tag.
        int marks = 0;
        // Each match adds 1, since a bool converts to 0 or 1. The scanned area is the top left 150
        // × 100 px of a 400 × 260 px widget, far from both the centre and the lower right corner.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 150; ++x)
                marks += isWatermarkPixel(image.pixel(x, y), box);
        QVERIFY2(marks > 20, qPrintable(QString::number(marks)));
        // Brand tag: its dark box in the lower right corner, 8 px in.
        const QRectF tag = BrandedPhoto::tagRect(photo.size());
        QCOMPARE(qRound(tag.right()), 400 - 8);
        QCOMPARE(qRound(tag.bottom()), 260 - 8);
        const QRgb inTag = image.pixel(int(tag.left()) + 3, int(tag.center().y()));
        QVERIFY(qRed(inTag) < box.red() + 8);
        // The crossed-out image icon in the middle, in the muted colour.
        const QColor muted = currentTheme().color(ColorRole::Muted);
        int icon = 0;
        // A 30 × 30 px square around the centre (200, 130) of the widget. Red and blue are
        // compared with some slack because the icon's edges blend into the box.
        for (int y = 115; y < 145; ++y)
            for (int x = 185; x < 215; ++x)
                icon += qAbs(qRed(image.pixel(x, y)) - muted.red()) < 30 &&
                        qAbs(qBlue(image.pixel(x, y)) - muted.blue()) < 30;
        QVERIFY2(icon > 40, qPrintable(QString::number(icon)));
    }

    void watermarkCoversTheWholeImage()
    {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        BrandedPhoto::paintWatermark(p, image.size());
        p.end();
        // Every quarter of the picture carries some of the text.
        for (const QRect& quarter : {QRect(0, 0, 150, 100), QRect(150, 0, 150, 100),
                                     QRect(0, 100, 150, 100), QRect(150, 100, 150, 100)}) {
            int lit = 0;
            // QRect::bottom() and right() are inclusive (0 + 150 − 1 = 149), hence `<=` here; `<`
            // would leave out the last row and column of the quarter.
            for (int y = quarter.top(); y <= quarter.bottom(); ++y)
                for (int x = quarter.left(); x <= quarter.right(); ++x)
                    lit += qRed(image.pixel(x, y)) > 8;
            QVERIFY2(
                lit > 10,
                qPrintable(QStringLiteral("%1,%2: %3").arg(quarter.x()).arg(quarter.y()).arg(lit)));
        }
        // Never more than white at 12 %.
        int brightest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                brightest = std::max(brightest, qRed(image.pixel(x, y)));
        // On black, 12 % white gives 0.12 × 255 ≈ 31, so 32 leaves one step for rounding.
        // Overlapping runs of text would add up and exceed it.
        QVERIFY2(brightest <= 32, qPrintable(QString::number(brightest)));
    }

    void loadingShowsSpinnerThenThePhoto()
    {
        PhotoServer server(pngBytes(QColor(200, 40, 40)));
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QNetworkAccessManager network;
        ImageCache cache(&network, m_cacheDir.filePath(QStringLiteral("loading")));
        BrandedPhoto photo(server.url("/red.png"), cache);
        photo.resize(240, 160);
        // Checked before the event loop turns. The server lives in this same thread and can't
        // answer until QTRY_COMPARE below processes events, so the state is reliably still
        // Loading.
        QCOMPARE(photo.state(), BrandedPhoto::State::Loading);
        QTRY_COMPARE(photo.state(), BrandedPhoto::State::Loaded);
        const QImage image = photo.grab().toImage();
        const QRgb middle = image.pixel(20, 80);
        // The limits leave room for the watermark: over it, red 200 becomes about 207 and green 40
        // about 66, still above 180 and below 90.
        QVERIFY(qRed(middle) > 180 && qGreen(middle) < 90);
    }

    void photoIsFetchedOnceThenServedFromDiskAndMemory()
    {
        PhotoServer server(pngBytes(QColor(40, 200, 40)));
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString dir = m_cacheDir.filePath(QStringLiteral("disk"));
        {
            // The inner scope destroys the photo, the cache and the network manager in that order,
            // so the image survives nowhere but in the folder on disk.
            QNetworkAccessManager network;
            ImageCache cache(&network, dir);
            BrandedPhoto photo(server.url("/green.png"), cache);
            QTRY_COMPARE(photo.state(), BrandedPhoto::State::Loaded);
        }
        QCOMPARE(server.requests, 1);
        // A new run: nothing in memory, the disk cache answers.
        QNetworkAccessManager network;
        ImageCache cache(&network, dir);
        BrandedPhoto again(server.url("/green.png"), cache);
        QTRY_COMPARE(again.state(), BrandedPhoto::State::Loaded);
        // Still 1: the count from the first block carries over, because the same server object is
        // used throughout the test.
        QCOMPARE(server.requests, 1);
        // Decoded and kept in memory: with the disk copy gone too, still no request.
        QVERIFY(QDir(dir).removeRecursively());
        BrandedPhoto fromMemory(server.url("/green.png"), cache);
        QTRY_COMPARE(fromMemory.state(), BrandedPhoto::State::Loaded);
        QCOMPARE(server.requests, 1);
    }

    void samePhotoTwiceIsOneRequest()
    {
        PhotoServer server(pngBytes(QColor(200, 200, 0)));
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QNetworkAccessManager network;
        ImageCache cache(&network, m_cacheDir.filePath(QStringLiteral("twice")));
        BrandedPhoto first(server.url("/same.png"), cache);
        BrandedPhoto second(server.url("/same.png"), cache); // while the first is on its way
        QTRY_COMPARE(first.state(), BrandedPhoto::State::Loaded);
        QTRY_COMPARE(second.state(), BrandedPhoto::State::Loaded);
        BrandedPhoto third(server.url("/same.png"), cache); // from memory
        QTRY_COMPARE(third.state(), BrandedPhoto::State::Loaded);
        // One request covers three widgets: the second joined the fetch in progress, and the third
        // found the finished image.
        QCOMPARE(server.requests, 1);
    }

    void resultAfterThePhotoIsGoneChangesNothing()
    {
        PhotoServer server(pngBytes(QColor(0, 0, 200)));
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QNetworkAccessManager network;
        ImageCache cache(&network, m_cacheDir.filePath(QStringLiteral("gone")));
        // Deleted before any event is processed, so the reply is bound to arrive after its widget
        // is gone.
        auto* photo = new BrandedPhoto(server.url("/blue.png"), cache);
        delete photo;
        bool delivered = false;
        QObject context;
        // The same address is loaded again with a plain object as the receiver. An empty optional
        // leaves `delivered` false, so the wait below ends well only if a decoded image arrives.
        cache.load(server.url("/blue.png"), &context,
                   [&delivered](std::optional<QImage> image) { delivered = bool(image); });
        QTRY_VERIFY(delivered); // the shared request still completes for the remaining watcher
    }

private:
    // Removed from disk with everything in it when the test object is destroyed.
    QTemporaryDir m_cacheDir;
};

TORV_TEST_CLASS(TestBrandedPhoto);

#include "branded_photo_test.moc"
