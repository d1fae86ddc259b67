// The RTF writer's speed on a large document, and the rich-text box's
// selection RTF (written into and read from a box) for a 1 MB selection.
// References measured in the same run: the RTF reader on the same document,
// and Qt's own HTML writer and fragment insertion on the same content.
#include "LargeRtfDocument.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfToTextDocument.h"
#include "formats/rtf/RtfWriter.h"
#include "platform/richtext/RichTextBox.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QByteArray>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

const QByteArray& largeRtf() {
    static const QByteArray rtf = largeRtfDocument();
    return rtf;
}

QTextDocument& largeTextDocument() {
    static QTextDocument* document = [] {
        auto* built = new QTextDocument;
        formats::rtf::toTextDocument(*formats::rtf::readRtf(largeRtf()), *built);
        return built;
    }();
    return *document;
}

// RTF of about 1 MB: the first paragraphs of the large document.
const QByteArray& oneMegabyteSelection() {
    static const QByteArray rtf = [] {
        QTextCursor cursor(&largeTextDocument());
        cursor.movePosition(QTextCursor::Start);
        QByteArray written;
        int end = 0;
        while (written.size() < qsizetype{1024} * 1024) {
            end += 20000;
            cursor.setPosition(std::min(end, largeTextDocument().characterCount() - 1),
                               QTextCursor::KeepAnchor);
            written = formats::rtf::writeRtf(cursor);
        }
        return written;
    }();
    return rtf;
}

void writeLargeDocument(benchmark::State& state) {
    const QTextDocument& document = largeTextDocument();
    qsizetype written = 0;
    for (auto _ : state) {
        const QByteArray rtf = formats::rtf::writeRtf(document);
        written = rtf.size();
        benchmark::DoNotOptimize(rtf.data());
    }
    state.SetBytesProcessed(state.iterations() * written);
    state.counters["output MB"] = static_cast<double>(written) / (1024 * 1024);
}
BENCHMARK(writeLargeDocument)->Unit(benchmark::kMillisecond);

// Reference: the reader on the 8 MB it was built from.
void readLargeDocument(benchmark::State& state) {
    for (auto _ : state) {
        auto document = formats::rtf::readRtf(largeRtf());
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * largeRtf().size());
}
BENCHMARK(readLargeDocument)->Unit(benchmark::kMillisecond);

// Reference: Qt's own HTML writer on the same document.
void writeLargeDocumentAsHtml(benchmark::State& state) {
    const QTextDocument& document = largeTextDocument();
    qsizetype written = 0;
    for (auto _ : state) {
        const QString html = document.toHtml();
        written = html.toUtf8().size();
        benchmark::DoNotOptimize(html.data());
    }
    state.SetBytesProcessed(state.iterations() * written);
}
BENCHMARK(writeLargeDocumentAsHtml)->Unit(benchmark::kMillisecond);

// The configurator's road into the main screen: the selection's RTF written
// over the selection of a box.
void setSelRtfOneMegabyte(benchmark::State& state) {
    const QString rtf = QString::fromLatin1(oneMegabyteSelection());
    platform::RichTextBox box;
    for (auto _ : state) {
        state.PauseTiming();
        box.setText("before after");
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(7);
        box.setTextCursor(cursor);
        state.ResumeTiming();
        box.setSelRTF(rtf);
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(setSelRtfOneMegabyte)->Unit(benchmark::kMillisecond);

// Reference: only Qt's part of it, the same content inserted as a fragment.
void insertFragmentOneMegabyte(benchmark::State& state) {
    QTextDocument part;
    formats::rtf::toTextDocument(*formats::rtf::readRtf(oneMegabyteSelection()), part);
    const QTextDocumentFragment fragment(&part);
    platform::RichTextBox box;
    for (auto _ : state) {
        state.PauseTiming();
        box.setText("before after");
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(7);
        state.ResumeTiming();
        cursor.insertFragment(fragment);
    }
    state.SetBytesProcessed(state.iterations() * oneMegabyteSelection().size());
}
BENCHMARK(insertFragmentOneMegabyte)->Unit(benchmark::kMillisecond);

// The selection's RTF read back out of a box.
void selRtfOneMegabyte(benchmark::State& state) {
    platform::RichTextBox box;
    box.setSelRTF(QString::fromLatin1(oneMegabyteSelection()));
    box.selectAll();
    qsizetype written = 0;
    for (auto _ : state) {
        const QString rtf = box.SelRTF();
        written = rtf.size();
        benchmark::DoNotOptimize(rtf.data());
    }
    state.SetBytesProcessed(state.iterations() * written);
}
BENCHMARK(selRtfOneMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
