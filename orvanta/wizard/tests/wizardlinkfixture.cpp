#include "orvanta/wizard/tests/wizardlinkfixture.h"

#include <stdlib.h>

#include <QTest>

#include "orvanta/enterpass.h"
#include "orvanta/platform/linklibrary.h"
#include "paneldata/structures.h"

void WizardLink::SetUp() {
    MainWindowTest::SetUp();
    QString error;
    ASSERT_TRUE(BindHalvoranLink(&error, QStringLiteral(HALVORANLINK_PATH))) << error.toStdString();
    RegisterMessagePump();
    panel = std::make_unique<panelsim::PanelSimulator>();
    commands = std::make_unique<panelsim::PanelCommands>(*panel);
    commands->SetCodes(kInstallerCode, kUserCode);
    setenv("HALVORANLINK_SERIAL_PORTS", panel->devicePath().c_str(), 1);
}

void WizardLink::TearDown() {
    DropPendingWaits();
    main.reset();
    commands.reset();
    panel.reset();
    unsetenv("HALVORANLINK_SERIAL_PORTS");
    Link().SetMessagePumpFunction(nullptr);
    MainWindowTest::TearDown();
}

void WizardLink::AnswerCodes(const QString& picture) {
    int n = 0;
    for (const char* code : {kInstallerCode, kUserCode}) {
        const QString name = picture.isEmpty() ? QString() : QStringLiteral("%1_%2").arg(picture).arg(++n);
        WhenShown([] { return FindShown<CEnterPass>(); },
                  [code, name](QWidget* w) {
                      auto* prompt = static_cast<CEnterPass*>(w);
                      QWidget* edit = prompt->GetDlgItem(IDC_ENTERPASS_EDIT);
                      QTest::keyClicks(edit, QString::fromLatin1(code));
                      if (!name.isEmpty())
                          SavePictureWithCaption(prompt, name);
                      QTest::keyClick(edit, Qt::Key_Return);
                  });
    }
}

uint32_t WizardLink::PanelWord(uint32_t offset) const {
    return panel->model().ReadU32(paneldata::kCFG, offset);
}
