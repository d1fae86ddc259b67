#pragma once

#include "platform/controls/CommandButton.h"
#include "platform/controls/Image.h"
#include "platform/controls/Label.h"
#include "platform/window/Window.h"

namespace presentation {

// The start-up window: the splash picture, the product's and maker's names, a
// credit line and the acceptance button, which leads on to the main screen.
class Preload : public platform::Window {
    Q_OBJECT

public:
    explicit Preload(QWidget* parent = nullptr);

    platform::Image* Image1;
    platform::Label* Label1;
    platform::Label* Label2;
    platform::CommandButton* Command1;
    platform::Label* Label3;

    void Command1_Click();

protected:
    void Form_Load() override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace presentation
