/*
 * Wraps a QTimer whose timeout is forwarded as Tick; enabling restarts it, so the next tick is a
 * full interval away.
 */
#include "platform/controls/Timer.h"

namespace platform {

Timer::Timer(int intervalMs, QObject* parent) : QObject(parent) {
    m_timer.setInterval(intervalMs);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::Tick);
}

void Timer::setEnabled(bool enabled) {
    if (enabled) {
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

}  // namespace platform
