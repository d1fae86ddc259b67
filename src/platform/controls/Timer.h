#pragma once

#include <QObject>
#include <QTimer>

namespace platform {

// A timer control: while enabled it raises Tick every Interval milliseconds,
// from the event loop, so a tick never interrupts a running handler.
class Timer : public QObject {
    Q_OBJECT

public:
    Timer(int intervalMs, QObject* parent = nullptr);

    int Interval() const { return m_timer.interval(); }
    bool Enabled() const { return m_timer.isActive(); }
    void setEnabled(bool enabled);

signals:
    void Tick();

private:
    QTimer m_timer;
};

}  // namespace platform
