#pragma once

#include "formats/help/HelpFile.h"

#include <QTextBrowser>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace platform::help {

using formats::help::HelpDocument;
using formats::help::HelpTopic;

// The browser pane: it finds a "help:id" address in the open help file, so
// that links, Back and Forward work through QTextBrowser's own history.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT

public:
    explicit HelpBrowser(QWidget* parent = nullptr);

    void setDocument(const HelpDocument* document) { m_document = document; }

    QVariant loadResource(int type, const QUrl& name) override;

private:
    const HelpDocument* m_document = nullptr;
};

// The program's help window: a contents list beside the topic it shows, with
// Contents, Back and Forward buttons. It is no modal window and the program
// never waits for it; there is at most one, and asking for help again brings
// it to the front. A help file that cannot be read is reported in the window
// itself.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    // The help commands the window knows, with their classic codes.
    enum Command { Context = 1, Quit = 2, Contents = 3, ForceFile = 9 };

    // Shows help from the file `path` (absolute) for `command`: Quit closes the
    // window; Contents opens the file at its first topic; any other command
    // makes sure the window shows the file, opening it at its first topic
    // unless it shows it already. Returns the window, or null after Quit.
    static HelpWindow* showHelp(const QString& path, int command);

    // The one help window, while it is open.
    static HelpWindow* instance();

    ~HelpWindow() override;

    // Reads `path` anew and shows its first topic, or the reason it cannot.
    void openFile(const QString& path);
    void showTopic(const QString& id);

    QString fileName() const { return m_fileName; }
    bool hasDocument() const { return m_loaded; }
    const HelpDocument& document() const { return m_document; }
    // The id of the topic shown, or an empty string.
    QString currentTopic() const;

    HelpBrowser* browser;
    QListWidget* contentsList;
    QPushButton* contentsButton;
    QPushButton* backButton;
    QPushButton* forwardButton;

private:
    HelpWindow();
    void followSource(const QUrl& source);

    QString m_fileName;
    HelpDocument m_document;
    bool m_loaded = false;
};

}  // namespace platform::help
