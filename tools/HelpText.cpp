/*
 * Builds the presentation's help document and serialises it with formats::help::writeHelp. The
 * document is a title and an ordered list of topics, each given as id, title and body.
 * writeHelpFile stores those bytes as tolvane.HLP in a chosen folder. The bodies carry a light
 * markup: lines that start with "## " or "- ", text between ** pairs, blank lines between
 * paragraphs, and links written [[id]] or [[id|caption]] that point to other topics by id. The
 * texts name media files such as wave1.wav and video1.avi by the names the other demo tools write,
 * so those names must change together.
 */
#include "HelpText.h"

#include "formats/help/HelpFile.h"

#include <QDir>
#include <QSaveFile>
#include <stdexcept>

namespace demo {

namespace {

using formats::help::HelpDocument;
using formats::help::HelpTopic;

// Decodes each literal as UTF-8, so text beyond ASCII can be written straight into the literals.
// The fields go in the order id, title, body.
HelpTopic topic(const char* id, const char* title, const char* body) {
    return {QString::fromUtf8(id), QString::fromUtf8(title), QString::fromUtf8(body)};
}

}  // namespace

// Rebuilds the whole document on every call and returns writeHelp's bytes without keeping them, so
// the result depends only on the texts below.
QByteArray helpFileBytes() {
    HelpDocument document;
    // The title of the help file as a whole, apart from each topic's own title.
    document.title = QStringLiteral("Tolvane Music Help");
    // The list holds 18 topics. The contents topic comes first and links to each of the other 17,
    // in the same order as they appear here. The configurator topic links again to the seven cfg-
    // topics. Every link in these bodies names an id defined in this list, so renaming an id means
    // changing each [[id]] and [[id|...]] that uses it. Several bodies give the names
    // soundAndVideoFiles writes (wave1.wav to wave6.wav, midi1.mid, midi2.mid, video1.avi,
    // video2.avi) and the name writeHelpFile uses, tolvane.HLP.
    document.topics = {
        topic("contents", "Contents",
              "Tolvane Music shows a band, an artist or a product on one screen: pictures, "
              "texts, sound samples and video clips, all taken from the folder the program "
              "runs from.\n"
              "\n"
              "## The presentation\n"
              "- [[start-up]]\n"
              "- [[main-screen]]\n"
              "- [[pictures]]\n"
              "- [[samples]]\n"
              "- [[videos]]\n"
              "- [[options]]\n"
              "- [[printing]]\n"
              "- [[about]]\n"
              "\n"
              "## Building a presentation\n"
              "- [[configurator]]\n"
              "- [[cfg-text]]\n"
              "- [[cfg-video]]\n"
              "- [[cfg-samples]]\n"
              "- [[cfg-pictures]]\n"
              "- [[cfg-long-picture]]\n"
              "- [[cfg-back-colour]]\n"
              "- [[cfg-ole]]\n"
              "- [[media-folder]]"),
        topic("start-up", "Starting the program",
              "When the program starts it shows its start-up window: the tall splash picture "
              "on the left, the program's name and its maker on the right, and one large "
              "button in the middle.\n"
              "\n"
              "Click the large button to go on. The program reads the whole presentation "
              "from its folder, which may take a moment, and then shows the "
              "[[main-screen|main screen]]. The start-up window closes by itself."),
        topic("main-screen", "The main screen",
              "The main screen fills the whole display and stays there for as long as the "
              "program runs. From top to bottom it shows:\n"
              "\n"
              "- the **header box**, a line of formatted text across the top;\n"
              "- the **long-box picture**, tall and narrow, on the left;\n"
              "- the **information box**, a few lines of formatted text about the subject;\n"
              "- the eight [[samples|sound sample]] buttons;\n"
              "- the two [[videos|video clip]] buttons and the video panel;\n"
              "- the two [[pictures|picture animations]];\n"
              "- a box for an embedded object, and the status bar with the maker's name and "
              "today's date.\n"
              "\n"
              "Each time the main screen comes back to the front after another window of the "
              "program closes, it reads its pictures and texts again, so a file changed in the "
              "[[media-folder]] shows at once.\n"
              "\n"
              "Click the **right** mouse button on an empty part of the screen (not on a box, "
              "button or picture) to open the hidden [[options|Options menu]]."),
        topic("pictures", "The pictures",
              "The frame **View Pictures...** holds two animations. Both step through the same "
              "eight pictures, one picture a second or so: the upper one forwards, the lower "
              "one backwards.\n"
              "\n"
              "The pictures are the files pix0.bmp to pix7.bmp of the [[media-folder]]. A "
              "missing or unreadable picture leaves its place empty; the others still show. "
              "To print all eight on one page, see [[printing]]."),
        topic("samples", "Sound samples",
              "The frame **Select Sound Sample** holds eight buttons. The first six play the "
              "wave samples wave1.wav to wave6.wav, the last two play the MIDI pieces "
              "midi1.mid and midi2.mid. Click a button to hear its sample.\n"
              "\n"
              "The captions of the buttons are set in the [[cfg-samples|Screen "
              "Configurator]]."),
        topic("videos", "Video clips",
              "The frame **Play Video Clip...** holds two buttons, one for each clip "
              "(video1.avi and video2.avi). A clip plays in the panel beside the frame; tick "
              "**Play Full Screen** next to it to play it over the whole display instead."),
        topic("options", "The Options menu",
              "Click the right mouse button on an empty part of the [[main-screen|main "
              "screen]] to open the Options menu. Clicks on the boxes, buttons, pictures or "
              "the status bar do not open it.\n"
              "\n"
              "- **Configure** opens the [[configurator|Screen Configurator]].\n"
              "- **Print** opens a submenu; see [[printing]].\n"
              "- **About** shows the [[about|About box]].\n"
              "- **Help** opens this help window. It stays open beside the presentation; "
              "choosing Help again brings it to the front.\n"
              "- **Exit** ends the program."),
        topic("printing", "Printing",
              "The Options menu's **Print** submenu has three entries. Each one first shows "
              "the printer dialog, where you choose the printer and the number of copies; "
              "**Cancel** there prints nothing.\n"
              "\n"
              "- **Print Screen** prints the main screen as it shows at that moment, scaled "
              "to fit the page, once for each copy.\n"
              "- **Print Pictures** opens the Picture Print window with all the pictures of "
              "the presentation. Choose **Click Here To Print** in its menu bar to print the "
              "window and close it, or **Click Here To Exit** to close it without printing.\n"
              "- **Print Text Info Box** prints the text of the information box, over as many "
              "pages as it needs."),
        topic("about", "The About box",
              "**About** in the [[options|Options menu]] shows the program's version and how "
              "to reach its maker, beside the splash picture. Click **OK**, either picture or "
              "the close button to close it."),
        topic("configurator", "The Screen Configurator",
              "The Screen Configurator is where you build a presentation: it writes the files "
              "of the [[media-folder]] that the main screen shows. Open it with **Configure** "
              "in the [[options|Options menu]].\n"
              "\n"
              "It has one tab for each part of the screen:\n"
              "\n"
              "- [[cfg-text]]\n"
              "- [[cfg-video]]\n"
              "- [[cfg-samples]]\n"
              "- [[cfg-pictures]]\n"
              "- [[cfg-long-picture]]\n"
              "- [[cfg-back-colour]]\n"
              "- [[cfg-ole]]\n"
              "\n"
              "Changes show on the main screen as soon as the configurator closes."),
        topic("cfg-text", "Header and text boxes",
              "On this tab you write the two texts of the main screen: the **header**, one "
              "line across the top, and the **information box** below it.\n"
              "\n"
              "Type the text, then pick fonts, sizes, colours and bold or italic for any part "
              "of it with the formatting buttons. Save each box when you are done: the header "
              "goes to header.rtf and the information box to info.rtf. You can also load a "
              "text written elsewhere, as long as it is saved as rich text (RTF)."),
        topic("cfg-video", "Video clips",
              "On this tab you choose the two video clips and the captions of their buttons. "
              "Browse for a clip, play it in the preview to check it, and type the caption "
              "the audience will see. The clips are copied into the folder as video1.avi and "
              "video2.avi."),
        topic("cfg-samples", "WAV and MIDI samples",
              "On this tab you choose the eight sound samples and type a caption for each "
              "button. The first six are wave recordings (WAV), copied in as wave1.wav to "
              "wave6.wav; the last two are MIDI pieces, copied in as midi1.mid and midi2.mid. "
              "Use the **Play** and **Stop** buttons to listen before you keep a sample."),
        topic("cfg-pictures", "Picture set-up",
              "On this tab you choose the eight pictures of the two animations. Click a "
              "picture's place and browse for a bitmap or icon; the preview shows it as it "
              "will appear. The pictures are copied in as pix0.bmp to pix7.bmp, in the order "
              "the upper animation shows them. Pictures of about four by three look best."),
        topic("cfg-long-picture", "Long picture",
              "On this tab you choose the tall, narrow picture at the left of the main screen "
              "and the splash picture of the start-up window. Pictures much wider than they "
              "are tall are stretched to fit, so choose one that is tall and narrow."),
        topic("cfg-back-colour", "Back colour",
              "On this tab you choose the back colour of the main screen and of its boxes. "
              "Pick a colour from the palette or mix your own; the sample area shows how "
              "the text will read against it."),
        topic("cfg-ole", "OLE object",
              "On this tab you choose what the box for an embedded object shows: a "
              "document, a drawing or a sound from another program. Choose **Insert "
              "Object**, pick the kind of object, and either create a new one or make it "
              "from a file. The object then shows in its box on the main screen."),
        topic("media-folder", "The media folder",
              "Everything the presentation shows lies in the folder that holds the "
              "program, under fixed names:\n"
              "\n"
              "- pix0.bmp to pix7.bmp: the eight [[pictures]];\n"
              "- header.rtf and info.rtf: the header and information texts;\n"
              "- tolvane.map: the splash picture;\n"
              "- wave1.wav to wave6.wav, midi1.mid and midi2.mid: the [[samples]];\n"
              "- video1.avi and video2.avi: the [[videos]];\n"
              "- tolvane.HLP: this help file.\n"
              "\n"
              "A missing or unreadable file leaves its part of the screen empty; the rest "
              "of the presentation goes on as usual."),
    };
    return formats::help::writeHelp(document);
}

// Joins helpFileBytes with a save that replaces the target only when every step succeeds.
void writeHelpFile(const QString& folder) {
    // Built first, so the number of bytes written can be checked against their size.
    const QByteArray bytes = helpFileBytes();
    // QDir::filePath joins folder and name with the proper separator. The name keeps its
    // upper-case extension, which matters where file names are case-sensitive.
    QSaveFile file(QDir(folder).filePath(QStringLiteral("tolvane.HLP")));
    // QSaveFile writes to a temporary file and moves it over the target only on commit. An open
    // failure, a short write or a failed commit therefore leaves any earlier tolvane.HLP as it
    // was. The checks short-circuit in order, so a short write skips commit and the temporary file
    // is discarded when the QSaveFile goes out of scope.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // The message carries the full path and Qt's error text. It is converted to std::string
        // because std::runtime_error takes no QString.
        throw std::runtime_error(QStringLiteral("cannot write %1: %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
    }
}

}  // namespace demo
