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
// The folder is read when the list is shown or asked for its entries, not
// before, so lists on hidden tabs cost nothing until they are needed.
// Click is raised when an entry is chosen, by the mouse, the keyboard or code
// (setListIndex), and again by a click on the chosen entry; DblClick by a
// double click on an entry, after the Click of its first press.
class FileListBox : public QListView {
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent = nullptr);

    QString Path() const { return m_path; }
    // A relative path is found in the current folder. Throws Failure when the
    // folder does not exist or cannot be read; the list keeps its path then.
    void setPath(const QString& path);

    QString Pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);

    QString FileName() const;

    int ListCount() const;
    QString List(int index) const;
    // The chosen entry's index, or -1.
    int ListIndex() const;
    void setListIndex(int index);

signals:
    void Click();
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Reads the folder again when next needed (at once if the list shows).
    void listAgain();
    void ensureListed() const;

    QStringListModel* m_model;
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
    mutable QStringList m_names;
    mutable bool m_listed = false;
    bool m_choiceChangedByPress = false;
};

}  // namespace platform
