#pragma once
// The program's side of a configuration file: the file dialogs, the device lists of the
// program's STAT, whole-file reading and writing (configfiledisk.cpp), and the boxes that
// report a file fault.

#include <QString>
#include <QtGlobal>
#include <string>

#include "orvanta/configfile/devicelistlines.h"
#include "orvanta/platform/filedialog.h"

class QWidget;

// The open or save dialog of configuration files with the InterfaceTexts title, opening in
// the user's Documents folder, or in the home folder when there is no Documents folder.
FileDialogRequest ConfigFileDialogRequest(QWidget* owner, int title);

// The identifier lists of the program's STAT, and their store back.
ConfigDeviceLists ProgramDeviceLists();
void StoreProgramDeviceLists(const ConfigDeviceLists& lists);

enum class FileResult { kDone, kCannotOpen, kTooLarge, kFailed };

// The largest file Open reads. The longest configuration, every value at its longest (all
// bytes 0xFF), gives a file of 65312 bytes; a real one is about 45 KB.
inline constexpr qint64 kMaxConfigFileBytes = 1024 * 1024;

// Reads the whole file into bytes. kCannotOpen when it cannot be opened or is not a regular
// file (a named pipe, a device: the open does not wait for a pipe's writer); kTooLarge,
// before anything is read or once the read passes the limit, for a file of more than
// kMaxConfigFileBytes; on kFailed error holds the system's reason.
FileResult ReadWholeConfigFile(const QString& path, std::string* bytes, QString* error);
// Writes bytes as the new content of path; the file there is replaced only once every byte is
// written and committed, so a failed write leaves it as it was. A link is followed and its
// file replaced. kCannotOpen, with nothing written, when path names something that is not a
// regular file (a named pipe, a device, a link to one) or a file that may not be written, or
// when no file can be made in its folder. A new file is its owner's alone (0600) from its
// creation; a file saved over keeps its mode. On kFailed error holds the system's reason
// ("No space left on device", "File too large").
FileResult WriteWholeConfigFile(const QString& path, const std::string& bytes, QString* error);

// InterfaceTexts text (83 "Cannot create file\n%s!" or 94 "Cannot open file\n%s!") with the
// path, caption text 11.
void ShowConfigFileError(QWidget* owner, int text, const QString& path);
// The reason of a failed read or write, caption text 11.
void ShowConfigFileFault(QWidget* owner, const QString& error);
// The fault box for a file larger than kMaxConfigFileBytes.
void ShowConfigFileTooLarge(QWidget* owner, const QString& path);
