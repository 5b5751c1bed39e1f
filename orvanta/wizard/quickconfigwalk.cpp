#include "orvanta/wizard/quickconfigwalk.h"

#include "orvanta/config/configglobals.h"
#include "orvanta/config/configitemnumbers.h"
#include "orvanta/configfile/saveconfigfile.h"
#include "orvanta/configfile/sendconfig.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/wizard/wizardbasedlg.h"
#include "orvanta/wizard/wizardtransfers.h"
#include "paneldata/fields.h"

namespace {

namespace cfg = paneldata::cfg;

constexpr int kLastStep = kWizardStepCount - 1;

bool UserCodesHidden() {
    const uint32_t options = paneldata::Load32(paneldata::CurrentCfg + cfg::Hide_user_codes_from_installer);
    return (options >> cfg::Hide_user_codes_from_installer_Bit & 1u) != 0;
}

// One step's page, loaded, run and stored back; the page's result, or last when the step
// shows no page.
int RunStep(COrvantaDlg* main, int step, int last) {
    const StepItem item = DescribeStep(*WizardSteps()[step]);
    std::unique_ptr<CWizardBaseDlg> page = MakeStepPage(item, main);
    if (!page)
        return last;
    LoadStepPage(item, *page);
    page->m_lastPage = step == kLastStep;
    page->m_hasPrev = step != 0;
    page->m_charset = main->m_nCharset;
    const int result = page->DoModal();
    // A page closed (Esc, its close box) keeps its edits too: its grid is copied as Next
    // copies it. An unedited one is not stored, as storing the date page sends its time to
    // the panel.
    if (result == IDCANCEL && page->IsModified())
        page->ApplyPage(TRUE);
    else if (result != kWizardNext && result != kWizardPrev && result != IDOK)
        return result;
    if (page->IsModified())
        ConfigModified = 1;
    StoreStepPage(item, *page);
    return result;
}

// The end step; false when its question decided nothing about the edits: closed without an
// answer, or Yes to the save and no file written.
bool RunEndStep(COrvantaDlg* main) {
    ApplyModuleOptions(paneldata::CurrentCfg);
    Link().SetRestartNetworkAfterConfig();
    paneldata::SetBits(paneldata::kSTAT, paneldata::stat::Restart_Network,
                       1u << paneldata::stat::Restart_Network_Bit);
    // Edits that cannot reach the panel, without a link or after a send that failed (which
    // ends the link), may go to a file; the model still holds them until the walk is over.
    bool toFile = !main->m_bConnected;
    if (!toFile) {
        const ConfigSend sent = SendConfigToPanel(main);
        if (sent == ConfigSend::kUnanswered)
            return false;
        toFile = sent == ConfigSend::kFailed;
    }
    if (toFile && !OfferToSaveConfigFile(main))
        return false;
    ConfigModified = 0;
    return true;
}

// The pages from step *at on, until DONE, Cancel or the last step; the last result, with *at
// the step whose page gave it.
int WalkSteps(COrvantaDlg* main, int* at) {
    int last = 0;
    for (int step = *at; step < kWizardStepCount; ++step) {
        if (last == IDOK || last == IDCANCEL)
            break;
        const CFG_ITEM* item = WizardSteps()[step]->item;
        // Hidden user codes show no page; the walk keeps its direction.
        if (IsItemNumber(item, kItemNoUserCode) && UserCodesHidden()) {
            if (last == kWizardPrev && step > 1)
                step -= 2;
            continue;
        }
        last = RunStep(main, step, last);
        *at = step;
        if (last == kWizardPrev && step > 0)
            step -= 2;
    }
    return last;
}

}  // namespace

void RunQuickConfigWalk(COrvantaDlg* main) {
    ConfigModified = 0;
    // An end question that decided nothing takes the user back to the page the walk ended
    // on, with the edits as they were; the question comes again at the next end. A walk
    // ended by closing a page asks it whenever a page, the closed one included, changed
    // something.
    int step = 0;
    while (WalkSteps(main, &step) == IDOK || ConfigModified) {
        if (RunEndStep(main))
            break;
    }
    // A send that restarted the network has disconnected already.
    if (main->m_bConnected)
        Link().ExitConfigMode();
}
