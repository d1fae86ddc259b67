// Tab 1 "Text Box ": the information editor, formatted through the font
// dialog (also at every click in it), filled from a file, coloured, printed,
// emptied, and saved to a file while its selection goes straight into the
// main screen's information box.
#include "configurator/Config.h"
#include "configurator/ControlLayout.h"
#include "platform/ErrorMode.h"
#include "platform/Integer16.h"
#include "platform/printing/Printer.h"
#include "presentation/Form1.h"
#include "presentation/MediaFolder.h"

#include <QMouseEvent>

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
    configtext->setLocked(false);
    configtext->setFileName(mediafolder::kInfoText);
    // The design paragraph; the media folder's information file replaces it when it loads.
    configtext->setSelFontName(QStringLiteral("MS Sans Serif"));
    configtext->setSelFontSize(8.5F);
    step([this] { configtext->LoadFile(mediafolder::joinedPathWithTest(mediafolder::kInfoText)); });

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
    m_printTextDialog = new CommonDialog(this);
}

void Config::connectTextBoxTab() {
    Command6.connectEach(&CommandButton::Click, this, &Config::Command6_Click);
    // Every click in the editor, also one that only places the caret.
    configtext->viewport()->installEventFilter(this);
    connect(Command3, &CommandButton::Click, this, &Config::Command3_Click);
    connect(Command9, &CommandButton::Click, this, &Config::Command9_Click);
    connect(Command5, &CommandButton::Click, this, &Config::Command5_Click);
    connect(Command8, &CommandButton::Click, this, &Config::Command8_Click);
    connect(Command7, &CommandButton::Click, this, &Config::Command7_Click);
}

bool Config::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (watched == configtext->viewport() && (press || release) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (press) {
            m_configtextPressed = true;
        } else if (m_configtextPressed) {
            m_configtextPressed = false;
            // After the editor has taken the release (the caret placed, a
            // selection made), as a click follows the button's release.
            QMetaObject::invokeMethod(this, &Config::configtext_Click, Qt::QueuedConnection);
        }
    }
    return Window::eventFilter(watched, event);
}

// "Set Font "; the element's index plays no part.
void Config::Command6_Click(int /*Index*/) {
    formatSelection(CommonDialog6, configtext);
}

void Config::configtext_Click() {
    formatSelection(CommonDialog6, configtext);
}

// "Open TEXT File"
void Config::Command3_Click() {
    openIntoEditor(CommonDialog6, configtext, QStringLiteral("File Loaded"),
                   QStringLiteral("File Update"));
}

// "Update Main & Save Text "
void Config::Command9_Click() {
    auto* main = presentation::Form1::instance();
    saveAndUpdateMain(CommonDialog11, configtext, main != nullptr ? main->storybox : nullptr,
                      QStringLiteral("Information Box Updated"));
}

// "Print TEXT": the editor's whole text, paginated, through the printer
// dialog, as the main screen prints its information box. A cancel ends it.
void Config::Command5_Click() {
    m_printTextDialog->setCancelError(true);
    stopOnFailure([this] {
        m_printTextDialog->ShowPrinter();
        const qint16 copies = toInteger16(m_printTextDialog->Copies());
        for (qint16 copy = 1; copy <= copies; ++copy) {
            printing::printDocument(*configtext->document(),
                                    windowTitle() + QStringLiteral(" information text"));
        }
    });
}

// "Set BackColor"
void Config::Command8_Click() {
    CommonDialog8->setCancelError(true);
    // Stop-on-failure: a cancel, or any failure, leaves the background as it was.
    stopOnFailure([this] {
        CommonDialog8->setFlags(1);
        CommonDialog8->setAction(CommonDialog::ActionColour);
        configtext->setBackColor(CommonDialog8->Color());
    });
}

// "New Text"
void Config::Command7_Click() {
    emptyEditor(configtext);
}

}  // namespace configurator
