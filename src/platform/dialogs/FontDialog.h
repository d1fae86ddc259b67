#pragma once

#include "platform/dialogs/FontDialogRequest.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QListWidget;

namespace platform::dialogs {

// The program's font dialog: the typeface from Qt's list of installed fonts,
// the style (regular, italic, bold, bold italic) and the size in points, and,
// when the request's flags ask for effects, strike-through, underline and a
// colour from the sixteen classic colours. A sample shows the choice.
//
// A name that is not installed is shown by the font that stands in for it
// and given back unchanged unless the user picks another typeface.
class FontDialog : public QDialog {
    Q_OBJECT

public:
    explicit FontDialog(const FontDialogRequest& request, QWidget* parent = nullptr);

    // What the dialog shows now.
    FontChoice choice() const;

    QFontComboBox* typefaceList() const { return m_typeface; }
    QGroupBox* effectsBox() const { return m_effects; }

private:
    void showSample();

    FontChoice m_start;
    bool m_typefacePicked = false;
    QFontComboBox* m_typeface;
    QListWidget* m_style;
    QComboBox* m_size;
    QGroupBox* m_effects;
    QCheckBox* m_strikethru;
    QCheckBox* m_underline;
    QComboBox* m_colour;
    QLabel* m_sample;
};

}  // namespace platform::dialogs
