/*
 * Runs the log-in: choosing a user type, checking its password and, on request, storing a new one.
 * The constructor lays out the full form; OnInitDialog adds texts and limits and folds the
 * new-password rows away, and the check box unfolds them through OnCommand and OnChangePassword.
 * OnOK ends the run with IDOK or kLogInWrongPassword, or keeps the dialog open when a new password
 * is refused or cannot be stored.
 */
#include "orvanta/logindlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "orvanta/fileboxes.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/passwordstore.h"
#include "orvanta/platform/profile.h"
#include "orvanta/platform/resources.h"
#include "orvanta/uiservices.h"

namespace {

// Added to widget sizes and positions directly, unlike the template units of the constructor.
constexpr int kFoldHeight = 60;
// One limit for all three fields, so a new password can always be typed in full at the next
// log-in.
constexpr int kPasswordLimit = 10;

QLabel* RightLabel() {
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* PasswordEdit() {
    auto* edit = new QLineEdit;
    edit->setEchoMode(QLineEdit::Password);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

QLabel* IconLabel(int resource) {
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(LoadResourceImage(resource, label->devicePixelRatioF())));
    return label;
}

// Accepts ASCII only, so an accented letter fails. Empty text passes, which is why OnOK tests for
// it separately.
bool IsAlphanumeric(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')))
            return false;
    }
    return true;
}

}  // namespace

CLogInDlg::CLogInDlg(QWidget* parent) : CCustomDlg(130, parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetDialogFont(QStringLiteral("MS Shell Dlg"), 8);
    SetTemplateSize(179, 118);
    setWindowTitle(QStringLiteral("Application Log In"));
    AddControl(0, IconLabel(129), 7, 7, 21, 20);
    AddControl(IDC_LOGIN_TYPELABEL, RightLabel(), 30, 10, 60, 10);
    m_cbUserType = new QComboBox;
    AddControl(IDC_LOGIN_USERTYPE, m_cbUserType, 94, 8, 78, 14);
    AddControl(IDC_LOGIN_PASSLABEL, RightLabel(), 30, 28, 60, 10);
    AddControl(IDC_LOGIN_PASSWORD, PasswordEdit(), 94, 26, 78, 14);
    AddControl(IDC_LOGIN_CHANGE, new QCheckBox(QStringLiteral("Change Password")), 94, 46, 80, 10);
    AddControl(IDC_LOGIN_NEWLABEL, RightLabel(), 7, 62, 83, 10);
    AddControl(IDC_LOGIN_NEWPASS, PasswordEdit(), 94, 60, 78, 14);
    AddControl(IDC_LOGIN_RETYPELABEL, RightLabel(), 7, 80, 83, 10);
    AddControl(IDC_LOGIN_RETYPE, PasswordEdit(), 94, 78, 78, 14);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    AddControl(IDOK, ok, 34, 98, 50, 14);
    AddControl(IDCANCEL, new QPushButton(QStringLiteral("Cancel")), 94, 98, 50, 14);
}

void CLogInDlg::DoDataExchange(bool save) {
    if (save) {
        m_strPassword = GetDlgItemText(IDC_LOGIN_PASSWORD);
        m_strNewPassword = GetDlgItemText(IDC_LOGIN_NEWPASS);
        m_strRetypePassword = GetDlgItemText(IDC_LOGIN_RETYPE);
        m_bChangePassword = IsDlgButtonChecked(IDC_LOGIN_CHANGE) ? TRUE : FALSE;
    } else {
        SetDlgItemText(IDC_LOGIN_PASSWORD, m_strPassword);
        SetDlgItemText(IDC_LOGIN_NEWPASS, m_strNewPassword);
        SetDlgItemText(IDC_LOGIN_RETYPE, m_strRetypePassword);
        CheckDlgButton(IDC_LOGIN_CHANGE, m_bChangePassword != FALSE);
    }
}

BOOL CLogInDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    for (int id : {IDC_LOGIN_PASSWORD, IDC_LOGIN_NEWPASS, IDC_LOGIN_RETYPE})
        DlgItem<QLineEdit>(id)->setMaxLength(kPasswordLimit);
    setWindowTitle(InterfaceText(112));
    struct Label {
        int id, text;
        const char* suffix;
    };
    for (const Label& l :
         {Label{IDC_LOGIN_TYPELABEL, 113, " :"}, Label{IDC_LOGIN_PASSLABEL, 114, " :"},
          Label{IDC_LOGIN_CHANGE, 115, ""}, Label{IDC_LOGIN_NEWLABEL, 116, " :"},
          Label{IDC_LOGIN_RETYPELABEL, 117, " :"}})
        SetDlgItemText(l.id, InterfaceText(l.text) + QLatin1String(l.suffix));
    AddBand(0, 0, GetClientRect().Width(), GetControlRect(IDC_LOGIN_PASSWORD).bottom + 10);
    // Must come before OnChangePassword, which reads the controls back into the members and would
    // otherwise overwrite them with empty fields.
    UpdateData(FALSE);
    // Folds the full-height form for the first time; this counts on m_bChangePassword being FALSE
    // here.
    OnChangePassword();
    m_nUserType = GetProfileInt(kProfileSection, QStringLiteral("Last User"), 0);
    int selected = 0;
    for (int row = 0; row < kLoginUserTypeCount; ++row) {
        m_cbUserType->addItem(InterfaceText(LoginUserTypes[row].nameText),
                              LoginUserTypes[row].mode);
        // A stored mode that matches no row leaves the first row selected.
        if (LoginUserTypes[row].mode == m_nUserType)
            selected = row;
    }
    m_cbUserType->setCurrentIndex(selected);
    return TRUE;
}

// Works by relative steps: each call shifts the height and both buttons by 60, down when checked
// and up when not. Calls must therefore alternate between the two states; two in a row with the
// same state would move everything twice.
void CLogInDlg::OnChangePassword() {
    UpdateData(TRUE);
    const bool on = m_bChangePassword != FALSE;
    const int delta = on ? kFoldHeight : -kFoldHeight;
    setFixedSize(width(), height() + delta);
    for (int id : {IDC_LOGIN_NEWLABEL, IDC_LOGIN_RETYPELABEL, IDC_LOGIN_NEWPASS, IDC_LOGIN_RETYPE})
        ShowDlgItem(id, on);
    for (int id : {IDOK, IDCANCEL}) {
        CRect rc = GetControlRect(id);
        rc.OffsetRect(0, delta);
        MoveControl(id, rc);
    }
    GetDlgItem(on ? IDC_LOGIN_NEWPASS : IDC_LOGIN_PASSWORD)->setFocus();
}

void CLogInDlg::OnCommand(int id) {
    if (id == IDC_LOGIN_CHANGE)
        OnChangePassword();
    else
        CCustomDlg::OnCommand(id);
}

void CLogInDlg::FocusNewPassword() {
    auto* edit = DlgItem<QLineEdit>(IDC_LOGIN_NEWPASS);
    edit->selectAll();
    edit->setFocus();
}

// Returns to the open dialog with the new password selected, ready to be typed over.
void CLogInDlg::RefuseNewPassword(int text, UINT icon) {
    ShowMessageBox(this, InterfaceText(text), InterfaceText(12), MB_OK | icon);
    FocusNewPassword();
}

void CLogInDlg::ReportUnstoredPassword(const QString& cause) {
    ShowSettingsNotStored(this, cause);
    FocusNewPassword();
}

void CLogInDlg::OnOK() {
    UpdateData(TRUE);
    // With no row selected the index is -1, which becomes row 0.
    const int row = std::clamp(m_cbUserType->currentIndex(), 0, kLoginUserTypeCount - 1);
    m_nUserType = LoginUserTypes[row].mode;
    // Written before the password check, so a failed log-in also remembers the chosen type.
    WriteProfileInt(kProfileSection, QStringLiteral("Last User"), m_nUserType);
    const QString valueName = QLatin1String(LoginUserTypes[row].valueName);
    if (!CheckLogInPassword(valueName, m_nUserType, m_strPassword)) {
        // A wrong password closes the dialog; another try is up to the caller.
        EndDialog(kLogInWrongPassword);
        return;
    }
    if (m_bChangePassword) {
        // Tested first, so two empty fields count as equal and are refused by the next test with
        // text 180.
        if (m_strNewPassword != m_strRetypePassword)
            return RefuseNewPassword(179, MB_ICONWARNING);
        // A new password must hold at least one character, and letters and digits only.
        if (m_strNewPassword.isEmpty() || !IsAlphanumeric(m_strNewPassword))
            return RefuseNewPassword(180, MB_ICONERROR);
        // On failure the dialog stays open and shows the cause, so IDOK means that a requested
        // change was stored.
        if (QString cause; !StoreLogInPassword(valueName, m_strNewPassword, &cause))
            return ReportUnstoredPassword(cause);
    }
    EndDialog(IDOK);
}
