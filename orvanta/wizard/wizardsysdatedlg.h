#pragma once
// The wizard page of the panel clock: the date, the time, the daylight-saving switch and the
// GMT zone.

#include <QDateTime>

#include "orvanta/wizard/wizardbasedlg.h"

inline constexpr int kGmtZoneFirst = -12;
inline constexpr int kGmtZoneLast = 13;

// "GMT -3", "GMT 0", "GMT +5".
QByteArray GmtZoneText(int zone);
// The zone of such a text: the number after its first four characters.
int GmtZoneFromText(const QByteArray& text);

class CWizardSysdateDlg : public CWizardBaseDlg {
    Q_OBJECT
public:
    explicit CWizardSysdateDlg(QWidget* parent);

    BOOL OnInitDialog() override;
    BOOL ApplyPage(BOOL save) override;
    void OnMeasureItem(int controlId, MEASUREITEMSTRUCT* item) override;
    LRESULT OnNotify(const NMHDR* hdr) override;

    QByteArray m_dateLabel = "Date : ";
    QByteArray m_timeLabel = "Time : ";
    QByteArray m_daylightLabel = "Daylight saving : ";
    QByteArray m_zoneLabel = "GMT zone : ";
    QDateTime m_time = QDateTime::currentDateTime();
    bool m_daylightSaving = false;
    int m_gmtZone = 0;
};
