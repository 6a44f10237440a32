/*
 * Gets a logo file from the user and turns it into one the settings can import. chooseLogoFile()
 * only returns a path; prepareLogo() then decodes it and, when the longest side exceeds
 * kMaxLogoSide, writes a smaller copy to the temp directory. The caller imports the returned path
 * and deletes it afterwards when scaledCopy is set.
 */
#include "features/invoice/dialogs/logo_import.h"

#include "features/invoice/services/invoice_storage.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QUuid>

namespace torv {
namespace {

// The outer optional says whether an answer is waiting; the inner one is that answer, where
// nullopt stands for a cancelled dialog.
std::optional<std::optional<QString>>& nextChoice()
{
    static std::optional<std::optional<QString>> answer;
    return answer;
}

// What the import takes at all; anything else it refuses without a word.
bool importWouldTry(const QFileInfo& file)
{
    static const QStringList types{QStringLiteral("png"), QStringLiteral("jpg"),
                                   QStringLiteral("jpeg"), QStringLiteral("webp")};
    return file.isFile() && file.size() >= 1 && file.size() <= InvoiceStorage::maxLogoBytes &&
           types.contains(file.suffix().toLower());
}

} // namespace

std::optional<QString> chooseLogoFile(QWidget* parent)
{
    // The exchange empties the slot, so an answer serves one call and the next one opens the real
    // chooser again.
    if (auto answer = std::exchange(nextChoice(), std::nullopt))
        return *answer;
    const QString path =
        QFileDialog::getOpenFileName(parent, QObject::tr("Upload logo"), QDir::homePath(),
                                     QStringLiteral("Logo image (*.png *.jpg *.jpeg *.webp)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void setNextLogoChoiceForTests(std::optional<QString> answer) { nextChoice() = std::move(answer); }

PreparedLogo prepareLogo(const QString& path)
{
    const QFileInfo file(path);
    if (!importWouldTry(file))
        return {PreparedLogo::Status::Ready, path, false};

    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Asked before decoding, so the size can decide the path without loading the pixels.
    const QSize size = reader.size();
    if (!reader.canRead())
        return {PreparedLogo::Status::NotAnImage, {}, false};
    // The size is the one before auto-rotation, but a quarter turn only swaps the sides and leaves
    // the longest the same. A size the reader cannot tell takes the full decode below.
    if (size.isValid() && qMax(size.width(), size.height()) <= kMaxLogoSide) {
        // Small enough: decode once to be sure the whole file reads.
        if (reader.read().isNull())
            return {PreparedLogo::Status::NotAnImage, {}, false};
        return {PreparedLogo::Status::Ready, path, false};
    }
    const QImage image = reader.read();
    if (image.isNull())
        return {PreparedLogo::Status::NotAnImage, {}, false};
    // Keeps the proportions: 4000 by 3000 becomes 1024 by 768.
    const QImage scaled =
        image.scaled(kMaxLogoSide, kMaxLogoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The copy keeps the type (and so the extension) the import expects.
    const QString suffix = file.suffix().toLower();
    // The random part keeps imports that run at the same time from writing to the same file.
    const QString copy = QDir::temp().filePath(
        QStringLiteral("torv-logo-%1.%2")
            .arg(QUuid::createUuid().toString(QUuid::Id128).left(12), suffix));
    QImageWriter writer(copy);
    // PNG is lossless, so the quality is set just for the other types.
    if (suffix != QLatin1String("png"))
        writer.setQuality(90);
    if (!writer.write(scaled))
        return {PreparedLogo::Status::Ready, path, false}; // e.g. no webp writer: keep it whole
    return {PreparedLogo::Status::Ready, copy, true};
}

} // namespace torv
