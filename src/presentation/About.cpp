#include "presentation/About.h"

#include "platform/ErrorMode.h"
#include "platform/window/Centring.h"
#include "presentation/BuiltInPictures.h"
#include "presentation/DialogIcons.h"
#include "presentation/MediaFolder.h"

#include <QGuiApplication>
#include <QScreen>

namespace presentation {

using namespace platform;

namespace {

SSPanel* panel(QWidget* parent, const TwipsRect& rect, const QString& caption) {
    auto* result = new SSPanel(parent);
    placeTwips(result, rect);
    result->setCaption(caption);
    return result;
}

}  // namespace

About::About(QWidget* parent) : Window(parent) {
    setWindowTitle(QStringLiteral("About Tolvane Music"));
    // A fixed dialog border with a close button only, and no task bar entry.
    setBorderStyle(WindowBorder::FixedDialog);
    setShowInTaskbar(false);
    setWindowIcon(aboutIcon());
    setTwipsGeometry({1830, 1590, 6690, 4140});

    //                                   left  top   width height
    Image1 = new Image(this, BorderStyle::FixedSingle);
    placeTwips(Image1, {240, 120, 1455, 3855});
    Image2 = new Image(this, BorderStyle::None);
    placeTwips(Image2, {1680, -90, 495, 615});
    Image2->setPicture(Picture(programIcon().pixmap(32, 32).toImage()));
    Label1 = new Label(QStringLiteral("Tolvane Music (2.01)\nDunmarrow Works"), this,
                       Alignment::Centre, BorderStyle::FixedSingle);
    placeTwips(Label1, {2010, 60, 4335, 1815});
    Label1->setFont(classicFont(QStringLiteral("MS Sans Serif"), 18, FontWeight::Bold));
    SSPanel1 = panel(this, {3030, 1890, 2115, 315}, QStringLiteral("Dunmarrow Works"));
    SSPanel3 = panel(this, {3030, 2220, 2115, 315}, QStringLiteral("PO Box 214"));
    SSPanel4 = panel(this, {3030, 2550, 2115, 285}, QStringLiteral("Dunmarrow DM4 7QT"));
    SSPanel2 =
        panel(this, {2190, 3000, 4035, 465}, QStringLiteral("E-mail: info@dunmarrow.example"));
    Command1 = new CommandButton(QStringLiteral("OK"), this);
    placeTwips(Command1, {5160, 3510, 1365, 585});
    Command1->setFont(classicFont(QStringLiteral("MS Sans Serif"), 13.5, FontWeight::Bold));

    connect(Command1, &CommandButton::Click, this, &About::Command1_Click);
    connect(Image1, &Image::Click, this, &About::Image1_Click);
    connect(Image2, &Image::Click, this, &About::Image2_Click);
}

void About::centreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QSize screenSize = screen->geometry().size();
    // The outer size, border and title bar too: until a window manager has
    // framed the box it is the client area's, and outerSizeChanged centres anew.
    const QSize boxSize = frameGeometry().size();
    const TwipsPosition centred =
        centredPosition(pixelsToTwips(screenSize.width()), pixelsToTwips(screenSize.height()),
                        pixelsToTwips(boxSize.width()), pixelsToTwips(boxSize.height()));
    setLeft(centred.left);
    setTop(centred.top);
}

void About::Form_Load() {
    centreOnScreen();
    setMousePointer(MousePointer::Default);
    // The folder only, as the program's folder is on the current drive. A
    // splash picture that cannot be had leaves the image empty, without a word.
    step([] { mediafolder::makeMediaFolderCurrent(); });
    step([this] { Image1->setPicture(LoadPicture(mediafolder::kSplashPicture)); });
}

void About::outerSizeChanged() {
    centreOnScreen();
}

void About::Command1_Click() {
    Image1->setPicture(LoadPicture(QString()));
    Unload();
}

void About::Image1_Click() {
    Unload();
}

void About::Image2_Click() {
    Unload();
}

}  // namespace presentation
