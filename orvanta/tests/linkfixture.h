#pragma once
// The program with the real link library against the panel simulator on a pseudo-terminal:
// the library bound, the simulator offered as serial port 1, the codes of configuration mode
// typed into the prompts, and the editor opened with the Configuration button.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/enterpass.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/tests/mainwindowfixture.h"
#include "orvanta/tests/testsupport.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelsimulator.h"

// Binds the link library of this build and hands it the program's message pump.
::testing::AssertionResult UseRealLink();
// The file of this build's link library.
QString LinkLibraryPath();

// Offers the simulator's pseudo-terminal as serial port 1 (HALVORANLINK_SERIAL_PORTS), the
// port the connection dialog chooses from then on.
void OfferSerialPort(const panelsim::PanelSimulator& panel);

// Takes the message pump back from the library and the simulator's port off the port list.
void LeaveRealLink();

// The lost link's warning when the device of the simulator (or of the modem) vanished: the
// program's text, then the cause the library names.
QString HungUpWarning(const std::string& device);

// Answers the next code prompts in turn as the user does: each code typed, then Enter.
// filled, when given, runs with the n-th prompt (from 0) filled in, before the Enter.
void AnswerCodePrompts(const QStringList& codes,
                       const std::function<void(CEnterPass*, int)>& filled = {});

// The user of the program in a process of its own (a test role, StartInRole), from its start:
// logs in as the Administrator, connects through the connection dialog over serial port 1, then
// runs connected; a connect that fails says "not connected" on standard output instead.
void LogInAndConnectInTheProgram(const std::function<void()>& connected);
// Moves the mouse onto a drawn button of the program's main window and clicks it.
void ClickMainWindowButton(int button);

// The main window as a user meets it, with the real library and the simulator.
class MainWindowLinkTest : public MainWindowTest {
protected:
    void SetUp() override;
    // Closes the main window, then stops the simulator; a fixture with more of the panel's
    // services resets them first.
    void TearDown() override;
    // Starts the simulator and its commands, with the panel's codes when given.
    void StartPanel(const panelsim::SimulatorOptions& options = {}, const char* installer = nullptr,
                    const char* user = nullptr);
    // Logs in as the Administrator and connects through the dialog over serial port 1.
    void ConnectAsAdministrator();
    // Clicks Configuration and runs work while the editor shows; the work closes the editor.
    // The code prompts are the caller's to answer first.
    void InConfigMode(const std::function<void(CConfigModeDlg*)>& work, int milliseconds = 30000);
    // The panel saw the editor's close leave configuration mode.
    bool WaitForConfigModeExit() const;
    // The texts of the boxes shown so far, for a failure's message.
    std::string BoxTexts() const;

    std::unique_ptr<panelsim::PanelSimulator> panel;
    std::unique_ptr<panelsim::PanelCommands> commands;
};

// The program's model and configuration editor with the real library, connected to the
// simulator as the main window would connect, without the main window's roads.
class EditorLinkTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Connects over serial port 1 and records the connection in the main window; returns
    // what ConnectToCP returned.
    int Connect();

    // The simulator's options when it starts (a fixture sets them before SetUp).
    panelsim::SimulatorOptions options;
    std::unique_ptr<COrvantaDlg> main;
    std::unique_ptr<CConfigModeDlg> editor;
    std::unique_ptr<panelsim::PanelSimulator> panel;
    std::unique_ptr<panelsim::PanelCommands> commands;
};
