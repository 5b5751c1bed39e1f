#pragma once
// The monitor window (dialog 1112): what the main window needs of it. Its state grid, control
// panels and memory log come with the monitor itself.

#include <QString>

#include "orvanta/customdlg.h"

class CMonitorDlg : public CCustomDlg {
    Q_OBJECT
public:
    explicit CMonitorDlg(QWidget* parent);
    ~CMonitorDlg() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;

    // One memory-log line: time before the first " - ", then the text; category's low byte is
    // the filter bit; new lines go first.
    void AddLogLine(const QString& line, int category, BOOL isNew);
    // Repaints the states from the library's state getters.
    void RefreshStates();
    // Camera-picture events: 6 camera busy, 7 transfer ended, 8 picture stored.
    void OnPictureEvent(int type);

    int GetLogLineCount() const { return int(m_logLines.size()); }
    // Line index of the list as "time|text", and its category.
    QString GetLogLine(int index) const;
    int GetLogLineCategory(int index) const;
    bool m_bCameraBusy = false;
    bool m_bTransferEnded = false;
    bool m_bPictureStored = false;

private:
    struct LogLine {
        QString time;
        QString text;
        int category;
    };
    QList<LogLine> m_logLines;
};
