/*
 * Shows a folder as a chain of its ancestors followed by its own subfolders, each indented by a
 * depth stored on the item. setPath checks a folder and rebuilds the chain, but the subfolders are
 * read only through ensureListed: when the list is shown, when an accessor needs entries, or at
 * once if the list is already visible. Double click and Enter both go through openEntry, which
 * reuses setPath and ignores its failures.
 */
#include "platform/controls/DirListBox.h"

#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/disk/FolderListing.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace platform {

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 8;

// Draws each entry indented by its depth in the folder tree.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // An entry at depth 2 is drawn 2 × 8 = 16 pixels to the right.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        indented.rect.adjust(index.data(kDepthRole).toInt() * kIndentPixels, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

// The folders from the root down to `path`, the root first.
QStringList ancestorsOf(const QString& path) {
    QStringList chain;
    QString probe = path;
    // For "/home/a", path() gives "/home" and then "/", which stops the loop, so the result is
    // ["/", "/home", "/home/a"]. The loop also stops when path() gives back its own input.
    while (true) {
        chain.prepend(probe);
        const QString parent = QFileInfo(probe).path();
        if (parent == probe || probe == QLatin1String("/")) {
            break;
        }
        probe = parent;
    }
    return chain;
}

// Whether `path` is a drive's root path as the drive list gives it.
bool namesADrive(const QString& path) {
    // A Failure from driveOf counts as "not a drive", so the path is then resolved as an ordinary
    // folder.
    try {
        return QDir::isAbsolutePath(path) && disk::driveOf(path) == path;
    } catch (const Failure&) {
        return false;
    }
}

QString childPath(const QString& folder, const QString& name) {
    // This avoids a doubled slash under the root: "/" with "usr" gives "/usr".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
    setAttribute(Qt::WA_NoMousePropagation);
    setItemDelegate(new IndentDelegate(this));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, &DirListBox::openEntry);
    // Only the path and the chain are set here; the subfolders wait until the list is shown or
    // asked for them.
    m_path = disk::currentFolder();
    m_chain = ancestorsOf(m_path);
}

void DirListBox::setPath(const QString& path) {
    const QString folder = namesADrive(path) ? disk::currentFolder(path) : disk::resolve(path);
    // Both checks run before any member changes, so a throw leaves the old path in place.
    if (!QFileInfo(folder).isDir()) {
        throw Failure(FailureKind::NotFound, "not a folder: " + folder.toStdString());
    }
    disk::checkFolderReadable(folder);
    // Setting the same path again still marks the list for a re-read, but it raises no Change.
    const bool changed = folder != m_path;
    m_path = folder;
    m_chain = ancestorsOf(folder);
    m_listed = false;
    if (isVisible()) {
        ensureListed();
    }
    if (changed) {
        emit Change();
    }
}

void DirListBox::ensureListed() const {
    if (!m_listed) {
        // The const accessors need the entries, so filling them goes through a const_cast.
        const_cast<DirListBox*>(this)->fill();
    }
}

void DirListBox::fill() {
    // The list is marked as listed before the read, so a failed read leaves an empty list that is
    // not retried until setPath runs again.
    m_listed = true;
    try {
        m_subfolders = disk::listSubfolders(m_path);
    } catch (const Failure&) {
        m_subfolders.clear();  // gone or unreadable since the path was set
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    clear();
    int depth = 0;
    for (const QString& ancestor : m_chain) {
        const QString name = QFileInfo(ancestor).fileName();
        // The root's fileName is empty, so its entry shows the full path "/".
        auto* entry = new QListWidgetItem(open, name.isEmpty() ? ancestor : name, this);
        entry->setData(kPathRole, ancestor);
        entry->setData(kDepthRole, depth++);
    }
    // The current row is the folder itself, the last ancestor; it is set before the subfolders are
    // appended.
    setCurrentRow(static_cast<int>(m_chain.size()) - 1);
    for (const QString& name : m_subfolders) {
        auto* entry = new QListWidgetItem(closed, name, this);
        entry->setData(kPathRole, childPath(m_path, name));
        // After the loop, depth equals the chain's length, one step deeper than the folder's own
        // entry.
        entry->setData(kDepthRole, depth);
    }
}

void DirListBox::showEvent(QShowEvent* event) {
    ensureListed();
    QListWidget::showEvent(event);
}

int DirListBox::ListCount() const {
    ensureListed();
    return static_cast<int>(m_subfolders.size());
}

QString DirListBox::List(int index) const {
    ensureListed();
    if (index >= 0) {
        return index < m_subfolders.size() ? childPath(m_path, m_subfolders[index]) : QString();
    }
    // With chain ["/", "/home", "/home/a"], index -1 gives 2 ("/home/a") and -3 gives 0 ("/").
    // Index -4 gives -1, so the result is empty.
    const qsizetype fromTop = m_chain.size() + index;
    return fromTop >= 0 ? m_chain[fromTop] : QString();
}

QString DirListBox::entryPath(int row) const {
    ensureListed();
    const QListWidgetItem* entry = item(row);
    return entry != nullptr ? entry->data(kPathRole).toString() : QString();
}

void DirListBox::openEntry(QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    // A folder that cannot be opened leaves the list where it was.
    try {
        setPath(item->data(kPathRole).toString());
    } catch (const Failure&) {
    }
}

void DirListBox::keyPressEvent(QKeyEvent* event) {
    // Enter opens the current entry instead of reaching the list's default key handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openEntry(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace platform
