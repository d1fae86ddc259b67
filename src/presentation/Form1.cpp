#include "presentation/Form1.h"

#include "platform/ErrorMode.h"
#include "platform/Integer16.h"
#include "platform/controls/Appearance.h"
#include "platform/media/Mci.h"
#include "platform/picture/LoadPicture.h"
#include "platform/picture/PictureBatch.h"
#include "platform/printing/Printer.h"
#include "platform/window/ContextMenus.h"
#include "platform/window/WindowHandles.h"
#include "presentation/About.h"
#include "presentation/BuiltInPictures.h"
#include "presentation/MediaFolder.h"
#include "presentation/Pix.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace presentation {

using namespace platform;

namespace {

Form1* g_instance = nullptr;

std::function<void()>& configuratorOpener() {
    static std::function<void()> opener;
    return opener;
}

constexpr OleColour kBlue = 0x00FF0000;

// The eight picture files, after `folder` (empty for relative names).
QStringList pictureFiles(const QString& folder) {
    QStringList names;
    for (int n = 0; n < mediafolder::kPictureSlots; ++n)
        names << folder + mediafolder::pictureFile(n);
    return names;
}

}  // namespace

Form1::Form1(QWidget* parent) : Window(parent) {
    g_instance = this;
    setWindowTitle(QStringLiteral("Tolvane Music 2.01"));
    // Fixed single border: the control box, no minimise or maximise button, and
    // a size the audience cannot change, maximised or not.
    setBorderStyle(WindowBorder::FixedSingle);
    setTwipsGeometry({1725, 915, 7530, 6540});
    setWindowState(WindowState::Maximised);
    setWindowIcon(programIcon());
    setBackColor(systemColour(SystemColour::ButtonFace));
    // A background picture the configurator hands over is repeated from the
    // top-left corner, so a small texture covers the whole maximised screen.
    setPictureLayout(PictureLayout::Tiled);
    layOutControls();
    buildOptionsMenu();
    connectMediaButtons();
    // A release over a control opens nothing: no control has a menu of its own
    // (the rich-text boxes' copy menu included), and only the window's own
    // surface opens the Options menu.
    preventContextMenus(this);
}

Form1::~Form1() {
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

Form1* Form1::instance() {
    return g_instance;
}

void Form1::setConfiguratorOpener(std::function<void()> opener) {
    configuratorOpener() = std::move(opener);
}

void Form1::layOutControls() {
    //                                                left  top   width height
    RichTextBox1 = new RichTextBox(this);
    placeTwips(RichTextBox1, {180, 120, 9255, 915});
    RichTextBox1->setBackColor(systemColour(SystemColour::ActiveBorder));

    Image1 = new Image(this, BorderStyle::FixedSingle);
    placeTwips(Image1, {120, 1050, 765, 5130});
    Image1->setPicture(longBoxPicture());

    storybox = new RichTextBox(this);
    placeTwips(storybox, {1230, 1110, 8265, 795});
    storybox->setBackColor(systemColour(SystemColour::ButtonFace));
    storybox->setFont(classicFont(QStringLiteral("MS Sans Serif"), 12, FontWeight::Bold));

    Frame1 = new Frame(QStringLiteral("Select Sound Sample"), this);
    placeTwips(Frame1, {1170, 1920, 8205, 825});

    Frame2 = new Frame(QStringLiteral("Play Video Clip..."), this);
    placeTwips(Frame2, {1170, 2745, 5100, 810});

    SSFrame1 = new SSFrame(QStringLiteral("View Pictures..."), this);
    placeTwips(SSFrame1, {6390, 2835, 2985, 3435});

    OLE1 = new OleContainer(this);
    placeTwips(OLE1, {1215, 3825, 2280, 2325});

    SSPanel1 = new SSPanel(this);
    placeTwips(SSPanel1, {3780, 3825, 2475, 2355});
    SSPanel1->setBackColor(systemColour(SystemColour::ButtonFace));

    // The spring panel's least width is 3881 in the status bar's own unit of
    // panel widths, which is the twip.
    StatusBar1 = new StatusBar(this, programIcon(), QStringLiteral("Dunmarrow Works"),
                               twipsToPixels(240), twipsToPixels(3881));

    Timer1 = new Timer(1100, this);
    connect(Timer1, &Timer::Tick, this, &Form1::Timer1_Timer);

    // The eight sample buttons, inside Frame1.
    const std::array<std::pair<SSOption**, TwipsRect>, 8> samples = {{
        {&SSOption1, {135, 225, 1575, 210}},
        {&SSOption2, {150, 540, 1575, 180}},
        {&SSOption3, {1950, 240, 2055, 225}},
        {&SSOption4, {1950, 570, 2055, 210}},
        {&SSOption5, {4200, 225, 1695, 225}},
        {&SSOption6, {4200, 540, 1815, 165}},
        {&SSOption7, {6240, 240, 1935, 225}},
        {&SSOption8, {6240, 540, 1935, 195}},
    }};
    for (const auto& [member, rect] : samples) {
        *member = new SSOption(Frame1);
        placeTwips(*member, rect);
    }

    // The four video buttons, inside Frame2.
    Option1 = new OptionButton(QString(), Frame2);
    placeTwips(Option1, {225, 225, 2235, 255});
    Option1->setForeColor(kBlue);
    Option2 = new OptionButton(QString(), Frame2);
    placeTwips(Option2, {225, 495, 2235, 255});
    Option2->setForeColor(kBlue);
    Option3 = new OptionButton(QStringLiteral("Play Full Screen"), Frame2);
    placeTwips(Option3, {2745, 225, 1770, 210});
    Option4 = new OptionButton(QStringLiteral("Play Full Screen"), Frame2);
    placeTwips(Option4, {2730, 495, 2010, 210});

    // The two picture animations, inside SSFrame1.
    TegoAnim1 = new TegoAnim(SSFrame1);
    placeTwips(TegoAnim1, {240, 270, 2625, 1410});
    TegoAnim2 = new TegoAnim(SSFrame1);
    placeTwips(TegoAnim2, {225, 1890, 2625, 1410});

    CommonDialog1 = new CommonDialog(this);
    CommonDialog2 = new CommonDialog(this);
    CommonDialog2->setDialogTitle(QStringLiteral("Print Information Box"));
    CommonDialog2->setFileName(QStringLiteral("info.rtf"));
    CommonDialog2->setFilter(QStringLiteral("info.rtf"));
}

void Form1::buildOptionsMenu() {
    moptions = new QMenu(QStringLiteral("&Options"), this);
    mconfig = moptions->addAction(QStringLiteral("&Configure"));
    mprint = moptions->addMenu(QStringLiteral("&Print"));
    mprntscreen = mprint->addAction(QStringLiteral("Print &Screen"));
    mprntpictures = mprint->addAction(QStringLiteral("&Print Pictures"));
    mprinttext = mprint->addAction(QStringLiteral("Print &Text Info Box"));
    mabout = moptions->addAction(QStringLiteral("&About"));
    mhelp = moptions->addAction(QStringLiteral("&Help"));
    mexit = moptions->addAction(QStringLiteral("E&xit"));
    connect(mexit, &QAction::triggered, this, &Form1::mexit_Click);
    connect(mconfig, &QAction::triggered, this, &Form1::mconfig_Click);
    connect(mprntscreen, &QAction::triggered, this, &Form1::mprntscreen_Click);
    connect(mprntpictures, &QAction::triggered, this, &Form1::mprntpictures_Click);
    connect(mprinttext, &QAction::triggered, this, &Form1::mprinttext_Click);
    connect(mabout, &QAction::triggered, this, &Form1::mabout_Click);
    connect(mhelp, &QAction::triggered, this, &Form1::mhelp_Click);
}

void Form1::makeMediaDriveAndFolderCurrent() {
    step([] { mediafolder::makeMediaDriveCurrent(); });
    step([] { mediafolder::makeMediaFolderCurrent(); });
}

void Form1::Form_Load() {
    // The timer runs from the moment the window is loaded.
    Timer1->setEnabled(true);

    setMousePointer(MousePointer::Default);
    TegoAnim1->setCurrentFrame(TegoAnim1->CurrentFrame() + 1);
    TegoAnim2->setCurrentFrame(TegoAnim2->CurrentFrame() + 1);
    TegoAnim1->SetFrameCount(8);
    // The drive and folder changes before step-by-step mode have no failure
    // handling of their own; one that fails is let go, as the later loads
    // name their files in full and do not depend on it.
    makeMediaDriveAndFolderCurrent();

    // The media folder's path with one separator at its end, for the joined names below.
    const QString folder = mediafolder::joinedPathWithTest(QString());

    // The eight files are decoded once, all at once, for both animations;
    // each step below still opens its file and takes the picture only while
    // the file is the one decoded.
    const PictureBatch pictures(pictureFiles(folder));

    // Step-by-step from here to the end: each load that fails is skipped.
    for (std::int16_t n = 0; n < mediafolder::kPictureSlots; ++n) {
        step([&] {
            TegoAnim1->SetFramePicture(n, pictures.load(folder + mediafolder::pictureFile(n)));
        });
    }
    step([this] { TegoAnim2->SetFrameCount(8); });
    makeMediaDriveAndFolderCurrent();
    for (std::int16_t n = 0; n < mediafolder::kPictureSlots; ++n) {
        step([&] {
            TegoAnim2->SetFramePicture(n, pictures.load(folder + mediafolder::pictureFile(n)));
        });
    }
    makeMediaDriveAndFolderCurrent();
    step([&] { RichTextBox1->LoadFile(folder + mediafolder::kHeaderText, 0); });
    makeMediaDriveAndFolderCurrent();
    step([&] { storybox->LoadFile(folder + mediafolder::kInfoText, 0); });
}

void Form1::Form_Activate() {
    setMousePointer(MousePointer::Default);
    makeMediaDriveAndFolderCurrent();

    // Relative names, found in the media folder just made current; each file
    // decoded once for both animations, and not at all while it is the file
    // decoded at an earlier load (LoadPicture's cache).
    const PictureBatch pictures(pictureFiles(QString()));

    // Step-by-step from here to the end.
    for (std::int16_t n = 0; n < mediafolder::kPictureSlots; ++n) {
        step([&] { TegoAnim1->SetFramePicture(n, pictures.load(mediafolder::pictureFile(n))); });
    }
    makeMediaDriveAndFolderCurrent();
    for (std::int16_t n = 0; n < mediafolder::kPictureSlots; ++n) {
        step([&] { TegoAnim2->SetFramePicture(n, pictures.load(mediafolder::pictureFile(n))); });
    }
    makeMediaDriveAndFolderCurrent();
    step([this] { RichTextBox1->LoadFile(mediafolder::kHeaderText, 0); });
    makeMediaDriveAndFolderCurrent();
    step([this] { storybox->LoadFile(mediafolder::kInfoText, 0); });
}

void Form1::Timer1_Timer() {
    TegoAnim1->setCurrentFrame(TegoAnim1->CurrentFrame() + 1);
    TegoAnim2->setCurrentFrame(TegoAnim2->CurrentFrame() - 1);
}

void Form1::mouseReleaseEvent(QMouseEvent* event) {
    // Only the window's own surface: a release over any control is the control's.
    const QPoint at = event->position().toPoint();
    if (childAt(at) != nullptr) {
        Window::mouseReleaseEvent(event);
        return;
    }
    int button = 0;
    switch (event->button()) {
        case Qt::LeftButton:
            button = 1;
            break;
        case Qt::RightButton:
            button = 2;
            break;
        case Qt::MiddleButton:
            button = 4;
            break;
        default:
            break;
    }
    const Qt::KeyboardModifiers keys = event->modifiers();
    const int shift = (keys & Qt::ShiftModifier ? 1 : 0) | (keys & Qt::ControlModifier ? 2 : 0) |
                      (keys & Qt::AltModifier ? 4 : 0);
    event->accept();
    Form_MouseUp(button, shift, pixelsToTwips(at.x()), pixelsToTwips(at.y()));
}

void Form1::Form_MouseUp(int Button, int /*Shift*/, int /*X*/, int /*Y*/) {
    if (Button == 2) {
        PopupMenu(moptions);
    }
}

void Form1::mconfig_Click() {
    setMousePointer(MousePointer::Arrow);
    // Shown modally: this returns when the configurator has closed, and the
    // main screen's activation has run again by then.
    if (configuratorOpener()) {
        configuratorOpener()();
    }
}

void Form1::mprntscreen_Click() {
    CommonDialog2->setCancelError(true);
    // Stop-on-failure, closing with a redraw: a cancel or a failed print ends
    // the handler without a word, and copies already printed stay printed.
    stopOnFailure(
        [this] {
            CommonDialog2->ShowPrinter();
            const qint16 copies = toInteger16(CommonDialog2->Copies());
            for (qint16 copy = 1; copy <= copies; ++copy) {
                PrintImage();
            }
            repaint();
        },
        [this] { repaint(); });
}

void Form1::mprntpictures_Click() {
    auto* pix = new Pix;
    pix->ShowModal();
}

void Form1::mprinttext_Click() {
    CommonDialog2->setCancelError(true);
    stopOnFailure([this] {
        CommonDialog2->ShowPrinter();
        const qint16 copies = toInteger16(CommonDialog2->Copies());
        for (qint16 copy = 1; copy <= copies; ++copy) {
            printing::printDocument(*storybox->document(), windowTitle() + " information box");
        }
    });
}

void Form1::mabout_Click() {
    setMousePointer(MousePointer::Hourglass);
    auto* about = new About;
    about->ShowModal();
}

void Form1::mhelp_Click() {
    // The program does not wait for the help window, which is no modal window.
    step([] { mediafolder::makeMediaFolderCurrent(); });
    CommonDialog1->setHelpFile(mediafolder::kHelpFile);
    CommonDialog1->setHelpCommand(9);
    step([this] { CommonDialog1->ShowHelp(); });
}

void Form1::mexit_Click() {
    QCoreApplication::exit(0);
}

void Form1::Form_Unload() {
    // The main screen is the program's last window: closing it ends the program.
    Timer1->setEnabled(false);
    Dudedi1->setCommand(QStringLiteral("Close"));
    QCoreApplication::exit(0);
}

void Form1::connectMediaButtons() {
    // No device type and no file name until a button sets them.
    Dudedi1 = new Dudedi(this);
    connect(SSOption1, &SSOption::AfterClick, this, &Form1::SSOption1_AfterClick);
    connect(SSOption2, &SSOption::AfterClick, this, &Form1::SSOption2_AfterClick);
    connect(SSOption3, &SSOption::AfterClick, this, &Form1::SSOption3_AfterClick);
    connect(SSOption4, &SSOption::AfterClick, this, &Form1::SSOption4_AfterClick);
    connect(SSOption5, &SSOption::AfterClick, this, &Form1::SSOption5_AfterClick);
    connect(SSOption6, &SSOption::AfterClick, this, &Form1::SSOption6_AfterClick);
    connect(SSOption7, &SSOption::Click, this, &Form1::SSOption7_Click);
    connect(SSOption8, &SSOption::Click, this, &Form1::SSOption8_Click);
    connect(Option1, &OptionButton::DblClick, this, &Form1::Option1_DblClick);
    connect(Option2, &OptionButton::DblClick, this, &Form1::Option2_DblClick);
    connect(Option3, &OptionButton::DblClick, this, &Form1::Option3_DblClick);
    connect(Option4, &OptionButton::DblClick, this, &Form1::Option4_DblClick);
    // The samples are opened ahead, so that the first click on one sounds at once.
    for (int slot = 1; slot <= 8; ++slot) {
        Dudedi::prepare(QLatin1String(slot <= 6 ? "WaveAudio" : "Sequencer"),
                        mediafolder::joinedPathAlways(mediafolder::sampleFile(slot)));
    }
}

void Form1::playClip(const QString& deviceType, const QString& file) {
    // One property write or read a step; the control never fails, so a
    // missing or unplayable file simply leaves nothing playing.
    Dudedi1->setDeviceType(deviceType);
    Dudedi1->setFileName(mediafolder::joinedPathAlways(file));
    // Video shows in the panel, whose handle is read at this moment.
    if (deviceType == QLatin1String("AviVideo")) {
        Dudedi1->sethWndDisplay(hWnd(SSPanel1));
    }
    Dudedi1->setCommand(QStringLiteral("Open"));
    Dudedi1->setCommand(QStringLiteral("Play"));
    const qint32 position = Dudedi1->Position();
    const qint32 length = Dudedi1->Length();
    if (position == length) {
        Dudedi1->setCommand(QStringLiteral("Prev"));
    }
}

void Form1::SSOption1_AfterClick(int) {
    playClip(QStringLiteral("WaveAudio"), mediafolder::sampleFile(1));
}

void Form1::SSOption2_AfterClick(int) {
    playClip(QStringLiteral("WaveAudio"), mediafolder::sampleFile(2));
}

void Form1::SSOption3_AfterClick(int) {
    playClip(QStringLiteral("WaveAudio"), mediafolder::sampleFile(3));
}

void Form1::SSOption4_AfterClick(int) {
    playClip(QStringLiteral("WaveAudio"), mediafolder::sampleFile(4));
}

void Form1::SSOption5_AfterClick(int) {
    playClip(QStringLiteral("WaveAudio"), mediafolder::sampleFile(5));
}

void Form1::SSOption6_AfterClick(int) {
    playClip(QStringLiteral("WaveAudio"), mediafolder::sampleFile(6));
}

void Form1::SSOption7_Click(int) {
    playClip(QStringLiteral("Sequencer"), mediafolder::sampleFile(7));
}

void Form1::SSOption8_Click(int) {
    playClip(QStringLiteral("Sequencer"), mediafolder::sampleFile(8));
}

void Form1::Option1_DblClick() {
    playClip(QStringLiteral("AviVideo"), mediafolder::videoFile(1));
}

void Form1::Option2_DblClick() {
    playClip(QStringLiteral("AviVideo"), mediafolder::videoFile(2));
}

void Form1::Option3_DblClick() {
    // The command names the file relative to the current folder: the media folder.
    step([] { mediafolder::makeMediaFolderCurrent(); });
    mciSendString(QStringLiteral("play video1.avi fullscreen"), nullptr, 0, 0);
}

void Form1::Option4_DblClick() {
    step([] { mediafolder::makeMediaFolderCurrent(); });
    mciSendString(QStringLiteral("play video2.avi fullscreen"), nullptr, 0, 0);
}

}  // namespace presentation
