#pragma once

#include <QComboBox>
#include <QStringList>

namespace platform {

// The drive list: a drop-down list of the drives, which are the mounted
// volumes (platform/disk), each shown by its root path and its name where it
// has one. It starts on the current drive.
//
// Drive is the chosen volume's root path ("/", "/media/usb"). Setting it to
// any path selects the volume that holds that path. Change is raised each
// time the chosen drive changes, whether code or the user changed it. The
// volumes are read when the list is shown and each time it drops down.
class DriveListBox : public QComboBox {
    Q_OBJECT

public:
    explicit DriveListBox(QWidget* parent = nullptr);

    QString Drive() const { return m_drive; }
    // Throws Failure when no mounted volume holds `path`; the list keeps its drive then.
    void setDrive(const QString& path);

    void showPopup() override;

signals:
    void Change();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillDrives();
    void chooseDrive(const QString& root);

    QStringList m_roots;  // the drives in the order shown
    QString m_drive;
    bool m_filled = false;
};

}  // namespace platform
