// Tab 2 "Picture SetUp": a file browser (Drive2, Dir2, File2) with a preview,
// the eight slot buttons "Picture 1" to "Picture 8" and their thumbnails.
#include "configurator/Config.h"
#include "configurator/ControlLayout.h"

#include <array>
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

// The handlers of this tab (the browser's drive, folder and file events, the
// slot buttons and "Clear Picture Boxes") come here, after the layout.

}  // namespace configurator
