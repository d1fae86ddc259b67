// The reference for the first-frame benchmark: the start-up window and the
// main screen built the plain way, from stock Qt widgets only (QLabel
// pictures read by Qt's own reader, QTextEdit with HTML, QGroupBox,
// QRadioButton, QStatusBar), with the same controls at the same places and
// the same content. A click on the start-up window's button builds the main
// screen, fills it once, closes the start-up window and shows the main screen
// maximised, as the program does.
//
// usage: stock_main_screen FOLDER
// FOLDER holds pix0.bmp to pix7.bmp, tolvane.map, header.html, info.html
// (the two texts, as HTML) and longbox.bmp (the long-box picture).
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTextEdit>
#include <QTimer>

namespace {

// Set in main before any window is built; readPicture and readText resolve names against it.
QString g_folder;

// Positions in twips, as the program's layout tables give them; 15 to a pixel.
QRect twips(int left, int top, int width, int height) {
    // Integer division truncates, so twips(180, 120, 9255, 915) gives the pixel rectangle (12, 8,
    // 617, 61).
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QPixmap readPicture(const QString& name) {
    QImageReader reader(QDir(g_folder).filePath(name));
    // The type comes from the bytes and not the suffix, so tolvane.map is read as a picture.
    reader.setDecideFormatFromContent(true);
    // A file that is missing or unreadable gives a null image, and so a null pixmap.
    return QPixmap::fromImage(reader.read());
}

QString readText(const QString& name) {
    QFile file(QDir(g_folder).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // A missing file gives an empty string, which leaves the text box empty.
    return QString::fromUtf8(file.readAll());
}

template <typename W, typename... A>
W* place(QWidget* parent, const QRect& rect, A&&... args) {
    // The parent comes after the forwarded arguments, matching constructors such as
    // QGroupBox(title, parent) and QRadioButton(text, parent).
    auto* widget = new W(std::forward<A>(args)..., parent);
    widget->setGeometry(rect);
    return widget;
}

// A picture animation: a label showing the current one of eight pictures,
// scaled to fit with its proportions kept.
class Animation : public QLabel {
public:
    explicit Animation(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignCenter); }
    void setFrames(const QList<QPixmap>& frames) {
        m_frames = frames;
        // Shows the current frame at once, so the label is filled before the first timer tick.
        show(m_current);
    }
    void step(int by) { show(m_current + by); }

private:
    void show(int frame) {
        // Wraps any step into 0 to 7, including negative ones. For example, frame -1 gives ((-1 %
        // 8) + 8) % 8 = 7.
        m_current = ((frame % 8) + 8) % 8;
        // value() returns a null pixmap for a missing index, so fewer than eight frames shows
        // nothing there.
        const QPixmap& picture = m_frames.value(m_current);
        // Scales to the label's size at the time of the call, so a later resize does not rescale
        // the picture.
        setPixmap(picture.isNull()
                      ? QPixmap()
                      : picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    QList<QPixmap> m_frames;
    // Starts at 1, so pix1 is shown first rather than pix0.
    int m_current = 1;
};

class MainScreen : public QMainWindow {
public:
    MainScreen() {
        setWindowTitle(QStringLiteral("Tolvane Music 2.01"));
        auto* surface = new QWidget;
        setCentralWidget(surface);

        // The header and story boxes are read-only HTML views. The long box scales its picture to
        // its own rectangle.
        header = place<QTextEdit>(surface, twips(180, 120, 9255, 915));
        header->setReadOnly(true);
        longBox = place<QLabel>(surface, twips(120, 1050, 765, 5130));
        longBox->setScaledContents(true);
        longBox->setFrameShape(QFrame::Box);
        story = place<QTextEdit>(surface, twips(1230, 1110, 8265, 795));
        story->setReadOnly(true);
        story->setFont(QFont(QStringLiteral("Liberation Sans"), 12, QFont::Bold));

        auto* samples = place<QGroupBox>(surface, twips(1170, 1920, 8205, 825),
                                         QStringLiteral("Select Sound Sample"));
        const QRect sampleRects[] = {twips(135, 225, 1575, 210),  twips(150, 540, 1575, 180),
                                     twips(1950, 240, 2055, 225), twips(1950, 570, 2055, 210),
                                     twips(4200, 225, 1695, 225), twips(4200, 540, 1815, 165),
                                     twips(6240, 240, 1935, 225), twips(6240, 540, 1935, 195)};
        // The eight sample buttons have no label text, only their places inside the group box.
        for (const QRect& rect : sampleRects)
            place<QRadioButton>(samples, rect);
        auto* videos = place<QGroupBox>(surface, twips(1170, 2745, 5100, 810),
                                        QStringLiteral("Play Video Clip..."));
        place<QRadioButton>(videos, twips(225, 225, 2235, 255));
        place<QRadioButton>(videos, twips(225, 495, 2235, 255));
        place<QRadioButton>(videos, twips(2745, 225, 1770, 210),
                            QStringLiteral("Play Full Screen"));
        place<QRadioButton>(videos, twips(2730, 495, 2010, 210),
                            QStringLiteral("Play Full Screen"));
        auto* pictures = place<QGroupBox>(surface, twips(6390, 2835, 2985, 3435),
                                          QStringLiteral("View Pictures..."));
        // These geometries are relative to the pictures group box, not to the surface.
        one = place<Animation>(pictures, twips(240, 270, 2625, 1410));
        two = place<Animation>(pictures, twips(225, 1890, 2625, 1410));
        auto* object = place<QFrame>(surface, twips(1215, 3825, 2280, 2325));
        object->setFrameShape(QFrame::Box);
        auto* panel = place<QFrame>(surface, twips(3780, 3825, 2475, 2355));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);

        // Stretch 1 lets the maker's name take the free width, and the permanent date label stays
        // at the right.
        statusBar()->addWidget(new QLabel(QStringLiteral("Dunmarrow Works")), 1);
        statusBar()->addPermanentWidget(
            new QLabel(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)));

        auto* options = new QMenu(QStringLiteral("&Options"), this);
        options->addAction(QStringLiteral("&Configure"));
        QMenu* print = options->addMenu(QStringLiteral("&Print"));
        print->addAction(QStringLiteral("Print &Screen"));
        print->addAction(QStringLiteral("&Print Pictures"));
        print->addAction(QStringLiteral("Print &Text Info Box"));
        options->addAction(QStringLiteral("&About"));
        options->addAction(QStringLiteral("&Help"));
        options->addAction(QStringLiteral("E&xit"));

        // Parented to the window, so it stops with it. Every 1100 ms the first animation steps
        // forward and the second steps back.
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            one->step(1);
            two->step(-1);
        });
        timer->start(1100);
    }

    // Fills the screen once: each picture read once for both animations.
    void load() {
        // One list is read and handed to both animations, so each file is read once per load.
        QList<QPixmap> frames;
        for (int n = 0; n < 8; ++n)
            frames << readPicture(QStringLiteral("pix%1.bmp").arg(n));
        one->setFrames(frames);
        two->setFrames(frames);
        longBox->setPixmap(readPicture(QStringLiteral("longbox.bmp")));
        header->setHtml(readText(QStringLiteral("header.html")));
        story->setHtml(readText(QStringLiteral("info.html")));
    }

private:
    // Children of the central widget, which own and delete them. They are set in the constructor
    // before load can use them.
    QTextEdit* header;
    QLabel* longBox;
    QTextEdit* story;
    Animation* one;
    Animation* two;
};

class StartUp : public QWidget {
public:
    StartUp() {
        // A frameless top-level window at a fixed rectangle, as the start-up window.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(twips(1755, 1500, 6690, 4650));
        auto* splash = place<QLabel>(this, twips(360, 240, 1575, 4215));
        splash->setScaledContents(true);
        splash->setFrameShape(QFrame::Box);
        splash->setPixmap(readPicture(QStringLiteral("tolvane.map")));
        auto* name =
            place<QLabel>(this, twips(2040, 240, 4605, 1155), QStringLiteral("Tolvane Music 2.01"));
        name->setAlignment(Qt::AlignCenter);
        name->setFrameShape(QFrame::Box);
        name->setFont(QFont(QStringLiteral("Liberation Sans"), 24, QFont::Bold));
        auto* maker =
            place<QLabel>(this, twips(2040, 1470, 4605, 255), QStringLiteral("Dunmarrow Works"));
        maker->setAlignment(Qt::AlignCenter);
        maker->setFrameShape(QFrame::Box);
        auto* button =
            place<QPushButton>(this, twips(2160, 2610, 4215, 1245), QStringLiteral("  "));
        button->setStyleSheet(QStringLiteral("background-color: #c000c0"));
        auto* credit =
            place<QLabel>(this, twips(2040, 4080, 4455, 375),
                          QStringLiteral("Pictures, sound and video for the stage and the shop"));
        credit->setAlignment(Qt::AlignCenter);
        credit->setFrameShape(QFrame::Box);
        // The main screen is built and filled before the start-up window closes. deleteLater waits
        // for the event loop, so this lambda can still run to its end after close.
        connect(button, &QPushButton::clicked, this, [this] {
            auto* main = new MainScreen;
            main->load();
            close();
            deleteLater();
            // Maximised: over the screen's available area also where no
            // window manager maximises it.
            main->setGeometry(main->screen()->availableGeometry());
            main->showMaximized();
        });
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Fusion is set before any widget is built, so every widget uses it.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Without a folder nothing can be read, so the program stops with status 2.
    if (argc < 2) {
        qWarning("usage: stock_main_screen FOLDER");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    // Otherwise closing the start-up window in the click handler could end the program before the
    // main screen is shown.
    QApplication::setQuitOnLastWindowClosed(false);
    // Nothing owns the start-up window; it is deleted through deleteLater after the click.
    auto* start = new StartUp;
    start->show();
    return QApplication::exec();
}
