// Tab 6 "Backcolor": the main screen's background, chosen as a colour, one of
// eight texture tiles or a bitmap picked with the tab's file browser (Drive5,
// Dir5, File5); Shape1 and Image19 preview it in one place.
#include "configurator/Config.h"
#include "configurator/ControlLayout.h"

#include <array>
#include <utility>

namespace configurator {

using namespace platform;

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
    for (const auto& [member, rect] : tiles) {
        *member = layout::image(tab, rect);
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

// The handlers of this tab (the colour dialog, the tiles' double clicks,
// "Use Custom Bitmap>>", "Apply", "Reset" and the browser's events) come
// here, after the layout.

}  // namespace configurator
