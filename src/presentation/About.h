#pragma once

#include "platform/controls/CommandButton.h"
#include "platform/controls/Image.h"
#include "platform/controls/Label.h"
#include "platform/controls/SSPanel.h"
#include "platform/window/Window.h"

namespace presentation {

// The About box: the program's name and version and how to reach its maker,
// beside the splash picture. It centres itself on the screen when it loads.
class About : public platform::Window {
    Q_OBJECT

public:
    explicit About(QWidget* parent = nullptr);

    platform::Image* Image1;  // the splash picture
    platform::Image* Image2;  // the program's icon
    platform::Label* Label1;
    platform::SSPanel* SSPanel1;
    platform::SSPanel* SSPanel3;
    platform::SSPanel* SSPanel4;
    platform::SSPanel* SSPanel2;
    platform::CommandButton* Command1;

    void Command1_Click();
    void Image1_Click();
    void Image2_Click();

protected:
    void Form_Load() override;
    // Centres the box again on its outer size once the window manager has framed it.
    void outerSizeChanged() override;

private:
    void centreOnScreen();
};

}  // namespace presentation
