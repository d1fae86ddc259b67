#include "configurator/Config.h"

#include "configurator/ConfigIcon.h"
#include "configurator/ControlLayout.h"
#include "platform/ErrorMode.h"
#include "platform/dialogs/DialogService.h"
#include "presentation/Form1.h"
#include "presentation/MediaFolder.h"

#include <array>

namespace configurator {

using namespace platform;

namespace {

// The captions of the eight tabs, in order; "Text Box " ends in a blank.
const std::array<QString, 8> kTabCaptions = {
    QStringLiteral("Header Name"),  QStringLiteral("Text Box "),  QStringLiteral("Picture SetUp"),
    QStringLiteral("Long Picture"), QStringLiteral("Video Clip"), QStringLiteral(".WAV/MIDI"),
    QStringLiteral("Backcolor"),    QStringLiteral("OLE/Sec"),
};

}  // namespace

Config::Config(QWidget* parent) : Window(parent) {
    setWindowTitle(QStringLiteral("Tolvane Music 2.01 Screen Configurator"));
    setBorderStyle(WindowBorder::FixedDialog);
    setShowInTaskbar(false);
    setWindowIcon(configuratorIcon());
    setTwipsGeometry({840, 510, 5910, 6810});
    setWindowState(WindowState::Maximised);
    // The classic default font of a window and its controls, a little narrower
    // than the font that stands in for it, so that captions and texts laid out
    // for the classic font's widths fit their controls as they did there.
    QFont standard = classicFont(QStringLiteral("MS Sans Serif"), 8.25, FontWeight::Normal);
    standard.setStretch(92);
    setFont(standard);

    //                                          left  top   width height
    Image1 = layout::image(this, {135, 135, 855, 6495});
    SSTab1 = new SSTab(static_cast<int>(kTabCaptions.size()), this);
    placeTwips(SSTab1, {1230, 180, 8295, 6255});
    for (int tab = 0; tab < SSTab1->Tabs(); ++tab) {
        SSTab1->setTabCaption(tab, kTabCaptions[tab]);
    }
    Command27 = layout::command(this, QStringLiteral("Apply All"), {6030, 6480, 1605, 390});
    Command26 = layout::command(this, QStringLiteral("Cancel All"), {7965, 6480, 1470, 390});

    layOutHeaderNameTab();
    layOutTextBoxTab();
    layOutPictureSetUpTab();
    layOutLongPictureTab();
    layOutVideoClipTab();
    layOutWavMidiTab();
    layOutBackcolorTab();
    layOutOleSecTab();
    // The tab that is current at design, so every opening shows it first.
    SSTab1->setTab(OleSecTab);

    connect(Command27, &CommandButton::Click, this, &Config::Command27_Click);
    connect(Command26, &CommandButton::Click, this, &Config::Command26_Click);
    connectHeaderNameTab();
    connectTextBoxTab();
    connectPictureSetUpTab();
    connectLongPictureTab();
    connectBackcolorTab();
    connectVideoClipTab();
    connectWavMidiTab();
    connectOleSecTab();
}

void Config::Form_Load() {
    setMousePointer(MousePointer::Hourglass);
    // Each list raises its change event when its value changes, and the
    // change handlers carry the drive on to the folder list and the folder on
    // to the file list. A media folder on no drive the lists know leaves them
    // where they started.
    const QString media = mediafolder::mediaFolderPath();
    step([&] { Drive1->setDrive(media); });
    step([&] { Dir1->setPath(media); });
    step([&] { Drive5->setDrive(media); });
    step([&] { Dir5->setPath(media); });
    // By relative name, from the current folder, which the main screen made
    // the media folder. A missing or unreadable splash leaves the strip empty.
    step([this] { Image1->setPicture(LoadPicture(mediafolder::kSplashPicture)); });
    setMousePointer(MousePointer::Default);
}

void Config::Form_Unload() {
    setMousePointer(MousePointer::Default);
    // The multimedia controls go with the window: a preview still playing stops now.
    for (Dudedi* control : {Dudedi1, Dudedi2, Dudedi3}) {
        control->setCommand(QStringLiteral("Close"));
    }
}

void Config::Command27_Click() {
    setMousePointer(MousePointer::Hourglass);
    // The main screen is there whenever the configurator is: it is what shows it.
    if (auto* main = presentation::Form1::instance()) {
        main->Option1->setCaption(Text1->Text());
        main->Option2->setCaption(Text5->Text());
        struct Row {
            CheckBox* tick;
            TextBox* name;
            SSOption* button;
        };
        const std::array<Row, 8> rows = {{
            {Check4, Text6, main->SSOption1},
            {Check5, Text7, main->SSOption2},
            {Check6, Text8, main->SSOption3},
            {Check1, Text9, main->SSOption4},
            {Check2, Text10, main->SSOption5},
            {Check3, Text11, main->SSOption6},
            {Check7, Text12, main->SSOption7},
            {Check8, Text13, main->SSOption8},
        }};
        // A row that is not ticked hides its button; a ticked one leaves it as it is.
        for (const Row& row : rows) {
            if (row.tick->Value() == 0) {
                row.button->setVisible(false);
            }
        }
        for (const Row& row : rows) {
            row.button->setCaption(row.name->Text());
        }
    }
    setMousePointer(MousePointer::Default);
    Image1->setPicture(LoadPicture(QString()));
    Unload();
}

void Config::Command26_Click() {
    // Information only: the answer is not read, and the window closes in every case.
    dialogs::MsgBox(QStringLiteral("Some Text and Color settings will be lost"), 96,
                    QStringLiteral("Cancel Aspects"));
    setMousePointer(MousePointer::Default);
    Image1->setPicture(LoadPicture(QString()));
    Unload();
}

}  // namespace configurator
