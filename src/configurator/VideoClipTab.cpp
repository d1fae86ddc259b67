// Tab 4 "Video Clip": picking a video file, its preview in SSPanel1 with stop
// and pause, and the two video rows (copy buttons, copied paths, names).
#include "configurator/Config.h"
#include "configurator/ControlLayout.h"
#include "platform/ErrorMode.h"
#include "platform/window/WindowHandles.h"
#include "presentation/Form1.h"
#include "presentation/MediaFolder.h"

namespace configurator {

using namespace platform;

namespace {

constexpr OleColour kBlue = 0x00FF0000;
constexpr OleColour kDarkBlue = 0x00C00000;

}  // namespace

void Config::layOutVideoClipTab() {
    QWidget* tab = SSTab1->page(VideoClipTab);
    //                                                   left  top   width height
    Frame3 = layout::frame(tab, QString(), {360, 480, 7575, 5175});
    Command30 = layout::command(Frame3, QStringLiteral("Open .AVI File"), {240, 240, 1935, 1095});
    SSPanel1 = new SSPanel(Frame3);
    placeTwips(SSPanel1, {2340, 195, 2940, 1185});
    Command33 =
        layout::command(Frame3, QStringLiteral("Preview .AVI File"), {5445, 225, 1905, 375});
    Command22 = layout::command(Frame3, QStringLiteral("Stop Playback"), {5445, 585, 1905, 330});
    Command23 = layout::command(Frame3, QStringLiteral("Pause Playback"), {5445, 900, 1905, 330});
    Label14 = layout::label(Frame3, QString(), {240, 1440, 7095, 375}, BorderStyle::FixedSingle);
    layout::setTextColour(Label14, kBlue);
    Label14->setFont(classicFont(QStringLiteral("MS Sans Serif"), 12, FontWeight::Normal));

    // Invisible; no device type and no file name until a handler sets them.
    Dudedi1 = new Dudedi(this);
    CommonDialog3 = new CommonDialog(this);
    CommonDialog3->setDialogTitle(QStringLiteral("Open a Preview of .AVI file"));
    CommonDialog3->setCancelError(true);

    Frame8 = layout::frame(Frame3, QStringLiteral("Copy .AVI to Hard Drive..."),
                           {225, 1920, 7095, 3135});
    ProgressBar1 = new ProgressBar(Frame8);
    placeTwips(ProgressBar1, {240, 240, 6495, 255});
    Command31 = layout::command(Frame8, QStringLiteral("Click to Copy for Video #1"),
                                {240, 600, 2895, 495});
    Command32 = layout::command(Frame8, QStringLiteral("Click to Copy for Video #2"),
                                {4080, 600, 2655, 495});
    Label10 = layout::label(Frame8, QStringLiteral("Video #1 Will Play-->>"),
                            {480, 1200, 1695, 375}, BorderStyle::FixedSingle);
    Label11 = layout::label(Frame8, QString(), {2520, 1200, 4095, 375}, BorderStyle::FixedSingle);
    Label12 = layout::label(Frame8, QStringLiteral("Video #2 Will Play-->>"),
                            {480, 1680, 1695, 375}, BorderStyle::FixedSingle);
    Label13 = layout::label(Frame8, QString(), {2520, 1680, 4095, 375}, BorderStyle::FixedSingle);
    Label15 = layout::label(Frame8, QStringLiteral("Name of Video #1:"), {480, 2160, 1695, 255},
                            BorderStyle::FixedSingle);
    Text1 = layout::singleLineTextBox(Frame8, {2520, 2160, 4095, 285});
    Label16 = layout::label(Frame8, QStringLiteral("Name of Video #2:"), {480, 2520, 1695, 255},
                            BorderStyle::FixedSingle);
    Text5 = layout::singleLineTextBox(Frame8, {2520, 2520, 4095, 285});
    layout::setCaptionColour(Frame8, kDarkBlue);
}

void Config::connectVideoClipTab() {
    connect(Command30, &CommandButton::Click, this, &Config::Command30_Click);
    connect(Command33, &CommandButton::Click, this, &Config::Command33_Click);
    connect(Command22, &CommandButton::Click, this, &Config::Command22_Click);
    connect(Command23, &CommandButton::Click, this, &Config::Command23_Click);
    connect(Text1, &TextBox::Click, this, &Config::Text1_Click);
    connect(Command31, &CommandButton::Click, this, &Config::Command31_Click);
    connect(Command32, &CommandButton::Click, this, &Config::Command32_Click);
}

// "Open .AVI File"
void Config::Command30_Click() {
    CommonDialog3->setFilter(QStringLiteral("AVI Video Files(*.avi)|*.avi|All Files(*.*)|*.*"));
    // A cancel raises an error here (CancelError is on): it ends the handler
    // with the chosen file and the preview as they were.
    if (!stopOnFailure([this] { CommonDialog3->setAction(CommonDialog::ActionOpen); })) {
        return;
    }
    Dudedi1->setFileName(CommonDialog3->FileName());
    Label14->setText(CommonDialog3->FileName());
}

// "Preview .AVI File": the file last picked plays inside SSPanel1, from its start.
void Config::Command33_Click() {
    Dudedi1->setDeviceType(QStringLiteral("AviVideo"));
    setMousePointer(MousePointer::Hourglass);
    Dudedi1->setFileName(CommonDialog3->FileName());
    Dudedi1->sethWndDisplay(hWnd(SSPanel1));
    Dudedi1->setCommand(QStringLiteral("Open"));
    Dudedi1->setCommand(QStringLiteral("Play"));
    setMousePointer(MousePointer::Default);
    const qint32 position = Dudedi1->Position();
    const qint32 length = Dudedi1->Length();
    if (position == length) {
        Dudedi1->setCommand(QStringLiteral("Prev"));
    }
}

// "Stop Playback": the video preview only; a sound preview plays on.
void Config::Command22_Click() {
    Dudedi1->setCommand(QStringLiteral("Close"));
}

// "Pause Playback": pauses a playing video preview, resumes a paused one.
void Config::Command23_Click() {
    Dudedi1->setCommand(QStringLiteral("Pause"));
}

// A click in the name box of video 1 names the main screen's video 1 button at once.
void Config::Text1_Click() {
    if (auto* main = presentation::Form1::instance()) {
        main->Option1->setCaption(Text1->Text());
    }
}

void Config::Command31_Click() {
    copyMediaToSlot({Label14, Label11, mediafolder::videoFile(1), ProgressBar1, 25,
                     MadeCurrent::Folder, QStringLiteral("Video")});
}

void Config::Command32_Click() {
    copyMediaToSlot({Label14, Label13, mediafolder::videoFile(2), ProgressBar1, 25,
                     MadeCurrent::Folder, QStringLiteral("Video")});
}

}  // namespace configurator
