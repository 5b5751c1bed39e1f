/*
 * Passes the bytes to WriteWholeFile and, if that fails, shows the cause in a box before returning
 * false.
 */
#include "orvanta/monitor/savedialog.h"

#include "orvanta/fileboxes.h"
#include "orvanta/platform/wholefile.h"

bool SaveWholeFile(QWidget* owner, const QString& path, std::string_view bytes) {
    QString error;
    const FileResult result = WriteWholeFile(path, bytes, &error);
    if (result != FileResult::kDone)
        ShowCannotCreate(owner, path, error);
    return result == FileResult::kDone;
}
