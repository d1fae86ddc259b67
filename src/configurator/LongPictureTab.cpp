// Tab 3 "Long Picture": the tab's copy of the main screen's long-box picture,
// and a file browser (Drive1, Dir1, File1) with a preview to replace it from;
// "Apply" puts the preview into both long-box pictures.
#include "configurator/Config.h"
#include "configurator/ControlLayout.h"
#include "presentation/BuiltInPictures.h"
#include "presentation/Form1.h"

namespace configurator {

using namespace platform;

void Config::layOutLongPictureTab() {
    QWidget* tab = SSTab1->page(LongPictureTab);
    //                                   left  top   width height
    Image2 = layout::image(tab, {480, 720, 855, 5175});
    Image2->setPicture(presentation::longBoxPicture());
    Frame1 = layout::frame(tab, QString(), {1560, 720, 6375, 5055});

    Label1 = layout::label(Frame1,
                           QStringLiteral("Select a new Bitmap, Icon, or metafile to replace the "
                                          "Long Box Picture on the main screen. Make sure you "
                                          "click Apply or the main screen will not be updated. "),
                           {360, 360, 5640, 450}, BorderStyle::FixedSingle);
    // The label sizes itself to its text: its width stays, its height follows the wrapped lines.
    Label1->resize(Label1->width(), Label1->heightForWidth(Label1->width()));
    Label7 = layout::label(Frame1, QString(), {360, 960, 5655, 255}, BorderStyle::FixedSingle);
    Drive1 = new DriveListBox(Frame1);
    placeTwips(Drive1, {240, 1440, 2055, 315});
    Dir1 = new DirListBox(Frame1);
    placeTwips(Dir1, {240, 1800, 2055, 1380});
    File1 = new FileListBox(Frame1);
    placeTwips(File1, {240, 3240, 2055, 1425});
    File1->setPattern(QStringLiteral("*.BMP;*.ICO;*.WMF;*.RLE"));
    opn2 = layout::image(Frame1, {2520, 1320, 1095, 3375});
    Command1 = layout::command(Frame1, QStringLiteral("Apply"), {3780, 4080, 1695, 615});
    Command1->setFont(classicFont(QStringLiteral("MS Sans Serif"), 9.75, FontWeight::Bold));
}

void Config::connectLongPictureTab() {
    connect(Drive1, &DriveListBox::Change, this, &Config::Drive1_Change);
    connect(Dir1, &DirListBox::Change, this, &Config::Dir1_Change);
    connect(File1, &FileListBox::Click, this, &Config::File1_Click);
    connect(Command1, &CommandButton::Click, this, &Config::Command1_Click);
}

void Config::Drive1_Change() {
    openDriveInFolderList(Drive1, Dir1);
}

void Config::Dir1_Change() {
    listFolderInFileList(Dir1, File1);
}

void Config::File1_Click() {
    Label7->setText(pickedFilePath(File1));
    loadIntoPreview(Label7->Caption(), opn2);
}

// "Apply": the previewed picture (none before a pick) becomes the tab's copy
// of the long-box picture and, as the tab's instruction text promises, the
// main screen's long-box picture, which keeps it until the program ends.
void Config::Command1_Click() {
    Image2->setPicture(opn2->Picture());
    if (auto* main = presentation::Form1::instance()) {
        main->Image1->setPicture(opn2->Picture());
    }
}

}  // namespace configurator
