/*
 * Shows a help file in one top-level window that showHelp creates on demand and then reuses. The
 * window is tracked by a QPointer and deleted when closed. openFile reads the file through
 * readHelpFileBytes, parses it with readHelp, fills the contents list and shows the first topic;
 * on a failure it shows a page giving the reason instead. Topics are addressed as URLs made by
 * topicUrl. HelpBrowser::loadResource turns such a URL back into topic HTML, and followSource
 * keeps the list's selection on the topic shown. The Back and Forward buttons follow the browser's
 * history signals.
 */
#include "platform/help/HelpWindow.h"

#include "platform/Failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>

namespace platform::help {

using namespace formats::help;

namespace {

QPointer<HelpWindow>& instanceSlot() {
    // QPointer turns null once the window is deleted, which WA_DeleteOnClose does after a close,
    // so instance() then gives nullptr rather than a dangling pointer.
    static QPointer<HelpWindow> window;
    return window;
}

// The item data role under which each contents entry keeps its topic id.
constexpr int kTopicIdRole = Qt::UserRole;

// A help file is text of a few hundred kilobytes; a larger one is refused.
constexpr qint64 kMaxHelpFileSize = qint64{4} * 1024 * 1024;

// The bytes of the help file at `path`, which must be a regular file of at
// most kMaxHelpFileSize bytes. The open never waits (a FIFO or a device is
// refused, not read), and a larger file is refused by its size alone, without
// reading it. Throws Failure with the reason.
QByteArray readHelpFileBytes(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // Opened with O_NONBLOCK so a FIFO without a writer cannot stall the interface thread; only
    // ENOENT counts as NotFound here.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        const int error = errno;
        throw Failure(error == ENOENT ? FailureKind::NotFound : FailureKind::Unreadable,
                      std::strerror(error));
    }
    QFile file;
    // On success QFile takes the descriptor with AutoCloseHandle, so the throws below close it
    // when file is destroyed; only a failed open needs the close by hand.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw Failure(FailureKind::Unreadable, file.errorString().toStdString());
    }
    struct stat status = {};
    // Checked on the same descriptor that is read, so the type tested belongs to the file actually
    // read.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        throw Failure(FailureKind::Refused, "it is not a regular file");
    }
    const std::string tooLarge =
        "it is larger than " + std::to_string(kMaxHelpFileSize / (qint64{1024} * 1024)) + " MB";
    if (status.st_size > kMaxHelpFileSize) {
        throw Failure(FailureKind::Refused, tooLarge);
    }
    // One byte more than allowed tells a file that grew since.
    QByteArray bytes = file.read(kMaxHelpFileSize + 1);
    // QFile::read returns what it got even on an error, so the error state is checked separately.
    if (file.error() != QFileDevice::NoError) {
        throw Failure(FailureKind::Unreadable, file.errorString().toStdString());
    }
    if (bytes.size() > kMaxHelpFileSize) {
        throw Failure(FailureKind::Refused, tooLarge);
    }
    return bytes;
}

}  // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::HtmlResource && m_document != nullptr) {
        // An unknown id yields the short "not in the help file" page instead of an empty view.
        const HelpTopic* topic = m_document->topic(topicIdOfUrl(name.toString()));
        if (topic != nullptr) {
            return topicHtml(*m_document, *topic);
        }
        return QStringLiteral("<p>This topic is not in the help file.</p>");
    }
    // No pictures or other files are looked up beside the help file.
    return {};
}

HelpWindow* HelpWindow::instance() {
    return instanceSlot().data();
}

HelpWindow* HelpWindow::showHelp(const QString& path, int command) {
    HelpWindow* window = instance();
    // Quit closes any open window and yields nullptr either way; it never opens one.
    if (command == Quit) {
        if (window != nullptr) {
            window->close();
        }
        return nullptr;
    }
    // The slot is set before openFile; openFile catches Failure itself, so the window shows either
    // the contents or an error page.
    if (window == nullptr) {
        window = new HelpWindow;
        instanceSlot() = window;
        window->openFile(path);
    } else if (command == Contents || window->fileName() != path || !window->hasDocument()) {
        window->openFile(path);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Help"));
    resize(640, 480);

    contentsButton = new QPushButton(tr("&Contents"), this);
    backButton = new QPushButton(tr("&Back"), this);
    forwardButton = new QPushButton(tr("&Forward"), this);
    contentsList = new QListWidget(this);
    browser = new HelpBrowser(this);
    // openFile replaces m_document by assignment, so the address given here stays the same for the
    // window's life.
    browser->setDocument(&m_document);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contentsButton);
    buttons->addWidget(backButton);
    buttons->addWidget(forwardButton);
    buttons->addStretch();
    auto* splitter = new QSplitter(this);
    splitter->addWidget(contentsList);
    splitter->addWidget(browser);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter);

    backButton->setEnabled(false);
    forwardButton->setEnabled(false);
    connect(browser, &QTextBrowser::backwardAvailable, backButton, &QPushButton::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forwardButton, &QPushButton::setEnabled);
    connect(backButton, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(forwardButton, &QPushButton::clicked, browser, &QTextBrowser::forward);
    connect(contentsButton, &QPushButton::clicked, this, [this] {
        // After a failed load the button is disabled and a click does nothing.
        if (m_loaded) {
            showTopic(m_document.topics.first().id);
        }
    });
    connect(contentsList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showTopic(item->data(kTopicIdRole).toString()); });
    // Both a click and an activation show the topic; showTopic ignores ids that are not in the
    // document.
    connect(contentsList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showTopic(item->data(kTopicIdRole).toString()); });
    connect(browser, &QTextBrowser::sourceChanged, this, &HelpWindow::followSource);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::openFile(const QString& path) {
    m_fileName = path;
    m_loaded = false;
    // Cleared before reading, so a failure leaves no topics of the previous file for the contents
    // list or loadResource.
    m_document = HelpDocument();
    contentsList->clear();
    browser->clearHistory();
    QString reason;
    try {
        m_document = readHelp(readHelpFileBytes(path));
        m_loaded = true;
    } catch (const Failure& failure) {
        reason = QString::fromStdString(failure.what());
    }
    if (!m_loaded) {
        setWindowTitle(tr("Help"));
        browser->setHtml(tr("<h1>Help is not available</h1><p>The help file <b>%1</b> cannot be "
                            "read: %2.</p>")
                             .arg(path.toHtmlEscaped(), reason.toHtmlEscaped()));
        contentsButton->setEnabled(false);
        return;
    }
    setWindowTitle(m_document.title.isEmpty() ? tr("Help") : m_document.title);
    for (const HelpTopic& topic : m_document.topics) {
        auto* item = new QListWidgetItem(topic.title, contentsList);
        item->setData(kTopicIdRole, topic.id);
    }
    contentsButton->setEnabled(true);
    // Start with a history of one: the first topic.
    const QUrl first(topicUrl(m_document.topics.first().id));
    if (browser->source() == first) {
        browser->reload();  // the same address, but the file may have changed
    } else {
        browser->setSource(first);
    }
    // Drops the entries earlier setSource calls made, so Back starts disabled.
    browser->clearHistory();
}

void HelpWindow::showTopic(const QString& id) {
    // Nothing happens when no file is loaded or the id is unknown.
    if (m_loaded && m_document.topic(id) != nullptr) {
        browser->setSource(QUrl(topicUrl(id)));
    }
}

QString HelpWindow::currentTopic() const {
    // Empty while no file is loaded, even if the browser still shows the error page.
    return m_loaded ? topicIdOfUrl(browser->source().toString()) : QString();
}

void HelpWindow::followSource(const QUrl& source) {
    // The contents list marks the topic shown, however it was reached.
    const QString id = topicIdOfUrl(source.toString());
    for (int row = 0; row < contentsList->count(); ++row) {
        if (contentsList->item(row)->data(kTopicIdRole).toString() == id) {
            // Blocks the list's signals while the row is set, so this selection change is not
            // reported to the list's signal receivers.
            const QSignalBlocker quiet(contentsList);
            contentsList->setCurrentRow(row);
            return;
        }
    }
}

}  // namespace platform::help
