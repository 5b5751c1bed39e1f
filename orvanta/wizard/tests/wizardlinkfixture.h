#pragma once
// The wizard with the real link library against the panel simulator: the program shown, the
// simulator answering on a pseudo-terminal, and the two code prompts of the Configuration
// button answered as a Technician types them.

#include <QString>
#include <cstdint>

#include "orvanta/tests/linkfixture.h"

class PageScript;

inline constexpr const char* kInstallerCode = "5555";
inline constexpr const char* kUserCode = "1234";

class WizardLink : public MainWindowLinkTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The installer and user code prompts of configuration mode, answered as the user types;
    // with a picture name, each prompt is saved as <picture>_<n> first.
    static void AnswerCodes(const QString& picture = QString());
    // Connects through the dialog, starts the script, clicks Configuration and types the two
    // codes; the walk's pages then come up one by one for the script. With a picture name the
    // connection dialog and the prompts are saved as <picture>_connect and <picture>_code_<n>.
    void StartWalk(PageScript& script, const QString& picture = QString());
    // Waits until the walk has ended: every scripted page done, no page, box or file dialog
    // shown any more, and the link not busy.
    void WaitForWalkEnd(const PageScript& script, int milliseconds = 60000);
    uint32_t PanelWord(uint32_t offset) const;
};
