#include "platform/controls/DriveListBox.h"

#include "platform/disk/CurrentDirectory.h"

#include <QSignalBlocker>
#include <QStorageInfo>

namespace platform {

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    setAttribute(Qt::WA_NoMousePropagation);
    m_drive = disk::currentDrive();
    fillDrives();
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_roots.size()) {
            chooseDrive(m_roots[index]);
        }
    });
}

void DriveListBox::fillDrives(const QString& alsoShow) {
    QStringList roots = disk::drives();
    for (const QString& root : {m_drive, alsoShow}) {
        if (!root.isEmpty() && !roots.contains(root)) {
            roots.append(root);
        }
    }
    roots.sort();
    m_roots = roots;
    const QSignalBlocker quiet(this);
    clear();
    for (const QString& root : m_roots) {
        const QString name = QStorageInfo(root).displayName();
        addItem(name.isEmpty() || name == root ? root : QStringLiteral("%1 [%2]").arg(root, name));
    }
    setCurrentIndex(static_cast<int>(m_roots.indexOf(m_drive)));
}

void DriveListBox::setDrive(const QString& path) {
    const QString root = disk::driveOf(path);
    if (!m_roots.contains(root)) {
        // A volume mounted since the list was filled.
        fillDrives(root);
    }
    chooseDrive(root);
}

void DriveListBox::chooseDrive(const QString& root) {
    {
        const QSignalBlocker quiet(this);
        setCurrentIndex(static_cast<int>(m_roots.indexOf(root)));
    }
    if (root == m_drive) {
        return;
    }
    m_drive = root;
    emit Change();
}

}  // namespace platform
