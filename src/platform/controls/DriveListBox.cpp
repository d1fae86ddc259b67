#include "platform/controls/DriveListBox.h"

#include "platform/disk/CurrentDirectory.h"

#include <QSignalBlocker>
#include <QStorageInfo>

namespace platform {

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    setAttribute(Qt::WA_NoMousePropagation);
    m_drive = disk::currentDrive();
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_roots.size()) {
            chooseDrive(m_roots[index]);
        }
    });
}

void DriveListBox::fillDrives() {
    // The volumes as they are mounted now, and the chosen one in any case.
    QStringList roots = disk::drives();
    if (!roots.contains(m_drive)) {
        roots.append(m_drive);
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
    m_filled = true;
}

void DriveListBox::showEvent(QShowEvent* event) {
    if (!m_filled) {
        fillDrives();
    }
    QComboBox::showEvent(event);
}

void DriveListBox::showPopup() {
    // Volumes come and go: the list is read afresh each time it drops down.
    fillDrives();
    QComboBox::showPopup();
}

void DriveListBox::setDrive(const QString& path) {
    chooseDrive(disk::driveOf(path));
}

void DriveListBox::chooseDrive(const QString& root) {
    const bool changed = root != m_drive;
    m_drive = root;
    if (m_filled) {
        if (!m_roots.contains(root)) {
            fillDrives();  // a volume mounted since the list was read
        }
        const QSignalBlocker quiet(this);
        setCurrentIndex(static_cast<int>(m_roots.indexOf(root)));
    }
    if (changed) {
        emit Change();
    }
}

}  // namespace platform
