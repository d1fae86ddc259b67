#pragma once

#include <QColor>
#include <QStringList>
#include <QTextCursor>
#include <QTextTable>

// The cells' texts of the table below, row by row; covered cells are empty.
inline const QStringList& mergedTableTexts() {
    static const QStringList texts{"wide", "", "c0", "a1", "b1", "tall", "a2", "b2", ""};
    return texts;
}

// Inserts at `cursor` the 3x3 table the writer's tests share: column widths
// of 100, 200 and 50 points, a cell over the first two columns of row 0, a
// cell over the last two rows of column 2, and a shaded cell at row 2,
// column 0. `format` brings the border; the widths are set here.
inline QTextTable* insertMergedTable(QTextCursor& cursor, QTextTableFormat format) {
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                      QTextLength(QTextLength::FixedLength, 200),
                                      QTextLength(QTextLength::FixedLength, 50)});
    QTextTable* table = cursor.insertTable(3, 3, format);
    table->mergeCells(0, 0, 1, 2);
    table->mergeCells(1, 2, 2, 1);
    const QStringList& texts = mergedTableTexts();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.row() == row && cell.column() == column)
                cell.firstCursorPosition().insertText(texts[row * 3 + column]);
        }
    }
    QTextTableCellFormat shaded = table->cellAt(2, 0).format().toTableCellFormat();
    shaded.setBackground(QColor(255, 255, 0));
    table->cellAt(2, 0).setFormat(shaded);
    return table;
}
