#pragma once
// Each wizard step's two transfers: the configuration into a page before it runs, and the
// page back into the configuration after Next, Prev or DONE, or a close that left edits. One
// load and one store per page kind, over the step's item record.

#include <QByteArray>
#include <memory>

#include "orvanta/wizard/wizardsteps.h"

class CWizardBaseDlg;
class QWidget;

// What the transfers read of a step: its item, with the dimensions as counts.
struct StepItem {
    const CFG_ITEM* item = nullptr;
    int kind = 0;
    int d1 = 1, d2 = 1;  // the item's dimensions
    int l1 = 1, l2 = 1;  // the page's dimensions
    uint32_t offset = 0;
    int number = -1;
    QByteArray name;  // the item's name in the interface language
};
StepItem DescribeStep(const WIZARD_STEP& step);

enum class WizardPageKind { None, Values, ChannelTypes, Backup, Bits, Accounts, Date };
// The page a step shows; None for a step that shows none.
WizardPageKind PageKindOf(const StepItem& step);
// The page of the step with the main window as parent; nullptr for a step without a page.
std::unique_ptr<CWizardBaseDlg> MakeStepPage(const StepItem& step, QWidget* parent);

// The configuration the program holds into the page, and the page back into it.
void LoadStepPage(const StepItem& step, CWizardBaseDlg& page);
void StoreStepPage(const StepItem& step, CWizardBaseDlg& page);

// The communication modules the report channels need, set in the option word.
void ApplyModuleOptions(uint8_t* cfg);
