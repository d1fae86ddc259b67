#pragma once

#include <QList>
#include <QString>

namespace platform::dialogs {

// One kind of new document that "Create New" offers: a document type for which
// the desktop has an application.
struct NewObjectKind {
    QString mimeType;     // the type of the document created, e.g. "image/bmp"
    QString description;  // how the list shows it, e.g. "Picture (Bitmap)"
    QString application;  // the name of the application that will open it
};

// What an insert-object dialog offers.
struct InsertObjectRequest {
    QList<NewObjectKind> kinds;  // under "Create New", in this order
};

// Where the new object comes from.
enum class ObjectSource {
    CreateNew,       // an empty document of a kind offered
    CreateFromFile,  // a file the user picked
};

// How an object made from a file holds it.
enum class ObjectLinking {
    Embedded,  // its bytes are copied into the container
    Linked,    // it is read from the file's own path
};

// How an insert-object dialog was closed: with OK (and what was chosen) or
// cancelled.
struct InsertObjectAnswer {
    bool accepted = false;
    ObjectSource source = ObjectSource::CreateNew;
    QString mimeType;  // CreateNew: the type of the kind chosen
    QString fileName;  // CreateFromFile: the file chosen
    ObjectLinking linking = ObjectLinking::Embedded;

    static InsertObjectAnswer createNew(const QString& mimeType) {
        return {true, ObjectSource::CreateNew, mimeType, QString(), ObjectLinking::Embedded};
    }
    static InsertObjectAnswer fromFile(const QString& fileName, ObjectLinking linking) {
        return {true, ObjectSource::CreateFromFile, QString(), fileName, linking};
    }
    static InsertObjectAnswer cancel() { return {}; }
};

}  // namespace platform::dialogs
