#pragma once

// Small media files made for one test in a temporary folder: tones, tunes and
// solid-colour videos from the demo tool's own writers, and other codecs
// through ffmpeg where a test needs them.
#include "AviWriter.h"
#include "DemoSounds.h"
#include "MidiWriter.h"
#include "WavWriter.h"
#include "platform/media/Dudedi.h"
#include "platform/media/FullScreenVideo.h"
#include "platform/media/MediaDevice.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

struct MediaFiles {
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write a test file");
        }
        return file.fileName();
    }

    QString tone(const QString& name, double frequency, double seconds,
                 demo::WavEncoding encoding = demo::WavEncoding::Pcm16, int rate = 22050) {
        return write(name, demo::writeWav(demo::sineTone(frequency, seconds, rate), encoding));
    }

    // A tune of a few loud piano chords.
    QString tune(const QString& name, int format) {
        demo::MidiTune tune;
        demo::MidiPart piano{QStringLiteral("Piano"), 0, 0, {}};
        for (int beat = 0; beat < 8; ++beat) {
            for (int key : {60, 64, 67}) {
                piano.notes.push_back({beat * 96, 90, key + (beat % 2) * 5, 120});
            }
        }
        demo::MidiPart bass{QStringLiteral("Bass"), 1, 32, {{0, 760, 36, 120}}};
        tune.parts = {piano, bass};
        return write(name, demo::writeMidi(tune, format));
    }

    // A video of one colour throughout, with a quiet tone when `withSound`.
    QString solidVideo(const QString& name, const QColor& colour, double seconds,
                       demo::AviVideoCoding coding = demo::AviVideoCoding::Rgb24,
                       bool withSound = false) {
        demo::AviClip clip;
        clip.framesPerSecond = 10;
        QImage frame(160, 120, QImage::Format_RGB32);
        frame.fill(colour);
        for (int n = 0; n < int(seconds * 10); ++n) {
            clip.frames << frame;
        }
        if (withSound) {
            clip.sound = demo::sineTone(330.0, seconds, 11025, 0.2);
        }
        return write(name, demo::writeAvi(clip, coding));
    }

    // The output of sox run with `arguments` and then the output file's path;
    // empty without sox.
    QString sox(const QStringList& arguments, const QString& name) {
        return run(QStringLiteral("sox"), arguments + QStringList{path(name)}, name);
    }

    // `source` re-encoded by ffmpeg with the given arguments; empty without ffmpeg.
    QString ffmpeg(const QString& source, const QString& name, const QStringList& arguments) {
        return run(QStringLiteral("ffmpeg"),
                   QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                               QStringLiteral("-i"), source} +
                       arguments + QStringList{path(name)},
                   name);
    }

    // `program` run with `arguments`; the path of `name` when it succeeded,
    // empty when the program is missing or fails.
    QString run(const QString& program, const QStringList& arguments, const QString& name) {
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            return {};
        }
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            qWarning().noquote() << program << "failed:" << process.readAllStandardError();
            return {};
        }
        return path(name);
    }

    // The file's bytes, changed by `edit`, written back.
    void edit(const QString& name, const std::function<void(QByteArray&)>& change) {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly)) {
            qFatal("cannot read a test file");
        }
        QByteArray bytes = file.readAll();
        file.close();
        change(bytes);
        write(name, bytes);
    }
};

// The full-screen video windows on show now.
inline QList<platform::FullScreenVideo*> fullScreenWindows() {
    QList<platform::FullScreenVideo*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* video = qobject_cast<platform::FullScreenVideo*>(widget);
            video != nullptr && video->isVisible()) {
            windows << video;
        }
    }
    return windows;
}

// Writes the type and the file to the control and sends "Open", then runs the
// event loop until the device is ready or gone (refused, failed). Returns
// whether it is ready.
inline bool openAndWait(platform::Dudedi& control, const QString& type, const QString& file) {
    control.setDeviceType(type);
    control.setFileName(file);
    control.setCommand(QStringLiteral("Open"));
    return QTest::qWaitFor([&control] { return !control.device() || control.device()->isReady(); },
                           10000) &&
           control.device() != nullptr;
}
