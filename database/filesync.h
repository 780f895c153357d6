#pragma once

#include <QFileDevice>
#include <QString>

namespace velmora {

// Makes what was written to file reach the storage device (not only the
// operating system's buffers). The file must be open. Returns false when the
// system reports a failure.
bool syncFileToDisk(QFileDevice &file);

// Makes the entries of the folder (a file just renamed into it) reach the
// storage device, where the system needs that separately from the files.
// Best effort: some file systems cannot sync a folder.
bool syncFolderToDisk(const QString &folderPath);

} // namespace velmora
