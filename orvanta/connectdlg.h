#pragma once
// The connection dialog: the link type (serial adaptor, PSTN modem, network relay), the serial
// and modem ports, the phone number, the panel's MAC address and the remote-access password.
// Every setting the user changes is written to the profile at once; the password, sealed,
// only at OK. A setting that cannot be stored is reported once per dialog.
//
// A port is kept by its number and by its device's stable name (serialportlist.h), so that the
// dialog offers the device chosen at whatever number it has now; one that is not there is
// named and nothing is selected, and OK does not connect elsewhere. A setting that has only
// the number (an older build) is read by the number and gains the device at the next choice
// or Connect; a number the table does not hold is named the same way.
// Each port list reads the port table again when it is opened.

#include <QString>

#include "orvanta/customdlg.h"

class QComboBox;

inline constexpr int IDC_CONNECT_SERIAL = 1013;
inline constexpr int IDC_CONNECT_MODEM = 1014;
inline constexpr int IDC_CONNECT_LAN = 1015;
inline constexpr int IDC_CONNECT_ADDRESS = 1017;
inline constexpr int IDC_CONNECT_COMPORT = 1018;
inline constexpr int IDC_CONNECT_MAC = 1019;
inline constexpr int IDC_CONNECT_MODEMPORT = 1021;
inline constexpr int IDC_CONNECT_PASSWORD = 1041;
inline constexpr int IDC_CONNECT_PASSLABEL = 1049;
inline constexpr int IDC_CONNECT_PHONE = 1073;
inline constexpr int IDC_CONNECT_PHONELABEL = 1074;
inline constexpr int IDC_CONNECT_DEFEAT = 1076;
inline constexpr int IDC_CONNECT_TCPPORT = 1078;
inline constexpr int IDC_CONNECT_TCPLABEL = 1079;

// The port handed to ConnectToCP for a link through the relay.
inline constexpr int RELAY_LAN_PORT = 4702;

// The texts put on the controls: InterfaceTexts number, then the suffix.
struct ConnectLabel {
    int control;
    int text;
    const char* suffix;
};
inline constexpr ConnectLabel ConnectLabels[] = {
    {IDC_CONNECT_SERIAL, 151, " :"},   {IDC_CONNECT_MODEM, 152, " :"},
    {IDC_CONNECT_PHONELABEL, 153, ""}, {IDC_CONNECT_DEFEAT, 154, " :"},
    {IDC_CONNECT_LAN, 155, " :"},      {IDC_CONNECT_TCPLABEL, 156, " :"},
    {IDC_CONNECT_PASSLABEL, 4, " :"},  {IDOK, 77, ""},
};

// The remote-access password kept in the profile: opened from its sealed form; a plain value
// of an older build is taken as it stands and sealed in its place at once.
QString ReadRemoteAccessPassword();
// Seals the password into the profile; nothing is written when it cannot be sealed. False
// when it was not stored; failedFile then names the file that could not be written (the
// sealing key's or the settings file), and cause why.
bool WriteRemoteAccessPassword(const QString& password, QString* failedFile = nullptr,
                               QString* cause = nullptr);

class CConnectDlg : public CCustomDlg {
    Q_OBJECT
public:
    explicit CConnectDlg(QWidget* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void DoDataExchange(bool save) override;

    void OnCommType();
    void OnComPortChanged();
    void OnModemPortChanged();
    void OnMacChanged();
    void OnAddressChanged();
    void OnPhoneChanged();
    void OnTcpPortChanged();
    void OnDefeatClicked();

    int m_nCommType = 0;
    int m_nComPort = 1;
    int m_nModemPort = 1;
    UINT m_nTcpPort = 4700;
    QString m_strAddress;
    QString m_strPassword;
    QString m_strPhone;
    QString m_strMac;
    BOOL m_bDefeat = FALSE;
    QComboBox* m_cbComPort;
    QComboBox* m_cbModemPort;
    // The stable names of the devices chosen ("RS232 device", "PSTN modem device"); empty for
    // a setting of an older build.
    QString m_strComDevice;
    QString m_strModemDevice;

private:
    // One port list with the number and the device it was chosen by, and their profile entries.
    struct PortChoice {
        QComboBox* box;
        int* number;
        QString* device;
        const char* numberEntry;
        const char* deviceEntry;
    };
    PortChoice ComChoice();
    PortChoice ModemChoice();
    void AddControls();
    void WireEdits();
    void ReadProfile();
    void FillPortLists();
    void SelectPorts();
    void SelectPort(const PortChoice& choice);
    // Reads the port table again into both lists, each keeping the device it shows.
    void ReadPortsAgain();
    void OnPortChosen(const PortChoice& choice);
    // At OK: false, with a box, when the link's port is not there; else the port is kept by
    // its device from now on.
    bool TakeChosenPort();
    // Writes one setting; the first that cannot be stored is reported, once per dialog.
    void WriteInt(const char* entry, int value);
    void WriteText(const char* entry, const QString& value);
    void ReportUnstored(bool written, const QString& cause, const QString& file = QString());

    bool m_bUnstoredReported = false;
};
