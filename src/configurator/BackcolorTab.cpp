// Tab 6 "Backcolor": the main screen's background, chosen as a colour, one of
// eight texture tiles or a bitmap picked with the tab's file browser (Drive5,
// Dir5, File5); Shape1 and Image19 preview it in one place.
#include "configurator/Config.h"
#include "configurator/ControlLayout.h"
#include "configurator/Textures.h"
#include "platform/ErrorMode.h"
#include "platform/dialogs/DialogService.h"
#include "presentation/Form1.h"

#include <array>
#include <utility>

namespace configurator {

using namespace platform;

namespace {

// The textures of the tiles in the order the layout below makes the tiles:
// row by row, left before right.
constexpr std::array<Texture, 8> kTileTextures = {
    Texture::Marble, Texture::Wood,  Texture::Canvas, Texture::BrushedMetal,
    Texture::Paper,  Texture::Stone, Texture::Fabric, Texture::Sky,
};

}  // namespace

void Config::layOutBackcolorTab() {
    QWidget* tab = SSTab1->page(BackcolorTab);
    CommonDialog2 = new CommonDialog(this);
    CommonDialog2->setDialogTitle(QStringLiteral("Choose Background Color"));
    //                                                                  left  top   width height
    Label6 =
        layout::label(tab, QStringLiteral("Select A Color for the Background of the Main Screen"),
                      {1920, 600, 4215, 255}, BorderStyle::FixedSingle, Alignment::Centre);
    Label9 = layout::label(tab, QStringLiteral("Double Click a Texture to use on the main screen"),
                           {360, 1200, 3735, 255}, BorderStyle::FixedSingle, Alignment::Centre);
    Command29 = layout::command(tab, QStringLiteral("Click to Choose Background Color"),
                                {4320, 1200, 3135, 255});

    // The texture tiles, in rows of two.
    const std::array<std::pair<Image**, TwipsRect>, 8> tiles = {{
        {&Image3, {480, 1800, 1455, 615}},
        {&Image12, {2400, 1800, 1575, 615}},
        {&Image13, {480, 2520, 1455, 615}},
        {&Image14, {2400, 2520, 1575, 615}},
        {&Image17, {480, 3240, 1455, 615}},
        {&Image18, {2400, 3240, 1575, 615}},
        {&Image15, {480, 3960, 1455, 615}},
        {&Image16, {2400, 3960, 1575, 615}},
    }};
    // Each tile shows one of the program's own textures, drawn once per run.
    for (int n = 0; n < static_cast<int>(tiles.size()); ++n) {
        const auto& [member, rect] = tiles[n];
        *member = layout::image(tab, rect);
        (*member)->setPicture(texturePicture(kTileTextures[n]));
    }

    // The two previews share one place; the colour shows at design, the picture is hidden.
    Shape1 = new Shape(tab);
    placeTwips(Shape1, {4440, 1800, 2895, 3255});
    Shape1->setBackColor(0x000000C0);
    Image19 = layout::image(tab, {4440, 1800, 2895, 3255});
    Image19->setVisible(false);

    Drive5 = new DriveListBox(tab);
    placeTwips(Drive5, {240, 4680, 1935, 315});
    Dir5 = new DirListBox(tab);
    placeTwips(Dir5, {240, 5040, 1935, 480});
    File5 = new FileListBox(tab);
    placeTwips(File5, {240, 5520, 1935, 645});
    File5->setPattern(QStringLiteral("*.BMP;*.WMF;*.ICO"));
    user = layout::command(tab, QStringLiteral("Use Custom Bitmap>>"), {2280, 4680, 2055, 375});
    userpix = layout::image(tab, {2400, 5160, 1695, 975});
    Command20 = layout::command(tab, QStringLiteral("Apply"), {4320, 5280, 1575, 495});
    Command21 = layout::command(tab, QStringLiteral("Reset"), {6000, 5280, 1455, 495});
    for (CommandButton* button : {Command20, Command21}) {
        button->setFont(classicFont(QStringLiteral("MS Sans Serif"), 9.75, FontWeight::Bold));
    }
}

void Config::connectBackcolorTab() {
    connect(Drive5, &DriveListBox::Change, this, &Config::Drive5_Change);
    connect(Dir5, &DirListBox::Change, this, &Config::Dir5_Change);
    connect(File5, &FileListBox::DblClick, this, &Config::File5_DblClick);
    connect(Command29, &CommandButton::Click, this, &Config::Command29_Click);
    connect(Image3, &Image::DblClick, this, &Config::Image3_DblClick);
    connect(Image12, &Image::DblClick, this, &Config::Image12_DblClick);
    connect(Image13, &Image::DblClick, this, &Config::Image13_DblClick);
    connect(Image14, &Image::DblClick, this, &Config::Image14_DblClick);
    connect(Image15, &Image::DblClick, this, &Config::Image15_DblClick);
    connect(Image16, &Image::DblClick, this, &Config::Image16_DblClick);
    connect(Image17, &Image::DblClick, this, &Config::Image17_DblClick);
    connect(Image18, &Image::DblClick, this, &Config::Image18_DblClick);
    connect(user, &CommandButton::Click, this, &Config::user_Click);
    connect(Command20, &CommandButton::Click, this, &Config::Command20_Click);
    connect(Command21, &CommandButton::Click, this, &Config::Command21_Click);
}

void Config::Drive5_Change() {
    openDriveInFolderList(Drive5, Dir5);
}

void Config::Dir5_Change() {
    listFolderInFileList(Dir5, File5);
}

// The picked file goes to "Use Custom Bitmap>>" and its own preview; it
// reaches the picture preview only through a click on that button. The
// colour preview goes, so that a colour "Apply" cannot follow by mistake.
void Config::File5_DblClick() {
    user->setText(pickedFilePath(File5));
    loadIntoPreview(user->text(), userpix);
    Shape1->setVisible(false);
}

// "Click to Choose Background Color": the dialog opens on the colour it
// returned last (black before the first); a cancel changes nothing.
void Config::Command29_Click() {
    CommonDialog2->setCancelError(true);
    stopOnFailure([this] {
        CommonDialog2->setFlags(1);
        CommonDialog2->setAction(CommonDialog::ActionColour);
        Shape1->setBackColor(CommonDialog2->Color());
        Image19->setVisible(false);
        Shape1->setVisible(true);
    });
}

void Config::Image3_DblClick() {
    previewBackgroundPicture(Image3);
}
void Config::Image12_DblClick() {
    previewBackgroundPicture(Image12);
}
void Config::Image13_DblClick() {
    previewBackgroundPicture(Image13);
}
void Config::Image14_DblClick() {
    previewBackgroundPicture(Image14);
}
void Config::Image15_DblClick() {
    previewBackgroundPicture(Image15);
}
void Config::Image16_DblClick() {
    previewBackgroundPicture(Image16);
}
void Config::Image17_DblClick() {
    previewBackgroundPicture(Image17);
}
void Config::Image18_DblClick() {
    previewBackgroundPicture(Image18);
}

// "Use Custom Bitmap>>": the file picked in File5 (none before a pick).
void Config::user_Click() {
    previewBackgroundPicture(userpix);
}

void Config::previewBackgroundPicture(const Image* source) {
    Shape1->setVisible(false);
    Image19->setPicture(source->Picture());
    Image19->setVisible(true);
}

// "Apply": the visible preview goes to the main screen, the picture as its
// background picture (an empty one takes the picture away), the colour as
// its background colour; with neither visible, nothing does. Each leaves
// the other as it was.
void Config::Command20_Click() {
    dialogs::MsgBox(QStringLiteral("Main Display Screen will be updated with the color selection"),
                    64, QStringLiteral("Apply Update"));
    auto* main = presentation::Form1::instance();
    if (main == nullptr) {
        return;
    }
    if (Image19->Visible()) {
        main->setPicture(Image19->Picture());
    } else if (Shape1->Visible()) {
        main->setBackColor(Shape1->BackColor());
    }
}

// "Reset": the previews only, to colour 7 (a red all but black); the main
// screen changes at the next "Apply".
void Config::Command21_Click() {
    Shape1->setVisible(true);
    Shape1->setBackColor(7);
    Image19->setVisible(false);
    dialogs::MsgBox(QStringLiteral("Settings Restored"), 64, QStringLiteral("Reset"));
}

}  // namespace configurator
