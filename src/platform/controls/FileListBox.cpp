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
    disk::checkFolderReadable(folder);
    m_path = folder;
    listAgain();
}

void FileListBox::setPattern(const QString& pattern) {
    m_pattern = pattern;
    listAgain();
}

void FileListBox::listAgain() {
    m_listed = false;
    if (isVisible()) {
        ensureListed();
    }
}

void FileListBox::ensureListed() const {
    if (m_listed) {
        return;
    }
    m_listed = true;
    try {
        m_names = disk::listFiles(m_path, disk::splitPatterns(m_pattern));
    } catch (const Failure&) {
        m_names.clear();  // the folder went away or cannot be read any more
    }
    m_model->setStringList(m_names);
}

void FileListBox::showEvent(QShowEvent* event) {
    ensureListed();
    QListView::showEvent(event);
}

int FileListBox::ListCount() const {
    ensureListed();
    return static_cast<int>(m_names.size());
}

QString FileListBox::List(int index) const {
    ensureListed();
    return m_names.value(index);
}

QString FileListBox::FileName() const {
    return List(ListIndex());
}

int FileListBox::ListIndex() const {
    ensureListed();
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
