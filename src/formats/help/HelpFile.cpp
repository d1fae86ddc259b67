/*
 * Reads, writes and renders the program's help text format. readHelp decodes UTF-8, unifies line
 * ends and checks the magic line. It then walks the lines once: header lines before the first
 * topic, "== " lines that open a topic, and body lines gathered until finishTopic stores them.
 * writeHelp writes the same layout and escapes the body lines readHelp would misread. topicHtml
 * turns a body into HTML block by block, and inlineHtml resolves each link against the document
 * through HelpDocument::topic. topicUrl and topicIdOfUrl map ids to and from "help:" addresses.
 */
#include "formats/help/HelpFile.h"

#include "formats/Failure.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <string>

namespace formats::help {

namespace {

const QString kTopicPrefix = QStringLiteral("== ");
const QString kUrlScheme = QStringLiteral("help:");

// Only ASCII letters, digits, '-' and '_' pass, and an empty id fails. The same check guards topic
// lines, writing and link addresses.
bool isValidId(const QString& id) {
    if (id.isEmpty()) {
        return false;
    }
    for (const QChar c : id) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// Drops only trailing lines that are empty once trimmed, then joins with '\n'. For example, ["a",
// "", "  "] gives "a"; leading and inner blank lines stay.
QString removeTrailingBlankLines(QStringList lines) {
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) {
        lines.removeLast();
    }
    return lines.join(u'\n');
}

// One line of text with **bold** and [[links]] made HTML; the rest escaped.
QString inlineHtml(const HelpDocument& document, const QString& text) {
    // An unclosed "**" is closed at the end. A "[[" with no later "]]" is emitted as plain escaped
    // characters.
    QString html;
    bool bold = false;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.mid(i, 2) == u"**") {
            html += bold ? QStringLiteral("</b>") : QStringLiteral("<b>");
            bold = !bold;
            i += 2;
            continue;
        }
        if (text.mid(i, 2) == u"[[") {
            const qsizetype end = text.indexOf(u"]]", i + 2);
            if (end >= 0) {
                // "options|the Options menu" gives id "options" and shown text "the Options menu".
                // "[[options]]" shows the target's title, and an unknown id shows the id itself
                // without a link.
                const QString inner = text.mid(i + 2, end - i - 2);
                const qsizetype bar = inner.indexOf(u'|');
                const QString id = (bar >= 0 ? inner.left(bar) : inner).trimmed();
                const HelpTopic* target = document.topic(id);
                QString shown = bar >= 0 ? inner.mid(bar + 1).trimmed() : QString();
                if (shown.isEmpty()) {
                    shown = target != nullptr ? target->title : id;
                }
                if (target != nullptr) {
                    html += QStringLiteral("<a href=\"%1\">%2</a>")
                                .arg(topicUrl(id).toHtmlEscaped(), shown.toHtmlEscaped());
                } else {
                    html += shown.toHtmlEscaped();
                }
                i = end + 2;
                continue;
            }
        }
        // Any other character is escaped one at a time.
        html += QString(text[i]).toHtmlEscaped();
        ++i;
    }
    if (bold) {
        html += QStringLiteral("</b>");
    }
    return html;
}

}  // namespace

// A linear search that returns the first match; readHelp rejects duplicate ids, so a read document
// has at most one.
const HelpTopic* HelpDocument::topic(const QString& id) const {
    for (const HelpTopic& t : topics) {
        if (t.id == id) {
            return &t;
        }
    }
    return nullptr;
}

HelpDocument readHelp(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw Failure(FailureKind::BadData, "The help file is not UTF-8 text");
    }
    // Any of the usual line ends ends a line.
    QString normalised = text;
    // "\r\n" is replaced before a lone '\r', so that a CRLF ends one line, not two.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    const QStringList lines = normalised.split(u'\n');
    QString first = lines.isEmpty() ? QString() : lines.first();
    if (first.startsWith(QChar(0xFEFF))) {
        first.remove(0, 1);
    }
    if (first.trimmed() != QLatin1String(kMagicLine)) {
        throw Failure(FailureKind::BadData, "This is no help file of this program");
    }

    HelpDocument document;
    QSet<QString> ids;
    QStringList body;
    bool inTopic = false;
    // Stores the gathered body in the last topic appended. It also runs after the loop, or the
    // final topic would keep an empty body.
    const auto finishTopic = [&] {
        if (inTopic) {
            document.topics.last().body = removeTrailingBlankLines(body);
            body.clear();
        }
    };
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (line.startsWith(kTopicPrefix)) {
            finishTopic();
            const QString rest = line.mid(kTopicPrefix.size());
            const qsizetype bar = rest.indexOf(u'|');
            // "== start | Starting" gives id "start" and title "Starting"; a line without '|' has
            // an empty title and is rejected.
            const QString id = (bar >= 0 ? rest.left(bar) : rest).trimmed();
            const QString title = bar >= 0 ? rest.mid(bar + 1).trimmed() : QString();
            if (!isValidId(id) || title.isEmpty()) {
                throw Failure(FailureKind::BadData,
                              "Line " + std::to_string(n + 1) + " is no valid topic line");
            }
            if (ids.contains(id)) {
                throw Failure(FailureKind::BadData, "Two topics are called " + id.toStdString());
            }
            ids.insert(id);
            document.topics.append({id, title, QString()});
            inTopic = true;
        } else if (inTopic) {
            // Only one leading backslash is removed, so "\\== x" keeps "\== x".
            body.append(line.startsWith(u'\\') ? line.mid(1) : line);
        } else {
            // Before the first topic, "Name: value" lines other than Title are skipped. A
            // non-blank line with no colon, or one starting with ':', is rejected.
            const qsizetype colon = line.indexOf(u':');
            if (colon > 0 &&
                line.left(colon).trimmed().compare(u"Title", Qt::CaseInsensitive) == 0) {
                document.title = line.mid(colon + 1).trimmed();
            } else if (colon <= 0 && !line.trimmed().isEmpty()) {
                throw Failure(FailureKind::BadData,
                              "Line " + std::to_string(n + 1) + " is neither a header nor a topic");
            }
        }
    }
    finishTopic();
    if (document.topics.isEmpty()) {
        throw Failure(FailureKind::BadData, "The help file has no topics");
    }
    return document;
}

QByteArray writeHelp(const HelpDocument& document) {
    if (document.title.contains(u'\n')) {
        throw Failure(FailureKind::Refused, "A help file's title is one line");
    }
    QString text = QLatin1String(kMagicLine) + u'\n';
    text += QStringLiteral("Title: ") + document.title + u'\n';
    for (const HelpTopic& topic : document.topics) {
        const QString title = topic.title.trimmed();
        // The title must already be trimmed, because readHelp trims it and would otherwise read
        // back a different title.
        if (!isValidId(topic.id) || title.isEmpty() || title != topic.title ||
            title.contains(u'\n')) {
            throw Failure(FailureKind::Refused,
                          "A topic line cannot hold the topic " + topic.id.toStdString());
        }
        // The blank line before each topic reads back as a blank header line or as a trailing
        // blank body line, which is removed.
        text += u'\n' + kTopicPrefix + topic.id + QStringLiteral(" | ") + title + u'\n';
        const QString body = removeTrailingBlankLines(topic.body.split(u'\n'));
        if (body.isEmpty()) {
            continue;
        }
        for (const QString& line : body.split(u'\n')) {
            // Escapes lines that readHelp would treat as a topic line, or whose own backslash it
            // would strip.
            const bool needsEscape = line.startsWith(u'\\') || line.startsWith(kTopicPrefix);
            text += (needsEscape ? QStringLiteral("\\") : QString()) + line + u'\n';
        }
    }
    return text.toUtf8();
}

QString topicHtml(const HelpDocument& document, const HelpTopic& topic) {
    QString html = QStringLiteral("<h1>%1</h1>\n").arg(topic.title.toHtmlEscaped());
    QStringList paragraph;
    bool inList = false;
    const auto flushParagraph = [&] {
        if (!paragraph.isEmpty()) {
            html += QStringLiteral("<p>") + inlineHtml(document, paragraph.join(u' ')) +
                    QStringLiteral("</p>\n");
            paragraph.clear();
        }
    };
    const auto closeList = [&] {
        if (inList) {
            html += QStringLiteral("</ul>\n");
            inList = false;
        }
    };
    // Lines are trimmed, so indentation has no meaning. Consecutive plain lines join into one
    // paragraph with spaces, and a blank line ends both a paragraph and a list.
    for (const QString& raw : topic.body.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            flushParagraph();
            closeList();
        } else if (line.startsWith(u"## ")) {
            flushParagraph();
            closeList();
            html += QStringLiteral("<h2>") + inlineHtml(document, line.mid(3).trimmed()) +
                    QStringLiteral("</h2>\n");
        } else if (line.startsWith(u"- ")) {
            flushParagraph();
            if (!inList) {
                html += QStringLiteral("<ul>\n");
                inList = true;
            }
            html += QStringLiteral("<li>") + inlineHtml(document, line.mid(2).trimmed()) +
                    QStringLiteral("</li>\n");
        } else {
            closeList();
            paragraph.append(line);
        }
    }
    flushParagraph();
    closeList();
    return html;
}

QString topicUrl(const QString& id) {
    return kUrlScheme + id;
}

// Returns an empty string for another scheme or for an id isValidId rejects.
QString topicIdOfUrl(const QString& url) {
    if (!url.startsWith(kUrlScheme)) {
        return {};
    }
    const QString id = url.mid(kUrlScheme.size());
    return isValidId(id) ? id : QString();
}

}  // namespace formats::help
