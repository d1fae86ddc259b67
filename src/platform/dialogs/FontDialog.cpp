/*
 * Builds the font dialog from a request and reads the user's font back out of its widgets. The
 * constructor copies the request's font into m_start, replaces an empty name or a size of 0 or
 * less, sets every control from it, and connects each control to showSample. choice() starts from
 * m_start and overwrites only what the widgets can tell, so the sample and the caller see the same
 * merged font. Whether the effects group is hidden decides if underline, strike-through and colour
 * come from the widgets or stay as they started.
 */
#include "platform/dialogs/FontDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

namespace platform::dialogs {

namespace {

struct NamedColour {
    const char* name;
    OleColour value;
};

// The sixteen colours of the classic font dialog, blue in the high byte.
constexpr NamedColour kColours[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
};

// Used when the request's size is 0 or less.
constexpr float kDefaultSize = 8.25F;

QIcon swatch(OleColour colour) {
    QPixmap pixmap(16, 12);
    pixmap.fill(toQColor(colour));
    return QIcon(pixmap);
}

}  // namespace

FontDialog::FontDialog(const FontDialogRequest& request, QWidget* parent)
    : QDialog(parent), m_start(request.font) {
    setWindowTitle(request.title.isEmpty() ? QStringLiteral("Font") : request.title);
    if (m_start.name.isEmpty()) {
        m_start.name = font().family();
    }
    if (m_start.size <= 0) {
        m_start.size = kDefaultSize;
    }

    m_typeface = new QFontComboBox(this);
    m_typeface->setCurrentFont(QFont(m_start.name));
    // The connection is made after setCurrentFont, so the starting font does not count as a pick.
    // A name that is not installed then comes back unchanged from choice() until the user picks
    // one.
    connect(m_typeface, &QFontComboBox::currentFontChanged, this, [this] {
        m_typefacePicked = true;
        showSample();
    });

    m_style = new QListWidget(this);
    m_style->addItems({tr("Regular"), tr("Italic"), tr("Bold"), tr("Bold Italic")});
    // Bold adds 2 and italic adds 1, which matches the order of the four rows: bold and italic
    // give 3, "Bold Italic". choice() reverses this mapping.
    m_style->setCurrentRow((m_start.bold ? 2 : 0) + (m_start.italic ? 1 : 0));
    // Tall enough for its four styles, no taller.
    m_style->setFixedHeight(m_style->sizeHintForRow(0) * 4 + 2 * m_style->frameWidth() + 4);
    connect(m_style, &QListWidget::currentRowChanged, this, &FontDialog::showSample);

    m_size = new QComboBox(this);
    m_size->setEditable(true);
    m_size->setMinimumContentsLength(6);
    for (int points : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) {
        m_size->addItem(QString::number(points));
    }
    // The validator limits typing to 1 through 1638 with two decimals. The start size is set as
    // free text, so 8.25 shows as "8.25" even though that is not in the list.
    m_size->setValidator(new QDoubleValidator(1, 1638, 2, m_size));
    m_size->setEditText(QString::number(static_cast<double>(m_start.size)));
    connect(m_size, &QComboBox::currentTextChanged, this, &FontDialog::showSample);

    m_effects = new QGroupBox(tr("Effects"), this);
    m_strikethru = new QCheckBox(tr("Stri&keout"), m_effects);
    m_strikethru->setChecked(m_start.strikethru);
    m_underline = new QCheckBox(tr("&Underline"), m_effects);
    m_underline->setChecked(m_start.underline);
    m_colour = new QComboBox(m_effects);
    // known records whether the start colour is one of the sixteen. If it is not, a "Custom" row
    // carrying it is added, so findData finds a row and choice() gives the same value back.
    bool known = false;
    for (const NamedColour& entry : kColours) {
        m_colour->addItem(swatch(entry.value), tr(entry.name), entry.value);
        known = known || entry.value == m_start.colour;
    }
    if (!known) {
        m_colour->addItem(swatch(m_start.colour), tr("Custom"), m_start.colour);
    }
    m_colour->setCurrentIndex(m_colour->findData(m_start.colour));
    auto* effectsLayout = new QVBoxLayout(m_effects);
    effectsLayout->addWidget(m_strikethru);
    effectsLayout->addWidget(m_underline);
    auto* colourLabel = new QLabel(tr("&Color:"), m_effects);
    colourLabel->setBuddy(m_colour);
    effectsLayout->addWidget(colourLabel);
    effectsLayout->addWidget(m_colour);
    // Without the Effects flag the group is hidden, and choice() then keeps the start's underline,
    // strike-through and colour.
    m_effects->setVisible((request.flags & Effects) != 0);
    for (QCheckBox* box : {m_strikethru, m_underline}) {
        connect(box, &QCheckBox::toggled, this, &FontDialog::showSample);
    }
    connect(m_colour, &QComboBox::currentIndexChanged, this, &FontDialog::showSample);

    m_sample = new QLabel(QStringLiteral("AaBbYyZz"), this);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_sample->setMinimumSize(200, 60);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    // The dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const auto heading = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    layout->addWidget(heading(tr("&Font:"), m_typeface), 0, 0);
    layout->addWidget(heading(tr("Font st&yle:"), m_style), 0, 1);
    layout->addWidget(heading(tr("&Size:"), m_size), 0, 2);
    layout->addWidget(m_typeface, 1, 0, Qt::AlignTop);
    layout->addWidget(m_style, 1, 1);
    layout->addWidget(m_size, 1, 2, Qt::AlignTop);
    layout->addWidget(m_effects, 2, 0);
    layout->addWidget(m_sample, 2, 1, 1, 2);
    layout->addWidget(buttons, 3, 0, 1, 3);
    // showSample reads every widget through choice(), so the first sample can only be drawn once
    // all the widgets exist. Each connect follows its widget's setter, so setting up the dialog
    // triggers no earlier redraw.
    showSample();
}

FontChoice FontDialog::choice() const {
    FontChoice result = m_start;
    if (m_typefacePicked) {
        result.name = m_typeface->currentFont().family();
    }
    const int style = m_style->currentRow();
    result.bold = style >= 2;
    result.italic = style == 1 || style == 3;
    bool ok = false;
    // toFloat fails on text the validator lets through while typing, such as "" or "."; the start
    // size is then kept.
    const float size = m_size->currentText().toFloat(&ok);
    if (ok && size > 0) {
        result.size = size;
    }
    // isHidden reflects only the explicit setVisible(false). isVisible would also be false before
    // the dialog is shown, which would drop the effects during the constructor's first showSample.
    if (!m_effects->isHidden()) {
        result.strikethru = m_strikethru->isChecked();
        result.underline = m_underline->isChecked();
        result.colour = m_colour->currentData().toUInt();
    }
    return result;
}

// Redraws the sample from choice(). The colour goes into the WindowText role of the palette, the
// role a QLabel draws its text with.
void FontDialog::showSample() {
    const FontChoice shown = choice();
    QFont sample(shown.name);
    sample.setPointSizeF(shown.size);
    sample.setBold(shown.bold);
    sample.setItalic(shown.italic);
    sample.setUnderline(shown.underline);
    sample.setStrikeOut(shown.strikethru);
    m_sample->setFont(sample);
    QPalette pal = m_sample->palette();
    pal.setColor(QPalette::WindowText, toQColor(shown.colour));
    m_sample->setPalette(pal);
}

}  // namespace platform::dialogs
