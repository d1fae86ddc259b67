#pragma once

#include "platform/media/MediaDevice.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <map>
#include <memory>

namespace platform {

class FullScreenVideo;

// The devices opened through MCI command strings, by alias, and the commands
// that act on them: open, play [fullscreen] [wait], pause, resume, stop,
// seek ... to start, status ... mode|position|length|ready, close (or "close
// all"). One per program; every device is closed when the program quits.
// A device opens in the background: "open" and "play" return at once, a
// "play" asked before the device is ready starts it when it is, "status ...
// ready" tells whether it is, and a file that turns out not to play closes
// its device by itself.
class MciInterpreter : public QObject {
    Q_OBJECT

public:
    static MciInterpreter& instance();

    // Returns 0 or MCI's error number; a text result goes to `result`.
    quint32 execute(const QString& command, QString* result);

    // The aliases of the open devices, in lower case.
    QStringList openDevices() const;
    // The full-screen window of a device, while it has one.
    FullScreenVideo* fullScreenWindow(const QString& alias) const;

    void closeAll();

private:
    struct Device {
        std::unique_ptr<MediaDevice> media;
        QPointer<FullScreenVideo> window;
        bool autoOpened = false;
    };

    MciInterpreter();

    static quint32 tokenize(const QString& command, QStringList* words);
    quint32 open(const QString& element, const QStringList& options, bool autoOpen, QString* alias);
    quint32 play(Device& device, const QString& alias, const QStringList& options);
    quint32 status(Device& device, const QStringList& options, QString* result);
    void showFullScreen(Device& device, const QString& alias);
    void onFinished(const QString& alias);
    void onDismissed(const QString& alias);
    void close(const QString& alias);

    std::map<QString, Device> m_devices;
};

}  // namespace platform
