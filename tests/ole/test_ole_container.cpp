// The object container: inserting through the insert-object dialog (created
// new, embedded or linked from a file), what it shows, following saves,
// refusing files that could run code, opening the object in its application,
// deleting it, and the private folder of embedded objects.
#include "DesktopFixture.h"
#include "formats/picture/Picture.h"
#include "formats/rtf/RtfReader.h"
#include "platform/Failure.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/ole/DesktopLauncher.h"
#include "platform/ole/OleContainer.h"
#include "platform/ole/PrivateFolder.h"

#include <sys/stat.h>
#include <QApplication>
#include <QBuffer>
#include <QProcess>
#include <QtTest>
#include <cstdio>
#include <iostream>
#include <string>

using platform::Failure;
using platform::FailureKind;
using platform::OleContainer;
using platform::dialogs::InsertObjectAnswer;
using platform::dialogs::ObjectLinking;
using platform::dialogs::ScriptedDialogs;

namespace {

// The size of the main screen's container, in pixels.
constexpr QSize kContainerSize(152, 155);

// Builds an in-memory BMP filled with one colour, 40 by 20 unless a size is given. The 2:1 shape
// is what the scaling checks in fileShowsItsContentScaledToFit work from.
QByteArray bitmap(const QColor& colour, QSize size = QSize(40, 20)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Large blue letters, so that what is drawn of them is plain to see.
const QByteArray kBlueRichText =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}"
    "\\f0\\fs48\\cf1 WWWW\\par}";

// Renders the container through grab(); most tests call it on containers that are never shown, so
// what it returns depends on the size set by resize().
QImage shot(OleContainer& container) {
    return container.grab().toImage();
}

// Halves by integer division: for the 152 by 155 container this is the pixel at (76, 77).
QColor centreOf(const QImage& image) {
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// How many pixels are close to `colour`.
int pixelsNear(const QImage& image, const QColor& colour) {
    // A pixel counts when each of its channels is within 59 of the target's. For pure red, (200,
    // 30, 40) counts, while edge pixels blended further toward the background do not.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 60 &&
                std::abs(pixel.green() - colour.green()) < 60 &&
                std::abs(pixel.blue() - colour.blue()) < 60) {
                ++count;
            }
        }
    }
    return count;
}

// Hidden entries are included and only "." and ".." are left out, so a dot-file left in the
// private folder also changes the before/after comparisons.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Inserts the file at `path` through a scripted dialog.
void insertFile(OleContainer& container, ScriptedDialogs& dialogs, const QString& path,
                ObjectLinking linking) {
    // The answer is queued before the dialog opens, and InsertObjectDialog takes it. Without a
    // queued answer the dialog counts as cancelled, as cancelKeepsTheContainer relies on.
    dialogs.answerInsertObjectDialog(InsertObjectAnswer::fromFile(path, linking));
    container.InsertObjectDialog();
}

// Writes `bytes` over `path` the way careful applications save: into a new
// file beside it, then renamed over it.
void saveByRename(const QString& path, const QByteArray& bytes) {
    // The temporary file sits beside the target, so the rename stays within one file system. After
    // it, the path names a new file, which tests that a watch follows the path and not the old
    // file.
    QFile file(path + QStringLiteral(".saving"));
    // A failing QVERIFY here returns only from this helper: the failure is recorded, but the
    // calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    // encodeName gives the bytes the C rename call expects for each name; a non-zero result means
    // the replacement did not happen.
    QVERIFY(std::rename(QFile::encodeName(file.fileName()).constData(),
                        QFile::encodeName(path).constData()) == 0);
}

// Truncates and rewrites the same file, so the path keeps naming the same file throughout. The
// data is complete once the QFile closes at the end of the scope.
void saveInPlace(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Child mode: embeds the file argv[2], prints the private folder and the
// object's file, waits for a line on standard input, then ends the way
// argv[3] says ("return" from main or "exit" with the object still held).
OleContainer* g_heldAtExit = nullptr;

// Runs in the child process that privateFolderIsPrivateAndGoneAfterExit starts. It writes two
// lines the parent reads, then blocks until the parent writes a newline.
int embedAndWait(int argc, char** argv) {
    QApplication application(argc, argv);
    ScriptedDialogs dialogs;
    // On the heap so that the "exit" ending can leave it alive, never deleted.
    auto* container = new OleContainer;
    insertFile(*container, dialogs, QString::fromLocal8Bit(argv[2]), ObjectLinking::Embedded);
    std::printf("%s\n%s\n", qPrintable(platform::ole::privateFolder()),
                qPrintable(container->SourceDoc()));
    // Standard output goes to a pipe and is buffered, so without the flush the parent could wait
    // for lines the child has not yet sent.
    std::fflush(stdout);
    std::string line;
    // Returns when the parent writes a newline, or when standard input closes.
    std::getline(std::cin, line);
    if (qstrcmp(argv[3], "exit") == 0) {
        // Kept reachable through the global, so the object is still held while the process ends.
        g_heldAtExit = container;
        // std::exit does not run the destructors of this function's locals, so neither the
        // container nor the QApplication is destroyed. Removing the private folder therefore
        // cannot rest on them.
        std::exit(0);
    }
    // Deleted before returning, so the container goes before the QApplication, which is destroyed
    // as the function's locals unwind.
    delete container;
    return 0;
}

// Returns the permission bits, including setuid, setgid and sticky, with the file type masked off.
// It returns 0 when stat fails, so a missing path never equals 0700 or 0600.
mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return 0;
    }
    return info.st_mode & 07777;
}

}  // namespace

// Each slot is one test, and each *_data slot supplies the rows for the slot of the same name.
class TestOleContainer : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a type with the extension its created document must carry.
    void createNewOfEachKind_data() {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("extension");
        QTest::newRow("picture") << "image/bmp"
                                 << "bmp";
        QTest::newRow("text") << "text/plain"
                              << "txt";
        QTest::newRow("rich text") << "application/rtf"
                                   << "rtf";
        QTest::newRow("table") << "text/csv"
                               << "csv";
    }

    // Creates a new object of one kind with a recording application as the default, then checks
    // the dialog offered it, the file's place and name, the launch, and that the file is empty of
    // its kind.
    void createNewOfEachKind() {
        QFETCH(QString, mimeType);
        QFETCH(QString, extension);
        DesktopFixture desktop;
        desktop.addRecorder(QStringLiteral("editor.desktop"));
        desktop.setDefault(mimeType, QStringLiteral("editor.desktop"));
        ScriptedDialogs dialogs;
        OleContainer container;
        container.resize(kContainerSize);

        dialogs.answerInsertObjectDialog(InsertObjectAnswer::createNew(mimeType));
        container.InsertObjectDialog();

        // Offered with the application that opens it.
        const auto offered = dialogs.insertObjectDialogs().first().kinds;
        // Looks only at the first recorded dialog, the one just answered, for the entry of this
        // row's type.
        const auto kind = std::find_if(offered.begin(), offered.end(),
                                       [&](const auto& k) { return k.mimeType == mimeType; });
        QVERIFY(kind != offered.end());
        QCOMPARE(kind->application, QString("editor.desktop"));

        // Embedded, in the private folder, and opened in that application.
        QCOMPARE(container.ObjectType(), OleContainer::kEmbedded);
        const QString document = container.SourceDoc();
        // The trailing "/" makes a sibling folder whose name merely begins with the private
        // folder's name fail.
        QVERIFY(document.startsWith(platform::ole::privateFolder() + "/"));
        QVERIFY(document.endsWith("." + extension));
        // Starting the application is asynchronous, so this polls until the recorder has seen
        // exactly the one document.
        QTRY_COMPARE(desktop.calls("editor.desktop"), QStringList{document});

        // A valid empty document of its kind.
        QFile file(document);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Each kind's empty document: a 320 by 240 white picture (319, 0 is its top-right pixel,
        // and the container's centre is white too), rich text that parses, and zero bytes for
        // plain text and tables.
        if (mimeType == "image/bmp") {
            const formats::Picture picture = formats::decodePicture(bytes);
            QCOMPARE(picture.size(), QSize(320, 240));
            QCOMPARE(QColor(picture.image().pixel(319, 0)), QColor(Qt::white));
            QCOMPARE(centreOf(shot(container)), QColor(Qt::white));
        } else if (mimeType == "application/rtf") {
            QVERIFY(formats::rtf::readRtf(bytes).hasValue());
        } else {
            QVERIFY(bytes.isEmpty());
        }
    }

    // Of four entries only the recorder can open a document, so it alone decides what the dialog
    // offers.
    void createNewOffersOnlyKindsWithAUsableApplication() {
        DesktopFixture desktop;
        desktop.addRecorder(QStringLiteral("paint.desktop"), QStringLiteral("image/bmp;"));
        // Text applications the program cannot use: one that needs a
        // terminal, one whose program is not there, one hidden.
        desktop.addEntry(QStringLiteral("console.desktop"), QStringLiteral("sh %f"),
                         QStringLiteral("text/plain;"), QStringLiteral("Terminal=true\n"));
        desktop.addEntry(QStringLiteral("gone.desktop"), QStringLiteral("/nonexistent/editor %f"),
                         QStringLiteral("text/plain;"));
        desktop.addEntry(QStringLiteral("hidden.desktop"), QStringLiteral("sh %f"),
                         QStringLiteral("text/plain;"), QStringLiteral("Hidden=true\n"));
        ScriptedDialogs dialogs;
        OleContainer container;
        // No answer is queued, so this dialog is cancelled; it is opened only to see what it
        // offers.
        container.InsertObjectDialog();
        const auto offered = dialogs.insertObjectDialogs().first().kinds;
        // The terminal entry, the one with a missing program and the hidden one are all left out,
        // so only the picture remains.
        QCOMPARE(offered.size(), 1);
        QCOMPARE(offered.first().mimeType, QString("image/bmp"));
        QCOMPARE(offered.first().description, QString("Picture (Bitmap)"));

        // A kind without an application cannot be created even when asked for.
        dialogs.answerInsertObjectDialog(InsertObjectAnswer::createNew("text/plain"));
        // Asking for text anyway must fail as NotFound and leave the container empty.
        try {
            container.InsertObjectDialog();
            QFAIL("a text document was created without an application");
        } catch (const Failure& failure) {
            QCOMPARE(failure.kind(), FailureKind::NotFound);
        }
        QCOMPARE(container.ObjectType(), OleContainer::kNone);
    }

    // The linking is stored as an int and turned back into ObjectLinking when the row is fetched.
    void fileShowsItsContentScaledToFit_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("linking");
        QTest::newRow("picture, embedded")
            << bitmap(Qt::red) << "red.bmp" << int(ObjectLinking::Embedded);
        QTest::newRow("picture, linked")
            << bitmap(Qt::red) << "red.bmp" << int(ObjectLinking::Linked);
        QTest::newRow("rich text, embedded")
            << kBlueRichText << "blue.rtf" << int(ObjectLinking::Embedded);
        QTest::newRow("rich text, linked")
            << kBlueRichText << "blue.rtf" << int(ObjectLinking::Linked);
    }

    void fileShowsItsContentScaledToFit() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(int, linking);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ScriptedDialogs dialogs;
        OleContainer container;
        container.resize(kContainerSize);
        // Taken before insertion, this is the background that the margins around the picture must
        // keep.
        const QColor blank = centreOf(shot(container));

        insertFile(container, dialogs, path, ObjectLinking(linking));

        const bool linked = ObjectLinking(linking) == ObjectLinking::Linked;
        QCOMPARE(container.ObjectType(), linked ? OleContainer::kLinked : OleContainer::kEmbedded);
        // Only a linked object keeps the chosen path; an embedded one points at its copy.
        QCOMPARE(container.SourceDoc() == path, linked);
        const QImage image = shot(container);
        // Worked numbers: a 40 by 20 picture across the 152-pixel width is 76 high and centred on
        // row 77, so about rows 39 to 115. Rows 45 and 110 fall inside it and rows 20 and 135
        // outside. Columns 4 and 147 leave room for a small margin, and over 140 × 70 = 9800 red
        // pixels must show.
        if (name.endsWith(".bmp")) {
            // 40 by 20 fills the width and half the height, centred.
            QCOMPARE(centreOf(image), QColor(Qt::red));
            QCOMPARE(image.pixelColor(4, 77), QColor(Qt::red));
            QCOMPARE(image.pixelColor(147, 77), QColor(Qt::red));
            QCOMPARE(image.pixelColor(76, 45), QColor(Qt::red));
            QCOMPARE(image.pixelColor(76, 110), QColor(Qt::red));
            QCOMPARE(image.pixelColor(76, 20), blank);
            QCOMPARE(image.pixelColor(76, 135), blank);
            QVERIFY(pixelsNear(image, Qt::red) > 140 * 70);
        } else {
            // \fs48 is 24-point type, so the blue letters cover far more than 100 pixels once
            // drawn.
            QVERIFY(pixelsNear(image, Qt::blue) > 100);
        }
    }

    // Two linked PDF files of the same type but with different names: neither is a picture or rich
    // text, so each shows as an icon with its name.
    void otherFilesShowAsIconAndName() {
        QTemporaryDir dir;
        const QByteArray pdf = "%PDF-1.4\n%%EOF\n";
        const QString first = dir.filePath("notes.pdf");
        const QString second = dir.filePath("a much longer name.pdf");
        saveInPlace(first, pdf);
        saveInPlace(second, pdf);
        ScriptedDialogs dialogs;
        OleContainer container;
        container.resize(kContainerSize);
        const QImage blank = shot(container);
        insertFile(container, dialogs, first, ObjectLinking::Linked);
        const QImage shown = shot(container);
        insertFile(container, dialogs, second, ObjectLinking::Linked);
        const QImage other = shot(container);

        // The icon and the name below it, centred; the same icon for the same
        // type, another name.
        const QRect above(0, 0, 152, 45);
        // The bands in pixels: rows 0 to 44 above the icon must stay blank, the icon lies in rows
        // 50 to 83, and the name in rows 86 to 105.
        const QRect icon(0, 50, 152, 34);
        const QRect name(0, 86, 152, 20);
        QCOMPARE(shown.copy(above), blank.copy(above));
        QVERIFY(shown.copy(icon) != blank.copy(icon));
        QVERIFY(shown.copy(name) != blank.copy(name));
        // Same type, same icon, pixel for pixel; only the name band differs between the two files.
        QCOMPARE(other.copy(icon), shown.copy(icon));
        QVERIFY(other.copy(name) != shown.copy(name));
    }

    void linkedFileChangedOnDiskShowsTheChange() {
        QTemporaryDir dir;
        const QString path = dir.filePath("linked.bmp");
        saveInPlace(path, bitmap(Qt::red));
        ScriptedDialogs dialogs;
        OleContainer container;
        container.resize(kContainerSize);
        insertFile(container, dialogs, path, ObjectLinking::Linked);
        QCOMPARE(container.ObjectType(), OleContainer::kLinked);
        QCOMPARE(centreOf(shot(container)), QColor(Qt::red));

        // Written in place, then replaced by a rename twice over: the watch
        // follows the path to each new file.
        saveInPlace(path, bitmap(Qt::green));
        // The watch reacts asynchronously, so each change is polled for rather than checked at
        // once.
        QTRY_COMPARE(centreOf(shot(container)), QColor(Qt::green));
        // After a rename the path names a new file. Yellow then checks the watch was renewed after
        // the first rename, and magenta that an in-place write still reaches the current file.
        saveByRename(path, bitmap(Qt::blue));
        QTRY_COMPARE(centreOf(shot(container)), QColor(Qt::blue));
        saveByRename(path, bitmap(Qt::yellow));
        QTRY_COMPARE(centreOf(shot(container)), QColor(Qt::yellow));
        saveInPlace(path, bitmap(Qt::magenta));
        QTRY_COMPARE(centreOf(shot(container)), QColor(Qt::magenta));
    }

    void embeddedObjectChangedByItsApplicationShowsTheChange() {
        DesktopFixture desktop;
        // A paint program that saves a red picture over its document the
        // careful way, through a new file renamed over it.
        const QString red = desktop.write("red.bmp", bitmap(Qt::red));
        // The script gets the document as $1 through %f, copies the red picture beside it, then
        // renames it over the document.
        const QString painter = desktop.script(
            "paint.sh", "cp '" + red.toLocal8Bit() + "' \"$1.new\" && mv \"$1.new\" \"$1\"");
        desktop.addEntry("paint.desktop", painter + " %f");
        desktop.setDefault("image/bmp", "paint.desktop");
        ScriptedDialogs dialogs;
        OleContainer container;
        container.resize(kContainerSize);
        dialogs.answerInsertObjectDialog(InsertObjectAnswer::createNew("image/bmp"));
        // Creating the object starts the script on the new empty picture; red appears only once
        // the script has run and the rename has been noticed.
        container.InsertObjectDialog();
        QCOMPARE(container.ObjectType(), OleContainer::kEmbedded);
        QTRY_COMPARE(centreOf(shot(container)), QColor(Qt::red));

        // It goes on following the file after the rename.
        saveInPlace(container.SourceDoc(), bitmap(Qt::blue));
        QTRY_COMPARE(centreOf(shot(container)), QColor(Qt::blue));

        // A copy embedded from a file is its own: changing the original
        // changes nothing, changing the copy shows.
        QTemporaryDir dir;
        const QString original = dir.filePath("green.bmp");
        saveInPlace(original, bitmap(Qt::green));
        // Embedding from a file replaces the earlier object and shows the copy's content straight
        // away, so no polling is needed.
        insertFile(container, dialogs, original, ObjectLinking::Embedded);
        QCOMPARE(centreOf(shot(container)), QColor(Qt::green));
        saveInPlace(original, bitmap(Qt::black));
        saveByRename(container.SourceDoc(), bitmap(Qt::cyan));
        // Black written to the original must not be what shows; the cyan written to the copy must.
        QTRY_COMPARE(centreOf(shot(container)), QColor(Qt::cyan));
    }

    // Each row is a different way a file could run code: a picture with the execute bit, a program
    // without it, a script known by its first line, a script known by its name, and a desktop
    // entry.
    void filesThatCouldRunCodeAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("executable");
        QTest::newRow("picture that may be executed") << "run.bmp" << bitmap(Qt::red) << true;
        QByteArray program;
        QFile binTrue("/bin/true");
        if (binTrue.open(QIODevice::ReadOnly)) {
            // If /bin/true cannot be read the bytes stay empty, and that row then fails its first
            // check instead of passing on an empty file.
            program = binTrue.readAll();
        }
        QTest::newRow("program, not marked executable") << "program" << program << false;
        QTest::newRow("script by its first line")
            << "notes.txt" << QByteArray("#!/bin/sh\necho hello\n") << false;
        QTest::newRow("script by its name") << "tool.py" << QByteArray("print('hi')\n") << false;
        QTest::newRow("desktop entry")
            << "launch.desktop" << QByteArray("[Desktop Entry]\nType=Application\nExec=true\n")
            << false;
    }

    void filesThatCouldRunCodeAreRefused() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, executable);
        QVERIFY(!bytes.isEmpty());
        DesktopFixture desktop;
        desktop.addRecorder("any.desktop");
        // Defaults are set so any refusal cannot come from a missing application; the recorder
        // must still see no call at the end.
        desktop.setDefault("application/octet-stream", "any.desktop");
        desktop.setDefault("text/plain", "any.desktop");
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        saveInPlace(path, bytes);
        // Owner read and write only, plus owner execute for the rows that ask for it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                        (executable ? QFile::ExeOwner : QFile::Permissions()));
        const QString kept = dir.filePath("kept.bmp");
        saveInPlace(kept, bitmap(Qt::green));

        ScriptedDialogs dialogs;
        OleContainer container;
        container.resize(kContainerSize);
        // A linked object in place first shows that a refused insert leaves the previous object
        // untouched.
        insertFile(container, dialogs, kept, ObjectLinking::Linked);
        // A refused embed must leave no copy behind in the private folder.
        const QStringList privateBefore = entriesOf(platform::ole::privateFolder());
        for (ObjectLinking linking : {ObjectLinking::Embedded, ObjectLinking::Linked}) {
            try {
                insertFile(container, dialogs, path, linking);
                QFAIL("a file that could run code was taken as an object");
            } catch (const Failure& failure) {
                QCOMPARE(failure.kind(), FailureKind::Refused);
            }
            QCOMPARE(container.SourceDoc(), kept);
            QCOMPARE(container.ObjectType(), OleContainer::kLinked);
        }
        QCOMPARE(entriesOf(platform::ole::privateFolder()), privateBefore);
        QCOMPARE(centreOf(shot(container)), QColor(Qt::green));

        // Nor is it ever opened, even once it has become an object's file.
        try {
            // Opening the file directly must be refused as well, not just inserting it.
            platform::ole::openInDefaultApplication(path);
            QFAIL("a file that could run code was opened");
        } catch (const Failure& failure) {
            QCOMPARE(failure.kind(), FailureKind::Refused);
        }
        QVERIFY(desktop.calls("any.desktop").isEmpty());
    }

    // A default application whose program exists and may be run, but fails as it starts, must make
    // creation fail and leave the container as it was.
    void applicationThatCannotStartIsAFailure() {
        DesktopFixture desktop;
        // Its program is there and may be run, but its interpreter is not.
        const QString broken = desktop.write("bin/broken", "#!/nonexistent/interpreter\n");
        QFile::setPermissions(broken, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        desktop.addEntry("broken.desktop", broken + " %f");
        desktop.setDefault("text/plain", "broken.desktop");
        QTemporaryDir dir;
        const QString kept = dir.filePath("kept.bmp");
        saveInPlace(kept, bitmap(Qt::green));
        ScriptedDialogs dialogs;
        OleContainer container;
        // An embedded object in place first, so the failed creation can be checked against it:
        // same type, same copy, the copy still there, and no new entry in the private folder.
        insertFile(container, dialogs, kept, ObjectLinking::Embedded);
        const QString keptCopy = container.SourceDoc();
        const QStringList privateBefore = entriesOf(platform::ole::privateFolder());

        dialogs.answerInsertObjectDialog(InsertObjectAnswer::createNew("text/plain"));
        try {
            container.InsertObjectDialog();
            QFAIL("an object was made though its application could not start");
        } catch (const Failure& failure) {
            QCOMPARE(failure.kind(), FailureKind::Unreadable);
        }
        QCOMPARE(container.ObjectType(), OleContainer::kEmbedded);
        QCOMPARE(container.SourceDoc(), keptCopy);
        QVERIFY(QFile::exists(keptCopy));
        QCOMPARE(entriesOf(platform::ole::privateFolder()), privateBefore);
    }

    void missingFileIsAFailure() {
        ScriptedDialogs dialogs;
        OleContainer container;
        // Both a path that does not exist and an empty name must fail as NotFound and leave the
        // container empty.
        for (const QString& name : {QString("/nonexistent/file.bmp"), QString()}) {
            try {
                insertFile(container, dialogs, name, ObjectLinking::Linked);
                QFAIL("an object was made of no file");
            } catch (const Failure& failure) {
                QCOMPARE(failure.kind(), FailureKind::NotFound);
            }
        }
        QCOMPARE(container.ObjectType(), OleContainer::kNone);
    }

    void cancelKeepsTheContainer() {
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.bmp");
        saveInPlace(path, bitmap(Qt::green));
        ScriptedDialogs dialogs;
        OleContainer container;
        container.resize(kContainerSize);

        // Cancelling on an empty container leaves it empty.
        container.InsertObjectDialog();  // no answer queued: cancelled
        QCOMPARE(container.ObjectType(), OleContainer::kNone);

        insertFile(container, dialogs, path, ObjectLinking::Embedded);
        const QString copy = container.SourceDoc();
        container.InsertObjectDialog();
        // Three dialogs were opened: the first cancelled, the one answered by insertFile, and this
        // second cancel, which keeps the embedded object.
        QCOMPARE(dialogs.insertObjectDialogs().size(), 3);
        QCOMPARE(container.ObjectType(), OleContainer::kEmbedded);
        QCOMPARE(container.SourceDoc(), copy);
        QCOMPARE(centreOf(shot(container)), QColor(Qt::green));
    }

    void deleteEmptiesTheContainer() {
        QTemporaryDir dir;
        const QString path = dir.filePath("gone.bmp");
        saveInPlace(path, bitmap(Qt::red));
        ScriptedDialogs dialogs;
        OleContainer container;
        container.resize(kContainerSize);
        const QImage blank = shot(container);

        // On an empty container it changes nothing.
        container.Delete();
        QCOMPARE(container.ObjectType(), OleContainer::kNone);
        QCOMPARE(shot(container), blank);

        insertFile(container, dialogs, path, ObjectLinking::Embedded);
        const QString copy = container.SourceDoc();
        QVERIFY(shot(container) != blank);
        container.Delete();
        QCOMPARE(container.ObjectType(), OleContainer::kNone);
        QVERIFY(container.SourceDoc().isEmpty());
        QCOMPARE(shot(container), blank);
        // The embedded copy goes with it; a linked object's file stays.
        QVERIFY(!QFile::exists(copy));
        // Deleting a linked object leaves its file; a second Delete on the now empty container
        // still does nothing.
        insertFile(container, dialogs, path, ObjectLinking::Linked);
        container.Delete();
        QVERIFY(QFile::exists(path));
        container.Delete();
        QCOMPARE(container.ObjectType(), OleContainer::kNone);
    }

    void doubleClickOpensTheObjectInItsDefaultApplication() {
        DesktopFixture desktop;
        desktop.addRecorder("editor.desktop");
        desktop.setDefault("text/plain", "editor.desktop");
        QTemporaryDir dir;
        const QString path = dir.filePath("notes.txt");
        saveInPlace(path, "hello\n");
        ScriptedDialogs dialogs;
        OleContainer container;
        container.resize(kContainerSize);
        // Shown so that the simulated double click reaches a visible widget. The point (70, 70)
        // lies well inside the 152 by 155 area.
        container.show();
        insertFile(container, dialogs, path, ObjectLinking::Linked);
        QTest::mouseDClick(&container, Qt::LeftButton, {}, QPoint(70, 70));
        QTRY_COMPARE(desktop.calls("editor.desktop"), QStringList{path});

        insertFile(container, dialogs, path, ObjectLinking::Embedded);
        QTest::mouseDClick(&container, Qt::LeftButton, {}, QPoint(70, 70));
        // Calls accumulate in order: first the linked file, then the embedded copy.
        QTRY_COMPARE(desktop.calls("editor.desktop"), QStringList({path, container.SourceDoc()}));
    }

    // The two ways the child ends: returning from main, or exiting while the container is still
    // held.
    void privateFolderIsPrivateAndGoneAfterExit_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("return from main") << "return";
        QTest::newRow("exit with the object held") << "exit";
    }

    // Starts this test program again in child mode, reads the private folder and the copy's path
    // from it, checks where they are and their permissions while the child holds the object, then
    // releases it and checks the folder is gone.
    void privateFolderIsPrivateAndGoneAfterExit() {
        QFETCH(QString, ending);
        QTemporaryDir dir;
        const QString path = dir.filePath("picture.bmp");
        saveInPlace(path, bitmap(Qt::red));
        QProcess child;
        // Runs this same program; main sees --embed-and-wait with two more arguments and runs the
        // child mode instead of the tests.
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({"--embed-and-wait", path, ending});
        // The child's standard error goes to this process's own, so only standard output is read
        // here.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start();
        QVERIFY(child.waitForStarted());
        // peek does not consume, so the loop waits until both lines have fully arrived and then
        // reads them with readLine; each wait gives up after 60 seconds.
        while (child.peek(65536).count('\n') < 2) {
            QVERIFY2(child.waitForReadyRead(60000), "the child reported nothing");
        }
        const QString folder = QString::fromLocal8Bit(child.readLine()).trimmed();
        const QString copy = QString::fromLocal8Bit(child.readLine()).trimmed();

        // The folder must sit directly in XDG_RUNTIME_DIR, or in the temporary folder when that
        // variable is unset or empty.
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QCOMPARE(QFileInfo(folder).absolutePath(),
                 runtime.isEmpty() ? QDir::tempPath() : QDir(runtime).absolutePath());
        // The folder is 0700, the copy's own folder is 0700, the copy is 0600, and the folder
        // belongs to the user running the test.
        QCOMPARE(modeOf(folder), mode_t(0700));
        QVERIFY(copy.startsWith(folder + "/"));
        QCOMPARE(modeOf(QFileInfo(copy).absolutePath()), mode_t(0700));
        QCOMPARE(modeOf(copy), mode_t(0600));
        QCOMPARE(QFileInfo(folder).ownerId(), uint(::getuid()));

        // The newline ends the child's getline, so it ends as its row says.
        child.write("\n");
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The folder must be gone after both endings, even with exit, where the container's
        // destructor never ran.
        QVERIFY(!QFileInfo::exists(folder));
    }
};

// Written out instead of using QTEST_MAIN so that the same program can also act as the child for
// privateFolderIsPrivateAndGoneAfterExit. The child mode needs exactly three arguments after the
// program's name.
int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], "--embed-and-wait") == 0) {
        return embedAndWait(argc, argv);
    }
    QApplication application(argc, argv);
    TestOleContainer test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ole_container.moc"
