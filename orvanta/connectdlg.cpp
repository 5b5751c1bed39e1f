#include "orvanta/connectdlg.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <functional>

#include "orvanta/buildsettings.h"
#include "orvanta/controls/filterphonechars.h"
#include "orvanta/fileboxes.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/profile.h"
#include "orvanta/platform/secrets.h"
#include "orvanta/serialportlist.h"
#include "orvanta/uiservices.h"

namespace {

constexpr int kPasswordLimit = 8;
// The item data of a port list entry beside its number: its device's stable name.
constexpr int kDeviceRole = Qt::UserRole + 1;
// The grey of a chosen port that is not there, on the list's pale fill whatever the desktop's
// palette: fainter than an entry's black, and still above 4.5:1 on that fill.
constexpr COLORREF kMissingPortText = 0x555555;
const QString kPasswordEntry = QStringLiteral("Remote access pass");

// A port list that reads the port table again each time it is opened, so that an adaptor
// plugged in while the dialog is up is offered. The opened list and the tip show an entry
// whole (or the port chosen that is missing); the closed list, too narrow for an adaptor's
// whole name, shows what tells the entry apart: its number, its mark and its device's tag.
class PortList : public QComboBox {
public:
    PortList() {
        connect(this, &QComboBox::currentIndexChanged, this, [this] { ShowTip(); });
    }
    std::function<void()> beforePopup;
    void showPopup() override {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
    void Fill(const std::vector<SerialPortEntry>& entries) {
        clear();
        m_entries = entries;
        for (const SerialPortEntry& entry : entries) {
            const QString text = SerialPortText(entry);
            addItem(text, entry.number);
            setItemData(count() - 1, entry.stableName, kDeviceRole);
            setItemData(count() - 1, text, Qt::ToolTipRole);
        }
        // The opened list shows its entries whole, however long an adaptor's name is.
        view()->setMinimumWidth(view()->sizeHintForColumn(0) + 8);
    }
    // The port chosen that is not there (nothing is selected): its name whole for the tip and
    // the box, its tag for the closed list; empty when it is there.
    void SetMissing(const QString& name, const QString& tag) {
        m_missing = name;
        m_missingTag = tag;
        ShowTip();
        update();
    }
    const QString& Missing() const { return m_missing; }

protected:
    void initStyleOption(QStyleOptionComboBox* option) const override {
        QComboBox::initStyleOption(option);
        // The label is drawn a pixel inside each side of the edit field.
        const int width =
            style()
                ->subControlRect(QStyle::CC_ComboBox, option, QStyle::SC_ComboBoxEditField, this)
                .width() -
            2;
        const int index = currentIndex();
        if (index >= 0 && size_t(index) < m_entries.size()) {
            option->currentText =
                SerialPortClosedText(m_entries[size_t(index)], fontMetrics(), width);
        } else if (index < 0 && !m_missingTag.isEmpty()) {
            option->currentText = MissingPortClosedText(m_missingTag, fontMetrics(), width);
            option->palette.setColor(QPalette::ButtonText, ToQColor(kMissingPortText));
        }
    }

private:
    void ShowTip() {
        if (currentIndex() >= 0)
            setToolTip(currentText());
        else
            setToolTip(m_missing.isEmpty() ? QString()
                                           : QStringLiteral("%1 is not connected").arg(m_missing));
    }
    std::vector<SerialPortEntry> m_entries;
    QString m_missing;
    QString m_missingTag;
};

PortList* List(QComboBox* box) {
    return static_cast<PortList*>(box);
}

QLineEdit* Edit(bool centred = false) {
    auto* edit = new QLineEdit;
    if (centred)
        edit->setAlignment(Qt::AlignCenter);
    return edit;
}

QLabel* Label() {
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The port number of a list text "COM<n>...", or 0 when the text does not start so.
int ComNumberOf(const QString& text) {
    if (!text.startsWith(QLatin1String("COM")))
        return 0;
    qsizetype end = 3;
    while (end < text.size() && text[end].isDigit()) ++end;
    bool ok = false;
    const int number = text.mid(3, end - 3).toInt(&ok);
    return ok ? number : 0;
}

}  // namespace

QString ReadRemoteAccessPassword() {
    const QString stored = GetProfileString(kProfileSection, kPasswordEntry);
    if (stored.isEmpty())
        return {};
    if (const auto plain = UnprotectSecret(stored))
        return QString::fromLatin1(*plain);
    // A sealed value is far longer than any password: one that cannot be opened (the key
    // is gone) gives no password rather than its sealed text.
    if (stored.size() > kPasswordLimit)
        return {};
    WriteRemoteAccessPassword(stored);
    return stored;
}

bool WriteRemoteAccessPassword(const QString& password, QString* failedFile, QString* cause) {
    QString error;
    const QString sealed = ProtectSecret(password.toLatin1(), &error);
    const bool stored =
        !sealed.isEmpty() && WriteProfileString(kProfileSection, kPasswordEntry, sealed, &error);
    if (!stored && failedFile)
        *failedFile = sealed.isEmpty() ? SecretKeyPath() : ProfileFilePath();
    if (!stored && cause)
        *cause = error;
    return stored;
}

CConnectDlg::CConnectDlg(QWidget* parent) : CCustomDlg(131, parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetDialogFont(QStringLiteral("MS Shell Dlg"), 8);
    SetTemplateSize(261, 169);
    setWindowTitle(QStringLiteral("Connect to control panel"));
    AddControls();
    WireEdits();
}

void CConnectDlg::AddControls() {
    AddControl(IDC_CONNECT_SERIAL, new QRadioButton, 10, 12, 130, 12);
    auto* comPorts = new PortList;
    comPorts->beforePopup = [this] { ReadPortsAgain(); };
    m_cbComPort = comPorts;
    AddControl(IDC_CONNECT_COMPORT, m_cbComPort, 144, 11, 108, 14);
    AddControl(IDC_CONNECT_MODEM, new QRadioButton, 10, 34, 130, 12);
    auto* modemPorts = new PortList;
    modemPorts->beforePopup = [this] { ReadPortsAgain(); };
    m_cbModemPort = modemPorts;
    AddControl(IDC_CONNECT_MODEMPORT, m_cbModemPort, 144, 33, 108, 14);
    AddControl(IDC_CONNECT_PHONELABEL, Label(), 22, 53, 118, 10);
    AddControl(IDC_CONNECT_PHONE, Edit(), 144, 51, 108, 13);
    AddControl(IDC_CONNECT_DEFEAT, new QCheckBox, 22, 69, 130, 12);
    AddControl(IDC_CONNECT_LAN, new QRadioButton, 10, 91, 130, 12);
    AddControl(IDC_CONNECT_MAC, Edit(), 144, 90, 108, 13);
    // The relay host and the TCP port are kept but not shown.
    AddControl(IDC_CONNECT_ADDRESS, Edit(), 144, 106, 108, 13)->hide();
    AddControl(IDC_CONNECT_TCPPORT, Edit(), 144, 106, 108, 13)->hide();
    AddControl(IDC_CONNECT_TCPLABEL, Label(), 22, 108, 118, 10)->hide();
    AddControl(IDC_CONNECT_PASSLABEL, Label(), 10, 127, 130, 10);
    auto* password = Edit(true);
    password->setEchoMode(QLineEdit::Password);
    password->setMaxLength(kPasswordLimit);
    AddControl(IDC_CONNECT_PASSWORD, password, 144, 125, 108, 13);
    auto* ok = new QPushButton(QStringLiteral("Connect"));
    ok->setDefault(true);
    AddControl(IDOK, ok, 72, 150, 54, 14);
    AddControl(IDCANCEL, new QPushButton(QStringLiteral("Cancel")), 135, 150, 54, 14);
}

// Only what the user does reaches the handlers: loading the controls writes nothing.
void CConnectDlg::WireEdits() {
    connect(m_cbComPort, &QComboBox::activated, this, [this] { OnComPortChanged(); });
    connect(m_cbModemPort, &QComboBox::activated, this, [this] { OnModemPortChanged(); });
    const struct {
        int id;
        void (CConnectDlg::*handler)();
    } edits[] = {{IDC_CONNECT_MAC, &CConnectDlg::OnMacChanged},
                 {IDC_CONNECT_ADDRESS, &CConnectDlg::OnAddressChanged},
                 {IDC_CONNECT_PHONE, &CConnectDlg::OnPhoneChanged},
                 {IDC_CONNECT_TCPPORT, &CConnectDlg::OnTcpPortChanged}};
    for (const auto& e : edits) {
        connect(DlgItem<QLineEdit>(e.id), &QLineEdit::textEdited, this,
                [this, handler = e.handler] { (this->*handler)(); });
    }
}

void CConnectDlg::DoDataExchange(bool save) {
    if (save) {
        m_strPassword = GetDlgItemText(IDC_CONNECT_PASSWORD).left(kPasswordLimit);
        m_strPhone = GetDlgItemText(IDC_CONNECT_PHONE);
        bool ok = false;
        const uint port = GetDlgItemText(IDC_CONNECT_TCPPORT).trimmed().toUInt(&ok);
        if (ok)
            m_nTcpPort = port;
        m_bDefeat = IsDlgButtonChecked(IDC_CONNECT_DEFEAT) ? TRUE : FALSE;
        m_strAddress = GetDlgItemText(IDC_CONNECT_ADDRESS);
        m_strMac = GetDlgItemText(IDC_CONNECT_MAC);
    } else {
        SetDlgItemText(IDC_CONNECT_PASSWORD, m_strPassword);
        SetDlgItemText(IDC_CONNECT_PHONE, m_strPhone);
        SetDlgItemText(IDC_CONNECT_TCPPORT, QString::number(m_nTcpPort));
        CheckDlgButton(IDC_CONNECT_DEFEAT, m_bDefeat != FALSE);
        SetDlgItemText(IDC_CONNECT_ADDRESS, m_strAddress);
        SetDlgItemText(IDC_CONNECT_MAC, m_strMac);
    }
}

BOOL CConnectDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    setWindowTitle(InterfaceText(130));
    for (const ConnectLabel& l : ConnectLabels)
        SetDlgItemText(l.control, InterfaceText(l.text) + QLatin1String(l.suffix));
    ShowDlgItem(IDC_CONNECT_TCPPORT, false);
    ShowDlgItem(IDC_CONNECT_TCPLABEL, false);
    ReadProfile();
    FillPortLists();
    UpdateData(FALSE);
    SelectPorts();
    const int button = m_nCommType == 0   ? IDC_CONNECT_SERIAL
                       : m_nCommType == 2 ? IDC_CONNECT_MODEM
                                          : IDC_CONNECT_LAN;
    CheckDlgButton(button, true);
    EnableDlgItem(IDC_CONNECT_COMPORT, m_nCommType == 0);
    EnableDlgItem(IDC_CONNECT_MAC, m_nCommType == 1);
    const CRect label = GetControlRect(IDC_CONNECT_PASSLABEL);
    AddBand(5, label.top - 10, GetClientRect().Width() - 10, label.Height() + 20);
    GetDlgItem(IDC_CONNECT_PASSWORD)->setFocus();
    return TRUE;
}

void CConnectDlg::ReadProfile() {
    const QString s = QLatin1String(kProfileSection);
    m_nCommType = GetProfileInt(s, QStringLiteral("Comm type"), 0);
    // A type of no link is taken for the LAN link, whose button it selects and as which it
    // connects, so that its MAC address can be typed too.
    if (m_nCommType < 0 || m_nCommType > 2)
        m_nCommType = 1;
    m_nComPort = GetProfileInt(s, QStringLiteral("RS232 port"), 1);
    m_nModemPort = GetProfileInt(s, QStringLiteral("PSTN modem port"), 1);
    m_strComDevice = GetProfileString(s, QStringLiteral("RS232 device"));
    m_strModemDevice = GetProfileString(s, QStringLiteral("PSTN modem device"));
    m_nTcpPort = UINT(GetProfileInt(s, QStringLiteral("TCP port"), 4700));
    if (g_strRelayHost.isEmpty())
        g_strRelayHost = QString::fromLatin1(DefaultRelayHost);
    m_strAddress = g_strRelayHost;
    m_strPassword = ReadRemoteAccessPassword();
    m_strPhone = GetProfileString(s, QStringLiteral("Phone number"), QStringLiteral("103"));
    m_strMac =
        GetProfileString(s, QStringLiteral("MAC address"), QString::fromLatin1(DefaultMacAddress));
    m_bDefeat = GetProfileInt(s, QStringLiteral("Answering System Defeat"), 0);
}

CConnectDlg::PortChoice CConnectDlg::ComChoice() {
    return {m_cbComPort, &m_nComPort, &m_strComDevice, "RS232 port", "RS232 device"};
}

CConnectDlg::PortChoice CConnectDlg::ModemChoice() {
    return {m_cbModemPort, &m_nModemPort, &m_strModemDevice, "PSTN modem port",
            "PSTN modem device"};
}

// Both lists hold every entry of the library's serial port table, "COM<n>" with its device.
void CConnectDlg::FillPortLists() {
    const std::vector<SerialPortEntry> entries = ReadSerialPorts();
    List(m_cbComPort)->Fill(entries);
    List(m_cbModemPort)->Fill(entries);
}

void CConnectDlg::SelectPorts() {
    SelectPort(ComChoice());
    SelectPort(ModemChoice());
}

// The entry of the device chosen, at whatever number it has now; a setting of an older build
// chooses by the number. When that is not there, nothing is selected and the list names it.
void CConnectDlg::SelectPort(const PortChoice& choice) {
    PortList* box = List(choice.box);
    const int index = choice.device->isEmpty()
                          ? box->findData(*choice.number)
                          : box->findData(*choice.device, kDeviceRole, Qt::MatchExactly);
    box->setCurrentIndex(index);
    if (index >= 0) {
        *choice.number = box->itemData(index).toInt();
        box->SetMissing(QString(), QString());
    } else if (choice.device->isEmpty()) {
        const QString number = QStringLiteral("COM%1").arg(*choice.number);
        box->SetMissing(number, number);
    } else {
        const QString name = SerialDeviceName(*choice.device);
        box->SetMissing(name, SerialDeviceTag(name));
    }
}

void CConnectDlg::ReadPortsAgain() {
    for (const PortChoice& choice : {ComChoice(), ModemChoice()}) {
        // The entry an older setting's number shows is the device chosen from now on.
        const int shown = choice.box->currentIndex();
        if (choice.device->isEmpty() && shown >= 0 &&
            choice.box->itemData(shown).toInt() == *choice.number)
            *choice.device = choice.box->itemData(shown, kDeviceRole).toString();
    }
    FillPortLists();
    SelectPorts();
}

void CConnectDlg::OnCommand(int id) {
    switch (id) {
        case IDC_CONNECT_SERIAL:
        case IDC_CONNECT_MODEM:
        case IDC_CONNECT_LAN:
            OnCommType();
            break;
        case IDC_CONNECT_DEFEAT:
            OnDefeatClicked();
            break;
        default:
            CCustomDlg::OnCommand(id);
    }
}

void CConnectDlg::OnCommType() {
    if (IsDlgButtonChecked(IDC_CONNECT_SERIAL))
        m_nCommType = 0;
    else if (IsDlgButtonChecked(IDC_CONNECT_MODEM))
        m_nCommType = 2;
    else if (IsDlgButtonChecked(IDC_CONNECT_LAN))
        m_nCommType = 1;
    WriteInt("Comm type", m_nCommType);
    EnableDlgItem(IDC_CONNECT_COMPORT, m_nCommType == 0);
    EnableDlgItem(IDC_CONNECT_TCPPORT, m_nCommType == 1);
    EnableDlgItem(IDC_CONNECT_MAC, m_nCommType == 1);
}

void CConnectDlg::OnComPortChanged() {
    OnPortChosen(ComChoice());
}

void CConnectDlg::OnModemPortChanged() {
    OnPortChosen(ModemChoice());
}

void CConnectDlg::OnPortChosen(const PortChoice& choice) {
    if (const int port = ComNumberOf(choice.box->currentText()); port > 0)
        *choice.number = port;
    *choice.device = choice.box->currentData(kDeviceRole).toString();
    List(choice.box)->SetMissing(QString(), QString());
    WriteInt(choice.numberEntry, *choice.number);
    WriteText(choice.deviceEntry, *choice.device);
}

void CConnectDlg::ReportUnstored(bool written, const QString& cause, const QString& file) {
    if (written || m_bUnstoredReported)
        return;
    m_bUnstoredReported = true;
    ShowSettingsNotStored(this, cause, file);
}

void CConnectDlg::WriteInt(const char* entry, int value) {
    QString cause;
    ReportUnstored(WriteProfileInt(kProfileSection, QLatin1String(entry), value, &cause), cause);
}

void CConnectDlg::WriteText(const char* entry, const QString& value) {
    QString cause;
    ReportUnstored(WriteProfileString(kProfileSection, QLatin1String(entry), value, &cause), cause);
}

void CConnectDlg::OnMacChanged() {
    UpdateData(TRUE);
    WriteText("MAC address", m_strMac);
}

void CConnectDlg::OnAddressChanged() {
    UpdateData(TRUE);
    WriteText("IP address", m_strAddress);
}

// What is typed or pasted keeps what the editor's phone cells keep; a number stored before is
// shown and kept as it is, and the library refuses it at the connect if it cannot be dialled.
void CConnectDlg::OnPhoneChanged() {
    auto* edit = DlgItem<QLineEdit>(IDC_CONNECT_PHONE);
    int cursor = edit->cursorPosition();
    const QString kept = FilterTypedPhoneChars(m_strPhone, edit->text(), cursor);
    if (kept != edit->text()) {
        edit->setText(kept);
        edit->setCursorPosition(cursor);
    }
    UpdateData(TRUE);
    WriteText("Phone number", m_strPhone);
}

void CConnectDlg::OnTcpPortChanged() {
    UpdateData(TRUE);
    WriteInt("TCP port", int(m_nTcpPort));
}

void CConnectDlg::OnDefeatClicked() {
    UpdateData(TRUE);
    WriteInt("Answering System Defeat", m_bDefeat);
}

bool CConnectDlg::TakeChosenPort() {
    if (m_nCommType != LINK_SERIAL && m_nCommType != LINK_PSTN)
        return true;
    // The table as it is now: the device chosen at its number now, or not there.
    ReadPortsAgain();
    const PortChoice choice = m_nCommType == LINK_SERIAL ? ComChoice() : ModemChoice();
    const int shown = choice.box->currentIndex();
    if (shown < 0) {
        ShowMessageBox(this,
                       QStringLiteral("The port chosen, %1, is not connected.\r\n"
                                      "Plug it in, or choose another port.\r\n")
                           .arg(List(choice.box)->Missing()),
                       InterfaceText(11), MB_OK | MB_ICONERROR);
        return false;
    }
    if (choice.box->itemData(shown).toInt() != *choice.number)
        return true;
    const QString section = QLatin1String(kProfileSection);
    if (GetProfileInt(section, QLatin1String(choice.numberEntry), 0) != *choice.number)
        WriteInt(choice.numberEntry, *choice.number);
    if (GetProfileString(section, QLatin1String(choice.deviceEntry)) != *choice.device)
        WriteText(choice.deviceEntry, *choice.device);
    return true;
}

void CConnectDlg::OnOK() {
    UpdateData(TRUE);
    if (!TakeChosenPort())
        return;
    QString failed, cause;
    ReportUnstored(WriteRemoteAccessPassword(m_strPassword, &failed, &cause), cause, failed);
    EndDialog(IDOK);
}
