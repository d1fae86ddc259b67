#include "platform/controls/FileListBox.h"

#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/disk/FolderListing.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStringListModel>

namespace platform {

FileListBox::FileListBox(QWidget* parent) : QListView(parent), m_model(new QStringListModel(this)) {
    setAttribute(Qt::WA_NoMousePropagation);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // One height for every row: a long list is laid out without measuring each name.
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    // The chosen entry is the selected one: the view's current index alone
    // (set when the list takes the focus) chooses nothing.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (ListIndex() >= 0) {
            m_choiceChangedByPress = true;
            emit Click();
        }
    });
    connect(this, &QListView::clicked, this, [this] {
        // A click on the entry already chosen is a Click too.
        if (!m_choiceChangedByPress) {
            emit Click();
        }
        m_choiceChangedByPress = false;
    });
    connect(this, &QListView::doubleClicked, this, [this] { emit DblClick(); });
    m_path = disk::currentFolder();
    try {
        fill(m_path);
    } catch (const Failure&) {
        // A current folder that cannot be read: the list starts empty.
    }
}

void FileListBox::mousePressEvent(QMouseEvent* event) {
    m_choiceChangedByPress = false;
    QListView::mousePressEvent(event);
}

void FileListBox::setPath(const QString& path) {
    const QString folder = disk::resolve(path);
    if (!QFileInfo(folder).isDir()) {
        throw Failure(FailureKind::NotFound, "not a folder: " + folder.toStdString());
    }
    fill(folder);
    m_path = folder;
}

void FileListBox::setPattern(const QString& pattern) {
    m_pattern = pattern;
    try {
        fill(m_path);
    } catch (const Failure&) {
        // The folder went away: the list shows what it had, as before.
    }
}

void FileListBox::fill(const QString& folder) {
    QStringList names = disk::listFiles(folder, disk::splitPatterns(m_pattern));
    m_names = std::move(names);
    m_model->setStringList(m_names);
}

QString FileListBox::FileName() const {
    return m_names.value(ListIndex());
}

int FileListBox::ListIndex() const {
    const QModelIndexList chosen = selectionModel()->selectedRows();
    return chosen.isEmpty() ? -1 : chosen.first().row();
}

void FileListBox::setListIndex(int index) {
    if (index < 0 || index >= ListCount()) {
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(m_model->index(index), QItemSelectionModel::ClearAndSelect);
}

}  // namespace platform
