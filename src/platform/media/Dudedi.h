#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace platform {

class MediaDevice;

// The multimedia control: an invisible control that opens one media file at a
// time as a device of a chosen type and plays it, driven by property writes.
// Writing Command carries the verb out before the write returns, and no write
// waits on the file: "Open" refuses a missing file or one of another type at
// once and leaves the rest of the open to a worker, and the verbs written
// while it runs take effect when the device is ready ("Play" then plays from
// the start). Nothing here raises an error to the caller. The control closes
// its device when it is destroyed (with the window that holds it) and when
// the program quits.
class Dudedi : public QObject {
    Q_OBJECT

public:
    explicit Dudedi(QObject* parent = nullptr);
    ~Dudedi() override;

    // "WaveAudio", "Sequencer" or "AviVideo" in any letter case; used by the next "Open".
    QString DeviceType() const { return m_deviceType; }
    void setDeviceType(const QString& type) { m_deviceType = type; }

    // The file the next "Open" opens; a relative name is looked up in the
    // current folder of the current drive when it is opened.
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }

    // The handle of the window video is drawn in; applied to the open device at
    // once and to every device opened later.
    qint64 hWndDisplay() const { return m_hWndDisplay; }
    void sethWndDisplay(qint64 handle);

    // The last verb written.
    QString Command() const { return m_command; }
    // "Open", "Play", "Pause", "Prev" or "Close", in any letter case; any other
    // verb does nothing. "Open" closes what was open first; "Close" while a
    // device opens cancels the open; "Pause" on a paused clip resumes it.
    void setCommand(const QString& verb);

    // In milliseconds; 0 when nothing is open, and both 0 while the device
    // still opens (so the play sequence's "Prev" then finds nothing to do and
    // a pending "Play" still starts from the start). Length is what the file's
    // data can play.
    qint32 Position() const;
    qint32 Length() const;

    // "Not open", "Stopped", "Playing" or "Paused"; while the device opens,
    // the mode it takes when ready.
    QString Mode() const;

    // The open device, or null.
    MediaDevice* device() const { return m_device.get(); }

    // Opens a sound file (`fileName` resolved as "Open" resolves it) in the
    // background and keeps it ready, so that a later "Open" of it as
    // `deviceType` costs nothing while the file stays as it is. Does nothing
    // for a video, an unknown type or a name that does not resolve.
    static void prepare(const QString& deviceType, const QString& fileName);

private:
    void open();
    void close();
    void pauseOrResume();

    QString m_deviceType;
    QString m_fileName;
    qint64 m_hWndDisplay = 0;
    QString m_command;
    std::unique_ptr<MediaDevice> m_device;
};

}  // namespace platform
