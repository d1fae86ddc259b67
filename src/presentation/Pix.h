#pragma once

#include "platform/controls/Image.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/window/Window.h"

#include <QAction>
#include <QMenuBar>

namespace presentation {

// The picture-print window: the eight pictures of the media folder (the
// second one twice) laid out on one page, printed as the window shows them.
class Pix : public platform::Window {
    Q_OBJECT

public:
    explicit Pix(QWidget* parent = nullptr);

    QMenuBar* menuBar;
    QAction* cprint;
    QAction* cexit;

    platform::Image* Image5;
    platform::Image* Image6;
    platform::Image* Image1;
    platform::Image* Image2;
    platform::Image* Image3;
    platform::Image* Image7;
    platform::Image* Image4;
    platform::Image* Image8;
    platform::Image* Image9;
    platform::CommonDialog* CommonDialog1;

    // The window's surface below the menu bar, which holds the images.
    QWidget* clientArea() const { return m_client; }

    void cprint_Click();
    void cexit_Click();

protected:
    void Form_Load() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_client;
};

}  // namespace presentation
