#pragma once

#include <QString>

// The media folder: the folder the program runs from, where every content
// file lies under a fixed name, and the ways a media file's name is built.
namespace mediafolder {

inline constexpr int kPictureSlots = 8;  // pictures 0 to 7
inline const QString kHeaderText = QStringLiteral("header.rtf");
inline const QString kInfoText = QStringLiteral("info.rtf");
inline const QString kSplashPicture = QStringLiteral("tolvane.map");
inline const QString kHelpFile = QStringLiteral("tolvane.HLP");

// "pix0.bmp" to "pix7.bmp".
QString pictureFile(int slot);
// "wave1.wav" to "wave6.wav" for samples 1 to 6, "midi1.mid" and "midi2.mid" for 7 and 8.
QString sampleFile(int slot);
// "video1.avi" and "video2.avi".
QString videoFile(int slot);

// The media folder's path, as the program's folder is given: without a
// trailing separator, except at a volume's root, whose path ends in one ("/",
// "/media/usb/").
QString mediaFolderPath();

// Points the program at another media folder; the program itself never calls
// this (its media folder is its own folder), tests and tools do.
void setMediaFolderPath(const QString& folder);

// Joined, with the separator test: the folder, a separator unless the path
// already ends in one, and the name.
QString joinedPathWithTest(const QString& name);

// Joined, separator always: the folder, a separator and the name, even where
// the folder's path already ends in one.
QString joinedPathAlways(const QString& name);

// Makes the media folder the current folder of its drive; the current drive
// stays as it was. Throws platform::Failure when it cannot.
void makeMediaFolderCurrent();

// Makes the media folder's drive the current drive (its folder on that drive
// is left alone). Throws platform::Failure when it cannot.
void makeMediaDriveCurrent();

}  // namespace mediafolder
