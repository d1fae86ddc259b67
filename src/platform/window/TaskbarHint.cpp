/*
 * Reads and changes the skip-taskbar atom in an X11 window's _NET_WM_STATE over the toolkit's own
 * xcb connection. Both entry points intern the two atom names first; a shown window then gets a
 * request sent to the window manager, while a hidden one has its property rewritten directly.
 * Without an X11 connection each call does nothing.
 */
#include "platform/window/TaskbarHint.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWidget>
#include <memory>

namespace platform {

namespace {

xcb_connection_t* x11Connection() {
    // Null on any other platform, such as the offscreen one, which turns both entry points into
    // no-ops.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &free);
    // A failed request gives no reply; NONE tells the caller to stop.
    if (reply == nullptr) {
        return xcb_atom_t(XCB_ATOM_NONE);
    }
    return reply->atom;
}

// The atoms of the window's _NET_WM_STATE property.
QList<xcb_atom_t> stateAtoms(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 1024);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &free);
    QList<xcb_atom_t> atoms;
    if (reply != nullptr && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The value length is in bytes, so dividing by the atom size gives the count: 12 bytes
        // give 3 atoms.
        const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
        atoms = QList<xcb_atom_t>(values, values + count);
    }
    return atoms;
}

}  // namespace

void setSkipTaskbarHint(QWidget* window, bool skip) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || window == nullptr) {
        return;
    }
    // winId() creates the native window if it has none yet, so a window never shown still has an
    // id to write to.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE) {
        return;
    }
    if (window->isVisible()) {
        // A mapped window's state belongs to the window manager: ask it.
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = state;
        message.data.data32[0] = skip ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
        message.data.data32[1] = skipTaskbar;
        message.data.data32[3] = 1;  // the request comes from an application
        // The message goes to the first screen's root window with the substructure masks the
        // window manager listens on.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
    } else {
        // An unmapped window carries its own state; the toolkit keeps what is
        // there when it adds its own atoms at the show.
        QList<xcb_atom_t> atoms = stateAtoms(connection, id, state);
        // Removing first keeps the atom from appearing twice: [A, SKIP] with skip true becomes [A,
        // SKIP] again, not [A, SKIP, SKIP].
        atoms.removeAll(skipTaskbar);
        if (skip) {
            atoms.append(skipTaskbar);
        }
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.constData());
    }
    // The buffered request only reaches the server once it is flushed.
    xcb_flush(connection);
}

bool hasSkipTaskbarHint(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || window == nullptr) {
        return false;
    }
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    return stateAtoms(connection, static_cast<xcb_window_t>(window->winId()), state)
        .contains(skipTaskbar);
}

}  // namespace platform
