#include "presentation/Pix.h"

#include "platform/ErrorMode.h"
#include "platform/Integer16.h"
#include "platform/picture/LoadPicture.h"
#include "presentation/DialogIcons.h"
#include "presentation/Form1.h"
#include "presentation/MediaFolder.h"

namespace presentation {

using namespace platform;

namespace {

Image* stretchedImage(QWidget* parent, const TwipsRect& rect) {
    auto* image = new Image(parent, BorderStyle::None);
    placeTwips(image, rect);
    return image;
}

}  // namespace

Pix::Pix(QWidget* parent) : Window(parent) {
    setWindowTitle(QStringLiteral("TolvaneMusic 2.01    Picture Print"));
    // Sizable border with the control box and both the minimise and maximise buttons.
    setBorderStyle(WindowBorder::Sizable);
    setWindowIcon(picturePrintIcon());

    // The menu bar's two entries run their handlers at once; neither opens a menu.
    menuBar = new QMenuBar(this);
    cprint = menuBar->addAction(QStringLiteral("&Click Here To Print"));
    cexit = menuBar->addAction(QStringLiteral("&Click Here To Exit"));
    // Polished first, so that the bar's height is the one it will show with.
    ensurePolished();
    const int menuHeight = menuBar->sizeHint().height();

    // The client area is 6690 by 4140 twips below the menu bar.
    setTwipsGeometry({2205, 1890, 6690, 4140});
    resize(width(), height() + menuHeight);
    m_client = new QWidget(this);
    m_client->setGeometry(0, menuHeight, width(), height() - menuHeight);

    //                                         left  top   width height
    Image5 = stretchedImage(m_client, {2190, 300, 2925, 1395});
    Image6 = stretchedImage(m_client, {5220, 300, 2925, 1365});
    Image1 = stretchedImage(m_client, {2190, 1800, 2895, 1515});
    Image2 = stretchedImage(m_client, {5190, 1800, 2985, 1485});
    Image3 = stretchedImage(m_client, {2190, 3390, 2895, 1515});
    Image7 = stretchedImage(m_client, {5220, 3390, 2955, 1515});
    Image4 = stretchedImage(m_client, {2190, 5040, 2895, 1515});
    Image8 = stretchedImage(m_client, {5220, 5040, 2955, 1515});
    Image9 = stretchedImage(m_client, {360, 420, 1155, 6135});
    CommonDialog1 = new CommonDialog(this);

    connect(cprint, &QAction::triggered, this, &Pix::cprint_Click);
    connect(cexit, &QAction::triggered, this, &Pix::cexit_Click);
}

void Pix::resizeEvent(QResizeEvent* event) {
    Window::resizeEvent(event);
    const int menuHeight = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, width(), menuHeight);
    m_client->setGeometry(0, menuHeight, width(), height() - menuHeight);
}

void Pix::Form_Load() {
    // Relative names, found in the current folder: the media folder, which
    // the main screen made current when it last became active. Each load
    // stands alone, so a picture that cannot be had leaves only its image empty.
    const std::pair<Image*, int> loads[] = {{Image1, 0}, {Image2, 1}, {Image3, 2},
                                            {Image4, 3}, {Image5, 4}, {Image6, 5},
                                            {Image7, 6}, {Image8, 7}, {Image9, 1}};
    for (const auto& load : loads) {
        step([&load] {
            load.first->setPicture(LoadPicture(mediafolder::pictureFile(load.second)));
        });
    }
}

void Pix::cprint_Click() {
    CommonDialog1->setCancelError(true);
    // Stop-on-failure: a cancelled dialog or a failed print ends the handler
    // with the window still open; copies already printed stay printed.
    stopOnFailure([this] {
        CommonDialog1->ShowPrinter();
        const qint16 copies = toInteger16(CommonDialog1->Copies());
        for (qint16 copy = 1; copy <= copies; ++copy) {
            PrintImage();
        }
        for (Image* image :
             {Image1, Image3, Image2, Image4, Image5, Image6, Image7, Image8, Image9}) {
            image->setPicture(LoadPicture(QString()));
        }
        Unload();
        if (Form1* main = Form1::instance()) {
            main->Show();
        }
    });
}

void Pix::cexit_Click() {
    Unload();
    if (Form1* main = Form1::instance()) {
        main->Show();
    }
}

}  // namespace presentation
