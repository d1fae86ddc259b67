#pragma once

#include "platform/controls/Frame.h"
#include "platform/controls/Image.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/SSFrame.h"
#include "platform/controls/SSOption.h"
#include "platform/controls/SSPanel.h"
#include "platform/controls/StatusBar.h"
#include "platform/controls/TegoAnim.h"
#include "platform/controls/Timer.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/media/Dudedi.h"
#include "platform/ole/OleContainer.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/window/Window.h"

#include <QAction>
#include <QMenu>
#include <array>
#include <functional>

namespace presentation {

// The main screen: the window the audience sees for as long as the program
// runs. It fills itself from the media folder when it is loaded and again each
// time it becomes the program's active window, and its timer steps the two
// picture animations through the same eight pictures in opposite directions.
class Form1 : public platform::Window {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The one main screen of this run, while it exists.
    static Form1* instance();

    // What the "&Configure" entry runs to show the Screen Configurator modally;
    // it returns when the configurator has closed. The configurator lives in
    // the layer above this one, so the program (main) installs it; without
    // one, the entry only sets the pointer.
    static void setConfiguratorOpener(std::function<void()> opener);

    platform::RichTextBox* RichTextBox1;  // the header box
    platform::Image* Image1;              // the long-box picture
    platform::RichTextBox* storybox;      // the information box
    platform::Frame* Frame1;
    platform::Frame* Frame2;
    platform::SSFrame* SSFrame1;
    platform::OleContainer* OLE1;
    platform::SSPanel* SSPanel1;
    platform::StatusBar* StatusBar1;
    platform::Timer* Timer1;

    platform::SSOption* SSOption1;
    platform::SSOption* SSOption2;
    platform::SSOption* SSOption3;
    platform::SSOption* SSOption4;
    platform::SSOption* SSOption5;
    platform::SSOption* SSOption6;
    platform::SSOption* SSOption7;
    platform::SSOption* SSOption8;

    platform::OptionButton* Option1;
    platform::OptionButton* Option2;
    platform::OptionButton* Option3;
    platform::OptionButton* Option4;

    platform::TegoAnim* TegoAnim1;
    platform::TegoAnim* TegoAnim2;

    // The invisible multimedia control the sample and video buttons play through.
    platform::Dudedi* Dudedi1;

    // The hidden Options menu, popped up by a right click.
    QMenu* moptions;
    QAction* mconfig;
    QMenu* mprint;
    QAction* mprntscreen;
    QAction* mprntpictures;
    QAction* mprinttext;
    QAction* mabout;
    QAction* mhelp;
    QAction* mexit;

    platform::CommonDialog* CommonDialog1;  // help
    platform::CommonDialog* CommonDialog2;  // the printer dialog of Print Screen

    // A mouse button released over the window's own surface; Button is 1 for
    // the left button, 2 for the right, 4 for the middle; X and Y in twips.
    void Form_MouseUp(int Button, int Shift, int X, int Y);
    void mconfig_Click();
    void mprntscreen_Click();
    void mprntpictures_Click();
    void mprinttext_Click();
    void mabout_Click();
    void mhelp_Click();
    void Timer1_Timer();
    void mexit_Click();

    // The sample buttons: 1-6 answer AfterClick, 7 and 8 answer Click.
    void SSOption1_AfterClick(int Value);
    void SSOption2_AfterClick(int Value);
    void SSOption3_AfterClick(int Value);
    void SSOption4_AfterClick(int Value);
    void SSOption5_AfterClick(int Value);
    void SSOption6_AfterClick(int Value);
    void SSOption7_Click(int Value);
    void SSOption8_Click(int Value);
    // The video buttons act on a double click only: 1 and 2 in SSPanel1, 3 and 4 full screen.
    void Option1_DblClick();
    void Option2_DblClick();
    void Option3_DblClick();
    void Option4_DblClick();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layOutControls();
    void buildOptionsMenu();
    void makeMediaDriveAndFolderCurrent();
    void connectMediaButtons();
    // Opens and plays a file of the media folder through Dudedi1; video is shown in SSPanel1.
    void playClip(const QString& deviceType, const QString& file);
};

}  // namespace presentation
