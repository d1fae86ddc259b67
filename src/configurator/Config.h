#pragma once

#include "platform/Colour.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/ControlArray.h"
#include "platform/controls/DirListBox.h"
#include "platform/controls/DriveListBox.h"
#include "platform/controls/FileListBox.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Image.h"
#include "platform/controls/Label.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/SSCommand.h"
#include "platform/controls/SSPanel.h"
#include "platform/controls/SSTab.h"
#include "platform/controls/Shape.h"
#include "platform/controls/TextBox.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/media/Dudedi.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/window/Window.h"

namespace configurator {

// The tabs of SSTab1, numbered as the tab control numbers them.
enum ConfigTab : int {
    HeaderNameTab = 0,
    TextBoxTab = 1,
    PictureSetUpTab = 2,
    LongPictureTab = 3,
    VideoClipTab = 4,
    WavMidiTab = 5,
    BackcolorTab = 6,
    OleSecTab = 7,
};

// The Screen Configurator: the authoring window, shown modally from the main
// screen's Options menu. It is made afresh for each showing and deleted when
// it is unloaded, so every opening starts from the design state below (on
// the "OLE/Sec" tab, name boxes empty, check boxes clear).
//
// While it is open its tabs write straight into the main screen (Form1) and
// into the media folder; "Apply All" writes the button names and hides the
// sample buttons whose rows are not ticked, "Cancel All" only warns. Both,
// and the title bar's close box, unload the window; its multimedia controls
// close their devices as it goes.
//
// The window's own file (Config.cpp) lays out the window, the tab strip and
// the two closing buttons and holds the four handlers of the window. Each tab
// has a file of its own (HeaderNameTab.cpp, TextBoxTab.cpp, …) with the
// tab's layout and its handlers. Controls are public members under the names
// the other windows and the tests reach them by.
class Config : public platform::Window {
    Q_OBJECT

public:
    explicit Config(QWidget* parent = nullptr);

    // The window's foreground colour (maroon). The window draws no text of its
    // own, so nothing shows it; its controls keep their own colours.
    platform::OleColour ForeColor() const { return m_foreColor; }

    // --- The window: the splash strip, the tab control and the two closing buttons.
    platform::Image* Image1 = nullptr;
    platform::SSTab* SSTab1 = nullptr;
    platform::CommandButton* Command27 = nullptr;  // "Apply All"
    platform::CommandButton* Command26 = nullptr;  // "Cancel All"

    // --- Tab 0 "Header Name": the header editor and its dialogs.
    platform::Label* Label3 = nullptr;
    platform::Label* Label28 = nullptr;
    platform::RichTextBox* header = nullptr;
    platform::SSCommand* SSCommand3 = nullptr;         // "Update Main & Save Header"
    platform::SSCommand* SSCommand1 = nullptr;         // "Set Font And Color"
    platform::SSCommand* SSCommand2 = nullptr;         // "Open .RTF File For Header"
    platform::SSCommand* SSCommand4 = nullptr;         // "New Header"
    platform::CommonDialog* CommonDialog1 = nullptr;   // font dialog of the header
    platform::CommonDialog* CommonDialog9 = nullptr;   // open dialog of the header
    platform::CommonDialog* CommonDialog10 = nullptr;  // save dialog of the header

    // --- Tab 1 "Text Box ": the information editor and its dialogs.
    platform::Label* Label4 = nullptr;
    platform::RichTextBox* configtext = nullptr;
    platform::ControlArray<platform::CommandButton> Command6;  // Command6(0): "Set Font "
    platform::CommandButton* Command9 = nullptr;               // "Update Main & Save Text "
    platform::CommandButton* Command3 = nullptr;               // "Open TEXT File"
    platform::CommandButton* Command5 = nullptr;               // "Print TEXT"
    platform::CommandButton* Command8 = nullptr;               // "Set BackColor"
    platform::CommandButton* Command7 = nullptr;               // "New Text"
    platform::CommonDialog* CommonDialog6 =
        nullptr;  // font and open dialog of the information text
    platform::CommonDialog* CommonDialog8 = nullptr;   // colour dialog of the editor's background
    platform::CommonDialog* CommonDialog11 = nullptr;  // save dialog of the information text

    // --- Tab 2 "Picture SetUp": a file browser, the eight slot buttons and thumbnails.
    platform::Frame* Frame2 = nullptr;
    platform::DriveListBox* Drive2 = nullptr;
    platform::DirListBox* Dir2 = nullptr;
    platform::FileListBox* File2 = nullptr;
    platform::CommandButton* Command10 = nullptr;  // "Picture 1" … "Picture 8"
    platform::CommandButton* Command11 = nullptr;
    platform::CommandButton* Command12 = nullptr;
    platform::CommandButton* Command13 = nullptr;
    platform::CommandButton* Command14 = nullptr;
    platform::CommandButton* Command15 = nullptr;
    platform::CommandButton* Command16 = nullptr;
    platform::CommandButton* Command17 = nullptr;
    platform::Image* Image4 = nullptr;  // thumbnails of "Picture 1" … "Picture 8"
    platform::Image* Image5 = nullptr;
    platform::Image* Image6 = nullptr;
    platform::Image* Image7 = nullptr;
    platform::Image* Image8 = nullptr;
    platform::Image* Image9 = nullptr;
    platform::Image* Image10 = nullptr;
    platform::Image* Image11 = nullptr;
    platform::Label* Label5 = nullptr;
    platform::Image* PREVIEW = nullptr;
    platform::Label* Label8 = nullptr;             // the chosen file's full path
    platform::CommandButton* Command19 = nullptr;  // "Clear Picture Boxes"

    // --- Tab 3 "Long Picture": the long-box picture's copy and a file browser.
    platform::Image* Image2 = nullptr;
    platform::Frame* Frame1 = nullptr;
    platform::Label* Label1 = nullptr;
    platform::Label* Label7 = nullptr;  // the chosen file's full path
    platform::DriveListBox* Drive1 = nullptr;
    platform::DirListBox* Dir1 = nullptr;
    platform::FileListBox* File1 = nullptr;
    platform::Image* opn2 = nullptr;
    platform::CommandButton* Command1 = nullptr;  // "Apply"

    // --- Tab 4 "Video Clip": the video pick, its preview and the two video rows.
    platform::Frame* Frame3 = nullptr;
    platform::CommandButton* Command30 = nullptr;  // "Open .AVI File"
    platform::SSPanel* SSPanel1 = nullptr;         // the video preview plays inside it
    platform::CommandButton* Command33 = nullptr;  // "Preview .AVI File"
    platform::CommandButton* Command22 = nullptr;  // "Stop Playback"
    platform::CommandButton* Command23 = nullptr;  // "Pause Playback"
    platform::Label* Label14 = nullptr;            // the chosen video file
    platform::Dudedi* Dudedi1 = nullptr;           // the video preview
    platform::CommonDialog* CommonDialog3 = nullptr;
    platform::Frame* Frame8 = nullptr;
    platform::ProgressBar* ProgressBar1 = nullptr;
    platform::CommandButton* Command31 = nullptr;  // copy for video 1
    platform::CommandButton* Command32 = nullptr;  // copy for video 2
    platform::Label* Label10 = nullptr;
    platform::Label* Label11 = nullptr;  // copied path of video 1
    platform::Label* Label12 = nullptr;
    platform::Label* Label13 = nullptr;  // copied path of video 2
    platform::Label* Label15 = nullptr;
    platform::TextBox* Text1 = nullptr;  // name of video 1
    platform::Label* Label16 = nullptr;
    platform::TextBox* Text5 = nullptr;  // name of video 2

    // --- Tab 5 ".WAV/MIDI": the sound picks, their preview and the eight sample rows.
    platform::Frame* Frame4 = nullptr;
    platform::CommandButton* Command24 = nullptr;  // "Open .WAV File"
    platform::Label* Label25 = nullptr;            // the chosen waveform file
    platform::CommandButton* Command41 = nullptr;  // "Preview .WAV File"
    platform::Dudedi* Dudedi2 = nullptr;           // the waveform and MIDI preview
    platform::CommonDialog* CommonDialog4 = nullptr;
    platform::Frame* Frame9 = nullptr;  // rows 1 to 6
    platform::Dudedi* Dudedi3 = nullptr;
    platform::CommandButton* Command42 = nullptr;  // "Open MIDI File"
    platform::Label* Label26 = nullptr;            // the chosen MIDI file
    platform::CommandButton* Command43 = nullptr;  // "Preview MIDI File"
    platform::Frame* Frame10 = nullptr;            // rows 7 and 8
    platform::ProgressBar* ProgressBar2 = nullptr;
    platform::ProgressBar* ProgressBar3 = nullptr;
    platform::CommonDialog* CommonDialog5 = nullptr;
    // The rows' check boxes, out of slot order: rows 1-3 Check4-Check6, rows
    // 4-6 Check1-Check3, rows 7 and 8 Check7 and Check8.
    platform::CheckBox* Check1 = nullptr;
    platform::CheckBox* Check2 = nullptr;
    platform::CheckBox* Check3 = nullptr;
    platform::CheckBox* Check4 = nullptr;
    platform::CheckBox* Check5 = nullptr;
    platform::CheckBox* Check6 = nullptr;
    platform::CheckBox* Check7 = nullptr;
    platform::CheckBox* Check8 = nullptr;
    // The rows' copy buttons (rows 1 to 8): Command25, then Command34 to Command40.
    platform::CommandButton* Command25 = nullptr;
    platform::CommandButton* Command34 = nullptr;
    platform::CommandButton* Command35 = nullptr;
    platform::CommandButton* Command36 = nullptr;
    platform::CommandButton* Command37 = nullptr;
    platform::CommandButton* Command38 = nullptr;
    platform::CommandButton* Command39 = nullptr;
    platform::CommandButton* Command40 = nullptr;
    // The rows' name boxes (rows 1 to 8).
    platform::TextBox* Text6 = nullptr;
    platform::TextBox* Text7 = nullptr;
    platform::TextBox* Text8 = nullptr;
    platform::TextBox* Text9 = nullptr;
    platform::TextBox* Text10 = nullptr;
    platform::TextBox* Text11 = nullptr;
    platform::TextBox* Text12 = nullptr;
    platform::TextBox* Text13 = nullptr;
    // The rows' copied-path labels (rows 1 to 8).
    platform::Label* Label17 = nullptr;
    platform::Label* Label18 = nullptr;
    platform::Label* Label19 = nullptr;
    platform::Label* Label20 = nullptr;
    platform::Label* Label21 = nullptr;
    platform::Label* Label22 = nullptr;
    platform::Label* Label23 = nullptr;
    platform::Label* Label24 = nullptr;

    // --- Tab 6 "Backcolor": the main screen's background colour, texture or bitmap.
    platform::CommonDialog* CommonDialog2 = nullptr;
    platform::Label* Label6 = nullptr;
    platform::Label* Label9 = nullptr;
    platform::CommandButton* Command29 = nullptr;  // "Click to Choose Background Color"
    platform::Image* Image3 = nullptr;             // texture tiles: Image3, Image12 … Image18
    platform::Image* Image12 = nullptr;
    platform::Image* Image13 = nullptr;
    platform::Image* Image14 = nullptr;
    platform::Image* Image15 = nullptr;
    platform::Image* Image16 = nullptr;
    platform::Image* Image17 = nullptr;
    platform::Image* Image18 = nullptr;
    platform::Shape* Shape1 = nullptr;   // the colour preview
    platform::Image* Image19 = nullptr;  // the picture preview, hidden at design
    platform::DriveListBox* Drive5 = nullptr;
    platform::DirListBox* Dir5 = nullptr;
    platform::FileListBox* File5 = nullptr;
    platform::CommandButton* user = nullptr;  // "Use Custom Bitmap>>"
    platform::Image* userpix = nullptr;
    platform::CommandButton* Command20 = nullptr;  // "Apply"
    platform::CommandButton* Command21 = nullptr;  // "Reset"

    // --- Tab 7 "OLE/Sec": the main screen's object, and two placeholders.
    platform::Frame* Frame7 = nullptr;
    platform::TextBox* Text4 = nullptr;
    platform::CommandButton* Command28 = nullptr;  // "Insert OLE Object"
    platform::CommandButton* Command4 = nullptr;   // "Remove OLE Object"
    platform::Frame* Frame6 = nullptr;
    platform::OptionButton* Option1 = nullptr;  // the window's own, not the main screen's
    platform::OptionButton* Option2 = nullptr;
    platform::Frame* Frame5 = nullptr;
    platform::TextBox* Text2 = nullptr;
    platform::TextBox* Text3 = nullptr;

    // --- Handlers of the window (Config.cpp).
    void Command27_Click();
    void Command26_Click();

    // --- Handlers of tab 0 (HeaderNameTab.cpp).
    void SSCommand1_Click();
    void SSCommand2_Click();
    void SSCommand3_Click();
    void SSCommand4_Click();

    // --- Handlers of tab 1 (TextBoxTab.cpp).
    void Command6_Click(int Index);
    void configtext_Click();
    void Command3_Click();
    void Command9_Click();
    void Command5_Click();
    void Command8_Click();
    void Command7_Click();

    // --- Handlers of tab 2 (PictureSetUpTab.cpp): its file browser, the slot
    // buttons "Picture 1" … "Picture 8" and "Clear Picture Boxes".
    void Drive2_Change();
    void Dir2_Change();
    void File2_Click();
    void Command10_Click();
    void Command11_Click();
    void Command12_Click();
    void Command13_Click();
    void Command14_Click();
    void Command15_Click();
    void Command16_Click();
    void Command17_Click();
    void Command19_Click();

    // --- Handlers of tab 3 (LongPictureTab.cpp): its file browser and "Apply".
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void Command1_Click();

    // --- Handlers of tab 4 (VideoClipTab.cpp).
    void Command30_Click();  // "Open .AVI File"
    void Command33_Click();  // "Preview .AVI File"
    void Command22_Click();  // "Stop Playback"
    void Command23_Click();  // "Pause Playback"
    void Text1_Click();
    void Command31_Click();  // copy for video 1
    void Command32_Click();  // copy for video 2

    // --- Handlers of tab 5 (WavMidiTab.cpp).
    void Command24_Click();  // "Open .WAV File"
    void Command42_Click();  // "Open MIDI File"
    void Command41_Click();  // "Preview .WAV File"
    void Command43_Click();  // "Preview MIDI File"
    void Command25_Click();  // copies for samples 1 to 8
    void Command34_Click();
    void Command35_Click();
    void Command36_Click();
    void Command37_Click();
    void Command38_Click();
    void Command39_Click();
    void Command40_Click();

    // --- Handlers of tab 6 (BackcolorTab.cpp): its file browser, the colour
    // dialog, the texture tiles, "Use Custom Bitmap>>", "Apply" and "Reset".
    void Drive5_Change();
    void Dir5_Change();
    void File5_DblClick();
    void Command29_Click();
    void Image3_DblClick();
    void Image12_DblClick();
    void Image13_DblClick();
    void Image14_DblClick();
    void Image15_DblClick();
    void Image16_DblClick();
    void Image17_DblClick();
    void Image18_DblClick();
    void user_Click();
    void Command20_Click();
    void Command21_Click();

    // --- Handlers of tab 7 (OleSecTab.cpp).
    void Command28_Click();
    void Command4_Click();
    void Text2_KeyPress(int KeyAscii);
    void Text2_Change();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The layout of each tab, in its tab's file; each also sets its
    // controls' design properties.
    void layOutHeaderNameTab();
    void layOutTextBoxTab();
    void layOutPictureSetUpTab();
    void layOutLongPictureTab();
    void layOutVideoClipTab();
    void layOutWavMidiTab();
    void layOutBackcolorTab();
    void layOutOleSecTab();

    // The events of the tabs whose handlers are built, in the tabs' files.
    void connectHeaderNameTab();
    void connectTextBoxTab();
    void connectPictureSetUpTab();
    void connectLongPictureTab();
    void connectBackcolorTab();
    void connectVideoClipTab();
    void connectWavMidiTab();
    void connectOleSecTab();

    // The steps the two text tabs share, each told once on both editors.
    void formatSelection(platform::CommonDialog* dialog, platform::RichTextBox* editor);
    void openIntoEditor(platform::CommonDialog* dialog, platform::RichTextBox* editor,
                        const QString& loadedText, const QString& loadedTitle);
    void saveAndUpdateMain(platform::CommonDialog* dialog, platform::RichTextBox* editor,
                           platform::RichTextBox* mainBox, const QString& updatedText);
    void emptyEditor(platform::RichTextBox* editor);

    // The steps the three file browsers share (FileBrowserSteps.cpp). Each
    // tells the author in one line what could not be read and leaves the
    // window as usable as before.
    void openDriveInFolderList(platform::DriveListBox* drive, platform::DirListBox* folders);
    // The full path of the file picked in `files`: its folder, a separator
    // unless the folder's path already ends in one (a volume's root), and the
    // file's name.
    static QString pickedFilePath(const platform::FileListBox* files);
    void listFolderInFileList(platform::DirListBox* folders, platform::FileListBox* files);
    // Loads the picture file `fileName` into `preview`, or empties the preview
    // when it cannot be loaded.
    void loadIntoPreview(const QString& fileName, platform::Image* preview);

    // A slot button of tab 2: the thumbnail takes the preview, and the chosen
    // file is copied onto the slot's file in the media folder.
    void copyPictureToSlot(int slot, platform::Image* thumbnail);
    // A texture tile or "Use Custom Bitmap>>": `source`'s picture becomes the
    // picture preview, which takes the colour preview's place.
    void previewBackgroundPicture(const platform::Image* source);

    // The steps the sound and video tabs share (MediaSteps.cpp).
    // A waveform or MIDI pick: the dialog, then Dudedi2 opens the file.
    void pickSoundFile(platform::CommonDialog* dialog, const QString& filter,
                       platform::Label* chosenFile);
    // The preview of a waveform or MIDI file on Dudedi2.
    void previewSound(const QString& deviceType, platform::CommonDialog* dialog);
    // What a copy makes current before it copies: the media folder, or on the
    // MIDI rows the media folder's drive and then the folder.
    enum class MadeCurrent { Folder, DriveAndFolder };
    // What tells one sample or video copy button from the others.
    struct MediaCopy {
        platform::Label* chosenFile = nullptr;
        platform::Label* copiedPath = nullptr;
        QString slotFile;  // the fixed name in the media folder
        platform::ProgressBar* bar = nullptr;
        int valueBeforeCopy;  // 25, or 35 on the MIDI rows
        MadeCurrent madeCurrent;
        QString kind;  // "Video", "Wave File", "Midi File": how the message names the file
    };
    void copyMediaToSlot(const MediaCopy& copy);

    platform::OleColour m_foreColor = 0x00000080;
    // The printer dialog of "Print TEXT"; the window's design names none.
    platform::CommonDialog* m_printTextDialog = nullptr;
    // A left button went down in configtext: its release is a click there.
    bool m_configtextPressed = false;
};

}  // namespace configurator
