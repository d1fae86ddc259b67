#include "platform/window/Window.h"

#include "platform/printing/Printer.h"
#include "platform/window/TaskbarHint.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace platform {

namespace {

QPointer<Window>& activeWindowSlot() {
    static QPointer<Window> active;
    return active;
}

}  // namespace

Window::Window(QWidget* parent) : QWidget(parent, Qt::Window) {
    setBackColor(m_backColor);
}

Window::~Window() {
    if (m_modalLoop != nullptr) {
        m_modalLoop->quit();
    }
}

Window* Window::activeProgramWindow() {
    return activeWindowSlot().data();
}

void Window::Load() {
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    Form_Load();
}

void Window::Show() {
    Load();
    if (m_unloaded) {
        return;
    }
    if (!m_showInTaskbar) {
        setSkipTaskbarHint(this, true);
    }
    if (m_windowState == WindowState::Maximised) {
        // Fill the screen ourselves as well: without a window manager (a kiosk
        // display, a bare X server) nobody else honours the maximised state.
        if (QScreen* display = screen()) {
            placeAt(display->availableGeometry());
        }
        showMaximized();
    } else {
        show();
    }
    raise();
    activateWindow();
    becomeActive();
}

void Window::ShowModal() {
    Load();
    if (m_unloaded) {
        return;
    }
    m_shownOver = activeWindowSlot();
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_modalLoop = &loop;
    Show();
    if (!m_unloaded) {
        loop.exec();
    }
    // `this` may be gone once the loop has run; only the loop's own frame is used here.
}

void Window::Unload() {
    if (m_unloaded) {
        return;
    }
    m_unloaded = true;
    Form_Unload();
    hide();
    QPointer<Window> previous = m_shownOver;
    if (activeWindowSlot() == this) {
        activeWindowSlot() = nullptr;
    }
    if (m_modalLoop != nullptr) {
        m_modalLoop->quit();
        m_modalLoop = nullptr;
    }
    deleteLater();
    // The window this one was shown over is the program's active window again.
    if (previous != nullptr && !previous->m_unloaded && previous->isVisible()) {
        previous->becomeActive();
    }
}

void Window::becomeActive() {
    if (activeWindowSlot() == this) {
        return;
    }
    activeWindowSlot() = this;
    Form_Activate();
}

void Window::setMousePointer(MousePointer pointer) {
    m_mousePointer = pointer;
    switch (pointer) {
        case MousePointer::Default:
            unsetCursor();
            break;
        case MousePointer::Arrow:
            setCursor(Qt::ArrowCursor);
            break;
        case MousePointer::Hourglass:
            setCursor(Qt::WaitCursor);
            break;
    }
}

void Window::setBackColor(OleColour colour) {
    m_backColor = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(colour));
    setPalette(pal);
    setAutoFillBackground(true);
    update();
}

void Window::setPicture(const Picture& picture) {
    m_picture = picture;
    m_picturePixmap = picture.isEmpty() ? QPixmap() : QPixmap::fromImage(picture.image());
    update();
}

void Window::setPictureLayout(PictureLayout layout) {
    m_pictureLayout = layout;
    update();
}

void Window::setTwipsGeometry(const TwipsRect& rect) {
    m_twipsLeft = rect.left;
    m_twipsTop = rect.top;
    placeAt(rect.toPixels());
}

void Window::placeAt(const QRect& rect) {
    // move() places the outer top-left corner (the window manager puts the
    // frame there); the size is the client area's.
    move(rect.topLeft());
    if (isFixed()) {
        fixSize(rect.size());
    } else {
        resize(rect.size());
    }
}

void Window::fixSize(const QSize& size) {
    // Equal least and greatest sizes: window managers offer no resizing then.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(size);
    setFixedSize(size);
}

void Window::setBorderStyle(WindowBorder border) {
    m_border = border;
    const Qt::WindowFlags titleBar =
        Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    switch (border) {
        case WindowBorder::Sizable:
            setWindowFlags(Qt::Window | titleBar | Qt::WindowMinMaxButtonsHint);
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            return;
        case WindowBorder::FixedSingle:
            setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | titleBar);
            break;
        case WindowBorder::FixedDialog:
            setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | titleBar);
            break;
    }
    fixSize(size());
}

void Window::setShowInTaskbar(bool shown) {
    m_showInTaskbar = shown;
    // A window not shown yet gets the hint when it shows.
    if (isVisible()) {
        setSkipTaskbarHint(this, !shown);
    }
}

bool Window::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) && isVisible()) {
        followFrame();
    }
    return handled;
}

void Window::followFrame() {
    // The frame is known once the window manager has framed the window (at
    // once without one, where the frame is the window itself).
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(),
                           outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (margins == m_frameMargins) {
        return;
    }
    m_frameMargins = margins;
    if (isFixed() && isMaximized()) {
        fillAvailableArea();
    }
    outerSizeChanged();
}

void Window::fillAvailableArea() {
    // A fixed window cannot be fitted by the window manager, so it fits its
    // frame into the screen's available area itself.
    QScreen* display = screen();
    if (display == nullptr || frameGeometry() == display->availableGeometry()) {
        return;
    }
    const QRect area = display->availableGeometry();
    placeAt(QRect(area.topLeft(), area.size().shrunkBy(m_frameMargins)));
    // Placing a window ends its maximised state; it still is maximised.
    QWidget::setWindowState(QWidget::windowState() | Qt::WindowMaximized);
}

void Window::setLeft(double twips) {
    m_twipsLeft = twips;
    move(static_cast<int>(std::lround(twips / kTwipsPerPixel)), pos().y());
}

void Window::setTop(double twips) {
    m_twipsTop = twips;
    move(pos().x(), static_cast<int>(std::lround(twips / kTwipsPerPixel)));
}

void Window::PrintImage() {
    printing::printImage(grab().toImage(), windowTitle());
}

void Window::PopupMenu(QMenu* menu) {
    menu->popup(QCursor::pos());
}

void Window::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_picturePixmap.isNull()) {
        return;
    }
    QPainter painter(this);
    if (m_pictureLayout == PictureLayout::AtCorner) {
        painter.drawPixmap(QPoint(0, 0), m_picturePixmap);
        return;
    }
    // Only the part that needs painting, with the tiles still lined up on the
    // window's top-left corner.
    const QRect area = event->rect();
    const QPoint offset(area.x() % m_picturePixmap.width(), area.y() % m_picturePixmap.height());
    painter.drawTiledPixmap(area, m_picturePixmap, offset);
}

void Window::closeEvent(QCloseEvent* event) {
    // The close box unloads the window, as the program's own Unload does.
    event->accept();
    Unload();
}

}  // namespace platform
