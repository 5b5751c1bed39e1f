#pragma once
// A fake link table for the monitor's tests: the state getters answer from plain arrays a test
// fills, the commands are recorded as "Name(argument)".

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "orvanta/tests/testsupport.h"

// Markup prints as text in failure messages.
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace monitortest {

struct FakePanel {
    std::array<int, 32> zones{};
    std::array<int, 16> outputs{};
    std::array<int, 4> areas{};
    std::array<int, 9> keypads{};
    std::array<int, 32> users{};
    std::array<int, 8> extenders{};
    int module = 0;
    int generalAlarms = 0;
    std::vector<std::string> calls;
    // Runs inside GetMemoryLog (a panel that answers at once).
    std::function<void()> onGetMemoryLog;
    // Runs inside ReqPictsFromCamPIR with the zone, folder and prefix.
    std::function<void(int, const std::string&, const std::string&)> onPictureRequest;
    // What GetErrorString returns.
    int lastError = -1;
    // What GetFullPanelInfo answers: 0 for no answer, else 1 with the record.
    int infoResult = 0;
    std::array<unsigned char, 48> infoRecord{};

    // Every general alarm, and every condition of its kind on the first zone, output,
    // keypad, user and extender and on the module.
    void SetEveryCondition();
};

// The panel the fake exports read and record into.
FakePanel& Fake();

// A program test whose link table is the fake, on a fresh program model (default names,
// every zone active, none in an area).
class MonitorUnitTest : public ProgramTest {
protected:
    void SetUp() override;
    // Names a zone, output, area or user in the program's configuration image.
    static void SetZoneName(int zone, const char* name);
    static void SetOutputName(int output, const char* name);
    static void SetAreaName(int area, const char* name);
    static void SetUserName(int user, const char* name);
    // Zone masks of the configuration.
    static void SetActiveZones(uint32_t mask);
    static void SetAreaZones(int area, uint32_t mask);
    // Marks a zone a camera PIR in the program's radio-zone records.
    static void SetCamera(int zone);
};

}  // namespace monitortest
