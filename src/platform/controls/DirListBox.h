#pragma once

#include <QListWidget>

namespace platform {

// The folder list: the path of its folder as a column of open folders from
// the drive's root down to the folder itself, then the folder's own folders,
// indented one step further. A double click (or Enter) on an entry opens it.
// It starts on the current folder of the current drive.
//
// Path is the folder shown, an absolute path. Setting it to a drive's root
// path exactly as the drive list gives it (DriveListBox::Drive) opens that
// drive's current folder, as the classic list opens a bare drive's; any
// other value is a folder (relative names are found in the current folder).
// Change is raised each time the path changes, whether code or the user
// changed it.
class DirListBox : public QListWidget {
    Q_OBJECT

public:
    explicit DirListBox(QWidget* parent = nullptr);

    QString Path() const { return m_path; }
    // Throws Failure when the folder does not exist or cannot be read; the
    // list keeps its path then.
    void setPath(const QString& path);

    // The path of the entry at `row` of the list.
    QString entryPath(int row) const;

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openEntry(QListWidgetItem* item);

    QString m_path;
};

}  // namespace platform
