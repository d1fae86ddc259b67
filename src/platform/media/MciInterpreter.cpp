/*
 * Turns MCI command strings into words, checks the verb and device name, and dispatches to open,
 * play or status, or straight to a MediaDevice call on the device found by lower-case alias in
 * m_devices. open() builds the device through openMediaDevice() and connects its finished and
 * failed signals to queued handlers keyed by that alias. play() can show a FullScreenVideo window
 * and, for "wait", runs a nested event loop. A finished or dismissed device is closed when it was
 * opened by "play", and close() takes the entry out of the map and destroys the media before
 * closing its window.
 */
#include "platform/media/MciInterpreter.h"

#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/media/FullScreenVideo.h"
#include "platform/media/Mci.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>

namespace platform {

namespace {

// The device type MCI gives a file by its extension.
std::optional<DeviceKind> kindFromExtension(const QString& suffix) {
    // Compared in lower case, so "CLIP.WAV" is waveaudio too.
    const QString lower = suffix.toLower();
    if (lower == QLatin1String("wav")) {
        return DeviceKind::WaveAudio;
    }
    if (lower == QLatin1String("mid") || lower == QLatin1String("rmi")) {
        return DeviceKind::Sequencer;
    }
    if (lower == QLatin1String("avi")) {
        return DeviceKind::AviVideo;
    }
    return std::nullopt;
}

// Stopped, and any value not listed, reads as "stopped".
QString modeName(MediaDevice::Mode mode) {
    switch (mode) {
        case MediaDevice::Mode::Playing:
            return QStringLiteral("playing");
        case MediaDevice::Mode::Paused:
            return QStringLiteral("paused");
        case MediaDevice::Mode::Stopped:
            break;
    }
    return QStringLiteral("stopped");
}

}  // namespace

MciInterpreter& MciInterpreter::instance() {
    // Created on the first call and not freed at exit; the quit connections close the devices
    // instead.
    static MciInterpreter* interpreter = new MciInterpreter;
    return *interpreter;
}

MciInterpreter::MciInterpreter() {
    // Devices still open when the program ends are closed while the
    // application and its windows still exist.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &MciInterpreter::closeAll);
        // A second closeAll() after aboutToQuit finds an empty map and does nothing.
        connect(app, &QObject::destroyed, this, &MciInterpreter::closeAll);
    }
}

QStringList MciInterpreter::openDevices() const {
    QStringList aliases;
    for (const auto& entry : m_devices) {
        // Keys are the lower-case aliases, so the list comes back in the map's sorted order.
        aliases << entry.first;
    }
    return aliases;
}

FullScreenVideo* MciInterpreter::fullScreenWindow(const QString& alias) const {
    // The alias is lowered, so lookup ignores case; the QPointer reads null once the window is
    // deleted.
    const auto it = m_devices.find(alias.toLower());
    return it == m_devices.end() ? nullptr : it->second.window.data();
}

// Quotes toggle quoting and are dropped, and spaces inside them stay in the word: `open "my
// clip.avi" alias v` gives open, my clip.avi, alias, v. A bare "" still yields an empty word,
// since a quote starts a word.
quint32 MciInterpreter::tokenize(const QString& command, QStringList* words) {
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (const QChar c : command) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (c.isSpace() && !quoted) {
            if (inWord) {
                *words << word;
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        return mcierr::kNoClosingQuote;
    }
    if (inWord) {
        *words << word;
    }
    return mcierr::kNone;
}

quint32 MciInterpreter::execute(const QString& command, QString* result) {
    QStringList words;
    if (const quint32 error = tokenize(command, &words); error != mcierr::kNone) {
        return error;
    }
    if (words.isEmpty()) {
        return mcierr::kMissingCommandString;
    }
    // The verb is lowered before this check, so "PLAY" is accepted.
    static const QStringList verbs = {QStringLiteral("open"),   QStringLiteral("play"),
                                      QStringLiteral("pause"),  QStringLiteral("resume"),
                                      QStringLiteral("stop"),   QStringLiteral("seek"),
                                      QStringLiteral("status"), QStringLiteral("close")};
    const QString verb = words.takeFirst().toLower();
    if (!verbs.contains(verb)) {
        return mcierr::kUnrecognizedCommand;
    }
    if (words.isEmpty()) {
        return mcierr::kMissingDeviceName;
    }
    // The name keeps its case here because open() uses it as a file path; lookups lower it.
    const QString name = words.takeFirst();
    if (verb == QLatin1String("open")) {
        // "open" is dispatched before the alias lookup, since its device is not in the map yet.
        return open(name, words, false, nullptr);
    }
    if (verb == QLatin1String("close") &&
        name.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        closeAll();
        return mcierr::kNone;
    }

    QString alias = name.toLower();
    if (m_devices.find(alias) == m_devices.end()) {
        // A file named in place of a device is opened for "play", which closes
        // it again at its end.
        if (verb != QLatin1String("play")) {
            return mcierr::kInvalidDeviceName;
        }
        // open() writes the lowered key into `alias`, so the lookup just below finds the new
        // entry.
        if (const quint32 error = open(name, {}, true, &alias); error != mcierr::kNone) {
            return error;
        }
    }
    // Cannot throw: the alias was either found above or was just inserted by open().
    Device& device = m_devices.at(alias);
    MediaDevice& media = *device.media;
    if (verb == QLatin1String("play")) {
        const quint32 error = play(device, alias, words);
        // A file opened only for this "play" is closed again when its play is refused, so it does
        // not stay open.
        if (error != mcierr::kNone && device.autoOpened) {
            close(alias);
        }
        return error;
    }
    if (verb == QLatin1String("status")) {
        return status(device, words, result);
    }
    if (verb == QLatin1String("seek")) {
        // Only "seek <device> to start" is accepted, in any letter case.
        if (words.size() != 2 || words[0].toLower() != QLatin1String("to") ||
            words[1].toLower() != QLatin1String("start")) {
            return mcierr::kUnrecognizedKeyword;
        }
        media.rewind();
        return mcierr::kNone;
    }
    // Every verb left takes no options at all.
    if (!words.isEmpty()) {
        return mcierr::kUnrecognizedKeyword;
    }
    if (verb == QLatin1String("pause")) {
        media.pause();
    } else if (verb == QLatin1String("resume")) {
        // "resume" acts only on a paused device; on a stopped or playing one it changes nothing.
        if (media.mode() == MediaDevice::Mode::Paused) {
            media.play();
        }
    } else if (verb == QLatin1String("stop")) {
        media.stop();
    } else if (verb == QLatin1String("close")) {
        // The Device reference is dangling after this, which is why nothing below uses it.
        close(alias);
    }
    return mcierr::kNone;
}

// "type" and "alias" each take the next word; "shareable", "wait" and "notify" are accepted and
// ignored. For example, "open a.wav type sequencer alias m" gives a sequencer under alias m, and a
// repeated alias keeps the last one.
quint32 MciInterpreter::open(const QString& element, const QStringList& options, bool autoOpen,
                             QString* openedAlias) {
    std::optional<DeviceKind> kind;
    QString alias = element;
    for (int n = 0; n < options.size(); ++n) {
        const QString option = options[n].toLower();
        if (option == QLatin1String("type") || option == QLatin1String("alias")) {
            if (n + 1 >= options.size()) {
                return mcierr::kMissingStringArgument;
            }
            const QString& value = options[++n];
            if (option == QLatin1String("alias")) {
                alias = value;
            } else if (!(kind = deviceKindFromName(value))) {
                return mcierr::kInvalidDeviceName;
            }
        } else if (option != QLatin1String("shareable") && option != QLatin1String("wait") &&
                   option != QLatin1String("notify")) {
            return mcierr::kUnrecognizedKeyword;
        }
    }
    // Without "type", the extension decides: no extension gives kInvalidDeviceName, and an unknown
    // one gives kCannotLoadDriver.
    const QFileInfo named(element);
    if (!kind) {
        if (named.suffix().isEmpty()) {
            return mcierr::kInvalidDeviceName;
        }
        kind = kindFromExtension(named.suffix());
        if (!kind) {
            return mcierr::kCannotLoadDriver;
        }
    }
    // The duplicate check is made on the lowered alias before the file is touched.
    if (m_devices.find(alias.toLower()) != m_devices.end()) {
        return mcierr::kDuplicateAlias;
    }
    QString path;
    try {
        path = disk::resolve(element);
    } catch (const Failure&) {
        // A Failure while resolving the name is reported as a missing file.
        return mcierr::kFileNotFound;
    }
    if (!QFileInfo(path).isFile()) {
        return mcierr::kFileNotFound;
    }
    std::unique_ptr<MediaDevice> media = openMediaDevice(*kind, path);
    if (!media) {
        // openMediaDevice() returns null when the file's content does not match the kind.
        return mcierr::kInvalidFile;
    }
    const QString key = alias.toLower();
    // The connection is queued, so the handler runs later from the event loop; it looks the key up
    // again and returns when the device has been closed meanwhile.
    connect(
        media.get(), &MediaDevice::finished, this, [this, key] { onFinished(key); },
        Qt::QueuedConnection);
    // A file that turns out not to play closes its device (and its window).
    connect(
        media.get(), &MediaDevice::failed, this, [this, key] { close(key); }, Qt::QueuedConnection);
    // The entry is inserted only after every check has passed, so a failed open leaves the map as
    // it was.
    Device& device = m_devices[key];
    device.media = std::move(media);
    device.autoOpened = autoOpen;
    if (openedAlias != nullptr) {
        *openedAlias = key;
    }
    return mcierr::kNone;
}

// All options are checked before anything plays, so an unknown word starts nothing.
quint32 MciInterpreter::play(Device& device, const QString& alias, const QStringList& options) {
    bool fullScreen = false;
    bool wait = false;
    for (const QString& option : options) {
        const QString lower = option.toLower();
        if (lower == QLatin1String("fullscreen")) {
            fullScreen = true;
        } else if (lower == QLatin1String("wait")) {
            wait = true;
        } else if (lower != QLatin1String("notify")) {
            return mcierr::kUnrecognizedKeyword;
        }
    }
    // "fullscreen" is ignored for audio devices.
    if (fullScreen && device.media->kind() == DeviceKind::AviVideo) {
        showFullScreen(device, alias);
    }
    // A guarded pointer, because the device can be closed and destroyed while the nested loop
    // runs.
    QPointer<MediaDevice> media = device.media.get();
    media->play();
    // mode() already reports Playing for a device that is still opening, so "wait" also covers the
    // open.
    if (wait && media->mode() == MediaDevice::Mode::Playing) {
        // Returns when the clip ends or its device is closed (Escape, a click).
        QEventLoop loop;
        // Any of the three signals ends the wait: the end of play, a failed open, or the device's
        // destruction through close().
        connect(media, &MediaDevice::finished, &loop, &QEventLoop::quit);
        connect(media, &MediaDevice::failed, &loop, &QEventLoop::quit);
        connect(media, &QObject::destroyed, &loop, &QEventLoop::quit);
        // The nested loop delivers other queued events too, including the handlers that may close
        // this device.
        loop.exec();
    }
    return mcierr::kNone;
}

// Takes exactly one item; `result` is written only when the item is known, and execute()'s only
// caller here passes a local string.
quint32 MciInterpreter::status(Device& device, const QStringList& options, QString* result) {
    if (options.isEmpty()) {
        return mcierr::kMissingParameter;
    }
    if (options.size() > 1) {
        return mcierr::kUnrecognizedKeyword;
    }
    const QString item = options.first().toLower();
    if (item == QLatin1String("mode")) {
        *result =
            device.media->isReady() ? modeName(device.media->mode()) : QStringLiteral("not ready");
    } else if (item == QLatin1String("position")) {
        *result = QString::number(device.media->position());
    } else if (item == QLatin1String("length")) {
        *result = QString::number(device.media->length());
    } else if (item == QLatin1String("ready")) {
        *result = device.media->isReady() ? QStringLiteral("true") : QStringLiteral("false");
    } else {
        return mcierr::kUnrecognizedKeyword;
    }
    return mcierr::kNone;
}

void MciInterpreter::showFullScreen(Device& device, const QString& alias) {
    // The window is made once and reused by later plays, so "dismissed" is connected only once.
    if (!device.window) {
        device.window = new FullScreenVideo;
        connect(
            device.window, &FullScreenVideo::dismissed, this, [this, alias] { onDismissed(alias); },
            Qt::QueuedConnection);
    }
    device.window->showOverEverything();
    device.media->setDisplay(device.window);
}

// A device opened for "play" is closed at its end. One opened with "open" stays open, with its
// display detached before its window closes.
void MciInterpreter::onFinished(const QString& alias) {
    const auto it = m_devices.find(alias);
    if (it == m_devices.end()) {
        return;
    }
    if (it->second.autoOpened) {
        close(alias);
    } else if (it->second.window) {
        it->second.media->setDisplay(nullptr);
        it->second.window->close();
    }
}

// Escape or a click closes a device opened for "play". One opened with "open" is only stopped and
// loses its window.
void MciInterpreter::onDismissed(const QString& alias) {
    const auto it = m_devices.find(alias);
    if (it == m_devices.end()) {
        return;
    }
    if (it->second.autoOpened) {
        close(alias);
        return;
    }
    it->second.media->stop();
    it->second.media->setDisplay(nullptr);
    if (it->second.window) {
        it->second.window->close();
    }
}

void MciInterpreter::close(const QString& alias) {
    // The entry leaves the map first, so a lookup made during the teardown finds nothing; a
    // missing alias gives an empty node.
    auto node = m_devices.extract(alias);
    if (node.empty()) {
        return;
    }
    // The device goes first: its video layer lives in the window.
    node.mapped().media.reset();
    // The QPointer is null when the window is already gone.
    if (node.mapped().window) {
        node.mapped().window->close();
    }
}

void MciInterpreter::closeAll() {
    while (!m_devices.empty()) {
        // Each close() removes the first entry, so the loop ends when the map is empty.
        close(m_devices.begin()->first);
    }
}

}  // namespace platform
