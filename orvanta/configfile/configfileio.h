#pragma once
// The program's side of a configuration file: the file dialogs, the device lists of the
// program's STAT, and the box of a file too large to be one.

#include <QString>
#include <QtGlobal>

#include "orvanta/configfile/devicelistlines.h"
#include "orvanta/platform/filedialog.h"

class QWidget;

// The open or save dialog of configuration files with the InterfaceTexts title, opening in
// the user's Documents folder, or in the home folder when there is no Documents folder.
FileDialogRequest ConfigFileDialogRequest(QWidget* owner, int title);

// The identifier lists of the program's STAT, and their store back.
ConfigDeviceLists ProgramDeviceLists();
void StoreProgramDeviceLists(const ConfigDeviceLists& lists);

// The largest file Open reads. The longest configuration, every value at its longest (all
// bytes 0xFF), gives a file of 65312 bytes; a real one is about 45 KB.
inline constexpr qint64 kMaxConfigFileBytes = 1024 * 1024;

// The fault box for a file larger than kMaxConfigFileBytes.
void ShowConfigFileTooLarge(QWidget* owner, const QString& path);
