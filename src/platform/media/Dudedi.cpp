#include "platform/media/Dudedi.h"

#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/media/MediaDevice.h"
#include "platform/window/WindowHandles.h"

#include <QCoreApplication>

namespace platform {

namespace {

qint32 clampedMs(qint64 ms) {
    return qint32(std::clamp<qint64>(ms, 0, std::numeric_limits<qint32>::max()));
}

}  // namespace

Dudedi::Dudedi(QObject* parent) : QObject(parent) {
    // A clip still playing when the program ends is stopped before the
    // application goes away, not torn down with the process.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &Dudedi::close);
    }
}

Dudedi::~Dudedi() {
    close();
}

void Dudedi::sethWndDisplay(qint64 handle) {
    m_hWndDisplay = handle;
    if (m_device) {
        m_device->setDisplay(widgetFromHWnd(handle));
    }
}

void Dudedi::setCommand(const QString& verb) {
    m_command = verb;
    const QString name = verb.trimmed().toLower();
    if (name == QLatin1String("open")) {
        open();
    } else if (name == QLatin1String("close")) {
        close();
    } else if (!m_device) {
        return;
    } else if (name == QLatin1String("play")) {
        m_device->play();
    } else if (name == QLatin1String("prev")) {
        m_device->rewind();
    } else if (name == QLatin1String("pause")) {
        pauseOrResume();
    }
}

void Dudedi::open() {
    close();
    const std::optional<DeviceKind> kind = deviceKindFromName(m_deviceType);
    if (!kind || m_fileName.isEmpty()) {
        return;
    }
    QString path;
    try {
        path = disk::resolve(m_fileName);
    } catch (const Failure&) {
        return;
    }
    m_device = openMediaDevice(*kind, path);
    if (!m_device) {
        return;
    }
    m_device->setDisplay(widgetFromHWnd(m_hWndDisplay));
    // A file that turns out not to play leaves nothing open, as one refused
    // at once does. Queued: the device is not destroyed inside its own signal.
    MediaDevice* opened = m_device.get();
    connect(
        opened, &MediaDevice::failed, this,
        [this, opened] {
            if (m_device.get() == opened) {
                close();
            }
        },
        Qt::QueuedConnection);
}

void Dudedi::prepare(const QString& deviceType, const QString& fileName) {
    const std::optional<DeviceKind> kind = deviceKindFromName(deviceType);
    if (!kind || fileName.isEmpty()) {
        return;
    }
    try {
        prepareMediaDevice(*kind, disk::resolve(fileName));
    } catch (const Failure&) {
    }
}

void Dudedi::close() {
    m_device.reset();
}

void Dudedi::pauseOrResume() {
    if (m_device->mode() == MediaDevice::Mode::Playing) {
        m_device->pause();
    } else {
        // Resumes a paused device; a stopped one plays from where it stands.
        m_device->play();
    }
}

qint32 Dudedi::Position() const {
    return m_device ? clampedMs(m_device->position()) : 0;
}

qint32 Dudedi::Length() const {
    return m_device ? clampedMs(m_device->length()) : 0;
}

QString Dudedi::Mode() const {
    if (!m_device) {
        return QStringLiteral("Not open");
    }
    switch (m_device->mode()) {
        case MediaDevice::Mode::Playing:
            return QStringLiteral("Playing");
        case MediaDevice::Mode::Paused:
            return QStringLiteral("Paused");
        case MediaDevice::Mode::Stopped:
            break;
    }
    return QStringLiteral("Stopped");
}

}  // namespace platform
