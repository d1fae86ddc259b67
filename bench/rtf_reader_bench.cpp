/*
 * Benchmarks for the RTF reader and for turning what it reads into a QTextDocument. Each benchmark
 * builds or loads its RTF once, outside the timed loop, and reports the input size as bytes
 * processed. Reading and building are timed separately, each on the same table and tab-separated
 * texts, so the cost of tables can be compared in each step. main sets up a GUI application first,
 * because building a QTextDocument needs fonts.
 */
#include "LargeRtfDocument.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfToTextDocument.h"

#include <benchmark/benchmark.h>
#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

namespace {

void readLargeDocument(benchmark::State& state) {
    const QByteArray rtf = largeRtfDocument();
    for (auto _ : state) {
        auto document = formats::rtf::readRtf(rtf);
        // Keeps the result alive so the read cannot be optimised away.
        benchmark::DoNotOptimize(document);
    }
    // Throughput is the input RTF's size times the iterations, whatever the reader produced.
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(readLargeDocument)->Unit(benchmark::kMillisecond);

// Double-byte text, where every character is two \'hh escapes decoded
// through iconv.
void readShiftJisDocument(benchmark::State& state) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg932\\uc2{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0 ";
    // Whole chunks are appended until the text reaches 4 MiB, so the result may go slightly past
    // it.
    while (rtf.size() < qsizetype{4} * 1024 * 1024)
        rtf +=
            "\\'93\\'fa\\'96\\'7b\\'8c\\'ea\\'82\\'cc\\'95\\'b6\\'8f\\'cd ABC "
            "\\u12354\\'82\\'a0\\par\r\n";
    rtf += "}";
    for (auto _ : state) {
        auto document = formats::rtf::readRtf(rtf);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(readShiftJisDocument)->Unit(benchmark::kMillisecond);

// The cell texts of a 5,000-row, 6-column table, as a word processor writes
// them: the row definition with borders and widths, then each cell's
// paragraph. As PlainText, the same texts are tab-separated paragraphs.
enum class Layout { Table, PlainText };

QByteArray tableDocument(Layout layout) {
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
        "{\\colortbl;\\red0\\green0\\blue0;\\red230\\green230\\blue230;}\r\n";
    QByteArray rowDefinition = "\\trowd\\trgaph108\\trleft-108";
    // Six cells whose right edges sit at 1500, 3000, up to 9000 twips. Each cell has single
    // borders on all sides and shading from colour table entry 2.
    for (int column = 1; column <= 6; ++column) {
        rowDefinition +=
            "\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 "
            "\\clbrdrr\\brdrs\\brdrw10 \\clcbpat2\\cellx" +
            QByteArray::number(column * 1500);
    }
    // The same row definition text is reused for every row in the table layout.
    rowDefinition += "\r\n";
    for (int row = 0; row < 5000; ++row) {
        if (layout == Layout::Table)
            rtf += rowDefinition;
        rtf += "\\pard";
        if (layout == Layout::Table)
            rtf += "\\intbl";
        rtf += "\\f0\\fs20 ";
        for (int column = 0; column < 6; ++column) {
            rtf += "Row " + QByteArray::number(row) + " item " + QByteArray::number(column) +
                   (column % 2 == 0 ? " caf\\'e9" : " {\\b bold}");
            // Only the separators differ between layouts: \cell and \row, or \tab and \par.
            rtf += layout == Layout::Table ? "\\cell " : "\\tab ";
        }
        rtf += layout == Layout::Table ? "\\row\r\n" : "\\par\r\n";
    }
    rtf += "}";
    return rtf;
}

void readDocument(benchmark::State& state, const QByteArray& rtf) {
    for (auto _ : state) {
        auto document = formats::rtf::readRtf(rtf);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}

void readTableDocument(benchmark::State& state) {
    readDocument(state, tableDocument(Layout::Table));
}
BENCHMARK(readTableDocument)->Unit(benchmark::kMillisecond);

void readSameTextWithoutTable(benchmark::State& state) {
    readDocument(state, tableDocument(Layout::PlainText));
}
BENCHMARK(readSameTextWithoutTable)->Unit(benchmark::kMillisecond);

// Building the shown document from what was read: what the rich-text box
// does after reading, where a table becomes a QTextTable.
void buildDocument(benchmark::State& state, const QByteArray& rtf) {
    // The read runs once, untimed, so the loop measures only the building.
    const auto document = formats::rtf::readRtf(rtf);
    for (auto _ : state) {
        // A fresh document in each iteration, so each build starts empty.
        QTextDocument shown;
        formats::rtf::toTextDocument(*document, shown);
        // Using the block count keeps the build from being optimised away.
        benchmark::DoNotOptimize(shown.blockCount());
    }
    // Input RTF size, so the build figure can be compared with the read figure on the same bytes.
    state.SetBytesProcessed(state.iterations() * rtf.size());
}

void buildTableDocument(benchmark::State& state) {
    buildDocument(state, tableDocument(Layout::Table));
}
BENCHMARK(buildTableDocument)->Unit(benchmark::kMillisecond);

void buildSameTextWithoutTable(benchmark::State& state) {
    buildDocument(state, tableDocument(Layout::PlainText));
}
BENCHMARK(buildSameTextWithoutTable)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Documents need fonts, and fonts need a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Any argument the benchmark library did not consume ends the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
