/*
 * Checks how invoice drafts and settings are stored and read back, how logo files are copied in,
 * and how invoice numbers and file names are formed. Most tests put an InvoiceStorage over an
 * in-memory store, whose values map lets them read or plant the raw text behind a key. The crash
 * test needs a second process: the test program starts itself with --draft-writer, the helper
 * registered at the end hands the path to runDraftWriter, and the test kills that process and
 * reads the file it left. Logo and store files live in temporary folders.
 */
#include "invoice_fixtures.h"
#include "test_classes.h"

#include "core/prefs/preferences_store.h"
#include "features/invoice/services/invoice_number_service.h"
#include "features/invoice/services/invoice_storage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace torv;

namespace {

// Fills the file with exactly `size` bytes of 'x', so the logo tests steer by name and size and
// not by image content. The file is closed on return, so its full size is on disk before a caller
// passes the path on.
bool writeFile(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(QByteArray(size, 'x')) == size;
}

// A file that cannot be opened and an empty file both give an empty array, so only a non-empty
// result says that something is there.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything but the line ids follows from the two arguments. The ids are whatever blank() gives,
// so tests compare with the very object they saved and not with a second call.
Invoice bigInvoice(int lines, int stamp)
{
    Invoice invoice(QStringLiteral("INV-%1").arg(stamp),
                    QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    invoice.customer.name = QStringLiteral("Customer %1").arg(stamp);
    for (int i = 0; i < lines; ++i) {
        InvoiceLineItem line = InvoiceLineItem::blank();
        line.description = QStringLiteral("Part %1 for repair %2").arg(i).arg(stamp);
        line.quantity = 1 + (i % 3);
        line.unitPrice = Money::ofMinor(1999 + i);
        line.discountKind = i % 2 ? DiscountKind::Percent : DiscountKind::Fixed;
        line.discountValue = 2.5;
        line.taxPercent = 14;
        invoice.items.append(line);
    }
    return invoice;
}

// Values at the edges of the stored form: every escaped character, text beyond the basic
// plane and broken surrogate pairs, reals that need an exponent, numbers JSON cannot hold and
// the limits of the minor units.
Invoice edgeValues()
{
    // The number holds quotes, and the time ends in 6 milliseconds, so the sample also pins how
    // fractions of a second are written.
    Invoice invoice(QStringLiteral("EDGE \"1\""), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)));
    // A hex escape runs on for as long as hex digits follow. The space after \x7f therefore also
    // keeps the "e" of "end" out of the escape.
    invoice.referenceNumber = QStringLiteral("\" \\ / \b \f \n \r \t \x01 \x1f \x7f end");
    // A literal cannot hold half a surrogate pair, so the halves are added as single QChars. The
    // "x" between them matters: side by side, 0xD800 and 0xDC00 would form one valid character.
    invoice.customer.name = QStringLiteral("\u00FC\u20AC\U0001F600 ") + QChar(0xD800) +
                            QStringLiteral("x") + QChar(0xDC00);
    // U+2028 and U+2029 are line separators that JSON allows unescaped inside a string, so the
    // sample fixes which form is written.
    invoice.customer.address = QStringLiteral("Stra\u00DFe 1\u2028\u2029");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Among the reals are a negative zero whose sign can get lost, a subnormal (2.5e-320), the
    // largest finite double and 0.30000000000000004, which needs all 17 digits to differ from 0.3.
    // The qint64 limits lie far beyond 2^53, so a price that passed through a double could not
    // keep every unit.
    const struct {
        double quantity;
        qint64 unitPriceMinor;
        double discountValue;
        double taxPercent;
    } lines[] = {
        {0.1, 1, 1e-7, 0.0001},
        {123456789012.5, -1, 1e21, -0.0},
        {9.2e18, 0, -9.199999999999999e18, 2.5e-320},
        {nan, std::numeric_limits<qint64>::max(), infinity, -infinity},
        {1.7976931348623157e308, std::numeric_limits<qint64>::min(), 0.30000000000000004, 1e-5},
    };
    for (const auto& l : lines) {
        InvoiceLineItem item = test::line(QStringLiteral("line"), l.quantity, l.unitPriceMinor,
                                          DiscountKind::Fixed, l.discountValue, l.taxPercent);
        // The id comes from the list size before the append, giving id-0 to id-4. A generated id
        // would change the stored bytes on each run and the sample could never match.
        item.id = QStringLiteral("id-%1").arg(invoice.items.size());
        invoice.items.append(item);
    }
    invoice.invoiceDiscountValue = 33.333333333333336;
    invoice.taxPercent = 1e100;
    invoice.additionalCharge = Money::ofMinor(std::numeric_limits<qint64>::min());
    invoice.amountPaid = Money::ofMinor(std::numeric_limits<qint64>::max());
    return invoice;
}

// The text the storage writes for the named document.
QByteArray storedText(const QString& document)
{
    // Goes through the real save calls and then takes the raw text from the store, so what is
    // compared is what a user's store would hold. Any name other than the two tested for gives the
    // settings text; a key with nothing stored gives an empty array.
    MemoryPreferencesStore preferences;
    // Drafts and settings go to the preferences store, so no data folder is needed here.
    InvoiceStorage storage(preferences, QString());
    QString key = QString::fromLatin1(InvoiceStorage::draftKey);
    if (document == QLatin1String("worked example"))
        storage.saveDraft(test::workedExample());
    else if (document == QLatin1String("edge values"))
        storage.saveDraft(edgeValues());
    else {
        storage.saveSettings(test::sampleSettings());
        key = QString::fromLatin1(InvoiceStorage::settingsKey);
    }
    return preferences.values.value(key).toUtf8();
}

} // namespace

// Child mode of the test program: rewrites the draft in the store at `path` until killed,
// saying "ready" once the first write is done.
int runDraftWriter(const QString& path)
{
    // Uses the file-backed store, since the parent process can only judge what is left on disk.
    SettingsPreferencesStore preferences(path);
    InvoiceStorage storage(preferences, QString());
    // The loop has no normal end: it runs until the parent kills the process or a step fails. The
    // results 2 and 3 tell a failed save from a stdout that could not be opened.
    for (int stamp = 0;; ++stamp) {
        if (!storage.saveDraft(bigInvoice(200, stamp)))
            return 2;
        // Reported only after the first save has succeeded. The parent starts its random wait on
        // this signal, so a complete draft exists before any kill.
        if (stamp == 0) {
            QFile out;
            if (!out.open(stdout, QIODevice::WriteOnly))
                return 3;
            out.write("ready\n");
            out.flush();
        }
    }
}

// Qt Test runs each private slot as a test, once per row of the slot of the same name ending in
// _data. The class has no fields and each test builds its own store, so tests can be run singly or
// moved.
class StorageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A number is the prefix, the date if wanted and the sequence padded with zeros to four
    // digits, joined by hyphens. Four is a minimum width: 7 becomes 0007, while 12345 is not cut.
    void numbers_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("withDate");
        QTest::addColumn<int>("sequence");
        QTest::addColumn<QString>("number");
        QTest::newRow("date part")
            << QStringLiteral("INV") << true << 1 << QStringLiteral("INV-20270305-0001");
        QTest::newRow("no date part")
            << QStringLiteral("INV") << false << 7 << QStringLiteral("INV-0007");
        QTest::newRow("long sequence kept")
            << QStringLiteral("INV") << false << 12345 << QStringLiteral("INV-12345");
        QTest::newRow("trimmed upper prefix")
            << QStringLiteral(" shop ") << false << 7 << QStringLiteral("SHOP-0007");
        // Trimming comes before the test for an empty prefix, so blanks fall back to INV just as
        // an empty string does. The other order would give a number starting with a hyphen.
        QTest::newRow("blank prefix")
            << QStringLiteral("   ") << true << 7 << QStringLiteral("INV-20270305-0007");
        QTest::newRow("empty prefix") << QString() << false << 7 << QStringLiteral("INV-0007");
    }
    void numbers()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, withDate);
        QFETCH(int, sequence);
        QFETCH(QString, number);
        InvoiceSettings settings;
        settings.invoicePrefix = prefix;
        settings.includeDateInNumber = withDate;
        settings.nextSequence = sequence;
        // The time is a minute before midnight, so code that shifted the date to a zone further
        // east would show 20270306 and fail.
        QCOMPARE(
            InvoiceNumberService::generate(settings, QDateTime(QDate(2027, 3, 5), QTime(23, 59))),
            number);
    }

    // Each forbidden character is replaced by one underscore, blanks at the ends are trimmed, and
    // a name with nothing left becomes "invoice".
    void sanitizeFilename_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("separators")
            << QStringLiteral("Invoice_A/B:C") << QStringLiteral("Invoice_A_B_C");
        QTest::newRow("every forbidden character")
            << QStringLiteral("a\\b/c:d*e?f\"g<h>i|j") << QStringLiteral("a_b_c_d_e_f_g_h_i_j");
        QTest::newRow("trimmed") << QStringLiteral("  Invoice_1 ") << QStringLiteral("Invoice_1");
        QTest::newRow("two spaces") << QStringLiteral("  ") << QStringLiteral("invoice");
        QTest::newRow("empty") << QString() << QStringLiteral("invoice");
        // Underscores count as content: "//" turns into "__", which is not empty, so the fallback
        // name is not used.
        QTest::newRow("only forbidden stays as underscores")
            << QStringLiteral("//") << QStringLiteral("__");
    }
    void sanitizeFilename()
    {
        QFETCH(QString, name);
        QFETCH(QString, cleaned);
        QCOMPARE(InvoiceStorage::sanitizeFilename(name), cleaned);
    }

    // Accepted sizes run from 1 to 8388608 bytes (8 * 1024 * 1024), both ends included. The copy
    // is named shop_logo plus the lower-cased extension, whatever the source was called.
    void importLogo_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("storedAs"); // empty: refused
        QTest::newRow("largest accepted")
            << QStringLiteral("logo.png") << qint64(8388608) << QStringLiteral("shop_logo.png");
        QTest::newRow("one byte too many")
            << QStringLiteral("logo.png") << qint64(8388609) << QString();
        QTest::newRow("empty file") << QStringLiteral("logo.png") << qint64(0) << QString();
        QTest::newRow("one byte") << QStringLiteral("logo.jpg") << qint64(1)
                                  << QStringLiteral("shop_logo.jpg");
        QTest::newRow("upper-case extension")
            << QStringLiteral("Logo.PNG") << qint64(10) << QStringLiteral("shop_logo.png");
        // The extension is what follows the last full stop, so "a.b.jpeg" gives jpeg, and it is
        // not shortened to jpg.
        QTest::newRow("jpeg") << QStringLiteral("a.b.jpeg") << qint64(10)
                              << QStringLiteral("shop_logo.jpeg");
        QTest::newRow("webp") << QStringLiteral("logo.webp") << qint64(10)
                              << QStringLiteral("shop_logo.webp");
        QTest::newRow("unsupported extension")
            << QStringLiteral("logo.gif") << qint64(10) << QString();
        QTest::newRow("no full stop") << QStringLiteral("logo") << qint64(10) << QString();
    }
    void importLogo()
    {
        QFETCH(QString, fileName);
        QFETCH(qint64, size);
        QFETCH(QString, storedAs);
        // Source and data folders are kept apart, so the source file cannot be taken for the copy.
        QTemporaryDir source;
        QTemporaryDir data;
        MemoryPreferencesStore preferences;
        InvoiceStorage storage(preferences, data.path());
        const QString path = source.filePath(fileName);
        QVERIFY(writeFile(path, size));
        const std::optional<QString> imported = storage.importLogo(path);
        if (storedAs.isEmpty()) {
            QVERIFY(!imported);
            return;
        }
        // A failed QVERIFY returns from the slot, so the dereferences below are reached only with
        // a value.
        QVERIFY(imported);
        // The test never makes the "invoice" folder, so the import has to create it under the data
        // folder.
        QCOMPARE(*imported, data.path() + QStringLiteral("/invoice/") + storedAs);
        QCOMPARE(QFileInfo(*imported).size(), size);
    }

    void importLogoRefusals()
    {
        QTemporaryDir source;
        QTemporaryDir data;
        MemoryPreferencesStore preferences;
        InvoiceStorage storage(preferences, data.path());
        QVERIFY(!storage.importLogo(source.filePath(QStringLiteral("missing.png"))));
        QVERIFY(!storage.importLogo(QString()));
        // A full stop only in a folder name is no extension.
        QVERIFY(QDir(source.path()).mkdir(QStringLiteral("dir.png")));
        // The last full stop of the whole path lies in the folder name, so the extension must be
        // looked for in the file name alone. The 10 bytes are an accepted size, which leaves the
        // extension as the only ground for refusal.
        const QString noExtension = source.filePath(QStringLiteral("dir.png/logo"));
        QVERIFY(writeFile(noExtension, 10));
        QVERIFY(!storage.importLogo(noExtension));
        // The name ends in .png, so the extension check lets it through and the path has to be
        // refused for not being a file.
        QVERIFY(!storage.importLogo(source.filePath(QStringLiteral("dir.png")))); // a folder
    }

    // The copy's name depends only on the extension, so a second png lands on the path of the
    // first. The sizes 5, 7 and 3 tell which content is there.
    void importLogoReplacesEarlierCopy()
    {
        QTemporaryDir source;
        QTemporaryDir data;
        MemoryPreferencesStore preferences;
        InvoiceStorage storage(preferences, data.path());
        const QString first = source.filePath(QStringLiteral("first.png"));
        const QString second = source.filePath(QStringLiteral("second.png"));
        const QString jpg = source.filePath(QStringLiteral("third.jpg"));
        QVERIFY(writeFile(first, 5));
        QVERIFY(writeFile(second, 7));
        QVERIFY(writeFile(jpg, 3));
        const auto a = storage.importLogo(first);
        const auto b = storage.importLogo(second);
        const auto c = storage.importLogo(jpg);
        QVERIFY(a && b && c);
        QCOMPARE(*a, *b);
        // Size 7 shows that the second file's content won. QFile::copy refuses an existing target,
        // so an import that relied on it alone would fail here.
        QCOMPARE(QFileInfo(*b).size(), 7);
        QVERIFY(storage.logoExists(*b)); // the png stays beside the jpg
        QVERIFY(storage.logoExists(*c));
    }

    void logoExists()
    {
        QTemporaryDir dir;
        MemoryPreferencesStore preferences;
        InvoiceStorage storage(preferences, dir.path());
        const QString file = dir.filePath(QStringLiteral("x.png"));
        QVERIFY(writeFile(file, 1));
        QVERIFY(storage.logoExists(file));
        QVERIFY(!storage.logoExists(QStringLiteral("   ")));
        QVERIFY(!storage.logoExists(QString()));
        QVERIFY(!storage.logoExists(dir.filePath(QStringLiteral("nope.png"))));
        // The folder does exist, so a plain existence check would answer yes; a logo has to be a
        // file.
        QVERIFY(!storage.logoExists(dir.path()));
    }

    void draftAndSettingsRoundTrip()
    {
        MemoryPreferencesStore preferences;
        InvoiceStorage storage(preferences, QString());
        // An empty store gives no value, not a default document, so callers can tell a first start
        // from a saved one.
        QVERIFY(!storage.loadDraft());
        QVERIFY(!storage.loadSettings());

        const Invoice invoice = bigInvoice(3, 1);
        QVERIFY(storage.saveDraft(invoice));
        // The key is spelled out and not taken from InvoiceStorage::draftKey. Changing the
        // constant would lose sight of documents already stored, and this makes such a change
        // fail.
        const QString text = preferences.values.value(QStringLiteral("invoice_studio_draft_v1"));
        QVERIFY(text.startsWith(QStringLiteral("{\"invoiceNumber\":\"INV-1\",\"invoiceDate\":")));
        QVERIFY(!text.contains(QLatin1Char('\n')));
        // Comparing optionals makes a missing draft a failed comparison and not a dereference of
        // nothing.
        QCOMPARE(storage.loadDraft(), std::optional(invoice));

        InvoiceSettings settings = InvoiceSettings::defaults();
        settings.nextSequence = 12;
        QVERIFY(storage.saveSettings(settings));
        QVERIFY(preferences.values.value(QStringLiteral("invoice_studio_settings_v1"))
                    .startsWith(QStringLiteral("{\"shop\":{")));
        QCOMPARE(storage.loadSettings(), std::optional(settings));

        // From here the store refuses writes: the save has to report that, and the text stored
        // earlier has to stay.
        preferences.failWrites = true;
        QVERIFY(!storage.saveDraft(bigInvoice(1, 2)));
        QCOMPARE(storage.loadDraft(), std::optional(invoice)); // the previous document is intact
    }

    // The stored form is the file format: each sample file is what the storage writes for its
    // document, to the byte. On a difference the written text is left in the working folder.
    void storedFormIsByteExact_data()
    {
        // Rows carry a name and not the document itself; storedText turns the name into the
        // document.
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("sample");
        QTest::newRow("worked example draft")
            << QStringLiteral("worked example") << QStringLiteral("invoice_worked_example.json");
        QTest::newRow("sample settings")
            << QStringLiteral("sample settings") << QStringLiteral("settings_shop.json");
        QTest::newRow("edge values draft")
            << QStringLiteral("edge values") << QStringLiteral("invoice_edge_values.json");
    }
    void storedFormIsByteExact()
    {
        QFETCH(QString, document);
        QFETCH(QString, sample);
        const QByteArray written = storedText(document);
        const QByteArray expected = test::readSample(sample);
        // The copy is written before the comparison because a failed QCOMPARE leaves the slot at
        // once. For the edge values it is named invoice_edge_values.json.written, ready to compare
        // with the sample.
        if (written != expected) {
            QFile out(QDir::current().filePath(sample + QStringLiteral(".written")));
            if (out.open(QIODevice::WriteOnly))
                out.write(written);
        }
        QCOMPARE(written, expected);
    }

    void samplesReadBackAsTheirDocuments()
    {
        // The other direction of the byte check: sample text is planted as if saved earlier and
        // must load as an equal document. Without this, writer and sample could agree on a form
        // that the reader misreads.
        MemoryPreferencesStore preferences;
        preferences.values.insert(
            QString::fromLatin1(InvoiceStorage::draftKey),
            QString::fromUtf8(test::readSample(QStringLiteral("invoice_worked_example.json"))));
        preferences.values.insert(
            QString::fromLatin1(InvoiceStorage::settingsKey),
            QString::fromUtf8(test::readSample(QStringLiteral("settings_shop.json"))));
        InvoiceStorage storage(preferences, QString());
        QCOMPARE(storage.loadDraft(), std::optional(test::workedExample()));
        QCOMPARE(storage.loadSettings(), std::optional(test::sampleSettings()));
    }

    // The same text is planted under both keys, so the last two rows carry a fault for each
    // reader: invoiceNumber and items for the draft, nextSequence and favorites for the settings.
    void unreadableStoredTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("array instead of object") << QStringLiteral("[1,2]");
        QTest::newRow("malformed") << QStringLiteral("{\"invoiceNumber\":");
        QTest::newRow("empty") << QString();
        QTest::newRow("scalar") << QStringLiteral("42");
        QTest::newRow("wrong type")
            << QStringLiteral("{\"nextSequence\":\"x\",\"invoiceNumber\":1}");
        QTest::newRow("line or favourite without id")
            << QStringLiteral("{\"items\":[{}],\"favorites\":[{}]}");
    }
    void unreadableStoredTexts()
    {
        QFETCH(QString, text);
        MemoryPreferencesStore preferences;
        preferences.values.insert(QStringLiteral("invoice_studio_draft_v1"), text);
        preferences.values.insert(QStringLiteral("invoice_studio_settings_v1"), text);
        InvoiceStorage storage(preferences, QString());
        QVERIFY(!storage.loadDraft());
        QVERIFY(!storage.loadSettings());
    }

    void corruptStoreFileFallsBackAndRecovers()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        // The last line of the garbage looks like a real draft entry, but its item has no id. Even
        // a parser that got that far would find no readable draft.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sized by the array: the text holds a NUL byte.
        static const char garbage[] =
            "\x00\x01[broken\n=== garbage "
            "\xff\xfe\ninvoice_studio_draft_v1=\"{\\\"items\\\":[{}]}\"\n";
        // The size drops only the terminating NUL of the literal. A length found by strlen would
        // be 0, as the text begins with a NUL byte.
        file.write(garbage, sizeof garbage - 1);
        file.close();

        SettingsPreferencesStore preferences(path);
        InvoiceStorage storage(preferences, dir.path());
        QVERIFY(!storage.loadDraft());
        const Invoice invoice = bigInvoice(2, 5);
        QVERIFY(storage.saveDraft(invoice)); // the unreadable file is set aside and replaced

        // A second store on the same path has to read the file, so this shows that the save
        // reached the disk and not just the first store's memory.
        SettingsPreferencesStore reopened(path);
        QCOMPARE(InvoiceStorage(reopened, dir.path()).loadDraft(), std::optional(invoice));
    }

    // A writer killed at random moments leaves the previous or the next document, never a torn
    // one: the store replaces its file atomically.
    void killedWriterLeavesReadableDraft()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        // All rounds share one path, so each later writer also has to start from the file that a
        // killed one left behind.
        for (int round = 0; round < 12; ++round) {
            QProcess writer;
            writer.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--draft-writer"), path});
            QVERIFY(writer.waitForStarted());
            // Waits up to 10 seconds for the "ready" line; if none comes, the child's error output
            // becomes the failure message.
            QVERIFY2(writer.waitForReadyRead(10000), qPrintable(writer.readAllStandardError()));
            // The upper bound is exclusive, so the wait is 5 to 59 ms and the kill falls at
            // varying points of the save loop.
            QTest::qWait(static_cast<int>(QRandomGenerator::global()->bounded(5, 60)));
            writer.kill();
            // The process must be gone before the lock is removed and the file is read, or it
            // could still be replacing the file.
            QVERIFY(writer.waitForFinished());
            // Killed while creating its lock, the writer leaves an empty lock file that Qt
            // honours for 30 s; the writer is gone, so the lock is cleared for the next round.
            QFile::remove(path + QStringLiteral(".lock"));

            SettingsPreferencesStore preferences(path);
            const std::optional<Invoice> draft =
                InvoiceStorage(preferences, dir.path()).loadDraft();
            QVERIFY2(draft, qPrintable(QStringLiteral("round %1: unreadable draft").arg(round)));
            // The writer saves 200 lines each time, so a shorter list would be a truncated
            // document that still happened to parse.
            QCOMPARE(draft->items.size(), 200);
            QVERIFY(draft->invoiceNumber.startsWith(QStringLiteral("INV-")));
        }
        QVERIFY(!readFile(path).isEmpty());
    }
};

// The program started again as the writer the storage test kills.
static const TestProgramRegistration writerMode({.helper = [](int argc, char** argv) {
    // Any other command line gives no value, so an ordinary test run is not taken for the writer.
    // Exactly three arguments are needed: program, flag and store path.
    return argc == 3 && QByteArray(argv[1]) == "--draft-writer"
               ? std::optional<int>(runDraftWriter(QString::fromLocal8Bit(argv[2])))
               : std::nullopt;
}});

// The class with Q_OBJECT is declared in a source file, so moc's output has to be included below,
// after the class is complete.
TORV_TEST_CLASS(StorageTest);

#include "storage_test.moc"
