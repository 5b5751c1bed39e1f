// Camera pictures: the request with its wait box, the wait that keeps the window alive, the
// outcome, and the viewer.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "orvanta/fileboxes.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/monitor/monitortexts.h"
#include "orvanta/monitor/showpicturesdlg.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/uiservices.h"
#include "orvanta/utilitydialogs.h"

namespace {

constexpr int kPictureFileError = 187;
constexpr int kPictureSucceeded = 190;
constexpr int kPicturesPerRequest = 1;

// The system's reason in the library's text of a file error ("Cannot write file: File too
// large").
QString FileErrorReason() {
    char text[1100] = "";
    Link().GetErrorString(text, int(sizeof text));
    const QString error = QString::fromLocal8Bit(text);
    const qsizetype colon = error.indexOf(QStringLiteral(": "));
    return colon < 0 ? error : error.mid(colon + 2);
}

// Why the wait for a picture ended.
enum WaitEnd { kReceived, kCancelled, kBusy, kChecked, kTimedOut };

}  // namespace

void CMonitorDlg::OnPictureEvent(int type) {
    if (type == 6)
        g_bPictureCameraBusy = true;
    else if (type == 7)
        g_bPictureCheckError = true;
    else if (type == 8)
        g_bPictureStored = true;
}

QString CMonitorDlg::PictureFile() const {
    // The folder and prefix name the file as they are: nothing in them is a placeholder.
    return m_strPictureFolder + m_strPicturePrefix + QStringLiteral("temp.jpg");
}

void CMonitorDlg::RequestPictures(int zone) {
    // The pictures go to a folder of the user's own: in a folder the machine's users share,
    // another user's picture would stand in the way of this user's.
    if (m_strPictureFolder.isEmpty()) {
        QString cause;
        m_strPictureFolder = m_pictureFolder.Path(&cause);
        if (m_strPictureFolder.isEmpty()) {
            ShowCannotCreate(this, PrivateFolder::Base(), cause);
            return;
        }
    }
    const bool smallPictures = g_bSmallPictures;
    Link().ReqPictsFromCamPIR(zone, m_strPictureFolder.toLocal8Bit().constData(),
                              m_strPicturePrefix.toLocal8Bit().constData());
    g_bPictureStored = g_bPictureCheckError = g_bPictureCameraBusy = false;
    WaitBoxCancelled = false;
    setCursor(Qt::WaitCursor);
    auto* box = new CWaitDlg(this);
    box->m_strText = InterfaceText(149);
    box->m_bCancel = true;
    box->m_nPictureWidth = smallPictures ? 320 : 640;
    box->m_nPictureHeight = smallPictures ? 240 : 480;
    g_pMonitorWaitDlg = box;
    box->ShowModeless();
    const int end = WaitForPictures(PictureFile());
    SendMessageTo(this, WM_MONITOR_WAIT_CLOSE);
    unsetCursor();
    if (end == kCancelled) {
        Link().CancelPictsReqCPIR(zone);
    } else if (end == kBusy) {
        ShowMessageBox(this, InterfaceText(184), InterfaceText(12), MB_ICONWARNING);
    } else if (end == kReceived || end == kChecked) {
        FinishPictureRequest(zone, end == kReceived ? 1 : 0, smallPictures);
    } else {
        Link().CancelPictsReqCPIR(zone);
        ShowMessageBox(this, InterfaceText(177), InterfaceText(176), MB_ICONWARNING);
    }
}

// Keeps every window alive until the picture is stored, the transfer fails, the camera is
// busy, the user cancels, the wait box goes, or the deadline passes.
int CMonitorDlg::WaitForPictures(const QString& file) {
    QPointer<CWaitDlg> box = g_pMonitorWaitDlg;
    QDeadlineTimer deadline(MonitorWaits().pictureMs);
    QTimer heartbeat;  // wakes the wait at least every 50 ms
    heartbeat.start(50);
    bool first = true;
    int received = 0;
    while (true) {
        if (WaitBoxCancelled)
            return kCancelled;
        if (g_bPictureCameraBusy)
            return kBusy;
        if (g_bPictureCheckError)
            return kChecked;
        if (deadline.hasExpired() || !box || g_pMonitorWaitDlg != box)
            return kTimedOut;
        if (first) {
            first = false;
            box->m_strText = DecodeUi(Without(Without(UiText(150), " %d"), "%d "));
            box->UpdateData(FALSE);
            box->repaint();
        }
        if (g_bPictureStored) {
            const QFileInfo info(file);
            if (info.exists() && info.isReadable() && info.isWritable()) {
                deadline.setRemainingTime(MonitorWaits().nextPictureMs);
                if (++received == kPicturesPerRequest)
                    return kReceived;
            }
            // A picture that failed its checks is deleted; its code tells why.
            if (Link().GetErrorString(nullptr, 0) != kPictureSucceeded)
                return kChecked;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void CMonitorDlg::FinishPictureRequest(int zone, int received, bool smallPictures) {
    const int code = Link().GetErrorString(nullptr, 0);
    if (code == -1)
        return;
    if (code == kPictureSucceeded && received > 0) {
        PostMessageTo(this, WM_MONITOR_SHOW_PICTURES, WPARAM(kPicturesPerRequest),
                      LPARAM((smallPictures ? 0 : 1) << 24 | (zone & 0xFFFFFF)));
        return;
    }
    // A picture that could not be written is no damaged one: the file and the cause are named.
    if (code == kPictureFileError) {
        ShowCannotCreate(this, PictureFile(), FileErrorReason());
        return;
    }
    ShowMessageBox(this, InterfaceText(189), InterfaceText(176), MB_ICONWARNING);
}

LRESULT CMonitorDlg::OnShowPictures(WPARAM wParam, LPARAM lParam) {
    CShowPicruresDlg viewer(this);
    viewer.m_nPictureCount = int(wParam);
    viewer.m_nZone = int(lParam & 0xFFFFFF) + 1;
    const int size = int(uint32_t(lParam) >> 24);
    viewer.m_nPictureWidth = size == 1 || size == 3 ? 640 : 320;
    viewer.m_nPictureHeight = size == 1 || size == 3 ? 480 : 240;
    viewer.m_strFileFormat = PictureFile();
    viewer.m_bNumberedFiles = false;
    viewer.DoModal();
    return 1;
}
