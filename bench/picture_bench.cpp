#include "platform/picture/LoadPicture.h"

#include <benchmark/benchmark.h>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

// Decoding times of the picture loader against Qt's own readers, on the
// kinds of file a presentation's media folder holds. Qt has no metafile
// reader, so metafiles are timed alone.

namespace {

void appendU16(QByteArray& out, quint16 value) {
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

void appendU32(QByteArray& out, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xff));
}

// A 640 x 480 picture of 256 colours: bands of colour with shapes over them,
// so that a run-length encoding of it has runs of many lengths.
QImage slide() {
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int band = 0; band < 16; ++band)
        painter.fillRect(0, band * 30, 640, 30, QColor::fromHsv(band * 22, 160, 230));
    painter.setBrush(QColor(200, 40, 40));
    painter.drawEllipse(120, 80, 260, 260);
    painter.setBrush(QColor(30, 60, 160));
    painter.drawRect(400, 200, 180, 220);
    painter.end();
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

// The same picture run-length encoded (RLE8), which Qt cannot write.
QByteArray rle8(const QImage& image) {
    QByteArray pixels;
    for (int y = image.height() - 1; y >= 0; --y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width();) {
            int run = 1;
            while (x + run < image.width() && run < 255 && row[x + run] == row[x])
                ++run;
            pixels.append(char(run));
            pixels.append(char(row[x]));
            x += run;
        }
        pixels.append('\0');
        pixels.append('\0');
    }
    pixels.append('\0');
    pixels.append('\1');

    QByteArray header;
    appendU32(header, 40);
    appendU32(header, quint32(image.width()));
    appendU32(header, quint32(image.height()));
    appendU16(header, 1);
    appendU16(header, 8);
    appendU32(header, 1);
    appendU32(header, quint32(pixels.size()));
    appendU32(header, 2835);
    appendU32(header, 2835);
    appendU32(header, 256);
    appendU32(header, 0);
    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < 256; ++i)
        appendU32(header, i < table.size() ? (table[i] & 0xffffff) : 0);
    QByteArray file("BM");
    const quint32 offset = 14 + quint32(header.size());
    appendU32(file, offset + quint32(pixels.size()));
    appendU32(file, 0);
    appendU32(file, offset);
    return file + header + pixels;
}

QByteArray corpusFile(const char* path) {
    QFile file(QStringLiteral(TOLVANE_CORPUS_DIR "/") + QLatin1String(path));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void ours(benchmark::State& state, const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        state.SkipWithError("sample file missing");
        return;
    }
    for (auto _ : state) {
        const platform::Picture picture = formats::decodePicture(bytes);
        benchmark::DoNotOptimize(picture.size());
    }
}

void qts(benchmark::State& state, const QByteArray& bytes, const char* format) {
    for (auto _ : state) {
        const QImage image = QImage::fromData(bytes, format);
        if (image.isNull())
            state.SkipWithError("Qt cannot read it");
        benchmark::DoNotOptimize(image.size());
    }
}

void bitmap8Ours(benchmark::State& state) {
    ours(state, encoded(slide(), "BMP"));
}
void bitmap8Qt(benchmark::State& state) {
    qts(state, encoded(slide(), "BMP"), "BMP");
}
void bitmapRle8Ours(benchmark::State& state) {
    ours(state, rle8(slide()));
}
void bitmapRle8Qt(benchmark::State& state) {
    qts(state, rle8(slide()), "BMP");
}
void iconOurs(benchmark::State& state) {
    ours(state, corpusFile("ico/pillow/python.ico"));
}
void iconQt(benchmark::State& state) {
    qts(state, corpusFile("ico/pillow/python.ico"), "ICO");
}
void metafileSmallWmf(benchmark::State& state) {
    ours(state, corpusFile("wmf/pillow/drawing.wmf"));
}
void metafileClipArtWmf(benchmark::State& state) {
    ours(state, corpusFile("wmf/rtfjs/car-1-source.wmf"));
}
void metafileChartEmf(benchmark::State& state) {
    ours(state, corpusFile("emf/libemf2svg/emf/test-014.emf"));
}

}  // namespace

BENCHMARK(bitmap8Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(bitmap8Qt)->Unit(benchmark::kMicrosecond);
BENCHMARK(bitmapRle8Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(bitmapRle8Qt)->Unit(benchmark::kMicrosecond);
BENCHMARK(iconOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(iconQt)->Unit(benchmark::kMicrosecond);
BENCHMARK(metafileSmallWmf)->Unit(benchmark::kMicrosecond);
BENCHMARK(metafileClipArtWmf)->Unit(benchmark::kMicrosecond);
BENCHMARK(metafileChartEmf)->Unit(benchmark::kMicrosecond);

// Metafile text needs fonts, and fonts need a GUI application.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
