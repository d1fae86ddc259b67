/*
 * Implements the widget that holds one linked or embedded object. InsertObjectDialog offers the
 * new-document kinds the desktop can open and hands the answer to createNew or createFromFile.
 * Those write or copy a file into a fresh private folder, or keep a linked file's path, and only
 * then call hold. hold clears the previous object through Delete, points the FileWatch at the file
 * and loads the ObjectView; the watch's changed signal calls reload after each save. Because every
 * step that can throw runs before hold, a failure keeps the object already held, and a FolderGuard
 * removes any half-made folder.
 */
#include "platform/ole/OleContainer.h"

#include "platform/ErrorMode.h"
#include "platform/Failure.h"
#include "platform/controls/Appearance.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ole/DesktopApplications.h"
#include "platform/ole/DesktopLauncher.h"
#include "platform/ole/NewDocuments.h"
#include "platform/ole/ObjectSafety.h"
#include "platform/ole/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

using namespace ole;
using dialogs::InsertObjectAnswer;
using dialogs::ObjectLinking;
using dialogs::ObjectSource;

namespace {

// The border and a little room between it and what is drawn.
constexpr int kInset = 3;

[[noreturn]] void fail(FailureKind kind, const QString& reason) {
    throw Failure(kind, reason.toStdString());
}

// Writes `bytes` as a new file that only its owner may read and write.
void writePrivateFile(const QString& path, const QByteArray& bytes) {
    // NewOnly makes the open fail if the path already exists, so no file is ever overwritten; the
    // owner-only permissions are set before any bytes are written.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        fail(FailureKind::Unreadable,
             QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
}

// Copies the file at `source` to `target`, a new file that only its owner may
// read and write.
void copyPrivateFile(const QString& source, const QString& target) {
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly)) {
        fail(FailureKind::Unreadable,
             QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !out.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        fail(FailureKind::Unreadable,
             QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
    }
    // The copy goes in one-mebibyte chunks, so a large file is never held whole in memory.
    constexpr qint64 kChunk = qint64{1024} * 1024;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (in.error() != QFileDevice::NoError) {
            fail(FailureKind::Unreadable,
                 QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
        }
        if (out.write(chunk) != chunk.size()) {
            fail(FailureKind::Unreadable,
                 QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
        }
    }
    if (!out.flush()) {
        fail(FailureKind::Unreadable,
             QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
    }
}

// Removes an embedded object's folder when it was not taken over, so that a
// failed creation leaves nothing behind.
class FolderGuard {
public:
    explicit FolderGuard(QString path) : m_path(std::move(path)) {}
    // Removes the folder unless release was called, which covers every throw between making the
    // folder and handing it to hold.
    ~FolderGuard() {
        if (!m_path.isEmpty()) {
            QDir(m_path).removeRecursively();
        }
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;
    void release() { m_path.clear(); }

private:
    QString m_path;
};

}  // namespace

OleContainer::OleContainer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoMousePropagation);
    connect(&m_watch, &FileWatch::changed, this, &OleContainer::reload);
}

OleContainer::~OleContainer() {
    Delete();
}

void OleContainer::InsertObjectDialog() {
    // Only the kinds the desktop has an application for are offered.
    const DesktopApplications desktop = DesktopApplications::scan();
    const QMimeDatabase database;
    dialogs::InsertObjectRequest request;
    for (const NewDocumentKind& kind : newDocumentKinds()) {
        // A kind whose type has no default application is left out of the request.
        if (const auto application = desktop.defaultFor(database.mimeTypeForName(kind.mimeType))) {
            request.kinds.append({kind.mimeType, kind.description, application->name()});
        }
    }

    const InsertObjectAnswer answer = dialogs::dialogService().insertObjectDialog(request);
    if (!answer.accepted) {
        return;
    }
    if (answer.source == ObjectSource::CreateNew) {
        createNew(answer.mimeType);
    } else {
        createFromFile(answer.fileName, answer.linking == ObjectLinking::Linked);
    }
}

void OleContainer::createNew(const QString& mimeType) {
    const auto& kinds = newDocumentKinds();
    // The type is looked up in the same list the dialog was built from; a type not in it is
    // Refused.
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const NewDocumentKind& k) {
        return k.mimeType == mimeType;
    });
    if (kind == kinds.end()) {
        fail(FailureKind::Refused, QStringLiteral("no new document of type %1").arg(mimeType));
    }
    const auto application =
        DesktopApplications::scan().defaultFor(QMimeDatabase().mimeTypeForName(mimeType));
    if (!application) {
        fail(FailureKind::NotFound, QStringLiteral("no application opens %1").arg(mimeType));
    }

    const QString folder = newObjectFolder();
    FolderGuard guard(folder);
    const QString document = folder + QLatin1Char('/') + kind->fileName;
    writePrivateFile(document, kind->emptyDocument());
    // The application is started before hold, so if starting fails the guard removes the folder
    // and the previous object stays.
    startApplication(*application, document);
    guard.release();
    // From here the folder is owned through m_objectFolder and removed by Delete.
    hold(kEmbedded, document, folder);
}

void OleContainer::createFromFile(const QString& fileName, bool link) {
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists()) {
        fail(FailureKind::NotFound, QStringLiteral("no such file: %1").arg(fileName));
    }
    // The canonical path resolves links, so the file checks, the safety test, the link and the
    // copy all apply to the real file.
    const QString source = info.canonicalFilePath();
    if (!QFileInfo(source).isFile()) {
        fail(FailureKind::Unreadable, QStringLiteral("not a file: %1").arg(fileName));
    }
    if (!info.isReadable()) {
        fail(FailureKind::Unreadable, QStringLiteral("cannot read %1").arg(fileName));
    }
    // The refusal comes before linking or copying, so a file that could run code is neither held
    // nor copied.
    refuseUnsafeObject(source);
    if (link) {
        // A linked object gets no folder, so Delete never removes the user's own file.
        hold(kLinked, source, QString());
        return;
    }
    const QString folder = newObjectFolder();
    FolderGuard guard(folder);
    const QString copy = folder + QLatin1Char('/') + info.fileName();
    copyPrivateFile(source, copy);
    guard.release();
    hold(kEmbedded, copy, folder);
}

void OleContainer::hold(qint16 objectType, const QString& sourceDoc, const QString& objectFolder) {
    // Delete stops watching the old file and removes an old embedded copy before the new state is
    // set.
    Delete();
    m_objectType = objectType;
    m_sourceDoc = sourceDoc;
    m_objectFolder = objectFolder;
    m_watch.watch(sourceDoc);
    // The view is reset so that, if the first load fails, nothing is drawn instead of the previous
    // object.
    m_view = ObjectView();
    reload();
}

void OleContainer::reload() {
    // A file caught half written, or gone for a moment, keeps the view it
    // had until the next save.
    step([this] { m_view = ObjectView::load(m_sourceDoc); });
    update();
}

qint16 OleContainer::ObjectType() const {
    return m_objectType;
}

void OleContainer::Delete() {
    // This check makes a second call, such as the one from the destructor after an explicit
    // Delete, do nothing.
    if (m_objectType == kNone) {
        return;
    }
    // Watching an empty path drops every watched path first, so removing the folder next does not
    // set off a reload.
    m_watch.watch(QString());
    if (!m_objectFolder.isEmpty()) {
        QDir(m_objectFolder).removeRecursively();
    }
    m_objectType = kNone;
    m_sourceDoc.clear();
    m_objectFolder.clear();
    m_view = ObjectView();
    update();
}

void OleContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background is filled inside the one-pixel border, the view is drawn three pixels in, and
    // the border is drawn last, on top.
    painter.fillRect(rect().adjusted(1, 1, -1, -1), palette().color(QPalette::Base));
    m_view.paint(painter, rect().adjusted(kInset, kInset, -kInset, -kInset), palette());
    drawFixedSingleBorder(painter, rect());
}

void OleContainer::mouseDoubleClickEvent(QMouseEvent* event) {
    // Double clicks with other buttons, and any double click on an empty container, go to the
    // default handling.
    if (event->button() != Qt::LeftButton || m_objectType == kNone) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Nobody waits on the double click, so a file that cannot be opened
    // (refused, or no application for it) is left as it is.
    step([this] { openInDefaultApplication(m_sourceDoc); });
}

}  // namespace platform
