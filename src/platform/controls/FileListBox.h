#pragma once

#include <QListView>
#include <QStringList>

class QStringListModel;

namespace platform {

// The file list: the names of the files in its folder that match its
// pattern, sorted, without regard to letter case in the matching or the
// order. It starts on the current folder of the current drive with the
// pattern "*.*".
//
// Pattern holds one or more patterns joined by ";" ("*.WMF;*.BMP"), each with
// "*" and "?" as wildcards. Setting Path or Pattern lists the folder again.
// FileName is the name of the chosen entry (empty while none is chosen).
// Click is raised when an entry is chosen, by the mouse, the keyboard or code
// (setListIndex), and again by a click on the chosen entry; DblClick by a
// double click on an entry, after the Click of its first press.
class FileListBox : public QListView {
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent = nullptr);

    QString Path() const { return m_path; }
    // A relative path is found in the current folder. Throws Failure when the
    // folder does not exist or cannot be read; the list keeps its content then.
    void setPath(const QString& path);

    QString Pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);

    QString FileName() const;

    int ListCount() const { return static_cast<int>(m_names.size()); }
    QString List(int index) const { return m_names.value(index); }
    // The chosen entry's index, or -1.
    int ListIndex() const;
    void setListIndex(int index);

signals:
    void Click();
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fill(const QString& folder);

    QStringListModel* m_model;
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
    QStringList m_names;
    bool m_choiceChangedByPress = false;
};

}  // namespace platform
