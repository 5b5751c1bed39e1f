#pragma once
// The wizard with the real link library against the panel simulator: the program shown, the
// simulator answering on a pseudo-terminal, and the two code prompts of the Configuration
// button answered as a Technician types them.

#include <QString>
#include <cstdint>

#include "orvanta/tests/linkfixture.h"

inline constexpr const char* kInstallerCode = "5555";
inline constexpr const char* kUserCode = "1234";

class WizardLink : public MainWindowLinkTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The installer and user code prompts of configuration mode, answered as the user types;
    // with a picture name, each prompt is saved as <picture>_<n> first.
    static void AnswerCodes(const QString& picture = QString());
    uint32_t PanelWord(uint32_t offset) const;
};
