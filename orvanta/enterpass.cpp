/*
 * Asks for a code in a small modal dialog and hands it back in m_strPassword. The constructor
 * builds the controls, a key filter limits what can be typed, and OnOK copies the field into the
 * member and closes only if IsPanelCodeText accepts it.
 */
#include "orvanta/enterpass.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "orvanta/interfacetexts.h"
#include "orvanta/uiservices.h"

namespace {

// Lets only digits through from the keyboard; pasted text is checked at OK.
class DigitKeysOnly : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(e)->text();
            // Returning true swallows the key. Arrows carry no text and Backspace or Ctrl+V a
            // control character, so editing and pasting still work; a typed B is dropped, so B to
            // E can only be pasted.
            if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isDigit())
                return true;
        }
        return QObject::eventFilter(watched, e);
    }
};

}  // namespace

// Compares code units: 12BE passes, while 12be and the digits of other scripts fail. An empty code
// passes, as the loop finds nothing to refuse.
bool IsPanelCodeText(const QString& code) {
    for (QChar c : code) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'B' && u <= 'E')))
            return false;
    }
    return true;
}

CEnterPass::CEnterPass(QWidget* parent) : CCustomDlg(140, parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetDialogFont(QStringLiteral("MS Shell Dlg"), 8);
    SetTemplateSize(166, 71);
    auto* prompt = new QLabel(QStringLiteral("Please enter the password for remote access :"));
    prompt->setAlignment(Qt::AlignCenter);
    prompt->setWordWrap(true);
    AddControl(IDC_ENTERPASS_PROMPT, prompt, 7, 7, 152, 16);
    auto* edit = new QLineEdit;
    edit->setEchoMode(QLineEdit::Password);
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaxLength(8);
    // The edit is the filter's parent and deletes it.
    edit->installEventFilter(new DigitKeysOnly(edit));
    AddControl(IDC_ENTERPASS_EDIT, edit, 43, 28, 80, 14);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    AddControl(IDOK, ok, 29, 50, 50, 14);
    AddControl(IDCANCEL, new QPushButton(QStringLiteral("Cancel")), 87, 50, 50, 14);
}

void CEnterPass::DoDataExchange(bool save) {
    if (save) {
        m_strPassword = GetDlgItemText(IDC_ENTERPASS_EDIT).left(8);
        m_strPrompt = GetDlgItemText(IDC_ENTERPASS_PROMPT);
    } else {
        SetDlgItemText(IDC_ENTERPASS_EDIT, m_strPassword);
        // Replaces the constructor's wording, so an empty m_strPrompt leaves the label blank.
        SetDlgItemText(IDC_ENTERPASS_PROMPT, m_strPrompt);
    }
}

BOOL CEnterPass::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    setWindowTitle(InterfaceText(207));
    GetDlgItem(IDC_ENTERPASS_EDIT)->setFocus();
    return TRUE;
}

void CEnterPass::OnOK() {
    UpdateData(TRUE);
    // A refused code leaves the dialog open for another try.
    if (!IsPanelCodeText(m_strPassword)) {
        ShowMessageBox(this, InterfaceText(14) + QStringLiteral("\r\n"), InterfaceText(11),
                       MB_OK | MB_ICONWARNING);
        return;
    }
    EndDialog(IDOK);
}
