// The shop profile dialog over the real settings file: text applied only by Save, the logo
// at once through the real import.
#include "dialog_fixture.h"
#include "test_classes.h"

#include "features/invoice/dialogs/logo_import.h"
#include "features/invoice/dialogs/logo_preview.h"
#include "features/invoice/dialogs/shop_profile_dialog.h"
#include "features/invoice/pdf/invoice_pdf_builder.h"
#include "ui/common/floating_notice.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace torv;
using torv::test::StudioFixture;

namespace {

// The format is given explicitly and not taken from the suffix, so a file's name and content can
// disagree. Returning the path lets the call sit inside upload().
QString writeImage(const QString& path, QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x0D, 0x94, 0x88));
    image.save(path, format);
    return path;
}

QString writeBytes(const QString& path, const QByteArray& bytes)
{
    // The destructor closes and flushes the file on return, so the bytes are on disk before the
    // caller uses the path. Empty `bytes` still creates the file, with a size of 0.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Every other field keeps its default. Passed to updateShop(), it therefore replaces the whole
// profile and doesn't just rename the shop.
ShopProfile named(const QString& name)
{
    return ShopProfile{}.copyWith([&](ShopProfile& s) { s.businessName = name; });
}

// Matches both object name and type, and gives null if either differs; callers use the result
// unchecked. The address is a QPlainTextEdit, so it has to be looked up separately.
QLineEdit* field(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLineEdit*>(QLatin1String(name));
}

QPushButton* button(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

// Picks `path` through the dialog's upload button and waits for the import to end.
bool upload(ShopProfileDialog& dialog, const QString& path)
{
    // Connected before the click, so a signal sent during the click is counted too.
    QSignalSpy finished(&dialog, &ShopProfileDialog::logoImportFinished);
    setNextLogoChoiceForTests(path);
    button(&dialog, "uploadLogo")->click();
    // wait() sees only signals that arrive after it is called, so the count is checked first. True
    // means that the import ended, not that it succeeded: a refused file gives true as well. False
    // means ten seconds passed without the signal.
    return finished.count() > 0 || finished.wait(10000);
}

struct PdfImage {
    int width = 0;
    int height = 0;
    QString type; // "image", "smask", ...
};

// The images `pdfimages -list` finds in `pdf`.
QList<PdfImage> pdfImages(const QByteArray& pdf)
{
    QProcess pdfimages;
    // The "-" makes pdfimages read the PDF from standard input, so no temporary file is needed.
    pdfimages.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral("-")});
    pdfimages.write(pdf);
    // Sends end of file; without it the tool would go on waiting for input and never finish.
    pdfimages.closeWriteChannel();
    // A tool that cannot start or needs more than 20 seconds gives the same empty list as a PDF
    // without images.
    if (!pdfimages.waitForFinished(20000))
        return {};
    QList<PdfImage> images;
    // page num type width height color ...; two heading lines first.
    const QStringList lines = QString::fromUtf8(pdfimages.readAllStandardOutput()).split('\n');
    for (const QString& line : lines.mid(2)) {
        // simplified() squeezes the padding between columns, so a row starting "1 0 image 300 120"
        // splits into type in cell 2, width in cell 3 and height in cell 4.
        const QStringList cells = line.simplified().split(QLatin1Char(' '));
        // Drops the empty piece after the last line break, which would otherwise be read past its
        // end.
        if (cells.size() > 4)
            images.append({cells[3].toInt(), cells[4].toInt(), cells[2]});
    }
    return images;
}

} // namespace

// Each test has its own StudioFixture, and its picture files live in that fixture's directory.
// Tests that check isVisible() or focus show the dialog first, since a widget in an unshown window
// reports neither.
class ShopProfileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savedTextIsTrimmedAndStored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("spaces around") << "  Fixit Corner  "
                                       << "Fixit Corner";
        QTest::newRow("tabs and newline") << "\tFixit\n"
                                          << "Fixit";
        // No field is required here, so a blank form still saves; the favourites editor, by
        // contrast, refuses a blank name.
        QTest::newRow("blank stays empty") << "   "
                                           << "";
        // Markup is neither stripped nor escaped on its way to the file.
        QTest::newRow("markup kept as typed") << "<b>Shop</b>"
                                              << "<b>Shop</b>";
    }
    void savedTextIsTrimmedAndStored()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        StudioFixture studio;
        ShopProfileDialog dialog(*studio.settings);
        for (const char* name : {"businessName", "phone", "whatsapp", "email", "website",
                                 "taxNumber", "registrationNumber"})
            field(&dialog, name)->setText(typed);
        dialog.findChild<QPlainTextEdit*>(QStringLiteral("address"))->setPlainText(typed);
        button(&dialog, "save")->click();

        // result() starts as Rejected, so Accepted shows that Save went through even though the
        // dialog was never run with exec().
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const ShopProfile& shop = studio.settings->settings().shop;
        for (const QString& value :
             {shop.businessName, shop.address, shop.phone, shop.whatsapp, shop.email, shop.website,
              shop.taxNumber, shop.registrationNumber})
            QCOMPARE(value, stored);
        // Compares the whole profile, so a field that reached the controller but not the file
        // would be caught.
        QCOMPARE(studio.reopenedSettings().shop, shop);
    }

    void fieldsStartFromTheProfile()
    {
        StudioFixture studio;
        // Has to come before the dialog is built, because that is when the fields are filled.
        studio.settings->updateShop(ShopProfile{}.copyWith([](ShopProfile& s) {
            s.businessName = QStringLiteral("Volt Lab");
            s.address = QStringLiteral("1 Main St\nTown");
        }));
        ShopProfileDialog dialog(*studio.settings);
        QCOMPARE(field(&dialog, "businessName")->text(), QStringLiteral("Volt Lab"));
        QCOMPARE(dialog.findChild<QPlainTextEdit*>(QStringLiteral("address"))->toPlainText(),
                 QStringLiteral("1 Main St\nTown"));
        // A change from elsewhere does not refill what the user is typing.
        field(&dialog, "businessName")->setText(QStringLiteral("Typed"));
        // Replaces the whole profile while the dialog is open.
        studio.settings->updateShop(named(QStringLiteral("Other")));
        QCOMPARE(field(&dialog, "businessName")->text(), QStringLiteral("Typed"));
    }

    void closingWithoutSaveDropsText_data()
    {
        QTest::addColumn<QString>("how");
        // `how` is the object name of the button to click, except for "escape", which the test
        // sends as a key press.
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close button") << "closeButton";
        QTest::newRow("Escape") << "escape";
    }
    void closingWithoutSaveDropsText()
    {
        QFETCH(QString, how);
        StudioFixture studio;
        studio.settings->updateShop(named(QStringLiteral("Before")));
        ShopProfileDialog dialog(*studio.settings);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        field(&dialog, "businessName")->setText(QStringLiteral("After"));
        // The key goes to the line edit, as it would for a user who is typing, and has to travel
        // from there up to the dialog.
        if (how == QLatin1String("escape"))
            QTest::keyClick(field(&dialog, "businessName"), Qt::Key_Escape);
        else
            dialog.findChild<QAbstractButton*>(how)->click();
        // This is the check that proves the dialog closed; Rejected below is also the value
        // result() has before any close.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(studio.settings->settings().shop.businessName, QStringLiteral("Before"));
        QCOMPARE(studio.reopenedSettings().shop.businessName, QStringLiteral("Before"));
    }

    void enterSaves()
    {
        StudioFixture studio;
        ShopProfileDialog dialog(*studio.settings);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* name = field(&dialog, "businessName");
        QVERIFY(name->hasFocus());
        QTest::keyClicks(name, QStringLiteral(" Chip Doctor "));
        // The key is pressed in the field, not on a button, so the dialog has to treat Return as
        // Save. The typed spaces are trimmed just as with a click.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(studio.reopenedSettings().shop.businessName, QStringLiteral("Chip Doctor"));
    }

    void uploadedLogoSurvivesCancelAndSave_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Save") << true;
    }
    void uploadedLogoSurvivesCancelAndSave()
    {
        QFETCH(bool, save);
        StudioFixture studio;
        const QString png =
            writeImage(studio.dir.filePath(QStringLiteral("logo.png")), QSize(120, 60), "PNG");
        ShopProfileDialog dialog(*studio.settings);
        // Tells the two paths apart: this text must reach the file only in the Save row, while the
        // logo must be there in both.
        field(&dialog, "businessName")->setText(QStringLiteral("Typed name"));
        QVERIFY(upload(dialog, png));
        button(&dialog, save ? "save" : "cancel")->click();

        const InvoiceSettings reread = studio.reopenedSettings();
        QVERIFY(reread.shop.logoPath.has_value());
        // The stored path lies in the logo folder, so the profile refers to the imported copy and
        // not to the file the user picked.
        QVERIFY(reread.shop.logoPath->startsWith(studio.storage->logoFolder()));
        QVERIFY(QFile::exists(*reread.shop.logoPath));
        QCOMPARE(reread.shop.businessName, save ? QStringLiteral("Typed name") : QString());
    }

    void removeLogoFollowsTheLogo()
    {
        StudioFixture studio;
        ShopProfileDialog dialog(*studio.settings);
        dialog.show();
        auto* remove = button(&dialog, "removeLogo");
        auto* preview = dialog.findChild<LogoPreview*>();
        QVERIFY(!remove->isVisible());
        QCOMPARE(preview->shows(), LogoPreview::Shows::NoLogo);

        QVERIFY(upload(dialog, writeImage(studio.dir.filePath(QStringLiteral("a.jpg")),
                                          QSize(64, 64), "JPEG")));
        // Checked with no further wait, so the button and the preview must be up to date by the
        // time the finish signal has been handled.
        QVERIFY(remove->isVisible());
        QCOMPARE(preview->shows(), LogoPreview::Shows::Image);

        remove->click();
        QVERIFY(!remove->isVisible());
        QCOMPARE(preview->shows(), LogoPreview::Shows::NoLogo);
        // Save was never pressed: removing the logo reaches the file at once, as uploading does.
        QVERIFY(!studio.reopenedSettings().shop.logoPath.has_value());
    }

    void importOutcomes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("notice");
        QTest::newRow("small png") << "small.png" << true << false;
        QTest::newRow("large photo") << "photo.jpg" << true << false;
        // The name is acceptable but the content cannot be decoded. Of these rows it is the only
        // one that tells the user.
        QTest::newRow("text named .png") << "fake.png" << false << true;
        // Turned away without a notice and with nothing stored, the same result as for a missing
        // or an empty file.
        QTest::newRow("gif: another type") << "anim.gif" << false << false;
        QTest::newRow("missing file") << "gone.png" << false << false;
        QTest::newRow("empty file") << "empty.png" << false << false;
    }
    void importOutcomes()
    {
        QFETCH(QString, file);
        QFETCH(bool, stored);
        QFETCH(bool, notice);
        StudioFixture studio;
        const QString dir = studio.dir.path() + QLatin1Char('/');
        writeImage(dir + "small.png", QSize(200, 100), "PNG");
        writeImage(dir + "photo.jpg", QSize(4000, 3000), "JPEG");
        writeBytes(dir + "fake.png", "this is a note, not a picture");
        // The content is a valid PNG, so only the name can be the reason it is refused.
        writeImage(dir + "anim.gif", QSize(20, 20), "PNG");
        writeBytes(dir + "empty.png", {});

        ShopProfileDialog dialog(*studio.settings);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Has to be true in every row: the finish signal comes for refused files too, and the
        // dialog would stay busy without an end to the import.
        QVERIFY(upload(dialog, dir + file));

        const std::optional<QString> logo = studio.reopenedSettings().shop.logoPath;
        QCOMPARE(logo.has_value(), stored);
        FloatingNotice* shown = FloatingNotice::current(dialog.window());
        QCOMPARE(shown != nullptr, notice);
        if (shown)
            QCOMPARE(shown->text(), QStringLiteral("Could not read that image file."));
        QVERIFY(!dialog.isBusy());
        if (stored) {
            // Reads the size of the stored copy, not of the picked file. For the 4000 by 3000
            // photo the longer side must have come down to kMaxLogoSide or less.
            const QSize size = QImageReader(*logo).size();
            QVERIFY2(qMax(size.width(), size.height()) <= kMaxLogoSide,
                     qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        }
        // Our scaled copy never stays behind in the temporary folder.
        QVERIFY(QDir::temp().entryList({QStringLiteral("torv-logo-*")}).isEmpty());
    }

    void failedImportKeepsTheEarlierLogo()
    {
        StudioFixture studio;
        ShopProfileDialog dialog(*studio.settings);
        QVERIFY(upload(dialog, writeImage(studio.dir.filePath(QStringLiteral("ok.png")),
                                          QSize(50, 50), "PNG")));
        const std::optional<QString> before = studio.settings->settings().shop.logoPath;
        // The first two bytes are those of a real JPEG, but nothing that follows can be decoded,
        // so a check of the opening bytes alone would let this through.
        QVERIFY(upload(dialog, writeBytes(studio.dir.filePath(QStringLiteral("bad.jpg")),
                                          "\xFF\xD8 not really a jpeg")));
        QCOMPARE(studio.settings->settings().shop.logoPath, before);
        // The path being unchanged is not enough; the earlier file must also still be there and
        // readable.
        QVERIFY(!QImageReader(*before).read().isNull());
    }

    void busyWhileImporting()
    {
        StudioFixture studio;
        const QString photo =
            writeImage(studio.dir.filePath(QStringLiteral("big.jpg")), QSize(3000, 2000), "JPEG");
        ShopProfileDialog dialog(*studio.settings);
        dialog.show();
        auto* uploadButton = button(&dialog, "uploadLogo");
        auto* preview = dialog.findChild<LogoPreview*>();
        // upload() is not used here because it waits for the end of the import, when the busy
        // state is already over.
        QSignalSpy finished(&dialog, &ShopProfileDialog::logoImportFinished);
        setNextLogoChoiceForTests(photo);
        uploadButton->click();

        // These checks follow the click directly, before the event loop runs again, so they see
        // the state the click itself left behind.
        QVERIFY(dialog.isBusy());
        QVERIFY(!uploadButton->isEnabled());
        QCOMPARE(preview->shows(), LogoPreview::Shows::Spinner);
        // A second press while busy starts nothing.
        setNextLogoChoiceForTests(photo);
        // click() on a disabled button does nothing, so the choice set just before stays unused.
        uploadButton->click();
        QVERIFY(finished.wait(10000));
        // Clears the leftover choice so it cannot reach a later upload. This is not the same as an
        // empty string, which stands for a cancelled chooser.
        setNextLogoChoiceForTests(std::nullopt);
        // Gives a wrongly started second import time to report before the signals are counted.
        QTest::qWait(50);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!dialog.isBusy());
        QVERIFY(uploadButton->isEnabled());
        QCOMPARE(preview->shows(), LogoPreview::Shows::Image);
    }

    void cancelledChooserChangesNothing()
    {
        StudioFixture studio;
        ShopProfileDialog dialog(*studio.settings);
        QSignalSpy changed(studio.settings.get(), &InvoiceSettingsController::changed);
        // An empty path plays the part of a user who cancels the chooser.
        setNextLogoChoiceForTests(QString());
        button(&dialog, "uploadLogo")->click();
        QTRY_VERIFY(!dialog.isBusy());
        // No change signal at all means the profile wasn't even written again with the same
        // values.
        QCOMPARE(changed.count(), 0);
    }

    void importFinishingAfterTheDialogIsGoneStillStoresTheLogo()
    {
        StudioFixture studio;
        const QString photo =
            writeImage(studio.dir.filePath(QStringLiteral("late.jpg")), QSize(2500, 2500), "JPEG");
        // Created on the heap so that it can be destroyed in the middle of the import.
        auto* dialog = new ShopProfileDialog(*studio.settings);
        setNextLogoChoiceForTests(photo);
        button(dialog, "uploadLogo")->click();
        // The event loop has not run since the click, so the import's result arrives when there is
        // no dialog left. Storing the logo must therefore not depend on the dialog being alive.
        delete dialog;
        // The dialog's finish signal went with it, so the controller is polled instead, for up to
        // ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(studio.settings->settings().shop.logoPath.has_value(), 10000);
    }

    void brokenStoredLogoShowsTheBrokenIcon()
    {
        StudioFixture studio;
        // Only a name; no file is ever created there.
        const QString vanished = studio.dir.filePath(QStringLiteral("vanished.png"));
        studio.settings->updateShop(
            ShopProfile{}.copyWith([&](ShopProfile& s) { s.logoPath = vanished; }));
        ShopProfileDialog dialog(*studio.settings);
        dialog.show();
        // Broken is a state of its own: a path is set but gives no picture, whereas NoLogo means
        // that there is no path.
        QCOMPARE(dialog.findChild<LogoPreview*>()->shows(), LogoPreview::Shows::Broken);
        // The path stays until removed, and so does the button that removes it.
        QVERIFY(button(&dialog, "removeLogo")->isVisible());
    }

    void importedLogoLandsInThePdf()
    {
        StudioFixture studio;
        ShopProfileDialog dialog(*studio.settings);
        QVERIFY(upload(dialog, writeImage(studio.dir.filePath(QStringLiteral("pdf.png")),
                                          QSize(300, 120), "PNG")));
        const InvoiceSettings& settings = studio.settings->settings();
        const QByteArray withLogo = InvoicePdfBuilder::build(
            settings.templateConfig, studio.draft->invoice(), settings.shop);
        // Template and invoice are the same as above and only the profile differs, so an image in
        // the first PDF can come only from the logo.
        const QByteArray without = InvoicePdfBuilder::build(settings.templateConfig,
                                                            studio.draft->invoice(), ShopProfile{});
        // PDF allows the space between the two names but does not require it, so both spellings
        // are searched for.
        QVERIFY(withLogo.contains("/Subtype /Image") || withLogo.contains("/Subtype/Image"));
        QVERIFY(!without.contains("/Subtype /Image") && !without.contains("/Subtype/Image"));
    }

    // The imported copy is what prints: a small logo at its own size, a large photo scaled
    // by the import and then, in the PDF, to 300 pixels per inch of the 40 points high it
    // prints at on the Modern template (167 pixels high).
    void importedLogoPrintsAtItsStoredSize_data()
    {
        QTest::addColumn<QSize>("picked");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("printed");
        // At 120 pixels high it is below the 167 limit, so it is neither shrunk nor enlarged.
        QTest::newRow("small png") << QSize(300, 120) << QByteArray("PNG") << QSize(300, 120);
        // The height becomes 167 and the width follows the 3:2 shape: 167 × 1.5 = 250.5, rounded
        // to 251.
        QTest::newRow("large jpeg photo")
            << QSize(3000, 2000) << QByteArray("JPEG") << QSize(251, 167);
        // Here the height is the long side: 200 × 167 / 2048 is about 16.3, so the width becomes
        // 16.
        QTest::newRow("tall png") << QSize(200, 2048) << QByteArray("PNG") << QSize(16, 167);
    }
    void importedLogoPrintsAtItsStoredSize()
    {
        QFETCH(QSize, picked);
        QFETCH(QByteArray, format);
        QFETCH(QSize, printed);
        StudioFixture studio;
        ShopProfileDialog dialog(*studio.settings);
        // Gives "logo.png" or "logo.jpeg", so name and content agree; the import looks at the name
        // as well.
        const QString file = studio.dir.filePath(QStringLiteral("logo.") + format.toLower());
        QVERIFY(upload(dialog, writeImage(file, picked, format.constData())));
        button(&dialog, "save")->click();

        // Builds from the settings read back from the file, so the stored path has to lead to a
        // usable picture.
        const InvoiceSettings settings = studio.reopenedSettings();
        QVERIFY(settings.shop.logoPath.has_value());
        const QList<PdfImage> images = pdfImages(InvoicePdfBuilder::build(
            settings.templateConfig, studio.draft->invoice(), settings.shop));
        QList<QSize> pictures;
        for (const PdfImage& image : images) {
            // Transparency masks are listed as separate rows and would otherwise count as extra
            // pictures.
            if (image.type == QLatin1String("image"))
                pictures.append({image.width, image.height});
        }
        // Comparing whole lists also requires that the logo is embedded exactly once.
        QCOMPARE(pictures, QList<QSize>{printed});
    }

    void noLogoNoImage()
    {
        StudioFixture studio;
        const InvoiceSettings& settings = studio.settings->settings();
        // The profile is left as the fixture made it, so the list must be empty of masks as well
        // as pictures.
        QVERIFY(pdfImages(InvoicePdfBuilder::build(settings.templateConfig, studio.draft->invoice(),
                                                   settings.shop))
                    .isEmpty());
    }
};

TORV_TEST_CLASS(ShopProfileTest);

#include "shop_profile_test.moc"
