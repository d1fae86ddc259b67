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
// changed it. The folder's own folders are read when the list is shown or
// asked for its entries, not before.
class DirListBox : public QListWidget {
    Q_OBJECT

public:
    explicit DirListBox(QWidget* parent = nullptr);

    QString Path() const { return m_path; }
    // Throws Failure when the folder does not exist or cannot be read; the
    // list keeps its path then.
    void setPath(const QString& path);

    // The number of folders in the folder shown.
    int ListCount() const;
    // By the classic numbering: 0 to ListCount() - 1 are the folder's own
    // folders, -1 the folder itself, -2 its parent and so on up to the root.
    // Empty outside that range.
    QString List(int index) const;

    // The path of the entry at `row` of the list, counted from the top.
    QString entryPath(int row) const;

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void openEntry(QListWidgetItem* item);
    void ensureListed() const;
    void fill();

    QString m_path;
    QStringList m_chain;       // the folders from the root down to m_path
    QStringList m_subfolders;  // the names of m_path's own folders
    bool m_listed = false;
};

}  // namespace platform
