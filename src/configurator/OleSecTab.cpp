// Tab 7 "OLE/Sec", the tab the window opens on: inserting an object into the
// main screen's container and removing it, and two placeholders (reserved
// option buttons, a password box that is not part of this version).
#include "configurator/Config.h"
#include "configurator/ControlLayout.h"

namespace configurator {

using namespace platform;

namespace {

// Four lines, each ended by a carriage return and a line feed.
const QString kOleInstructions = QStringLiteral(
    "Select an OLE Object from the list. The main \r\n"
    "display will be shown. Insert your Object and\r\n"
    "then Select Exit & Return to from the program\r\n"
    "menu that is being used to insert the object.\r\n");

}  // namespace

void Config::layOutOleSecTab() {
    QWidget* tab = SSTab1->page(OleSecTab);
    const OleColour buttonFace = systemColour(SystemColour::ButtonFace);
    //                                                                left  top   width height
    Frame7 = layout::frame(tab, QStringLiteral("OLE Setup"), {3600, 720, 3720, 2460});
    Text4 = new TextBox(Frame7, TextLines::Multi);
    placeTwips(Text4, {225, 450, 3315, 960});
    Text4->setAlignment(Alignment::Centre);
    Text4->setBackColor(buttonFace);
    Text4->setLocked(true);
    Text4->setText(kOleInstructions);
    Command28 =
        layout::command(Frame7, QStringLiteral("Insert OLE Object"), {225, 1530, 3315, 375});
    Command4 = layout::command(Frame7, QStringLiteral("Remove OLE Object"), {225, 1980, 3300, 330});

    Frame6 = layout::frame(tab, QString(), {240, 3360, 2895, 1245});
    Option1 = new OptionButton(QStringLiteral("Reserved For Future Use"), Frame6);
    placeTwips(Option1, {360, 240, 2400, 375});
    Option1->setEnabled(false);
    Option2 = new OptionButton(QStringLiteral("Reserved For Future Use"), Frame6);
    placeTwips(Option2, {360, 720, 2085, 255});
    Option2->setEnabled(false);

    Frame5 = layout::frame(tab, QStringLiteral("Set Password (Feature Not Available)"),
                           {240, 600, 3015, 1665});
    Text2 = layout::singleLineTextBox(Frame5, {1080, 360, 1455, 375});
    Text2->setBackColor(buttonFace);
    Text2->setPasswordChar(QStringLiteral("*"));
    Text3 = layout::singleLineTextBox(Frame5, {1080, 960, 1455, 375});
    Text3->setBackColor(buttonFace);
    Text3->setEnabled(false);
    Text3->setLocked(true);
    Text3->setPasswordChar(QStringLiteral("*"));
}

// The handlers of this tab ("Insert OLE Object", "Remove OLE Object", and
// Text2's key press and change) come here, after the layout.

}  // namespace configurator
