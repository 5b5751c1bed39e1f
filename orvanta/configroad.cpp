// The main window's road into the configuration editor: the panel's codes, configuration
// mode, and the editor (or, without a link, the editor at once on the image in memory).

#include <QCoreApplication>
#include <utility>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/connectroad.h"
#include "orvanta/enterpass.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/logindlg.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/programmodel.h"
#include "orvanta/uiservices.h"
#include "orvanta/waitbox.h"
#include "orvanta/wizard/quickconfigwalk.h"
#include "paneldata/structures.h"

namespace {

constexpr uint32_t kOptionFlagsOffset = 8044;
constexpr int kDirectProgramModeBit = 21;
constexpr int kRequestInProgressText = 149;  // "Request in progress. Please wait..."

// Asks one code; false when the prompt was not confirmed.
bool AskCode(QWidget* owner, int prompt, QString* code) {
    CEnterPass dlg(owner);
    dlg.m_strPrompt = InterfaceText(prompt);
    if (dlg.DoModal() != IDOK)
        return false;
    *code = dlg.m_strPassword;
    return true;
}

}  // namespace

void COrvantaDlg::OnConfig() {
    if (!m_bConnected) {
        PostMessageTo(this, WM_CONFIG_MODE_ENTERED);
        return;
    }
    if (m_bLimitedAccess)
        return;
    QString installer, user;
    if (!AskCode(this, 0, &installer))
        return;
    const uint32_t options = paneldata::Load32(paneldata::CurrentCfg + kOptionFlagsOffset);
    if (!(options >> kDirectProgramModeBit & 1u) && !AskCode(this, 1, &user))
        return;
    // The panel answers a request that went out with an event, and the library ends one the
    // panel has not answered within its wait the same way as a refusal; a request that could
    // not go out gets its answer here.
    m_bConfigModeAsked = true;
    if (!Link().EnterConfigMode(installer.toLatin1().constData(), user.toLatin1().constData())) {
        OnConfigModeRefused(0, 0);
        return;
    }
    // The answer is handled once the wait has closed its box and let the window go.
    if (const UINT answer = WaitForConfigAnswer())
        SendMessageTo(this, answer);
    else
        m_bConfigModeAsked = false;  // given up: an answer that comes later is left at once
}

UINT COrvantaDlg::WaitForConfigAnswer() {
    // Like a connect, the wait keeps every other command off and a lost link's disconnect
    // for its end.
    LinkBusyScope busy(this);
    WaitBox box(this, kRequestInProgressText, true);
    m_nConfigAnswer = 0;
    m_bConfigAnswerWait = true;
    while (m_nConfigAnswer == 0 && !WaitBoxCancelled && !m_bDisconnectPending)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    m_bConfigAnswerWait = false;
    return std::exchange(m_nConfigAnswer, 0);
}

bool COrvantaDlg::KeptForConfigWait(UINT answer) {
    if (!m_bConfigAnswerWait)
        return false;
    if (m_nConfigAnswer == 0)
        m_nConfigAnswer = answer;
    return true;
}

LRESULT COrvantaDlg::OnConfigModeRefused(WPARAM, LPARAM) {
    if (KeptForConfigWait(WM_CONFIG_MODE_REFUSED))
        return 1;
    // The user has been told already when the request has ended: a refusal that comes after
    // the wait for the answer ran out says nothing new.
    if (!std::exchange(m_bConfigModeAsked, false))
        return 1;
    ShowMessageBox(this, InterfaceText(66) + QStringLiteral("\r\n"), InterfaceText(12),
                   MB_OK | MB_ICONWARNING);
    return 1;
}

LRESULT COrvantaDlg::OnConfigModeEntered(WPARAM, LPARAM) {
    if (KeptForConfigWait(WM_CONFIG_MODE_ENTERED))
        return 1;
    const bool asked = std::exchange(m_bConfigModeAsked, false);
    // One configuration window at a time: an answer that comes while one is open changes
    // nothing, neither the model it edits nor the windows.
    if (m_bWizardRunning || ActiveConfigModeDlg)
        return 1;
    // A grant that comes after its request has ended (the user was told the panel did not
    // answer, or gave the wait up) opens no window on its own: the mode it granted is left at
    // once.
    if (m_bConnected && !asked) {
        Link().ExitConfigMode();
        return 1;
    }
    // With a link the panel's device lists (but the keypads') and configuration are read again.
    if (m_bConnected)
        ReadPanelDeviceListsAndConfiguration(false);
    if (UserMode() != 1) {
        RunQuickConfigWizard();
        return 1;
    }
    CConfigModeDlg dlg(this);
    ActiveConfigModeDlg = &dlg;
    Park();
    dlg.SetColors(0x754E2C, 0xD0A080);
    dlg.DoModal();
    Unpark();
    ActiveConfigModeDlg = nullptr;
    FinishPendingModelReset();
    return 1;
}

void COrvantaDlg::RunQuickConfigWizard() {
    // A link lost during the walk must not take the edits with it: the disconnect's reset of
    // the model is finished once the walk, and its end step, are over.
    m_bWizardRunning = true;
    RunQuickConfigWalk(this);
    m_bWizardRunning = false;
    FinishPendingModelReset();
}

void COrvantaDlg::FinishPendingModelReset() {
    if (std::exchange(m_bModelResetPending, false))
        ResetProgramModelToDefaults();
}
