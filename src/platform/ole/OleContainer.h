#pragma once

#include "platform/ole/FileWatch.h"
#include "platform/ole/ObjectView.h"

#include <QString>
#include <QWidget>

namespace platform {

// The container of one document object, linked (read from a file's own path)
// or embedded (a copy of the file in the program's private folder). It draws
// its object itself, inside a single-line border, and draws it again whenever
// the object's file is saved. A double click opens the object in the
// desktop's default application for its type. Nothing is ever executed: a
// file that could run code is refused as an object and is never opened.
class OleContainer : public QWidget {
    Q_OBJECT

public:
    // The values of ObjectType.
    static constexpr qint16 kLinked = 0;
    static constexpr qint16 kEmbedded = 1;
    static constexpr qint16 kNone = 3;

    explicit OleContainer(QWidget* parent = nullptr);
    ~OleContainer() override;

    // Shows the insert-object dialog (through the dialog service) and makes
    // the object chosen, which replaces the one held:
    // - "Create New": an empty document of the kind chosen, embedded, opened
    //   in the desktop's application for its type;
    // - "Create from File": the file, embedded (its bytes copied) or linked.
    // Cancelling keeps the container as it was and is no failure. Throws
    // Failure when the object cannot be made or its application cannot be
    // started (NotFound, Unreadable, BadData), or when the file could run code
    // (Refused); the container then keeps the object it held.
    void InsertObjectDialog();

    // kLinked, kEmbedded, or kNone when the container holds no object.
    qint16 ObjectType() const;

    // Closes and removes the object (an embedded object's copy too), leaving
    // the container empty. With an empty container it changes nothing.
    void Delete();

    // The file the object is read from (the copy for an embedded object);
    // empty when the container holds none.
    const QString& SourceDoc() const { return m_sourceDoc; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void createNew(const QString& mimeType);
    void createFromFile(const QString& fileName, bool link);
    // Puts the object read from `sourceDoc` in the container, replacing the
    // one held. `objectFolder` is the embedded copy's own folder, empty for a
    // linked object.
    void hold(qint16 objectType, const QString& sourceDoc, const QString& objectFolder);
    void reload();

    qint16 m_objectType = kNone;
    QString m_sourceDoc;
    QString m_objectFolder;
    ole::ObjectView m_view;
    ole::FileWatch m_watch;
};

}  // namespace platform
