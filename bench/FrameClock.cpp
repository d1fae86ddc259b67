/*
 * Measures, from X server events alone, how long a spawned program takes to draw a new window
 * after a click. open connects to the server, checks for the DAMAGE and XTEST extensions and
 * selects substructure events on the root window. Session::handle then keeps a TopLevel for each
 * child of the root, with a one-byte-per-pixel mask that damage rectangles fill in until every
 * pixel has been drawn. clickAndTimeNextWindow spawns the program and waits until its first window
 * is whole and quiet. It then clicks through XTEST and times until the next window mapped after
 * the click is whole. The windows map is shared by all trials and emptied at the end of each.
 */
#include "FrameClock.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

// posix_spawn is given this environment, so the child inherits the benchmark's own environment.
extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A top-level window of the program, and which of its pixels have been drawn
// since it was last mapped at its present size.
struct TopLevel {
    // Created when the window is created and reported in raw rectangles, so every drawing
    // operation arrives as its own area.
    Damage damage = 0;
    // Override-redirect windows are tracked but never picked by firstMappedSince.
    bool overrideRedirect = false;
    bool mapped = false;
    Clock::time_point mappedAt;
    int width = 0;
    int height = 0;
    // Row-major flags, width times height, one per pixel. drawnCount counts the ones set, and
    // wholeAt records when that count first reached the whole area.
    std::vector<std::uint8_t> drawn;
    long drawnCount = 0;
    std::optional<Clock::time_point> wholeAt;
    // Updated on every damage event, even while unmapped. The quiet wait before the click measures
    // from it.
    Clock::time_point lastDrawn;

    void resetDrawing() {
        // Negative sizes count as 0, so they cannot turn into a huge size_t.
        drawn.assign(size_t(std::max(0, width)) * size_t(std::max(0, height)), 0);
        drawnCount = 0;
        wholeAt.reset();
    }

    void resize(int w, int h) {
        if (w == width && h == height)
            return;
        width = w;
        height = h;
        resetDrawing();
    }

    // Clips the rectangle to the window and counts only pixels not yet marked. For a 4 x 2 window,
    // damage 0,0,4,1 adds 4 and repeating it adds 0; damage 0,1,4,1 then reaches 8 and sets
    // wholeAt.
    void draw(int x, int y, int w, int h, Clock::time_point at) {
        lastDrawn = at;
        if (!mapped)
            return;
        const int left = std::max(0, x);
        const int top = std::max(0, y);
        const int right = std::min(width, x + w);
        const int bottom = std::min(height, y + h);
        for (int row = top; row < bottom; ++row) {
            std::uint8_t* line = drawn.data() + size_t(row) * size_t(width);
            for (int column = left; column < right; ++column) {
                drawnCount += line[column] == 0;
                line[column] = 1;
            }
        }
        // wholeAt is set only once until resetDrawing clears it.
        if (!wholeAt && width > 0 && height > 0 && drawnCount == long(width) * height)
            wholeAt = at;
    }
};

// Windows die while the program is killed; requests about them fail then.
int ignoreErrors(Display*, XErrorEvent*) {
    // Returning 0 makes Xlib carry on instead of running its default handler, which exits the
    // process.
    return 0;
}

}  // namespace

// TOLVANE_BENCH_TRACE=1 prints every event the clock reads, with its time.
const bool kTrace = std::getenv("TOLVANE_BENCH_TRACE") != nullptr;
// Taken at static initialisation; trace lines print milliseconds since this moment.
const Clock::time_point kEpoch = Clock::now();

double sinceEpoch(Clock::time_point at) {
    return std::chrono::duration<double, std::milli>(at - kEpoch).count();
}

struct FrameClock::Session {
    // Owned by the session and closed in its destructor, including when open fails partway.
    Display* display = nullptr;
    ::Window root = 0;
    int damageEvent = 0;
    std::map<::Window, TopLevel> windows;

    ~Session() {
        if (display)
            XCloseDisplay(display);
    }

    // now is read once, so the trace line and every time stored for this event agree.
    void handle(const XEvent& event) {
        const Clock::time_point now = Clock::now();
        if (kTrace) {
            if (event.type == damageEvent + XDamageNotify) {
                const auto& e = reinterpret_cast<const XDamageNotifyEvent&>(event);
                std::fprintf(stderr, "%10.3f damage 0x%lx %d,%d %dx%d of %dx%d\n", sinceEpoch(now),
                             e.drawable, e.area.x, e.area.y, e.area.width, e.area.height,
                             e.geometry.width, e.geometry.height);
            } else {
                std::fprintf(stderr, "%10.3f event %d 0x%lx\n", sinceEpoch(now), event.type,
                             event.xany.window);
            }
        }
        switch (event.type) {
            case CreateNotify: {
                const XCreateWindowEvent& e = event.xcreatewindow;
                // Only direct children of the root are tracked as top-level windows.
                if (e.parent != root)
                    break;
                TopLevel& window = windows[e.window];
                // Cleared in case the map still holds an entry for a reused window id.
                window = TopLevel{};
                window.overrideRedirect = e.override_redirect;
                window.damage = XDamageCreate(display, e.window, XDamageReportRawRectangles);
                window.resize(e.width, e.height);
                break;
            }
            case ConfigureNotify: {
                const auto found = windows.find(event.xconfigure.window);
                if (found != windows.end())
                    found->second.resize(event.xconfigure.width, event.xconfigure.height);
                break;
            }
            case MapNotify: {
                const auto found = windows.find(event.xmap.window);
                if (found != windows.end()) {
                    found->second.mapped = true;
                    found->second.mappedAt = now;
                    found->second.resetDrawing();
                }
                break;
            }
            case UnmapNotify: {
                const auto found = windows.find(event.xunmap.window);
                if (found != windows.end())
                    found->second.mapped = false;
                break;
            }
            case DestroyNotify:
                windows.erase(event.xdestroywindow.window);
                break;
            default:
                // The damage event number is the extension's base plus XDamageNotify, known only
                // at run time, so it cannot be a case label.
                if (event.type == damageEvent + XDamageNotify) {
                    const auto& e = reinterpret_cast<const XDamageNotifyEvent&>(event);
                    const auto found = windows.find(e.drawable);
                    if (found == windows.end())
                        break;
                    // The event carries the window's size. A size change clears the mask first,
                    // and then the area is marked at the new size.
                    found->second.resize(e.geometry.width, e.geometry.height);
                    found->second.draw(e.area.x, e.area.y, e.area.width, e.area.height, now);
                }
                break;
        }
    }

    // Handles events until `done` holds or `deadline` passes; false then.
    bool pumpUntil(const std::function<bool()>& done, Clock::time_point deadline) {
        // Drains every queued event before checking done, so done sees the latest state. The poll
        // waits at most 20 ms, so time-based conditions are checked again even when no events
        // come.
        for (;;) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                handle(event);
            }
            if (done())
                return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // A deadline already past still gives one drain and one check of done before false is
            // returned.
            if (left <= 0ms)
                return false;
            pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
            ::poll(&descriptor, 1, int(std::min<long>(left.count(), 20)));
        }
    }

    // The first mapped, ordinary window mapped at or after `since`.
    const TopLevel* firstMappedSince(Clock::time_point since, ::Window* which) const {
        // Picks the earliest mappedAt. With a tie, the strict < keeps the first window in id
        // order. When nothing qualifies, *which is left unchanged and null is returned.
        const TopLevel* best = nullptr;
        for (const auto& [id, window] : windows) {
            if (!window.mapped || window.overrideRedirect || window.mappedAt < since)
                continue;
            if (!best || window.mappedAt < best->mappedAt) {
                best = &window;
                *which = id;
            }
        }
        return best;
    }
};

// Private; open is the only way to build a FrameClock.
FrameClock::FrameClock(std::unique_ptr<Session> session) : m_session(std::move(session)) {}

FrameClock::~FrameClock() = default;

// The root's SubstructureNotify selection delivers create, configure, map, unmap and destroy
// events for its children. XSync makes it take effect before any program is spawned.
std::unique_ptr<FrameClock> FrameClock::open(std::string& why) {
    auto session = std::make_unique<Session>();
    session->display = XOpenDisplay(nullptr);
    if (!session->display) {
        why = "no X server ($DISPLAY); run the benchmark under Xvfb";
        return nullptr;
    }
    int damageError = 0;
    if (!XDamageQueryExtension(session->display, &session->damageEvent, &damageError)) {
        why = "the X server has no DAMAGE extension";
        return nullptr;
    }
    int xtestEvent = 0, xtestError = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(session->display, &xtestEvent, &xtestError, &major, &minor)) {
        why = "the X server has no XTEST extension";
        return nullptr;
    }
    XSetErrorHandler(ignoreErrors);
    session->root = DefaultRootWindow(session->display);
    XSelectInput(session->display, session->root, SubstructureNotifyMask);
    XSync(session->display, False);
    // The constructor is private, so make_unique cannot reach it and new is used.
    return std::unique_ptr<FrameClock>(new FrameClock(std::move(session)));
}

FrameClock::Trial FrameClock::clickAndTimeNextWindow(const std::string& program,
                                                     const std::vector<std::string>& arguments,
                                                     int x, int y) {
    Session& s = *m_session;
    Trial trial;
    // words owns the strings that argv points into, so it must outlive the posix_spawn call. The
    // null pointer ends argv.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // Taken before the spawn, so a window mapped right away still counts as mapped since started.
    const Clock::time_point started = Clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so program must be a path to the executable.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        trial.error = "cannot start " + program;
        return trial;
    }

    // The first window: mapped, drawn whole, then still for a while with the
    // pointer already over the button, so that the click finds the program
    // idle and its hover drawing done.
    ::Window first = 0;
    const TopLevel* splash = nullptr;
    // Passes once a window mapped after the start has been drawn whole, and waits 20 s at most.
    const bool shown = s.pumpUntil(
        [&] {
            splash = s.firstMappedSince(started, &first);
            return splash && splash->wholeAt;
        },
        started + 20s);
    if (!shown) {
        trial.error = "the program's first window was not drawn within 20 s";
    } else {
        int rootX = 0, rootY = 0;
        ::Window child = 0;
        // XTest moves the pointer in screen coordinates, so (x, y) in the first window is
        // translated to root coordinates. Screen -1 means the current screen.
        XTranslateCoordinates(s.display, first, s.root, x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(s.display, -1, rootX, rootY, CurrentTime);
        XFlush(s.display);
        // Succeeds at once if the window is gone, and waits while it is not yet whole. Otherwise
        // it succeeds once 400 ms pass after the later of its last damage and wholeAt. The result
        // is ignored: after 10 s the click goes ahead anyway.
        s.pumpUntil(
            [&] {
                const auto found = s.windows.find(first);
                if (found == s.windows.end() || !found->second.wholeAt)
                    return found == s.windows.end();
                return Clock::now() - std::max(found->second.lastDrawn, *found->second.wholeAt) >
                       400ms;
            },
            Clock::now() + 10s);

        // The time is taken before the button events are sent, so the measured time includes their
        // delivery.
        const Clock::time_point click = Clock::now();
        if (kTrace)
            std::fprintf(stderr, "%10.3f click\n", sinceEpoch(click));
        XTestFakeButtonEvent(s.display, 1, True, CurrentTime);
        XTestFakeButtonEvent(s.display, 1, False, CurrentTime);
        XFlush(s.display);
        ::Window next = 0;
        const TopLevel* main = nullptr;
        const bool drawn = s.pumpUntil(
            [&] {
                // Windows mapped before the click, such as the first one, are excluded unless they
                // are mapped again after it.
                main = s.firstMappedSince(click, &next);
                return main && main->wholeAt;
            },
            click + 20s);
        if (drawn)
            trial.clickToFirstFrame = std::chrono::duration<double>(*main->wholeAt - click).count();
        else
            trial.error = "no new window was drawn within 20 s of the click";
    }

    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Its windows go with it; their events are read before the next trial.
    s.pumpUntil([] { return false; }, Clock::now() + 100ms);
    // Emptied after the final drain, so the next trial starts with no windows from this one.
    s.windows.clear();
    return trial;
}

}  // namespace bench
