// Tab 0 "Header Name": the header editor, formatted through the font dialog,
// filled from an RTF file or emptied, and saved to a file while its selection
// goes straight into the main screen's header box.
#include "configurator/Config.h"
#include "configurator/ControlLayout.h"
#include "platform/ErrorMode.h"
#include "presentation/Form1.h"
#include "presentation/MediaFolder.h"

namespace configurator {

using namespace platform;

void Config::layOutHeaderNameTab() {
    // The first of SSTab1's pages to be built; every control below is parented to it or to the
    // window.
    QWidget* tab = SSTab1->page(HeaderNameTab);
    //                                                                left  top   width height
    Label3 = layout::label(
        tab,
        QStringLiteral("Input the name of your band, artist, project or the headline you want to "
                       "show on the mainscreen.   The box below is a preview of your header box. "
                       "Click Update Main _ Save  to accept the header."),
        {390, 600, 7425, 615}, BorderStyle::FixedSingle);
    Label28 = layout::label(tab, QStringLiteral("Enter your Header Text Here:"),
                            {360, 1290, 7440, 375}, BorderStyle::FixedSingle);
    // An OLE colour of zero, black, for the prompt's caption.
    layout::setTextColour(Label28, 0x00000000);
    Label28->setFont(classicFont(QStringLiteral("MS Sans Serif"), 12, FontWeight::Normal));

    // With both scroll bars off, a header taller than the box's 915 twips is cut off, not
    // scrolled.
    header = new RichTextBox(tab);
    placeTwips(header, {360, 1800, 7455, 915});
    header->setBackColor(systemColour(SystemColour::ActiveBorder));
    header->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header->setLocked(false);
    // The name the box carries; the load below opens the same name through the media folder.
    header->setFileName(mediafolder::kHeaderText);
    // The design paragraph, whose format typed text takes; the media folder's
    // header file replaces it when it loads.
    header->setSelFontName(QStringLiteral("AntiquarianBlack"));
    // These format calls act on the empty box's selection, so they set the format of the design
    // paragraph.
    header->setSelFontSize(11);
    header->setSelBold(true);
    header->setSelColor(0x00008000);
    // Run as a step: a header file that is missing or cannot be read skips the load, and the
    // design paragraph stays.
    step([this] { header->LoadFile(mediafolder::joinedPathWithTest(mediafolder::kHeaderText)); });

    // These buttons are SSCommand controls made here directly rather than through layout::command.
    SSCommand3 = new SSCommand(QStringLiteral("Update Main & Save Header"), tab);
    placeTwips(SSCommand3, {420, 2790, 2565, 330});
    SSCommand1 = new SSCommand(QStringLiteral("Set Font And Color"), tab);
    placeTwips(SSCommand1, {2880, 2790, 2415, 330});
    SSCommand2 = new SSCommand(QStringLiteral("Open .RTF File For Header"), tab);
    placeTwips(SSCommand2, {5310, 2790, 2535, 330});
    SSCommand4 = new SSCommand(QStringLiteral("New Header"), tab);
    placeTwips(SSCommand4, {420, 3120, 2565, 375});

    // The three dialogs belong to the window, not to the tab page.
    CommonDialog1 = new CommonDialog(this);
    CommonDialog1->setDialogTitle(QStringLiteral("Select a Font Style for your Header"));
    CommonDialog9 = new CommonDialog(this);
    CommonDialog9->setDialogTitle(QStringLiteral("Open .RTF Header Title"));
    CommonDialog9->setFilter(
        QStringLiteral("RTF Text Files(*.rtf)|*.rtf|ASCII Text Files(*.txt)|*.txt|"
                       "All Files(*.*)|*.*"));
    CommonDialog10 = new CommonDialog(this);
    CommonDialog10->setDialogTitle(QStringLiteral("Save Header"));
    CommonDialog10->setFileName(QStringLiteral("header.rtf"));
    // The filter offers only the name header.rtf, the same name the dialog starts with.
    CommonDialog10->setFilter(QStringLiteral("RTF Text File(header.rtf)|header.rtf|"));
}

void Config::connectHeaderNameTab() {
    // Needs layOutHeaderNameTab to have run first: it creates the four buttons connected here.
    connect(SSCommand1, &SSCommand::Click, this, &Config::SSCommand1_Click);
    connect(SSCommand2, &SSCommand::Click, this, &Config::SSCommand2_Click);
    connect(SSCommand3, &SSCommand::Click, this, &Config::SSCommand3_Click);
    connect(SSCommand4, &SSCommand::Click, this, &Config::SSCommand4_Click);
}

// "Set Font And Color"
void Config::SSCommand1_Click() {
    // The shared formatting step, run through CommonDialog1 on the header box.
    formatSelection(CommonDialog1, header);
}

// "Open .RTF File For Header"
void Config::SSCommand2_Click() {
    // The two captions are handed to the shared open step along with CommonDialog9 and the header
    // box.
    openIntoEditor(CommonDialog9, header, QStringLiteral("New File Loaded"),
                   QStringLiteral("File Loaded"));
}

// "Update Main & Save Header"
void Config::SSCommand3_Click() {
    auto* main = presentation::Form1::instance();
    // With no main screen, a null box is passed instead of reading RichTextBox1 from a form that
    // is not there.
    saveAndUpdateMain(CommonDialog10, header, main != nullptr ? main->RichTextBox1 : nullptr,
                      QStringLiteral("Header Updated"));
}

// "New Header"
void Config::SSCommand4_Click() {
    // The shared emptying step, run on the header box.
    emptyEditor(header);
}

}  // namespace configurator
