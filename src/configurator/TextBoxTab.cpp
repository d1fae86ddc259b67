// Tab 1 "Text Box ": the information editor, formatted through the font
// dialog (also at every click in it), filled from a file, coloured, printed,
// emptied, and saved to a file while its selection goes straight into the
// main screen's information box.
#include "configurator/Config.h"
#include "configurator/ControlLayout.h"

namespace configurator {

using namespace platform;

void Config::layOutTextBoxTab() {
    QWidget* tab = SSTab1->page(TextBoxTab);
    //                                                                left  top   width height
    Label4 = layout::label(
        tab,
        QStringLiteral("Type information about the Band or Artist or product you are "
                       "demonstrating. You can input more than the size of the box. Scroll bars "
                       "will appear on the right side of the box indicating their is more "
                       "information. After you are through inputing your text, Highlight the "
                       "words you want to change the font and color on and  Click on the Set "
                       "Fonts button."),
        {240, 480, 7695, 885}, BorderStyle::FixedSingle);

    configtext = new RichTextBox(tab);
    placeTwips(configtext, {330, 1680, 7695, 1665});
    configtext->setBackColor(systemColour(SystemColour::Window));
    configtext->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    configtext->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Command6.add(0, layout::command(tab, QStringLiteral("Set Font "), {360, 3450, 2985, 330}));
    Command9 =
        layout::command(tab, QStringLiteral("Update Main & Save Text "), {360, 3720, 2985, 360});
    Command3 = layout::command(tab, QStringLiteral("Open TEXT File"), {360, 4050, 2985, 330});
    Command5 = layout::command(tab, QStringLiteral("Print TEXT"), {360, 4350, 2985, 330});
    Command8 = layout::command(tab, QStringLiteral("Set BackColor"), {360, 4650, 2985, 360});
    Command7 = layout::command(tab, QStringLiteral("New Text"), {360, 4980, 2985, 315});
    // The design's black face; its caption is drawn white so that it can be read.
    Command7->setBackColor(0x00000000);
    layout::setTextColour(Command7, 0x00FFFFFF);
    for (CommandButton* button : {Command6(0), Command9, Command3, Command5, Command8, Command7}) {
        button->setFont(classicFont(QStringLiteral("MS Sans Serif"), 9.75, FontWeight::Bold));
    }
    // "&" here is part of the caption, not an access key.
    Command9->setShortcut(QKeySequence());

    CommonDialog6 = new CommonDialog(this);
    CommonDialog6->setDialogTitle(QStringLiteral("Open an Existing Text File..."));
    CommonDialog6->setFilter(QStringLiteral("*.rtf|*.rtf|*.txt|*.txt|All Files|*.*|"));
    CommonDialog8 = new CommonDialog(this);
    CommonDialog8->setDialogTitle(
        QStringLiteral("Set BackColor for Text Box...   Dunmarrow Works"));
    CommonDialog11 = new CommonDialog(this);
    CommonDialog11->setDialogTitle(QStringLiteral("Save Information Text"));
    CommonDialog11->setFileName(QStringLiteral("info.rtf"));
    CommonDialog11->setFilter(QStringLiteral("RTF|info.rtf|"));
}

}  // namespace configurator
