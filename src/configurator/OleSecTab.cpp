// Tab 7 "OLE/Sec", the tab the window opens on: inserting an object into the
// main screen's container and removing it, and two placeholders (reserved
// option buttons, a password box that is not part of this version).
#include "configurator/Config.h"
#include "configurator/ControlLayout.h"
#include "platform/ErrorMode.h"
#include "platform/Failure.h"
#include "platform/dialogs/DialogService.h"
#include "presentation/Form1.h"

namespace configurator {

using namespace platform;

namespace {

// Four lines, each ended by a carriage return and a line feed.
const QString kOleInstructions = QStringLiteral(
    "Select an OLE Object from the list. The main \r\n"
    "display will be shown. Insert your Object and\r\n"
    "then Select Exit & Return to from the program\r\n"
    "menu that is being used to insert the object.\r\n");

// The main screen's object container. The main screen is there whenever the
// configurator is, since it is what shows it; without it the step that needs
// the container fails.
OleContainer& mainContainer() {
    auto* main = presentation::Form1::instance();
    if (main == nullptr) {
        throw Failure(FailureKind::NotFound, "there is no main screen");
    }
    return *main->OLE1;
}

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

void Config::connectOleSecTab() {
    connect(Command28, &CommandButton::Click, this, &Config::Command28_Click);
    connect(Command4, &CommandButton::Click, this, &Config::Command4_Click);
    connect(Text2, &TextBox::KeyPress, this, &Config::Text2_KeyPress);
    connect(Text2, &TextBox::Change, this, &Config::Text2_Change);
}

// "Insert OLE Object": the insert-object dialog of the main screen's
// container. A cancelled dialog is no failure; a failed creation (or an
// object refused as unsafe) is told by the closing message.
void Config::Command28_Click() {
    stopOnFailure(
        [] {
            OleContainer& container = mainContainer();
            container.InsertObjectDialog();
            if (container.ObjectType() == OleContainer::kNone) {
                dialogs::MsgBox(QStringLiteral("No OLE Object was created"), 32,
                                QStringLiteral("No OLE Object"));
            }
        },
        [] {
            dialogs::MsgBox(QStringLiteral("OLE Error 431, Use Different Application"), 32,
                            QStringLiteral("Fatal OLE Error"));
        });
}

// "Remove OLE Object": empties the main screen's container, also one that
// holds nothing, then says so.
void Config::Command4_Click() {
    stopOnFailure([] {
        mainContainer().Delete();
        dialogs::MsgBox(QStringLiteral("OLE Object Removed"), 48,
                        QStringLiteral("OLE Link Removed"));
    });
}

// Before the character takes effect: Text3 gets what Text2 held until now.
// The character goes on into Text2 unchanged. Neither box's text goes
// anywhere else.
void Config::Text2_KeyPress(int /*KeyAscii*/) {
    Text3->setText(Text2->Text());
}

// Every change of Text2, also one that no key delivered (Delete, a paste
// with the mouse).
void Config::Text2_Change() {
    dialogs::MsgBox(QStringLiteral("Feature Not Included"), 48,
                    QStringLiteral("This Feature Is Not Included In This Version"));
}

}  // namespace configurator
