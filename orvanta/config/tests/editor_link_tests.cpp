// The editor end to end as an Administrator uses it: the real link library against the lived-in
// simulator on a pseudo-terminal, configuration mode entered with the panel's codes, edits made
// with clicks and keys across the sections, and the configuration sent back to the panel.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cstring>

#include "orvanta/config/configitemnumbers.h"
#include "orvanta/config/tests/editorfixture.h"
#include "orvanta/config/tests/itemtablewalk.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/packdigitstring.h"
#include "orvanta/enterpass.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/messagebox.h"
#include "orvanta/sharedfonts.h"
#include "orvanta/tests/drawntexts.h"
#include "orvanta/tests/linkfixture.h"
#include "paneldata/crc.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/livedinpanel.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelinfo.h"
#include "testing/panelsim/panelpictures.h"
#include "testing/panelsim/panelsimulator.h"

namespace {

using namespace std::chrono_literals;
namespace cf = paneldata::cfg;

// Where an item is shown: its page.
void PageOf(int number, int kind, int* section, int* page) {
    for (const PlacedItem& p : AllItems(ConfigItemTable))
        if (p.item->number == number && p.item->kind == kind) {
            *section = p.section;
            *page = p.page;
            return;
        }
    *section = *page = -1;
}

std::vector<uint8_t> ProgramImage() {
    return std::vector<uint8_t>(paneldata::CurrentCfg, paneldata::CurrentCfg + paneldata::kCfgSize);
}

class EditorRoad : public MainWindowLinkTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainWindowLinkTest::SetUp());
        StartPanel();
        pictures = std::make_unique<panelsim::PanelPictures>(*panel);
        livedIn = std::make_unique<panelsim::LivedInPanel>(*panel, *commands, *pictures, 1h);
    }
    void TearDown() override {
        main.reset();
        livedIn.reset();
        pictures.reset();
        MainWindowLinkTest::TearDown();
    }
    // Configuration with the panel's codes; the session runs while the editor is up and
    // leaves it closed.
    void InEditor(const std::function<void(CConfigModeDlg*, EditorDriver&)>& session,
                  bool withCodes = true) {
        // The user code is asked unless the panel is in direct programming mode.
        const bool askUser = !(paneldata::Load32(paneldata::CurrentCfg + 8044) >> 21 & 1u);
        if (withCodes) {
            QStringList codes{QString::fromLatin1(panelsim::kLivedInInstallerCode)};
            if (askUser)
                codes << QString::fromLatin1(panelsim::kLivedInUserCode);
            AnswerCodePrompts(codes);
        }
        InConfigMode(
            [&](CConfigModeDlg* editor) {
                EditorDriver::SizeForUse(editor);
                EditorDriver driver(editor);
                session(editor, driver);
            },
            60000);
    }
    void Go(EditorDriver& user, int number, int kind, int* row) {
        int section = -1, page = -1;
        PageOf(number, kind, &section, &page);
        ASSERT_GE(section, 0) << number;
        user.SelectPage(section, page);
        *row = user.RowOf(number);
        ASSERT_GE(*row, 0) << number;
    }
    void Send(CConfigModeDlg* editor) {
        boxes.Answer(IDYES);
        const QPoint at = editor->GetButtonRect(3).ToQRect().center();
        QTest::mouseMove(editor, QPoint(300, 300));
        QTest::mouseMove(editor, at);
        QTest::mouseClick(editor, Qt::LeftButton, {}, at);
        RunEditorEvents();
    }
    std::vector<uint8_t> PanelImage() const { return panel->model().Structure(paneldata::kCFG); }

    std::unique_ptr<panelsim::PanelPictures> pictures;
    std::unique_ptr<panelsim::LivedInPanel> livedIn;
};

}  // namespace

TEST_F(EditorRoad, SessionOneEditsAcrossTheSectionsAndSendsThem) {
    ConnectAsAdministrator();
    InEditor([this](CConfigModeDlg* editor, EditorDriver& user) {
        // The editor shows the simulator's image.
        const std::vector<uint8_t> panelImage = PanelImage();
        EXPECT_EQ(std::memcmp(paneldata::CurrentCfg, panelImage.data(), 10676), 0);
        EXPECT_EQ(user.Table().GetCellText(0, 1), QByteArray("Dana"));
        SavePictureWithCaption(editor, QStringLiteral("configmode_simulator"));
        int row = -1;
        // A user in an area, and its tip.
        Go(user, 14, kItemBits, &row);
        const uint32_t areas = ImageWord(8700 + 4);
        user.ClickCell(row + 1, 6);
        EXPECT_EQ(ImageWord(8700 + 4), areas ^ (1u << 6));
        user.HoverCell(row + 1, 6);
        CExtToolTipCtrl& tip = user.Table().DataList()->m_tip;
        ASSERT_TRUE(WaitFor([&] { return tip.isVisible(); }, 3000));
        EXPECT_EQ(tip.RequestedText(), QByteArray("User 7 is assigned to area 2"));
        // Daylight saving.
        Go(user, 121, kItemOption, &row);
        const uint32_t options = ImageWord(8044);
        user.ClickCell(row, 0);
        EXPECT_EQ(ImageWord(8044), options ^ (1u << 6));
        // Output 1 flashes.
        Go(user, 48, kItemChoice, &row);
        user.ClickCell(row, 0);
        EXPECT_EQ(ImageWord(cf::alt_flags_output_type), 4u);
        // Pulse time held to its maximum.
        Go(user, 61, kItemNumber, &row);
        user.TypeIntoCell(row, 0, QStringLiteral("40000"));
        EXPECT_EQ(ImageWord(1744), 36000u);
        // GMT -5.
        Go(user, 122, kItemSigned, &row);
        user.TypeIntoCell(row, 0, QStringLiteral("-5"));
        EXPECT_EQ(int32_t(ImageWord(4396)), -5);
        // A user code: user 1's is refused for user 3, another one is stored.
        user.SelectPage(0, 0);
        const uint32_t third = ImageWord(8052 + 8);
        user.TypeIntoCell(2, 0, QString::fromLatin1(panelsim::kLivedInUserCode));
        EXPECT_TRUE(user.Table().IsEditing());
        EXPECT_EQ(ImageWord(8052 + 8), third);
        QTest::keyClick(user.Table().ActiveEditor(), Qt::Key_Escape);
        RunEditorEvents();
        user.TypeIntoCell(2, 0, QStringLiteral("2580"));
        EXPECT_EQ(ImageWord(8052 + 8), 0xFFFF2580u);
        // A zone name.
        Go(user, kItemNoZoneName, kItemNames, &row);
        user.TypeIntoCell(0, 0, QStringLiteral("Front porch"));
        EXPECT_STREQ(reinterpret_cast<const char*>(paneldata::CurrentCfg + cf::zone_name),
                     "Front porch");
        // A remote-control phone, filtered.
        Go(user, 243, kItemPhones, &row);
        user.TypeIntoCell(row, 0, QStringLiteral("(020) 555x01"));
        EXPECT_STREQ(reinterpret_cast<const char*>(paneldata::CurrentCfg + 6496), "(020) 55501");
        // An account.
        user.SelectPage(8, 2);
        user.TypeIntoCell(0, 0, QStringLiteral("12B4"));
        EXPECT_EQ(ImageWord(6176), 0x12B4u);
        // Contact ID 999 gives 1000; SIA "ab".
        user.SelectPage(9, 6);
        user.TypeIntoCell(0, 4, QStringLiteral("999"));
        EXPECT_EQ(ImageWord(6780 + 16), 1000u);
        user.SelectPage(9, 7);
        user.TypeIntoCell(0, 2, QStringLiteral("ab"));
        EXPECT_EQ(std::memcmp(paneldata::CurrentCfg + 7184, "BA\0", 3), 0);
        // Two holidays, a start time and a day of time zone 1; the second holiday deleted.
        user.SelectPage(7, 0);
        const int holidays = user.RowOf(kItemNoHoliday);
        user.TypeIntoPicker(holidays, 0, {"24", "12", "2026"});
        EXPECT_EQ(ImageWord(5600), 0x141A0C18u);
        user.TypeIntoPicker(holidays + 1, 0, {"31", "12", "2026"});
        EXPECT_EQ(ImageWord(5604), 0x141A0C1Fu);
        user.TypeIntoPicker(0, 0, {"07", "30"});
        EXPECT_EQ(ImageWord(10512), 0x00071E00u);
        const int days = user.RowOf(kItemNoTimeZoneDays);
        const uint32_t before = ImageWord(5568);
        user.ClickCell(days + 1, 0);
        EXPECT_EQ(ImageWord(5568), before ^ 2u);
        boxes.Answer(IDYES);
        user.ClickCell(holidays + 1, 0);
        user.Key(Qt::Key_Delete);
        EXPECT_EQ(ImageWord(5604), 0xFFFFFFFFu);
        // The panel clock goes to the panel at once.
        user.SelectPage(5, 0);
        panel->ClearReceived();
        user.TypeIntoPicker(0, 0, {"01", "02", "2026", "10", "15"});
        EXPECT_TRUE(panel->WaitForFrame(
            [](const panelsim::SimFrame& f) {
                return f.structure == 0 && f.offset == 4388 && f.data.size() == 8;
            },
            3s));
        const std::vector<uint8_t> clock(paneldata::CurrentCfg + 4388,
                                         paneldata::CurrentCfg + 4396);
        // Sunday 1 February 2026, 10:15 (the seconds are the PC clock's when the page opened):
        // weekday, month, year, century; second, minute, hour, day.
        EXPECT_EQ(std::vector<uint8_t>(clock.begin(), clock.begin() + 4),
                  std::vector<uint8_t>({0x01, 0x02, 0x26, 0x20}));
        EXPECT_EQ(std::vector<uint8_t>(clock.begin() + 5, clock.end()),
                  std::vector<uint8_t>({0x15, 0x10, 0x01}));
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<uint8_t> now = PanelImage();
            return std::vector<uint8_t>(now.begin() + 4388, now.begin() + 4396) == clock;
        }));
        // GPRS on channel 2 while channel 1 is an active TCP/IP channel is refused.
        Go(user, kItemNoChannelActive, kItemBits, &row);
        for (int c : {0, 1}) {
            BYTE on = 0;
            user.Table().GetCellValue(row, c, &on, 1);
            if (!on)
                user.ClickCell(row, c);
        }
        Go(user, kItemNoChannelTcpIp, kItemChoice, &row);
        user.ClickCell(row, 0);
        EXPECT_EQ(ImageWord(452), 1u);
        const size_t shown = boxes.Boxes().size();
        const uint32_t type2 = ImageWord(456);
        user.ClickCell(user.RowOf(kItemNoChannelGprs, 1), 1);
        ASSERT_EQ(boxes.Boxes().size(), shown + 1);
        EXPECT_EQ(boxes.Boxes().back().text, InterfaceText(67) + QStringLiteral("\r\n"));
        EXPECT_EQ(ImageWord(456), type2);
        SavePictureWithCaption(editor, QStringLiteral("configmode_channel_types"));
        // Send, Yes.
        std::vector<uint8_t> expected = ProgramImage();
        for (uint32_t at : {740u, 744u, 1608u, 1936u, 1940u, 5432u, 5436u})
            paneldata::Store32(expected.data() + at, 0);
        std::memset(expected.data() + 4388, 0, 8);
        paneldata::Store32(expected.data() + 10676, paneldata::CalcCrc32(expected.data(), 10676));
        const size_t before_send = boxes.Boxes().size();
        Send(editor);
        ASSERT_TRUE(WaitFor([&] { return boxes.Boxes().size() >= before_send + 2; }, 10000));
        EXPECT_EQ(boxes.Boxes()[before_send].text, InterfaceText(22) + QStringLiteral("\r\n"));
        EXPECT_EQ(boxes.Boxes()[before_send + 1].text, InterfaceText(26) + QStringLiteral("\r\n"));
        EXPECT_EQ(editor->m_configSent, 1);
        ASSERT_TRUE(WaitFor([&] { return PanelImage() == expected; }, 5000));
        EXPECT_EQ(paneldata::Load32(PanelImage().data() + 10676),
                  paneldata::CalcCrc32(PanelImage().data(), 10676));
        QTest::keyClick(user.Table().DataList(), Qt::Key_Escape);
    });
    EXPECT_TRUE(main->m_bConnected);
}

// The panel stores the image but never confirms it: the user, who clicks Send and Yes in the
// boxes themselves, is told that the update failed, not that it succeeded.
TEST_F(EditorRoad, ASendThePanelDoesNotConfirmShowsTheFailureBox) {
    panelsim::SimulatorOptions options = panel->options();
    options.acknowledgeConfiguration = false;
    panel->SetOptions(options);
    ConnectAsAdministrator();
    size_t sent = 0;
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        int row = -1;
        Go(user, kItemNoZoneName, kItemNames, &row);
        user.TypeIntoCell(0, 0, QStringLiteral("Garden gate"));
        EXPECT_EQ(editor->m_configSent, 0);
        MessageBoxHook recorder = SetMessageBoxHook({});  // the boxes themselves this time
        QString question, failure, caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        WhenShown([] { return FindShown<QMessageBox>(); }, [&](QWidget* shown) {
            auto* box = qobject_cast<QMessageBox*>(shown);
            question = box->text();
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            WhenShown([] { return FindShown<QMessageBox>(); }, [&](QWidget* shown) {
                auto* box = qobject_cast<QMessageBox*>(shown);
                failure = box->text();
                caption = box->windowTitle();
                icon = box->icon();
                SavePictureWithCaption(box, QStringLiteral("sendconfig_not_confirmed"));
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            });
        });
        const QPoint at = editor->GetButtonRect(3).ToQRect().center();
        QTest::mouseMove(editor, QPoint(300, 300));
        QTest::mouseMove(editor, at);
        QTest::mouseClick(editor, Qt::LeftButton, {}, at);
        EXPECT_TRUE(WaitFor([&] { return !failure.isEmpty(); }, 15000));
        SetMessageBoxHook(std::move(recorder));
        EXPECT_EQ(question, InterfaceText(22) + QStringLiteral("\r\n"));
        EXPECT_EQ(failure, QStringLiteral("Update configuration Critical Error!\n"
                                          "Control panel did not confirm the configuration!\r\n"));
        EXPECT_EQ(caption, QStringLiteral("Error!"));
        EXPECT_EQ(icon, QMessageBox::Critical);
        sent = commands->ConfigurationsStored();
        EXPECT_GE(sent, 2u) << "the image went out, and again while no confirmation came";
        EXPECT_EQ(editor->m_configSent, 0) << "not counted as sent";
        SavePictureWithCaption(editor, QStringLiteral("sendconfig_not_confirmed_editor"));
        // Closing offers the send again; No leaves it.
        boxes.Answer(IDNO);
        QTest::keyClick(user.Table().DataList(), Qt::Key_Escape);
    });
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().text, InterfaceText(22) + QStringLiteral("\r\n"));
    EXPECT_TRUE(main->m_bConnected);
    EXPECT_EQ(commands->ConfigurationsStored(), sent);
}

// The question whether to send, asked when the editor closes, closed without an answer: by
// the close request a window manager sends (its title bar's X) and by Esc. Each time the user
// is back in the editor with the edit as it was, and the next close asks again; Yes sends it.
TEST_F(EditorRoad, ClosingTheSendQuestionLeavesTheEditorOpenOnItsEdit) {
    ConnectAsAdministrator();
    const QString name = QStringLiteral("Robin");
    auto secondUserName = [](const uint8_t* image) {
        const char* text = reinterpret_cast<const char*>(image + cf::user_name + 16);
        return QString::fromLatin1(text, qsizetype(strnlen(text, 16)));
    };
    std::vector<MessageBoxRequest> questions;
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        user.TypeIntoCell(1, 1, name);  // user 2's name, on the first page
        ASSERT_EQ(editor->m_configSent, 0);
        // The question is a real box; the report after the send goes to the recorder.
        MessageBoxHook recorder = SetMessageBoxHook([&](const MessageBoxRequest& r) {
            if ((r.style & MB_TYPEMASK) != MB_YESNO)
                return recorder(r);
            questions.push_back(r);
            return ShowRealBox(r);
        });
        auto backInTheEditor = [&](const QString& picture) {
            EXPECT_TRUE(editor->isVisible());
            EXPECT_FALSE(editor->IsEnded());
            EXPECT_EQ(editor->m_configSent, 0);
            EXPECT_EQ(QString::fromLatin1(user.Table().GetCellText(1, 1)), name);
            EXPECT_EQ(secondUserName(paneldata::CurrentCfg), name);
            EXPECT_EQ(commands->ConfigurationsStored(), 0u);
            SavePictureWithCaption(editor, picture);
        };
        // Esc in the table closes the editor; the question's close button answers nothing.
        CloseNextQuestion(QStringLiteral("editor_send_question_closed"));
        QTest::keyClick(user.Table().DataList(), Qt::Key_Escape);
        ASSERT_EQ(questions.size(), 1u);
        backInTheEditor(QStringLiteral("editor_send_question_closed_editor"));
        // The editor's own close button: asked again, and Esc answers nothing either.
        EscapeInNextQuestion(QStringLiteral("editor_send_question_escape"));
        SendCloseRequest(editor);
        ASSERT_EQ(questions.size(), 2u);
        backInTheEditor(QStringLiteral("editor_send_question_escape_editor"));
        // Asked a third time: Yes sends the edit and the editor closes.
        ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("editor_send_question_yes"));
        QTest::keyClick(user.Table().DataList(), Qt::Key_Escape);
        ASSERT_TRUE(WaitFor([&] { return editor->IsEnded(); }, 15000)) << BoxTexts();
        SetMessageBoxHook(std::move(recorder));
    });
    ASSERT_EQ(questions.size(), 3u);
    for (const MessageBoxRequest& q : questions) {
        EXPECT_EQ(q.text, InterfaceText(22) + QStringLiteral("\r\n"));
        EXPECT_EQ(q.caption, InterfaceText(21));
    }
    EXPECT_EQ(commands->ConfigurationsStored(), 1u);
    EXPECT_EQ(secondUserName(PanelImage().data()), name);
    EXPECT_TRUE(main->m_bConnected);
}

TEST_F(EditorRoad, SessionTwoChangesTheNetworkAndTheSendDisconnects) {
    ConnectAsAdministrator();
    InEditor([this](CConfigModeDlg* editor, EditorDriver& user) {
        int row = -1;
        panel->ClearReceived();
        SetImageWord(8044, ImageWord(8044) | 1u << 15);
        Go(user, kItemNoGsmIpEnabled, kItemOption, &row);
        user.ClickCell(row, 0);
        EXPECT_EQ(ImageWord(8044) >> 14 & 3u, 1u);
        BYTE cid = 1;
        user.Table().GetCellValue(row + 1, 0, &cid, 1);
        EXPECT_EQ(cid, 0);
        Go(user, 251, kItemDigitText, &row);
        user.TypeIntoCell(row, 0, QStringLiteral("0012"));
        EXPECT_EQ(std::memcmp(paneldata::CurrentCfg + 6632, "0012\0\0\0\0", 8), 0);
        Go(user, 257, kItemIpAddress, &row);
        user.TypeIntoCell(row, 0, QStringLiteral("192.168.1.50"));
        EXPECT_STREQ(reinterpret_cast<const char*>(paneldata::CurrentCfg + 6707), "192.168.1.50");
        Send(editor);
    });
    size_t restarts = 0;
    for (const panelsim::SimFrame& f : panel->Received())
        restarts += f.structure == 1 && f.offset == 2868 && f.count == panelsim::kSetBits &&
                    (f.value() & 1u << 6);
    EXPECT_EQ(restarts, 1u);
    // The panel holds the PIN as its digits and the address as typed, each zero-filled.
    const std::vector<uint8_t> sent = PanelImage();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sent.data() + cf::pin_code), 8),
              QByteArray("0012\0\0\0\0", 8));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sent.data() + cf::static_ip), 16),
              QByteArray("192.168.1.50\0\0\0\0", 16));
    EXPECT_TRUE(std::any_of(boxes.Boxes().begin(), boxes.Boxes().end(),
                            [](const auto& b) { return b.text.contains(InterfaceText(25)); }));
    EXPECT_FALSE(main->m_bConnected);
    EXPECT_EQ(ActiveConfigModeDlg, nullptr);
    // Offline the editor opens at once; its send button is off, without the hand.
    InEditor(
        [](CConfigModeDlg* editor, EditorDriver&) {
            const QPoint at = editor->GetButtonRect(3).ToQRect().center();
            QTest::mouseMove(editor, QPoint(300, 300));
            QTest::mouseMove(editor, at);
            RunEditorEvents();
            EXPECT_EQ(editor->GetButtonState(3), 0);
            EXPECT_NE(editor->cursor().shape(), Qt::PointingHandCursor);
            SavePicture(editor, QStringLiteral("configmode_offline"));
            QTest::keyClick(editor->m_table.DataList(), Qt::Key_Escape);
        },
        false);
}

namespace {

// The longest information the panel gives: every address part three digits long; and the
// Ethernet module's value it makes.
panelsim::SimPanelInfo LongestInformation() {
    panelsim::SimPanelInfo longest = panelsim::PanelInfo::DefaultInfo();
    longest.ip = 0xFFFFFFFF;
    longest.mask = 0xFFFFFFFF;
    longest.gateway = 0xFFFFFFFF;
    longest.mac = {0xDD, 0xDD, 0xDD, 0xDD, 0xDD, 0xDD};
    return longest;
}
const char* const kLongestEthernet =
    "IP  :255.255.255.255, Mask:255.255.255.255, Gatw:255.255.255.255, MAC :DD-DD-DD-DD-DD-DD";

}  // namespace

// The Diagnostic page with the longest information. In a roomy window each value is drawn
// whole in its cell; in the window as it opens, narrower than the Ethernet module's value, the
// value is read whole in the cell's tip.
TEST_F(EditorRoad, DiagnosticValuesCanBeReadWhole) {
    panelsim::PanelInfo info(*panel, LongestInformation());
    const QString ethernet = QLatin1String(kLongestEthernet);
    ConnectAsAdministrator();
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        int row = -1;
        Go(user, 347, kItemInformation, &row);
        CExtListCtrl* data = user.Table().DataList();
        // The text drawn in the row's value cell, in the data list's coordinates, and where the
        // list shows it.
        struct Drawn {
            QString text;
            QRectF box;
            QRectF shown;
        };
        const auto drawnIn = [&](int r, Drawn* out) {
            RunEditorEvents();
            CRect cell;
            data->GetSubItemRect(r, 0, LVIR_LABEL, &cell);
            const QPoint origin = data->viewport()->mapTo(editor, QPoint(0, 0));
            const QRectF inEditor(cell.ToQRect().translated(origin));
            for (const DrawnText& t : RecordDrawnTexts(editor)) {
                if (!inEditor.contains(t.box.center()))
                    continue;
                out->text = t.text;
                out->box = t.box.translated(-origin);
                const QRectF shown = t.clip.isNull() ? t.box : t.box.intersected(t.clip);
                out->shown = shown.translated(-origin);
                ASSERT_TRUE(inEditor.contains(t.box))
                    << "cut by its cell: " << t.text.toStdString();
                return;
            }
            ADD_FAILURE() << "nothing drawn in row " << r;
        };
        Drawn drawn;
        ASSERT_NO_FATAL_FAILURE(drawnIn(row, &drawn));
        EXPECT_EQ(drawn.text.toStdString(), ethernet.toStdString());
        EXPECT_EQ(drawn.shown, drawn.box);
        SavePictureWithCaption(editor, QStringLiteral("configmode_diagnostic_roomy"));
        for (const auto& [number, text] : {std::pair{342, "12.04 V"},
                                           {345, "ver. 2.5  868.30 MHz  38400 baud"},
                                           {346, "RSSI:-71, Prov:Simnet, Stat:All OK"}}) {
            ASSERT_NO_FATAL_FAILURE(drawnIn(user.RowOf(number), &drawn));
            EXPECT_EQ(drawn.text.toStdString(), text) << number;
        }
        // The window as it opens, narrower than the value (its bar scrolls by whole columns):
        // the value's start shows in the cell, with an ellipsis where the view cuts it, the
        // whole value in the cell's tip.
        editor->resize(834, 601);
        ASSERT_NO_FATAL_FAILURE(drawnIn(row, &drawn));
        EXPECT_TRUE(drawn.text.endsWith(QChar(0x2026))) << drawn.text.toStdString();
        EXPECT_TRUE(ethernet.startsWith(drawn.text.chopped(1))) << drawn.text.toStdString();
        EXPECT_EQ(drawn.shown, drawn.box);
        user.HoverCell(row, 0);
        CExtToolTipCtrl& tip = data->m_tip;
        ASSERT_TRUE(WaitFor([&] { return tip.isVisible(); }, 3000));
        EXPECT_EQ(tip.RequestedText().toStdString(), ethernet.toStdString());
        const std::vector<DrawnText> tipTexts = RecordDrawnTexts(&tip);
        EXPECT_EQ(ReadLeftToRight(tipTexts, tip.rect()).toStdString(), ethernet.toStdString());
        SavePictureWithCaption(editor, QStringLiteral("configmode_diagnostic"));
        SavePicture(&tip, QStringLiteral("configmode_diagnostic_tip"));
        QTest::keyClick(data, Qt::Key_Escape);
    });
}

// In Hebrew the tip lays its text out right to left, glyph by glyph, which is wider than the
// text measured whole: the tip of the longest Ethernet value still shows every glyph of it.
TEST_F(EditorRoad, HebrewDiagnosticTipShowsTheWholeValue) {
    UseInterfaceLanguage(2);
    CreateSharedFonts(177);
    panelsim::PanelInfo info(*panel, LongestInformation());
    ConnectAsAdministrator();
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        editor->resize(834, 811);
        int row = -1;
        Go(user, 347, kItemInformation, &row);
        CExtListCtrl* data = user.Table().DataList();
        user.HoverCell(row, 0);
        CExtToolTipCtrl& tip = data->m_tip;
        ASSERT_TRUE(WaitFor([&] { return tip.isVisible(); }, 3000));
        ASSERT_TRUE(tip.IsRightToLeft());
        EXPECT_EQ(tip.RequestedText().toStdString(), kLongestEthernet);
        const std::vector<DrawnText> glyphs = RecordDrawnTexts(&tip);
        EXPECT_EQ(ReadLeftToRight(glyphs, tip.rect()).toStdString(), kLongestEthernet);
        for (const DrawnText& g : glyphs)
            EXPECT_TRUE(QRectF(tip.rect()).contains(g.box)) << "cut: " << g.text.toStdString();
        SavePictureWithCaption(editor, QStringLiteral("configmode_diagnostic_hebrew"));
        SavePicture(&tip, QStringLiteral("configmode_diagnostic_hebrew_tip"));
        QTest::keyClick(data, Qt::Key_Escape);
    });
}
