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

QString childPath(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
    setAttribute(Qt::WA_NoMousePropagation);
    setItemDelegate(new IndentDelegate(this));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, &DirListBox::openEntry);
    // The current folder is there from the start; a folder that cannot be
    // listed leaves the list empty until a path is set.
    try {
        setPath(disk::currentFolder());
    } catch (const Failure&) {
        m_path = disk::currentFolder();
    }
}

QString DirListBox::entryPath(int row) const {
    const QListWidgetItem* entry = item(row);
    return entry != nullptr ? entry->data(kPathRole).toString() : QString();
}

void DirListBox::setPath(const QString& path) {
    QString folder;
    if (disk::drives().contains(path)) {
        folder = disk::currentFolder(path);
    } else {
        folder = disk::resolve(path);
    }
    if (!QFileInfo(folder).isDir()) {
        throw Failure(FailureKind::NotFound, "not a folder: " + folder.toStdString());
    }
    // Read the folder before anything changes, so a failure leaves the list as it was.
    const QStringList subfolders = disk::listSubfolders(folder);

    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    clear();
    const QStringList chain = ancestorsOf(folder);
    int depth = 0;
    for (const QString& ancestor : chain) {
        const QString name = QFileInfo(ancestor).fileName();
        auto* entry = new QListWidgetItem(open, name.isEmpty() ? ancestor : name, this);
        entry->setData(kPathRole, ancestor);
        entry->setData(kDepthRole, depth++);
    }
    setCurrentRow(static_cast<int>(chain.size()) - 1);
    for (const QString& name : subfolders) {
        auto* entry = new QListWidgetItem(closed, name, this);
        entry->setData(kPathRole, childPath(folder, name));
        entry->setData(kDepthRole, depth);
    }

    if (folder == m_path) {
        return;
    }
    m_path = folder;
    emit Change();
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
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openEntry(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace platform
