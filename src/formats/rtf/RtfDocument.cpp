/*
 * Builds the plain text in two passes. The first marks how each paragraph ends, using each cell's
 * exclusive endParagraph. The second joins the runs and adds the separators.
 */
#include "formats/rtf/RtfDocument.h"

#include <vector>

namespace formats::rtf {

namespace {

// What follows a paragraph's text in the plain text.
enum class Ending : std::uint8_t { Paragraph, Cell, Row };

}  // namespace

QString RtfDocument::plainText() const {
    std::vector<Ending> endings(static_cast<size_t>(paragraphs.size()), Ending::Paragraph);
    const auto mark = [&](qsizetype endParagraph, Ending ending) {
        // An endParagraph of 0 or past the list is ignored.
        if (endParagraph > 0 && endParagraph <= paragraphs.size())
            endings[static_cast<size_t>(endParagraph - 1)] = ending;
    };
    for (const RtfTable& table : tables) {
        for (const RtfTableRow& row : table.rows) {
            for (const RtfTableCell& cell : row.cells)
                mark(cell.endParagraph, Ending::Cell);
            if (!row.cells.isEmpty())
                mark(row.cells.last().endParagraph, Ending::Row);
        }
    }
    QString text;
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        for (const RtfRun& run : paragraphs[p].runs)
            text += run.text;
        const bool last = p + 1 == paragraphs.size();
        switch (endings[static_cast<size_t>(p)]) {
            case Ending::Paragraph:
                break;
            case Ending::Cell:
                text += QLatin1Char('\t');
                // Skipping the newline keeps a row's cells on one line: cells A and B followed by
                // paragraph C give "A\tB\t\nC".
                continue;
            case Ending::Row:
                text += QLatin1Char('\t');
                break;
        }
        if (!last)
            text += QLatin1Char('\n');
    }
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

}  // namespace formats::rtf
