#pragma once

#include "platform/Colour.h"
#include "platform/Twips.h"
#include "platform/picture/LoadPicture.h"
#include "platform/window/MousePointer.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QEventLoop;
class QMenu;

namespace platform {

// How a window shows itself when it is shown.
enum class WindowState { Normal, Maximised };

// The border of a window, which says whether it can be resized.
//  - Sizable: the user and the window manager may resize it; the title bar has
//    the close box, the system menu and the minimise and maximise buttons.
//  - FixedSingle: a main window of fixed size; the title bar has the close box
//    and the system menu, and no minimise or maximise button.
//  - FixedDialog: a dialog window of fixed size, with the same title bar.
// A fixed window keeps the size the program gives it, whatever its state: the
// user and the window manager cannot resize it, also while it is maximised.
enum class WindowBorder { Sizable, FixedSingle, FixedDialog };

// Where a window draws its picture: once at its own size at the top-left
// corner, or repeated from the top-left corner until it covers the window.
enum class PictureLayout { AtCorner, Tiled };

// The base of every window of the program. A window is created in its design
// state (the constructor lays out its controls), then loaded (its load handler
// runs), shown and finally unloaded, which deletes it.
//
// The program keeps its own notion of the active window: a window becomes the
// program's active window when it is shown, and again when a window of ours
// shown modally over it is unloaded. Each time, its activation handler runs.
// Switching to another program and back changes nothing here, so it never
// runs the handler.
class Window : public QWidget {
    Q_OBJECT

public:
    ~Window() override;

    // Runs the load handler once; a window that is already loaded is left alone.
    void Load();

    // Loads the window if needed, shows it (maximised where its design says so)
    // and makes it the program's active window.
    void Show();

    // Loads and shows the window modally: the other windows take no input until
    // it is unloaded, and this call returns only then. Timers and other events
    // go on meanwhile.
    void ShowModal();

    // Runs the unload handler, hides the window and deletes it later. When it
    // was shown modally over another window, that window becomes active again.
    void Unload();

    bool isLoaded() const { return m_loaded; }

    // The program's active window, or null before the first show.
    static Window* activeProgramWindow();

    MousePointer mousePointer() const { return m_mousePointer; }
    void setMousePointer(MousePointer pointer);

    OleColour backColor() const { return m_backColor; }
    void setBackColor(OleColour colour);

    // The picture drawn over the window's back colour and behind its
    // controls, as its picture layout says (at the corner unless set). An
    // empty picture leaves the back colour alone; the back colour and the
    // picture are set independently of each other.
    const Picture& picture() const { return m_picture; }
    void setPicture(const Picture& picture);
    PictureLayout pictureLayout() const { return m_pictureLayout; }
    void setPictureLayout(PictureLayout layout);

    // The window's position and size when it is not maximised, in twips: the
    // position of its outer top-left corner (frame included, as the window
    // manager draws it) and the size of its client area.
    void setTwipsGeometry(const TwipsRect& rect);

    // The outer left and top edges in twips, as last set: a position given in
    // fractions of a twip keeps them, though the window itself sits on whole pixels.
    double Left() const { return m_twipsLeft; }
    double Top() const { return m_twipsTop; }
    void setLeft(double twips);
    void setTop(double twips);

    // Prints the window as it shows now, with its controls and pictures, as one
    // page on the program's current printer. Throws Failure when it cannot.
    void PrintImage();

    void setWindowState(WindowState state) { m_windowState = state; }

    // Sets the border (see WindowBorder). Call it before any other change of
    // the window's flags (such as a frameless title bar), as it sets them anew.
    void setBorderStyle(WindowBorder border);
    WindowBorder borderStyle() const { return m_border; }

    // Whether the window has an entry of its own in the desktop's task bar
    // (the default). Without one it asks the window manager to leave it out.
    void setShowInTaskbar(bool shown);
    bool showInTaskbar() const { return m_showInTaskbar; }

    // Pops `menu` up at the mouse pointer.
    void PopupMenu(QMenu* menu);

protected:
    explicit Window(QWidget* parent = nullptr);

    // The handlers a window may have. Each runs on the event loop's thread.
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Unload() {}

    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // Runs when the window's outer size (frame included) becomes known or
    // changes while it shows, for instance once a window manager has put its
    // frame around the window.
    virtual void outerSizeChanged() {}

    bool event(QEvent* event) override;

private:
    void becomeActive();
    bool isFixed() const { return m_border != WindowBorder::Sizable; }
    // Gives the window `rect` (outer position, client size) even when its size is fixed.
    void placeAt(const QRect& rect);
    void fixSize(const QSize& size);
    // Puts a fixed maximised window's frame over the screen's available area.
    void fillAvailableArea();
    void followFrame();

    bool m_loaded = false;
    bool m_unloaded = false;
    MousePointer m_mousePointer = MousePointer::Default;
    OleColour m_backColor = systemColour(SystemColour::ButtonFace);
    Picture m_picture;
    QPixmap m_picturePixmap;  // m_picture as the screen draws it, made once per picture
    PictureLayout m_pictureLayout = PictureLayout::AtCorner;
    WindowState m_windowState = WindowState::Normal;
    WindowBorder m_border = WindowBorder::Sizable;
    bool m_showInTaskbar = true;
    QMargins m_frameMargins;  // the frame's margins as last seen
    double m_twipsLeft = 0;
    double m_twipsTop = 0;
    QEventLoop* m_modalLoop = nullptr;
    QPointer<Window> m_shownOver;  // the window that was active when this one showed modally
};

}  // namespace platform
