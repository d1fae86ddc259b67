#include "presentation/Preload.h"

#include "platform/ErrorMode.h"
#include "platform/controls/Appearance.h"
#include "presentation/Form1.h"
#include "presentation/MediaFolder.h"

#include <QPainter>

namespace presentation {

using namespace platform;

Preload::Preload(QWidget* parent) : Window(parent) {
    // Fixed single border with no caption, no control box and no minimise or
    // maximise button: the window has no title bar, only its single-line border
    // (drawn by paintEvent), and keeps its size.
    setBorderStyle(WindowBorder::FixedSingle);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setTwipsGeometry({1755, 1500, 6690, 4650});
    setMousePointer(MousePointer::Hourglass);

    //                                   left  top   width height
    Image1 = new Image(this, BorderStyle::FixedSingle);
    placeTwips(Image1, {360, 240, 1575, 4215});

    Label1 = new Label(QStringLiteral("Tolvane Music 2.01"), this, Alignment::Centre,
                       BorderStyle::FixedSingle);
    placeTwips(Label1, {2040, 240, 4605, 1155});
    Label1->setFont(classicFont(QStringLiteral("MS Sans Serif"), 24, FontWeight::Bold));

    Label2 = new Label(QStringLiteral("Dunmarrow Works"), this, Alignment::Centre,
                       BorderStyle::FixedSingle);
    placeTwips(Label2, {2040, 1470, 4605, 255});
    Label2->setFont(classicFont(QStringLiteral("MS Sans Serif"), 8.25, FontWeight::Bold));

    Command1 = new CommandButton(QStringLiteral("  "), this);
    placeTwips(Command1, {2160, 2610, 4215, 1245});
    Command1->setBackColor(0x00C000C0);

    Label3 = new Label(QStringLiteral("Pictures, sound and video for the stage and the shop"), this,
                       Alignment::Centre, BorderStyle::FixedSingle);
    placeTwips(Label3, {2040, 4080, 4455, 375});
    Label3->setFont(classicFont(QStringLiteral("MS Sans Serif"), 8.25, FontWeight::Bold));

    connect(Command1, &CommandButton::Click, this, &Preload::Command1_Click);
}

void Preload::Form_Load() {
    // Each step stands alone: a splash picture that cannot be had leaves the
    // image empty and the window opens as usual.
    step([] { mediafolder::makeMediaFolderCurrent(); });
    step([this] { Image1->setPicture(LoadPicture(mediafolder::kSplashPicture)); });
    setMousePointer(MousePointer::Default);
}

void Preload::Command1_Click() {
    // The main screen is loaded (its load handler runs to its end) but not shown yet.
    auto* main = new Form1();
    main->Load();
    setMousePointer(MousePointer::Hourglass);
    Image1->setPicture(LoadPicture(QString()));
    Unload();
    main->Show();
}

void Preload::paintEvent(QPaintEvent* event) {
    Window::paintEvent(event);
    QPainter painter(this);
    drawFixedSingleBorder(painter, rect());
}

}  // namespace presentation
