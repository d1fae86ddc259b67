#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The program's help file: UTF-8 text, read without any widget.
//
//     TOLVANE HELP 1
//     Title: Tolvane Music Help
//
//     == start | Starting the program
//     A paragraph, which may run over
//     several lines.
//
//     ## A sub-heading
//     - a list item, with **bold** words
//     - a link to [[options]] or to [[options|the Options menu]]
//
//     == options | The Options menu
//     ...
//
// The first line is the magic line. Header lines ("Name: value") follow until
// the first topic; only Title is used, others are skipped. Each topic starts
// with "== id | title"; its body is every line up to the next topic. An id is
// made of letters, digits, '-' and '_'. A body line that starts with a
// backslash has it removed and is otherwise taken as it is, so that a body can
// hold a line starting with "==".
namespace formats::help {

inline constexpr char kMagicLine[] = "TOLVANE HELP 1";

struct HelpTopic {
    QString id;
    QString title;
    QString body;  // the topic's markup, lines joined with '\n', no trailing blank lines

    friend bool operator==(const HelpTopic&, const HelpTopic&) = default;
};

struct HelpDocument {
    QString title;
    QList<HelpTopic> topics;  // in file order; the first one is the contents' start

    // The topic with `id`, or null.
    const HelpTopic* topic(const QString& id) const;

    friend bool operator==(const HelpDocument&, const HelpDocument&) = default;
};

// Reads a help file's bytes. Throws Failure, with the reason, when they are
// not a help file: no magic line, bytes that are not UTF-8, a malformed topic
// line, two topics with one id, or no topic at all.
HelpDocument readHelp(QByteArrayView bytes);

// The file's bytes for `document`, as readHelp reads them back. Throws
// Failure for a topic id or title that a topic line cannot hold.
QByteArray writeHelp(const HelpDocument& document);

// The topic's body as HTML: paragraphs, "## " sub-headings, "- " list items,
// **bold** and links. A link to a topic of the document points at
// topicUrl(id); one to an unknown topic shows as plain text. Everything else
// is escaped, so no markup of the file's own reaches the viewer.
QString topicHtml(const HelpDocument& document, const HelpTopic& topic);

// The address a link to topic `id` has in the HTML: "help:id".
QString topicUrl(const QString& id);

// The topic id of a link address, or an empty string for anything else.
QString topicIdOfUrl(const QString& url);

}  // namespace formats::help
