/*
 * Makes the demo folder's sound samples, MIDI tunes and video clips from arithmetic alone and
 * turns them into file bytes with writeWav, writeMidi and writeAvi. voices is the basic
 * synthesiser: it sums sine partials under an envelope, and melody and the chime join its output
 * end to end. drumHit instead mixes a gliding sine with fixed-seed noise. skyFrame and starFrame
 * paint 160 x 120 frames that demoVideo gathers into 3-second clips. soundAndVideoFiles pairs each
 * result with the file name the presentation expects, and every call yields the same samples and
 * frames.
 */
#include "DemoSounds.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace demo {

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

// Standard MIDI key numbering: key 69 gives 440 Hz and each step of 12 doubles the frequency, so
// key 57 gives 220 Hz and key 60 about 261.63 Hz.
double noteFrequency(int key) {
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// A sum of partials (frequency, level) under an attack-and-decay envelope.
Sound voices(const std::vector<std::pair<double, double>>& partials, double seconds, int rate,
             double attack, double decay) {
    Sound sound;
    sound.sampleRate = rate;
    // Truncated toward zero, so 0.4 s at 11025 Hz gives 4410 samples.
    const int count = int(seconds * rate);
    sound.samples.resize(size_t(count));
    for (int n = 0; n < count; ++n) {
        const double t = double(n) / rate;
        // Three factors. The first is a linear rise that reaches 1 after `attack`. The second is
        // an exponential fall with time constant `decay`. The third is a 20 ms ramp to zero at the
        // end, because (seconds - t) * 50 drops below 1 only in the last 0.02 s. With attack 0.02,
        // t = 0.01 gives a rise factor of 0.5.
        const double envelope =
            std::min(1.0, t / attack) * std::exp(-t / decay) * std::min(1.0, (seconds - t) * 50.0);
        double value = 0.0;
        // Partials are not normalised, so the peak is at most the sum of the levels: 0.25 + 0.2 +
        // 0.2 = 0.65 for the chord.
        for (const auto& [frequency, level] : partials) {
            value += level * std::sin(kTwoPi * frequency * t);
        }
        sound.samples[size_t(n)] = float(value * envelope);
    }
    return sound;
}

// Notes one after another, each with its own short envelope.
Sound melody(const std::vector<int>& keys, double noteSeconds, int rate) {
    Sound sound;
    sound.sampleRate = rate;
    for (int key : keys) {
        // Each note is its fundamental at level 0.5 plus the octave at 0.12, with a 10 ms attack
        // and a decay constant of half the note.
        const Sound note = voices({{noteFrequency(key), 0.5}, {2 * noteFrequency(key), 0.12}},
                                  noteSeconds, rate, 0.01, noteSeconds / 2);
        // Notes are appended without overlap, so the length is keys.size() times int(noteSeconds *
        // rate). The arpeggio gives 4 x 2000 = 8000 samples, one second at 8000 Hz.
        sound.samples.insert(sound.samples.end(), note.samples.begin(), note.samples.end());
    }
    return sound;
}

Sound drumHit(int rate) {
    Sound sound;
    sound.sampleRate = rate;
    const int count = int(0.6 * rate);
    // A fixed seed, so the noise comes out the same on every call.
    quint32 noise = 12345;
    double phase = 0.0;
    // The phase is accumulated sample by sample because the pitch keeps changing. The
    // instantaneous frequency starts at 160 Hz and falls toward 50 Hz with a 50 ms time constant.
    for (int n = 0; n < count; ++n) {
        const double t = double(n) / rate;
        // A falling pitch gives the body of the hit, a burst of noise its attack.
        phase += kTwoPi * (50.0 + 110.0 * std::exp(-t / 0.05)) / rate;
        // Linear congruential step; unsigned arithmetic wraps modulo 2^32.
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits, 0 to 2^24 - 1, divided by 2^23 give 0 to just under 2, and subtracting
        // 1 centres them on -1 to just under 1.
        const double white = double(noise >> 8) / double(1 << 23) - 1.0;
        // The body decays with a 0.18 s time constant and the noise with 0.02 s, so the noise is
        // heard only in the first tens of milliseconds.
        const double value =
            0.65 * std::sin(phase) * std::exp(-t / 0.18) + 0.25 * white * std::exp(-t / 0.02);
        // The same 20 ms closing ramp as in voices, so the hit ends at zero.
        sound.samples.push_back(float(value * std::min(1.0, (0.6 - t) * 50.0)));
    }
    return sound;
}

// Frame n of `frames`: t runs from 0 up to (frames - 1) / frames, moving the ball from x = 15
// toward 145.
QImage skyFrame(int n, int frames) {
    QImage image(160, 120, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(170, 210, 255));
    painter.fillRect(image.rect(), sky);
    painter.fillRect(QRect(0, 100, 160, 20), QColor(40, 150, 60));
    // Three bounces across the picture.
    const double t = double(n) / frames;
    // |sin(3 pi t)| is zero at t = 0, 1/3 and 2/3, where the ball rests on the ground; with 30
    // frames those are frames 0, 10 and 20.
    const double bounce = std::abs(std::sin(t * 3 * M_PI));
    // At bounce 0 the centre sits at y = 90, so the ball's radius of 10 puts its bottom on the
    // grass strip that starts at y = 100.
    const QPointF centre(15 + 130 * t, 90 - 70 * bounce);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    // The shadow stays on the grass at y = 102 and narrows from 10 to 5 as the ball reaches the
    // top of a bounce.
    painter.drawEllipse(QPointF(centre.x(), 102), 10 * (0.5 + 0.5 * (1 - bounce)), 3);
    painter.setBrush(QColor(230, 60, 40));
    painter.drawEllipse(centre, 10, 10);
    painter.setBrush(QColor(255, 200, 190));
    painter.drawEllipse(centre + QPointF(-3, -3), 3, 3);
    return image;
}

QImage starFrame(int n) {
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor(0, 51, 102));
    QPainter painter(&image);
    painter.translate(80, 60);
    // 12 degrees a frame, so 30 frames turn the star exactly once.
    painter.rotate(n * 12.0);
    QPainterPath star;
    // Ten corners 36 degrees apart, alternating radius 45 for tips and 18 for notches, start
    // straight up and make a five-pointed star.
    for (int point = 0; point < 10; ++point) {
        const double radius = point % 2 == 0 ? 45 : 18;
        const double angle = point * M_PI / 5 - M_PI / 2;
        const QPointF corner(radius * std::cos(angle), radius * std::sin(angle));
        point == 0 ? star.moveTo(corner) : star.lineTo(corner);
    }
    star.closeSubpath();
    painter.setPen(QPen(QColor(255, 255, 255), 2));
    painter.setBrush(QColor(255, 204, 0));
    painter.drawPath(star);
    // Drops the rotation and translation so the caption is drawn upright in plain picture
    // coordinates.
    painter.resetTransform();
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(QRect(0, 100, 160, 20), Qt::AlignCenter, QStringLiteral("Tolvane"));
    return image;
}

}  // namespace

Sound sineTone(double frequency, double seconds, int sampleRate, double amplitude) {
    Sound sound;
    sound.sampleRate = sampleRate;
    const int count = int(seconds * sampleRate);
    // Fades last 10 ms but at most half the tone, for example 220 samples at 22050 Hz.
    const int fade = std::min(count / 2, sampleRate / 100);
    for (int n = 0; n < count; ++n) {
        // Takes the smallest of 1, the ramp in and the ramp out. max(1, fade) keeps the divisor
        // non-zero when fade is 0, and the last sample always gets 0.
        const double edge = std::min(
            {1.0, double(n) / std::max(1, fade), double(count - 1 - n) / std::max(1, fade)});
        sound.samples.push_back(
            float(amplitude * edge * std::sin(kTwoPi * frequency * n / sampleRate)));
    }
    return sound;
}

// Samples 1 and 6, and any other number, fall to 16-bit PCM.
WavEncoding waveEncoding(int sample) {
    switch (sample) {
        case 2:
            return WavEncoding::Pcm8;
        case 3:
            return WavEncoding::ImaAdpcm;
        case 4:
            return WavEncoding::MuLaw;
        case 5:
            return WavEncoding::ALaw;
        default:
            return WavEncoding::Pcm16;
    }
}

// Sample rates differ from case to case; each Sound carries its own rate.
Sound demoWave(int sample) {
    switch (sample) {
        case 1:  // C major chord
            return voices({{523.25, 0.25}, {659.25, 0.2}, {783.99, 0.2}}, 1.0, 22050, 0.02, 0.5);
        // Both halves use 11025 Hz so they can be joined directly: 4410 + 5512 samples.
        case 2: {  // a two-note chime
            Sound first = voices({{880.0, 0.5}, {1760.0, 0.1}}, 0.4, 11025, 0.005, 0.2);
            const Sound second = voices({{1318.5, 0.5}, {2637.0, 0.1}}, 0.5, 11025, 0.005, 0.25);
            first.samples.insert(first.samples.end(), second.samples.begin(), second.samples.end());
            return first;
        }
        case 3:
            return drumHit(22050);
        case 4:  // a bell: inharmonic partials that fade at their own pace
            return voices({{660.0, 0.4}, {660.0 * 2.76, 0.2}, {660.0 * 5.4, 0.1}}, 1.2, 8000, 0.002,
                          0.4);
        case 5:  // an A minor arpeggio
            return melody({57, 60, 64, 69}, 0.25, 8000);
        // Also reached for any number other than 1 to 5.
        default:  // a rising scale
            return melody({60, 62, 64, 67, 72}, 0.2, 44100);
    }
}

MidiTune demoTune(int tune) {
    MidiTune result;
    const int q = result.ticksPerQuarter;
    // Turns (key, beats) pairs into notes, and a key of 0 or less is a rest that only advances
    // time. Each note lasts its beats minus q/8, which leaves a short gap. For example, a two-beat
    // note at tick 0 ends at 2q - q/8, before the next note starts at 2q.
    auto line = [q](const std::vector<std::pair<int, int>>& notes, int velocity) {
        std::vector<MidiNote> out;
        int at = 0;
        for (const auto& [key, beats] : notes) {
            if (key > 0) {
                out.push_back({at, beats * q - q / 8, key, velocity});
            }
            at += beats * q;
        }
        return out;
    };
    if (tune == 1) {
        MidiPart piano{QStringLiteral("Piano"), 0, 0,
                       line({{64, 1}, {67, 1}, {72, 1}, {71, 1}, {69, 1}, {67, 1}, {64, 2}}, 100)};
        MidiPart bass{QStringLiteral("Bass"), 1, 32, line({{48, 4}, {43, 4}}, 90)};
        result.parts = {piano, bass};
        return result;
    }
    // 400000 microseconds per quarter is 150 beats a minute; tune 1 keeps the default tempo.
    result.microsecondsPerQuarter = 400000;
    MidiPart flute{QStringLiteral("Flute"), 0, 73,
                   line({{72, 1}, {74, 1}, {76, 2}, {79, 1}, {76, 1}, {74, 2}}, 96)};
    MidiPart strings{QStringLiteral("Strings"), 1, 48, line({{60, 4}, {55, 4}}, 70)};
    // addPart skips the program change for channel 9, the percussion channel.
    MidiPart drums{QStringLiteral("Drums"), 9, 0, {}};
    // Eight beats, the same span as the flute and strings lines.
    for (int beat = 0; beat < 8; ++beat) {
        // Keys 36 and 38 (bass and snare drum in the General MIDI map) alternate on the beats, and
        // key 42 (closed hi-hat) sounds on each half-beat. Every hit lasts a quarter of a beat.
        drums.notes.push_back({beat * q, q / 4, beat % 2 == 0 ? 36 : 38, 100});
        drums.notes.push_back({beat * q + q / 2, q / 4, 42, 70});
    }
    result.parts = {flute, strings, drums};
    return result;
}

AviClip demoVideo(int video) {
    AviClip clip;
    clip.framesPerSecond = 10;
    // 30 frames at 10 a second make a 3-second clip.
    constexpr int kFrames = 30;
    for (int n = 0; n < kFrames; ++n) {
        clip.frames << (video == 1 ? skyFrame(n, kFrames) : starFrame(n));
    }
    if (video == 1) {
        // A soft knock whenever the ball touches the ground.
        Sound sound;
        sound.sampleRate = 11025;
        // Three seconds of silence at 11025 Hz, 33075 samples, into which the knocks are mixed by
        // addition.
        sound.samples.assign(size_t{3} * sound.sampleRate, 0.0f);
        const Sound knock = voices({{220.0, 0.5}, {330.0, 0.2}}, 0.2, 11025, 0.003, 0.06);
        // Knocks start on whole seconds, in step with the ground contacts at frames 0, 10 and 20.
        // The inner bound clips any knock that would run past the buffer.
        for (int bounce = 0; bounce <= 3; ++bounce) {
            const size_t at = size_t(bounce) * size_t(sound.sampleRate);
            for (size_t n = 0; n < knock.samples.size() && at + n < sound.samples.size(); ++n) {
                sound.samples[at + n] += knock.samples[n];
            }
        }
        clip.sound = sound;
    }
    return clip;
}

// midi1 is written as format 0 and midi2 as format 1. These file names match the ones listed in
// the help text's media folder topic.
QList<MediaFile> soundAndVideoFiles() {
    QList<MediaFile> files;
    for (int sample = 1; sample <= 6; ++sample) {
        files.append({QStringLiteral("wave%1.wav").arg(sample),
                      writeWav(demoWave(sample), waveEncoding(sample))});
    }
    files.append({QStringLiteral("midi1.mid"), writeMidi(demoTune(1), 0)});
    files.append({QStringLiteral("midi2.mid"), writeMidi(demoTune(2), 1)});
    files.append({QStringLiteral("video1.avi"), writeAvi(demoVideo(1), AviVideoCoding::Rgb24)});
    files.append({QStringLiteral("video2.avi"), writeAvi(demoVideo(2), AviVideoCoding::Rle8)});
    return files;
}

}  // namespace demo
