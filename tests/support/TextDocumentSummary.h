#pragma once

#include <QFont>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

// A document's text and formats as lines of words, to compare two documents
// (one written and read back, say) and to show where they differ: per
// paragraph its alignment, indents and spacing, then per stretch of text its
// characters and what a reader of a file sees of its format (font, size,
// bold, italic, underline, strike-through, raised or lowered, colour), and per
// picture the size it is shown at.

inline QString characterSummary(const QTextCharFormat& format, const QFont& defaultFont) {
    const QFont font = format.font().resolve(defaultFont);
    QStringList parts{font.families().value(0, font.family()),
                      QString::number(font.pointSizeF()) + "pt"};
    if (font.weight() >= QFont::DemiBold)
        parts << "bold";
    if (font.italic())
        parts << "italic";
    if (font.underline())
        parts << "underline";
    if (font.strikeOut())
        parts << "strike";
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        parts << "super";
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        parts << "sub";
    if (format.foreground().style() != Qt::NoBrush)
        parts << format.foreground().color().name();
    return parts.join(' ');
}

inline QString paragraphSummary(const QTextBlockFormat& format) {
    return QStringLiteral("align %1 left %2 right %3 first %4 before %5 after %6 tabs %7")
        .arg(int(format.alignment() & Qt::AlignHorizontal_Mask))
        .arg(format.leftMargin())
        .arg(format.rightMargin())
        .arg(format.textIndent())
        .arg(format.topMargin())
        .arg(format.bottomMargin())
        .arg(format.tabPositions().size());
}

inline QStringList describeDocument(const QTextDocument& document) {
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        lines << paragraphSummary(block.blockFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                const QTextImageFormat image = format.toImageFormat();
                lines << QStringLiteral("  picture %1x%2").arg(image.width()).arg(image.height());
                continue;
            }
            lines << "  \"" + fragment.text() + "\" " +
                         characterSummary(format, document.defaultFont());
        }
    }
    return lines;
}
