// Sending the configuration end to end: the editor's Send command through the program's real
// link library to the panel simulator on a pseudo-terminal. The panel stores the image with a
// valid CRC and receives exactly the flagged device lists; after a network restart request the
// send ends the connection on both sides and closes the editor.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/config/itemhooks.h"
#include "orvanta/configfile/sendconfig.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/programmodel.h"
#include "orvanta/tests/linkfixture.h"
#include "paneldata/crc.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelsimulator.h"

namespace {

using namespace std::chrono_literals;
namespace cf = paneldata::cfg;
namespace st = paneldata::stat;

constexpr int kSendCommand = 1022;
constexpr uint32_t kRestartNetwork = 1u << st::Restart_Network_Bit;

class SendConfigLink : public EditorLinkTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EditorLinkTest::SetUp());
        ASSERT_EQ(Connect(), 1);
    }

    // The editor up, the changed lists flagged (its opening clears the flags), then Send as
    // its drawn button posts it. Returns the result of the editor's run.
    int SendFromEditor(const std::vector<int>& changedLists) {
        WhenShown([] { return FindShown<CConfigModeDlg>(); },
                  [this, changedLists](QWidget*) {
                      for (int list : changedLists) DeviceListChanged[list] = 1;
                      editor->m_configSent = 0;
                      PostCommand(editor.get(), kSendCommand);
                      EXPECT_TRUE(WaitFor([this] { return boxes.Boxes().size() >= 2; }, 10000));
                      SavePicture(editor.get(), QStringLiteral("sendconfig_link_editor"));
                      // Closed already after a network restart; else closed by Escape.
                      if (editor->isVisible())
                          editor->EndDialog(IDCANCEL);
                  });
        return editor->DoModal();
    }

    static void FillList(uint32_t offset, uint32_t size, uint8_t value) {
        std::memset(paneldata::StructBuffer(paneldata::kSTAT) + offset, value, size);
    }
};

}  // namespace

TEST_F(SendConfigLink, ThePanelStoresTheImageAndGetsOnlyTheFlaggedLists) {
    FillList(st::RadioZoneIDsList, st::RadioZoneIDsList_Size, 0x21);
    FillList(st::PendantIDsList, st::PendantIDsList_Size, 0x43);
    FillList(st::RadioZonesConfig, st::RadioZonesConfig_Size, 0x65);  // not flagged
    uint8_t* name = paneldata::CurrentCfg + cf::zone_name + 16 * 3;
    std::memset(name, 0, 16);
    std::memcpy(name, "Sent office", 11);
    panel->ClearReceived();

    SendFromEditor({kPendantIDsListChanged, kRadioZoneIDsListChanged});

    ASSERT_TRUE(WaitFor([&] { return commands->ConfigurationsStored() == 1; }));
    const std::vector<uint8_t> stored = panel->model().Structure(paneldata::kCFG);
    EXPECT_STREQ(reinterpret_cast<const char*>(stored.data() + cf::zone_name + 16 * 3),
                 "Sent office");
    EXPECT_EQ(paneldata::Load32(stored.data() + cf::crc),
              paneldata::CalcCrc32(stored.data(), paneldata::kCfgCrcCoveredBytes));
    // The two flagged lists, zone identifiers first, then the image; nothing else.
    std::vector<uint32_t> lists;
    for (const panelsim::SimFrame& f : panel->Received()) {
        if (f.structure != paneldata::kSTAT || f.count <= 4)
            continue;
        lists.push_back(f.offset);
        const uint8_t expected = f.offset == st::RadioZoneIDsList ? 0x21 : 0x43;
        EXPECT_EQ(f.data, std::vector<uint8_t>(f.count, expected)) << f.offset;
    }
    EXPECT_EQ(lists, (std::vector<uint32_t>{st::RadioZoneIDsList, st::PendantIDsList}));
    ASSERT_GE(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text,
              QStringLiteral("Update configuration successfully completed!\r\n"));
    EXPECT_TRUE(main->m_bConnected);
    EXPECT_TRUE(panel->LoggedIn());
    EXPECT_EQ(editor->m_configSent, 1);
    for (const BYTE changed : DeviceListChanged) EXPECT_EQ(changed, 0);
}

TEST_F(SendConfigLink, AfterANetworkRestartRequestTheSendDisconnectsAndClosesTheEditor) {
    OnNetworkItemChanged(0);  // as a network item's edit asks it
    ASSERT_TRUE(panel->WaitForFrame(
        [](const panelsim::SimFrame& f) {
            return f.structure == paneldata::kSTAT && f.offset == st::Restart_Network &&
                   f.count == panelsim::kSetBits && f.value() == kRestartNetwork;
        },
        5s));

    EXPECT_EQ(SendFromEditor({}), IDCANCEL);

    EXPECT_EQ(commands->ConfigurationsStored(), 1u);
    ASSERT_GE(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text,
              QStringLiteral("Update configuration successfully completed!\nNow the control "
                             "panel will disconnected...\r\n"));
    EXPECT_FALSE(main->m_bConnected);
    EXPECT_FALSE(
        paneldata::TestBit(paneldata::kSTAT, st::Restart_Network, st::Restart_Network_Bit));
    EXPECT_TRUE(WaitFor([&] { return !panel->LoggedIn(); }));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(ActiveConfigModeDlg, editor.get());  // the main window clears it after the run
}
