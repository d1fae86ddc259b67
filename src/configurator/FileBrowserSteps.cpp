// The steps of the three file browsers ("Picture SetUp": Drive2, Dir2, File2;
// "Long Picture": Drive1, Dir1, File1; "Backcolor": Drive5, Dir5, File5), told
// once: a drive's current folder into the folder list, a folder's matching
// files into the file list, and a picked file's picture into the preview.
// None of them may leave the window unusable: what cannot be read is told in
// one line and the controls keep what they showed.
#include "configurator/Config.h"
#include "platform/dialogs/DialogService.h"

namespace configurator {

using namespace platform;

namespace {

constexpr int kNoticeStyle = 48;  // OK and an exclamation mark

void tellNotRead(const QString& what, const Failure& failure) {
    dialogs::MsgBox(QStringLiteral("%1 could not be read: %2").arg(what, failure.what()),
                    kNoticeStyle, QStringLiteral("Cannot Read"));
}

}  // namespace

void Config::openDriveInFolderList(DriveListBox* drive, DirListBox* folders) {
    try {
        folders->setPath(drive->Drive());
    } catch (const Failure& failure) {
        tellNotRead(drive->Drive(), failure);
    }
}

QString Config::pickedFilePath(const FileListBox* files) {
    const QString folder = files->Path();
    const QString separator = folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return folder + separator + files->FileName();
}

void Config::listFolderInFileList(DirListBox* folders, FileListBox* files) {
    try {
        files->setPath(folders->Path());
    } catch (const Failure& failure) {
        tellNotRead(folders->Path(), failure);
    }
}

void Config::loadIntoPreview(const QString& fileName, Image* preview) {
    try {
        preview->setPicture(LoadPicture(fileName));
    } catch (const Failure& failure) {
        // The chosen-file caption names the new file: an old picture left in
        // the preview would pass for it.
        preview->setPicture(Picture());
        const QString notice = failure.kind() == FailureKind::BadData
                                   ? QStringLiteral("%1 is no picture this program can show: %2")
                                   : QStringLiteral("%1 could not be read: %2");
        dialogs::MsgBox(notice.arg(fileName, failure.what()), kNoticeStyle,
                        QStringLiteral("Cannot Show Picture"));
    }
}

}  // namespace configurator
