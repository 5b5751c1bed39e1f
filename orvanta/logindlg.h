#pragma once
// The application log-in: the user type (Technician or Administrator), its password, and the
// change of that password.

#include <QString>

#include "orvanta/customdlg.h"

class QComboBox;

// The user types; the row index is the mode.
struct LoginUserType {
    int mode;
    int nameText;           // InterfaceTexts number
    const char* valueName;  // profile value that holds the type's password
};
inline constexpr LoginUserType LoginUserTypes[2] = {
    {0, 206, "Description1"},
    {1, 205, "Description2"},
};
inline constexpr int kLoginUserTypeCount = 2;

// The dialog's result for a wrong password.
inline constexpr int kLogInWrongPassword = 7;

inline constexpr int IDC_LOGIN_USERTYPE = 1035;
inline constexpr int IDC_LOGIN_PASSWORD = 1041;
inline constexpr int IDC_LOGIN_CHANGE = 1042;
inline constexpr int IDC_LOGIN_NEWPASS = 1043;
inline constexpr int IDC_LOGIN_RETYPE = 1044;
inline constexpr int IDC_LOGIN_NEWLABEL = 1045;
inline constexpr int IDC_LOGIN_RETYPELABEL = 1046;
inline constexpr int IDC_LOGIN_TYPELABEL = 1048;
inline constexpr int IDC_LOGIN_PASSLABEL = 1049;

class CLogInDlg : public CCustomDlg {
    Q_OBJECT
public:
    explicit CLogInDlg(QWidget* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void DoDataExchange(bool save) override;
    void OnChangePassword();

    QComboBox* m_cbUserType;
    QString m_strPassword;
    QString m_strNewPassword;
    QString m_strRetypePassword;
    int m_nUserType = 0;
    BOOL m_bChangePassword = FALSE;

private:
    void RefuseNewPassword(int text, UINT icon);
    // The new password could not be stored: the old one stays in force and the user is told.
    void ReportUnstoredPassword(const QString& cause);
    void FocusNewPassword();
};
