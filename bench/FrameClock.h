#pragma once

// Times a program's windows from outside, through the X server: which window
// is mapped and when its content is drawn, from the server's own map and
// damage events (the DAMAGE extension), and a click given through the XTEST
// extension as a user's would be. Nothing polls the program or looks inside it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class FrameClock {
public:
    // The X server of $DISPLAY, or null (with the reason in `why`) when there
    // is none or it lacks the DAMAGE or XTEST extension.
    static std::unique_ptr<FrameClock> open(std::string& why);
    ~FrameClock();

    struct Trial {
        // From the click until the first window mapped after it had every
        // pixel of its area drawn at least once.
        double clickToFirstFrame = 0;
        std::string error;  // set when the trial failed
    };

    // Starts `program` with `arguments`, waits until its first window is
    // mapped, drawn whole and has been still for a while, clicks the left
    // button at (x, y) in that window, and times the next window it maps
    // (the program is expected to open one, such as its main screen). The
    // program is killed before this returns.
    Trial clickAndTimeNextWindow(const std::string& program,
                                 const std::vector<std::string>& arguments, int x, int y);

private:
    struct Session;
    explicit FrameClock(std::unique_ptr<Session> session);
    std::unique_ptr<Session> m_session;
};

}  // namespace bench
