// Tab 2 "Picture SetUp": a file browser (Drive2, Dir2, File2) with a preview,
// the eight slot buttons "Picture 1" to "Picture 8" and their thumbnails. A
// slot button copies the chosen file onto the slot's file in the media
// folder, which the main screen shows from its next activation on.
#include "configurator/Config.h"
#include "configurator/ControlLayout.h"
#include "platform/dialogs/DialogService.h"
#include "platform/disk/AtomicFile.h"
#include "presentation/MediaFolder.h"

#include <array>
#include <optional>
#include <utility>

namespace configurator {

using namespace platform;

void Config::layOutPictureSetUpTab() {
    QWidget* tab = SSTab1->page(PictureSetUpTab);
    //                                              left  top   width height
    Frame2 = layout::frame(tab, QString(), {360, 840, 7575, 4815});
    Drive2 = new DriveListBox(Frame2);
    placeTwips(Drive2, {240, 360, 1935, 315});
    Dir2 = new DirListBox(Frame2);
    placeTwips(Dir2, {240, 840, 1935, 1605});
    File2 = new FileListBox(Frame2);
    placeTwips(File2, {240, 2640, 1935, 1620});
    File2->setPattern(QStringLiteral("*.WMF;*.BMP;*.ICO;*.RLE"));

    const std::array<std::pair<CommandButton**, int>, 8> slotButtons = {{
        {&Command10, 360},
        {&Command11, 840},
        {&Command12, 1320},
        {&Command13, 1800},
        {&Command14, 2520},
        {&Command15, 3000},
        {&Command16, 3510},
        {&Command17, 3960},
    }};
    for (int n = 0; n < static_cast<int>(slotButtons.size()); ++n) {
        *slotButtons[n].first = layout::command(Frame2, QStringLiteral("Picture %1").arg(n + 1),
                                                {2280, slotButtons[n].second, 1095, 375});
    }

    const std::array<std::pair<Image**, TwipsRect>, 8> thumbnails = {{
        {&Image4, {3600, 360, 1095, 855}},
        {&Image5, {4800, 360, 1095, 855}},
        {&Image6, {3600, 1320, 1095, 855}},
        {&Image7, {4800, 1320, 1095, 855}},
        {&Image8, {3600, 2520, 1095, 855}},
        {&Image9, {4800, 2520, 1095, 855}},
        {&Image10, {3600, 3480, 1095, 855}},
        {&Image11, {4800, 3465, 1095, 855}},
    }};
    for (const auto& [member, rect] : thumbnails) {
        *member = layout::image(Frame2, rect);
    }

    Label5 = layout::label(Frame2, QStringLiteral("Preview:"), {6000, 2160, 1455, 255},
                           BorderStyle::FixedSingle);
    PREVIEW = layout::image(Frame2, {6000, 2520, 1455, 1815});
    Label8 = layout::label(Frame2, QString(), {3600, 4440, 3855, 255}, BorderStyle::FixedSingle);

    Command19 =
        layout::command(tab, QStringLiteral("Clear Picture Boxes"), {5670, 5760, 2265, 375});
    Command19->setFont(classicFont(QStringLiteral("MS Sans Serif"), 9.75, FontWeight::Bold));
}

void Config::connectPictureSetUpTab() {
    connect(Drive2, &DriveListBox::Change, this, &Config::Drive2_Change);
    connect(Dir2, &DirListBox::Change, this, &Config::Dir2_Change);
    connect(File2, &FileListBox::Click, this, &Config::File2_Click);
    connect(Command10, &CommandButton::Click, this, &Config::Command10_Click);
    connect(Command11, &CommandButton::Click, this, &Config::Command11_Click);
    connect(Command12, &CommandButton::Click, this, &Config::Command12_Click);
    connect(Command13, &CommandButton::Click, this, &Config::Command13_Click);
    connect(Command14, &CommandButton::Click, this, &Config::Command14_Click);
    connect(Command15, &CommandButton::Click, this, &Config::Command15_Click);
    connect(Command16, &CommandButton::Click, this, &Config::Command16_Click);
    connect(Command17, &CommandButton::Click, this, &Config::Command17_Click);
    connect(Command19, &CommandButton::Click, this, &Config::Command19_Click);
}

void Config::Drive2_Change() {
    openDriveInFolderList(Drive2, Dir2);
}

void Config::Dir2_Change() {
    listFolderInFileList(Dir2, File2);
}

void Config::File2_Click() {
    Label8->setText(pickedFilePath(File2));
    loadIntoPreview(Label8->Caption(), PREVIEW);
}

// "Picture 1" to "Picture 8": slots 0 to 7.
void Config::Command10_Click() {
    copyPictureToSlot(0, Image4);
}
void Config::Command11_Click() {
    copyPictureToSlot(1, Image5);
}
void Config::Command12_Click() {
    copyPictureToSlot(2, Image6);
}
void Config::Command13_Click() {
    copyPictureToSlot(3, Image7);
}
void Config::Command14_Click() {
    copyPictureToSlot(4, Image8);
}
void Config::Command15_Click() {
    copyPictureToSlot(5, Image9);
}
void Config::Command16_Click() {
    copyPictureToSlot(6, Image10);
}
void Config::Command17_Click() {
    copyPictureToSlot(7, Image11);
}

void Config::copyPictureToSlot(int slot, Image* thumbnail) {
    // The thumbnail keeps its own copy of the picture: a later preview leaves it alone.
    thumbnail->setPicture(Picture());
    thumbnail->setPicture(PREVIEW->Picture());
    setMousePointer(MousePointer::Hourglass);
    const QString source = Label8->Caption();
    const QString target = mediafolder::pictureFile(slot);
    std::optional<Failure> failed;
    try {
        mediafolder::makeMediaDriveCurrent();
        mediafolder::makeMediaFolderCurrent();
        if (source.isEmpty()) {
            throw Failure(FailureKind::NotFound, "no picture file has been chosen");
        }
        // Byte for byte, whatever the format (the main screen reads a picture
        // by its content), by name relative to the media folder; a copy that
        // fails leaves the slot's earlier file whole.
        disk::copyFileAtomically(source, target);
    } catch (const Failure& failure) {
        failed = failure;
    }
    setMousePointer(MousePointer::Default);
    // The thumbnail shows the picture either way, so a copy that did not
    // happen is told: the slot's file is what it was.
    if (failed) {
        const QString notice =
            source.isEmpty()
                ? QStringLiteral(
                      "Picture %1 was not copied: no picture file has been chosen "
                      "in the file list.")
                      .arg(slot + 1)
                : QStringLiteral(
                      "Picture %1 was not copied to %2: %3. The slot keeps its "
                      "earlier picture.")
                      .arg(QString::number(slot + 1), target, QString::fromUtf8(failed->what()));
        dialogs::MsgBox(notice, 48, QStringLiteral("Picture Not Copied"));
    }
}

// "Clear Picture Boxes": the thumbnails only; the slots' files stay as they are.
void Config::Command19_Click() {
    dialogs::MsgBox(QStringLiteral("All picture boxes will be cleared"), 64,
                    QStringLiteral("Warning"));
    for (Image* thumbnail : {Image4, Image5, Image6, Image7, Image8, Image9, Image10, Image11}) {
        thumbnail->setPicture(Picture());
    }
}

}  // namespace configurator
