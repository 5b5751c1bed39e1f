#pragma once
// The main window's upgrade commands: the menu of upgrade targets, the upload with its
// progress box and the result, and the About box.

#include "orvanta/platform/linklibrary.h"

class CProgressDlg;

// The progress box while an upgrade export runs, null otherwise.
extern CProgressDlg* g_pProgressDlg;

// The upgrade export of a menu line (a member of the binding table).
using UpgradeExport = decltype(HalvoranLinkApi::UpgradeCP) HalvoranLinkApi::*;

enum class UpgradeLine { Title, Separator, Command };

// The nine lines of the upgrade menu; the row index is the kind, the command 32772 + kind.
struct UpgradeMenuItem {
    int command;
    int text;  // InterfaceTexts number
    UpgradeLine line;
    UpgradeExport upgrade;  // null for the title and the separator
};
inline constexpr UpgradeMenuItem UpgradeMenuItems[9] = {
    {32772, 20, UpgradeLine::Title, nullptr},
    {32773, 0, UpgradeLine::Separator, nullptr},
    {32774, 105, UpgradeLine::Command, &HalvoranLinkApi::UpgradeCP},
    {32775, 107, UpgradeLine::Command, &HalvoranLinkApi::UpgradeWRKeypad},
    {32776, 108, UpgradeLine::Command, &HalvoranLinkApi::UpgradeWLKeypad},
    {32777, 138, UpgradeLine::Command, &HalvoranLinkApi::UpgradeWRExtender},
    {32778, 139, UpgradeLine::Command, &HalvoranLinkApi::UpgradeWLExtender},
    {32779, 106, UpgradeLine::Command, &HalvoranLinkApi::UpgradeVoice},
    {32780, 165, UpgradeLine::Command, &HalvoranLinkApi::UpgradeRFModule},
};
inline constexpr int kUpgradeVoiceKind = 7;

// The UpgradeProgressProc of the program: moves the progress box to done of total and
// shows the phase's text; always 0.
int OnUpgradeProgress(int done, int total, int phase);
