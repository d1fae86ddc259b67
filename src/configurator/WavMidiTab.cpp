// Tab 5 ".WAV/MIDI": picking and previewing a waveform and a MIDI file, and
// the eight sample rows (tick, copy button, name, copied path).
#include "configurator/Config.h"
#include "configurator/ControlLayout.h"
#include "presentation/MediaFolder.h"

#include <array>

namespace configurator {

using namespace platform;

namespace {

// Text colour of the picked waveform path in Label25; kCyan below colours the picked MIDI path in
// Label26.
constexpr OleColour kPurple = 0x00C000C0;
constexpr OleColour kCyan = 0x00FFFF00;

// One sample row: its frame's controls and where they sit. Most rows share
// one geometry; the odd heights and lefts of single rows are given here.
struct SampleRow {
    // Addresses of Config's widget members, so that the loop in layOutWavMidiTab can store each
    // widget it creates straight into the member the click handlers use.
    CheckBox** tick;
    // Used as the check box's caption text.
    const char* tickName;
    CommandButton** copy;
    TextBox** name;
    Label** copiedPath;
    // Row top in its frame's coordinates, shared by the tick, the copy button and the copied-path
    // label; the name box takes nameTop instead.
    int top;
    // Check box height: 255 for some rows, 195 for others.
    int tickHeight;
    // Name box left: 2280 or 2295, depending on the row.
    int nameLeft;
    // Name box top; it differs from top only in the fifth row (1170 against 1200).
    int nameTop;
    // Copied-path label left: 4800 or 4815.
    int labelLeft;
};

}  // namespace

// Creates the tab's controls in an order that matters: Frame9 and Frame10 are made before the
// progress bars and the sample rows are placed inside them.
void Config::layOutWavMidiTab() {
    QWidget* tab = SSTab1->page(WavMidiTab);
    //                                                   left  top   width height
    Frame4 = layout::frame(tab, QString(), {240, 480, 7935, 5175});
    Command24 = layout::command(Frame4, QStringLiteral("Open .WAV File"), {135, 360, 1695, 255});
    Label25 = layout::label(Frame4, QString(), {1920, 360, 3615, 255}, BorderStyle::FixedSingle);
    layout::setTextColour(Label25, kPurple);
    Label25->setFont(classicFont(QStringLiteral("MS Sans Serif"), 9.75, FontWeight::Normal));
    Command41 =
        layout::command(Frame4, QStringLiteral("Preview .WAV File"), {5670, 390, 2175, 255});
    // Invisible; no device type and no file name until a handler sets them.
    Dudedi2 = new Dudedi(this);
    // CommonDialog4 keeps the waveform pick: Command24 opens it and Command41 previews from it.
    CommonDialog4 = new CommonDialog(this);
    CommonDialog4->setDialogTitle(QStringLiteral("Select .WAVE File to Open"));
    CommonDialog4->setCancelError(false);
    Frame9 = layout::frame(Frame4, QStringLiteral(".WAV File Set Up - Copy to Hard Drive..."),
                           {120, 840, 7695, 2175});
    Dudedi3 = new Dudedi(this);
    Command42 = layout::command(Frame4, QStringLiteral("Open MIDI File"), {150, 3240, 1695, 255});
    Label26 = layout::label(Frame4, QString(), {1920, 3240, 3735, 255}, BorderStyle::FixedSingle);
    layout::setTextColour(Label26, kCyan);
    Command43 =
        layout::command(Frame4, QStringLiteral("Preview MIDI File"), {5880, 3240, 1935, 255});
    Frame10 = layout::frame(Frame4, QStringLiteral(".MIDI File Set Up - Copy to Hard Drive..."),
                            {120, 3600, 7695, 1455});

    // ProgressBar2 sits at top 1800 in Frame9, below the last waveform row (top 1440).
    // ProgressBar3 sits at top 1080 in Frame10, below both MIDI rows.
    ProgressBar2 = new ProgressBar(Frame9);
    placeTwips(ProgressBar2, {120, 1800, 7455, 255});
    ProgressBar3 = new ProgressBar(Frame10);
    placeTwips(ProgressBar3, {120, 1080, 7335, 255});
    // Unlike CommonDialog4, this dialog gets no title.
    CommonDialog5 = new CommonDialog(this);
    CommonDialog5->setCancelError(false);

    //   tick     name       copy        name box  copied    top   tick-h name-l name-t label-l
    const std::array<SampleRow, 8> rows = {{
        {&Check4, "Check4", &Command25, &Text6, &Label17, 240, 255, 2280, 240, 4800},
        {&Check5, "Check5", &Command34, &Text7, &Label18, 480, 195, 2280, 480, 4815},
        {&Check6, "Check6", &Command35, &Text8, &Label19, 720, 195, 2280, 720, 4815},
        {&Check1, "Check1", &Command36, &Text9, &Label20, 960, 255, 2280, 960, 4815},
        {&Check2, "Check2", &Command37, &Text10, &Label21, 1200, 255, 2295, 1170, 4815},
        {&Check3, "Check3", &Command38, &Text11, &Label22, 1440, 255, 2295, 1440, 4800},
        {&Check7, "Check7", &Command39, &Text12, &Label23, 480, 195, 2280, 480, 4800},
        {&Check8, "Check8", &Command40, &Text13, &Label24, 720, 255, 2295, 720, 4800},
    }};
    // n + 1 numbers the buttons "Copy for Sample#1" to "#8", matching sampleFile(1) to
    // sampleFile(8) in the click handlers.
    for (int n = 0; n < static_cast<int>(rows.size()); ++n) {
        const SampleRow& row = rows[n];
        // Rows 0 to 5 go into the waveform frame and rows 6 and 7 into the MIDI frame, so the tops
        // 480 and 720 of the last two rows are counted from Frame10's top.
        QWidget* frame = n < 6 ? Frame9 : Frame10;
        *row.tick = layout::checkBox(frame, QString::fromLatin1(row.tickName),
                                     {120, row.top, 135, row.tickHeight});
        *row.copy = layout::command(frame, QStringLiteral("Copy for Sample#%1").arg(n + 1),
                                    {360, row.top, 1935, 255});
        *row.name = layout::singleLineTextBox(frame, {row.nameLeft, row.nameTop, 2535, 285});
        *row.copiedPath = layout::label(frame, QString(), {row.labelLeft, row.top, 2775, 255},
                                        BorderStyle::FixedSingle);
    }
}

// Must run after layOutWavMidiTab, because it reads the button members that layout fills in.
void Config::connectWavMidiTab() {
    connect(Command24, &CommandButton::Click, this, &Config::Command24_Click);
    connect(Command42, &CommandButton::Click, this, &Config::Command42_Click);
    connect(Command41, &CommandButton::Click, this, &Config::Command41_Click);
    connect(Command43, &CommandButton::Click, this, &Config::Command43_Click);
    connect(Command25, &CommandButton::Click, this, &Config::Command25_Click);
    connect(Command34, &CommandButton::Click, this, &Config::Command34_Click);
    connect(Command35, &CommandButton::Click, this, &Config::Command35_Click);
    connect(Command36, &CommandButton::Click, this, &Config::Command36_Click);
    connect(Command37, &CommandButton::Click, this, &Config::Command37_Click);
    connect(Command38, &CommandButton::Click, this, &Config::Command38_Click);
    connect(Command39, &CommandButton::Click, this, &Config::Command39_Click);
    connect(Command40, &CommandButton::Click, this, &Config::Command40_Click);
}

// "Open .WAV File"
void Config::Command24_Click() {
    // The filter is pairs of description|pattern. The chosen path is shown in Label25, where the
    // waveform copy handlers read it back.
    pickSoundFile(CommonDialog4, QStringLiteral("Wave Sound Files(*.wav)|*.wav|All Files(*.*)|*.*"),
                  Label25);
}

// "Open MIDI File"
void Config::Command42_Click() {
    pickSoundFile(CommonDialog5, QStringLiteral("Midi Sound Files(*.mid)|*.mid|All Files(*.*)|*.*"),
                  Label26);
}

// "Preview .WAV File": the waveform file last picked, never the MIDI pick.
void Config::Command41_Click() {
    // Previews the file held by CommonDialog4, the waveform dialog.
    previewSound(QStringLiteral("WaveAudio"), CommonDialog4);
}

// "Preview MIDI File": the MIDI file last picked, never the waveform pick.
void Config::Command43_Click() {
    previewSound(QStringLiteral("Sequencer"), CommonDialog5);
}

namespace {

// Kind names passed to copyMediaToSlot: kWaveKind for samples 1 to 6, kMidiKind for samples 7 and
// 8.
const QString kWaveKind = QStringLiteral("Wave File");
const QString kMidiKind = QStringLiteral("Midi File");

}  // namespace

void Config::Command25_Click() {
    // Sample#1: copies the path in Label25 to sample slot 1, shows the result in Label17 and uses
    // ProgressBar2 at 25. Command34 to Command38 repeat this for slots 2 to 6, with Label18 to
    // Label22.
    copyMediaToSlot({Label25, Label17, mediafolder::sampleFile(1), ProgressBar2, 25,
                     MadeCurrent::Folder, kWaveKind});
}

void Config::Command34_Click() {
    // Sample#2, shown in Label18.
    copyMediaToSlot({Label25, Label18, mediafolder::sampleFile(2), ProgressBar2, 25,
                     MadeCurrent::Folder, kWaveKind});
}

void Config::Command35_Click() {
    copyMediaToSlot({Label25, Label19, mediafolder::sampleFile(3), ProgressBar2, 25,
                     MadeCurrent::Folder, kWaveKind});
}

void Config::Command36_Click() {
    copyMediaToSlot({Label25, Label20, mediafolder::sampleFile(4), ProgressBar2, 25,
                     MadeCurrent::Folder, kWaveKind});
}

void Config::Command37_Click() {
    copyMediaToSlot({Label25, Label21, mediafolder::sampleFile(5), ProgressBar2, 25,
                     MadeCurrent::Folder, kWaveKind});
}

void Config::Command38_Click() {
    copyMediaToSlot({Label25, Label22, mediafolder::sampleFile(6), ProgressBar2, 25,
                     MadeCurrent::Folder, kWaveKind});
}

// The MIDI rows make the media folder's drive current as well, and their bar
// stands at 35 during the copy.
void Config::Command39_Click() {
    // Sample#7, the first MIDI row: the source is Label26, the result goes to Label23 and the bar
    // is ProgressBar3.
    copyMediaToSlot({Label26, Label23, mediafolder::sampleFile(7), ProgressBar3, 35,
                     MadeCurrent::DriveAndFolder, kMidiKind});
}

void Config::Command40_Click() {
    // Sample#8, shown in Label24.
    copyMediaToSlot({Label26, Label24, mediafolder::sampleFile(8), ProgressBar3, 35,
                     MadeCurrent::DriveAndFolder, kMidiKind});
}

}  // namespace configurator
