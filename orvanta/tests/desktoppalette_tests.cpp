// The program's windows under the desktop's palette, the default one and a dark one as a dark
// desktop hands it to a Qt program: the text of every field and table cell reads at a contrast
// of 4.5:1 or more against its fill. The windows are met as a user meets them, with the real
// library against the simulator; each is grabbed, saved as a picture and measured. Disabled
// fields, which may be fainter, are left out.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <sstream>
#include <vector>

#include "orvanta/config/tests/editorfixture.h"
#include "orvanta/controls/myeditgrid.h"
#include "orvanta/controls/tests/controltest.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/profile.h"
#include "orvanta/propertiesdlg.h"
#include "orvanta/tests/drawntexts.h"
#include "orvanta/tests/linkfixture.h"
#include "orvanta/tests/scopedenvironment.h"
#include "orvanta/tests/textcontrast.h"
#include "orvanta/tests/windowreadings.h"
#include "orvanta/wizard/tests/pagefixture.h"
#include "orvanta/wizard/wizardsteps.h"
#include "paneldata/structures.h"
#include "testing/panelsim/livedinpanel.h"
#include "testing/panelsim/panelpictures.h"

namespace {

using namespace std::chrono_literals;

constexpr double kReadable = 4.5;  // WCAG AA for body text

enum class Desktop { kDefault, kDark };

// A dark scheme as qt6ct's "darker" (KDE's Breeze Dark and GNOME's dark style are alike):
// light text on dark windows, fields and buttons; disabled text grey.
QPalette DarkPalette() {
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, QRgb active, QRgb disabled) {
        p.setColor(role, QColor(active));
        p.setColor(QPalette::Disabled, role, QColor(disabled));
    };
    set(QPalette::Window, 0x424242, 0x424242);
    set(QPalette::WindowText, 0xffffff, 0x808080);
    set(QPalette::Base, 0x303030, 0x303030);
    set(QPalette::AlternateBase, 0x3a3a3a, 0x3a3a3a);
    set(QPalette::Text, 0xffffff, 0x808080);
    set(QPalette::PlaceholderText, 0xa0a0a0, 0x808080);
    set(QPalette::Button, 0x484848, 0x424242);
    set(QPalette::ButtonText, 0xffffff, 0x808080);
    set(QPalette::BrightText, 0xffffff, 0xffffff);
    set(QPalette::Light, 0x979797, 0x979797);
    set(QPalette::Midlight, 0x5e5c64, 0x5e5c64);
    set(QPalette::Mid, 0x4a4a4f, 0x4a4a4f);
    set(QPalette::Dark, 0x29292c, 0x29292c);
    set(QPalette::Shadow, 0x000000, 0x000000);
    set(QPalette::Highlight, 0x12608a, 0x3a3a3a);
    set(QPalette::HighlightedText, 0xf9f9f9, 0x808080);
    set(QPalette::ToolTipBase, 0x333336, 0x333336);
    set(QPalette::ToolTipText, 0xffffff, 0xffffff);
    set(QPalette::Link, 0x0986d3, 0x0986d3);
    set(QPalette::LinkVisited, 0xa70b06, 0xa70b06);
    return p;
}

// The editor's pages that show cells without asking the panel: a page of information rows
// waits seconds for the panel's answers, and its cells are drawn as every other text cell.
bool Walked(const CFG_PAGE* page) {
    for (int k = 0; page->items[k]; ++k)
        if (page->items[k]->shown && page->items[k]->kind == kItemInformation)
            return false;
    return true;
}

// Pages that show nothing have no entry in the editor's side bar.
bool InSideBar(const CSideBarMenuCtrl& bar, int section, int page) {
    const SIDEBAR_GROUP& group = bar.GetGroup(section);
    for (int i = 0; i < group.itemCount; ++i)
        if (group.items[size_t(i)].data == ConfigItemTable[section]->pages[page])
            return true;
    return false;
}

// The contrast a text needs on its fill. On the desktop's selection colour, the desktop's own
// pair sets the bar where it is lower: Fusion's default pairs them at 3.7:1.
double Needed(const QColor& fill) {
    const QPalette p = QApplication::palette();
    if (fill != p.color(QPalette::Highlight))
        return kReadable;
    return std::min(
        kReadable,
        ContrastRatio(p.color(QPalette::Highlight), p.color(QPalette::HighlightedText)) - 0.01);
}

std::string Describe(const Reading& r) {
    std::ostringstream out;
    out << r.what.toStdString() << " \"" << r.text.toStdString()
        << "\": " << r.got.text.name().toStdString() << " on " << r.got.fill.name().toStdString()
        << " at " << r.got.contrast << ":1";
    return out.str();
}

class DesktopPalette : public MainWindowLinkTest, public ::testing::WithParamInterface<Desktop> {
protected:
    void SetUp() override {
        m_palette = QApplication::palette();
        m_style = QApplication::style()->name();
        // Fusion is the style a dark desktop's Qt programs are given.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        if (GetParam() == Desktop::kDark)
            QApplication::setPalette(DarkPalette());
        ASSERT_NO_FATAL_FAILURE(MainWindowLinkTest::SetUp());
        // Named users, zones and areas, and a memory log; the door stays as it is.
        StartPanel();
        pictures = std::make_unique<panelsim::PanelPictures>(*panel);
        livedIn = std::make_unique<panelsim::LivedInPanel>(*panel, *commands, *pictures, 1h);
    }
    void TearDown() override {
        DropPendingWaits();
        main.reset();
        livedIn.reset();
        pictures.reset();
        MainWindowLinkTest::TearDown();
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setPalette(m_palette);
    }

    QString Name(const QString& window) const {
        return QStringLiteral("palette_%1_%2")
            .arg(GetParam() == Desktop::kDark ? QStringLiteral("dark") : QStringLiteral("default"),
                 window);
    }

    enum class Picture { kSaved, kSavedWhenFaulty };

    // Grabs the window, saves its picture and measures its texts: each reads, and each of
    // the named fields and tables, and each of the named texts, is among them.
    ::testing::AssertionResult EveryTextReads(QWidget* window, const QString& name,
                                              const std::vector<const QWidget*>& fields = {},
                                              const QStringList& texts = {},
                                              Picture picture = Picture::kSaved) {
        WindowReader reader(window);
        reader.ReadAll();
        const std::vector<Reading>& readings = reader.Readings();
        std::string faults;
        for (const Reading& r : readings)
            if (r.got.contrast < Needed(r.got.fill))
                faults += "\n  " + Describe(r);
        for (const QWidget* f : fields)
            if (std::none_of(readings.begin(), readings.end(),
                             [f](const Reading& r) { return r.owner == f; }))
                faults += "\n  nothing read in " + std::string(f->metaObject()->className());
        for (const QString& t : texts)
            if (std::none_of(readings.begin(), readings.end(),
                             [&t](const Reading& r) { return r.text == t; }))
                faults += "\n  no text \"" + t.toStdString() + "\"";
        if (!faults.empty() || picture == Picture::kSaved)
            SavePictureImage(reader.Picture(), Name(name));
        if (faults.empty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name.toStdString() << ":" << faults;
    }

    void Retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // The codes of configuration mode typed into their prompts; measure, when given, runs with
    // each prompt filled in.
    static void AnswerCodes(const std::function<void(CEnterPass*, int)>& measure = {}) {
        QStringList codes{QString::fromLatin1(panelsim::kLivedInInstallerCode)};
        // The user code is asked unless the panel is in direct programming mode.
        if (!(paneldata::Load32(paneldata::CurrentCfg + 8044) >> 21 & 1u))
            codes << QString::fromLatin1(panelsim::kLivedInUserCode);
        AnswerCodePrompts(codes, measure);
    }

    std::unique_ptr<panelsim::PanelPictures> pictures;
    std::unique_ptr<panelsim::LivedInPanel> livedIn;
    QPalette m_palette;
    QString m_style;
};

// The log-in, the main window, Options, the connection dialog by its link types, the code
// prompts, and the configuration editor's pages with a cell's editor open.
TEST_P(DesktopPalette, TheShellAndTheEditorReadOnTheirFills) {
    main = std::make_unique<COrvantaDlg>(nullptr);
    bool loggedIn = false;
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [&](QWidget* w) {
                  auto* login = static_cast<CLogInDlg*>(w);
                  QTest::keyClick(login->m_cbUserType, Qt::Key_Down);  // the Administrator
                  auto* password = login->DlgItem<QLineEdit>(IDC_LOGIN_PASSWORD);
                  Retype(password, QStringLiteral("admin"));
                  EXPECT_TRUE(EveryTextReads(login, QStringLiteral("login"),
                                             {login->m_cbUserType, password}));
                  QTest::mouseClick(login->GetDlgItem(IDOK), Qt::LeftButton);
                  loggedIn = true;
              });
    main->CreateModeless();
    ASSERT_TRUE(WaitFor([&] { return loggedIn && !FindShown<CLogInDlg>(); }));
    ASSERT_EQ(main->m_nUserType, 1);
    EXPECT_TRUE(EveryTextReads(main.get(), QStringLiteral("main")));

    ASSERT_TRUE(OpenWithButton<CPropertiesDlg>(kButtonOptions, [&](CPropertiesDlg* dlg) {
        EXPECT_TRUE(EveryTextReads(dlg, QStringLiteral("options"), {dlg->m_cbLanguage}));
        QTest::mouseClick(dlg->GetDlgItem(IDCANCEL), Qt::LeftButton);
    }));

    ConnectDialogAnswer answer;
    answer.before = [&](CConnectDlg* dlg) {
        auto* password = dlg->DlgItem<QLineEdit>(IDC_CONNECT_PASSWORD);
        Retype(password, QStringLiteral("1234"));
        QTest::mouseClick(dlg->GetDlgItem(IDC_CONNECT_LAN), Qt::LeftButton);
        auto* mac = dlg->DlgItem<QLineEdit>(IDC_CONNECT_MAC);
        Retype(mac, QStringLiteral("00:1A:2B:3C:4D:5E"));
        EXPECT_TRUE(EveryTextReads(dlg, QStringLiteral("connect_lan"), {mac, password}));
        QTest::mouseClick(dlg->GetDlgItem(IDC_CONNECT_MODEM), Qt::LeftButton);
        auto* phone = dlg->DlgItem<QLineEdit>(IDC_CONNECT_PHONE);
        Retype(phone, QStringLiteral("035551234"));
        EXPECT_TRUE(EveryTextReads(dlg, QStringLiteral("connect_modem"),
                                   {dlg->m_cbModemPort, phone, password}));
        QTest::mouseClick(dlg->GetDlgItem(IDC_CONNECT_SERIAL), Qt::LeftButton);
        EXPECT_TRUE(
            EveryTextReads(dlg, QStringLiteral("connect_serial"), {dlg->m_cbComPort, password}));
    };
    ConnectThroughDialog(answer);
    ASSERT_TRUE(main->m_bConnected) << BoxTexts();

    AnswerCodes([&](CEnterPass* prompt, int n) {
        EXPECT_TRUE(EveryTextReads(prompt, QStringLiteral("code_%1").arg(n + 1),
                                   {prompt->GetDlgItem(IDC_ENTERPASS_EDIT)}));
    });
    InConfigMode(
        [&](CConfigModeDlg* editor) {
            {
                // The drawn tip of a button: its text on its own fill. (The window is not yet
                // larger than the test's screen, so the pointer finds the button on it.)
                const QPoint button = editor->GetButtonRect(1).ToQRect().center();
                QTest::mouseMove(editor, QPoint(300, 300));
                RunEditorEvents();
                QTest::mouseMove(editor, button);
                RunEditorEvents();
                if (WaitFor([&] { return editor->ButtonTips().IsVisible(); }, 3000))
                    EXPECT_TRUE(EveryTextReads(&editor->ButtonTips(),
                                               QStringLiteral("editor_button_tip"),
                                               {&editor->ButtonTips()}));
                else
                    ADD_FAILURE() << "no tip over the button";
                QTest::mouseMove(editor, QPoint(300, 300));  // the pointer leaves: the tip goes
                RunEditorEvents();
            }
            EditorDriver::SizeForUse(editor);
            EditorDriver user(editor);
            CSmartTable& table = user.Table();
            for (int section = 0; ConfigItemTable[section]; ++section)
                for (int page = 0; ConfigItemTable[section]->pages[page]; ++page) {
                    if (!InSideBar(editor->m_sideBar, section, page) ||
                        !Walked(ConfigItemTable[section]->pages[page]))
                        continue;
                    user.SelectPage(section, page);
                    if (section == 0 && page == 0) {
                        EXPECT_TRUE(EveryTextReads(editor, QStringLiteral("editor_0_0"), {&table},
                                                   {QStringLiteral("5081"), QStringLiteral("Dana"),
                                                    QStringLiteral("User 5")}));
                        // A selected cell, and its editor open.
                        user.ClickCell(4, 1);
                        EXPECT_TRUE(EveryTextReads(editor, QStringLiteral("editor_selected")));
                        user.Key(Qt::Key_Return);
                        ASSERT_TRUE(table.IsEditing());
                        // The text, selected when the box opens, stands on its fill after End.
                        QTest::keyClick(table.ActiveEditor(), Qt::Key_End);
                        EXPECT_TRUE(EveryTextReads(editor, QStringLiteral("editor_cell_editor"),
                                                   {table.ActiveEditor()}));
                        QTest::keyClick(table.ActiveEditor(), Qt::Key_Escape);
                        RunEditorEvents();
                        ASSERT_FALSE(table.IsEditing());
                    } else {
                        // A section's first page is kept as a picture; its others when
                        // they show a fault.
                        EXPECT_TRUE(EveryTextReads(
                            editor, QStringLiteral("editor_%1_%2").arg(section).arg(page), {&table},
                            {}, page == 0 ? Picture::kSaved : Picture::kSavedWhenFaulty));
                    }
                }
            QTest::keyClick(editor, Qt::Key_Escape);
        },
        60000);
}

// The monitor with the panel's log, and each page of the Technician's wizard with a cell
// selected and a cell's editor open.
TEST_P(DesktopPalette, TheMonitorAndTheWizardReadOnTheirFills) {
    OpenMainWindow(0);
    ConnectThroughDialog();
    ASSERT_TRUE(main->m_bConnected) << BoxTexts();
    InMonitor(
        [&](CMonitorDlg* monitor) {
            ASSERT_TRUE(WaitFor(
                [&] { return monitor->LogList().GetCount() > 0 && g_pMonitorWaitDlg == nullptr; },
                20000));
            EXPECT_TRUE(EveryTextReads(monitor, QStringLiteral("monitor"), {&monitor->LogList()}));
        },
        60000);

    PageScript script;
    for (int step = 0; step < kWizardStepCount; ++step)
        script.Then([&, step](CWizardBaseDlg* p) {
            const QString name = QStringLiteral("wizard_%1").arg(step, 2, 10, QLatin1Char('0'));
            EXPECT_TRUE(EveryTextReads(p, name, {p->Grid()}));
            // The first choice the user can select, and the first text shown, selected and then
            // with its editor box open.
            CMyEditGrid* grid = p->Grid();
            bool choice = false, text = false;
            for (int row = 0; row < grid->GetItemCount(); ++row)
                for (int col = 0; col < grid->GetColumnCount(); ++col) {
                    const int kind = grid->GetCellKind(row, col);
                    if (!grid->IsCellEditable(row, col) || kind == EGC_CHECK ||
                        kind == EGC_BUTTON || (kind == EGC_LIST ? choice : text) ||
                        grid->GetItemText(row, col).trimmed().isEmpty())
                        continue;
                    ClickCell(p, row, col);
                    if (kind == EGC_LIST) {
                        EXPECT_TRUE(EveryTextReads(p, name + QStringLiteral("_choice")));
                        choice = true;
                        continue;
                    }
                    EXPECT_TRUE(EveryTextReads(p, name + QStringLiteral("_selected")));
                    PageKey(p, Qt::Key_F2);
                    ASSERT_NE(grid->ActiveEditor(), nullptr) << row << "," << col;
                    PageKey(p, Qt::Key_End);
                    EXPECT_TRUE(EveryTextReads(p, name + QStringLiteral("_editor"),
                                               {grid->ActiveEditor()}));
                    PageKey(p, Qt::Key_Escape);
                    text = true;
                }
            // The last page, which has no Next, is left open: the walk is cancelled.
            if (p->GetDlgItem(IDC_NEXT)->isVisible())
                ClickPageButton(p, IDC_NEXT);
        });
    script.Start();
    AnswerCodes();
    ClickButton(kButtonConfig);
    ASSERT_TRUE(
        WaitFor([&] { return !script.Seen().empty() && !FindShown<CWizardBaseDlg>(); }, 60000));
}

// The connection dialog with the adaptor chosen last unplugged: the list names it, greyed,
// and the grey reads on the list's fill.
TEST_P(DesktopPalette, AMissingPortReadsOnItsList) {
    // The adaptor is named in a by-id folder of the test's own, which holds no link: it is
    // missing whatever adaptors the machine has.
    const QTemporaryDir byId;
    ASSERT_TRUE(byId.isValid());
    const ScopedEnvironment folder("HALVORANLINK_SERIAL_BY_ID", byId.path());
    WriteProfileString(
        kProfileSection, QStringLiteral("RS232 device"),
        QDir(byId.path()).filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A10K3QZR-if00-port0")));
    OpenMainWindow(0);
    ConnectDialogAnswer answer;
    answer.linkButton = 0;
    answer.cancel = true;
    bool measured = false;
    answer.before = [&](CConnectDlg* dlg) {
        measured = true;
        auto* password = dlg->DlgItem<QLineEdit>(IDC_CONNECT_PASSWORD);
        Retype(password, QStringLiteral("1234"));
        ASSERT_EQ(ShownText(dlg->m_cbComPort), QStringLiteral("A10K3QZR: not present"));
        EXPECT_TRUE(EveryTextReads(dlg, QStringLiteral("connect_missing_port"),
                                   {dlg->m_cbComPort, password}));
    };
    AnswerConnectDialog(answer);
    ClickButton(kButtonConnect);
    ASSERT_TRUE(WaitFor([&] { return measured && !FindShown<CConnectDlg>(); }));
    EXPECT_FALSE(main->m_bConnected);
}

// The editor's Open dialog is the desktop's own: its labels and fields read in the desktop's
// colours, which the editor's colours for its own controls leave alone.
TEST_P(DesktopPalette, TheEditorsFileDialogReadsInTheDesktopsColours) {
    OpenMainWindow(1, QStringLiteral("admin"));
    // Without a link the Administrator's Configuration opens the editor at once.
    InConfigMode([&](CConfigModeDlg* editor) {
        bool seen = false;
        WhenShown([] { return FindShown<QFileDialog>(); },
                  [&](QWidget* w) {
                      seen = true;
                      ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
                      auto* name = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                      ASSERT_NE(name, nullptr);
                      Retype(name, QStringLiteral("house.cfg"));
                      EXPECT_TRUE(EveryTextReads(w, QStringLiteral("editor_open_dialog"), {name}));
                      const QImage picture = w->grab().toImage();
                      QStringList labels;
                      for (const QLabel* label : w->findChildren<QLabel*>()) {
                          if (!label->isVisibleTo(w) || label->text().isEmpty())
                              continue;
                          const QString text = QString(label->text()).remove(QLatin1Char('&'));
                          labels << text;
                          const QRect place(label->mapTo(w, QPoint(0, 0)), label->size());
                          const TextReading got = ReadText(picture, place);
                          EXPECT_GE(got.contrast, kReadable)
                              << text.toStdString() << ": " << got.text.name().toStdString()
                              << " on " << got.fill.name().toStdString();
                      }
                      for (const char* text : {"Look in:", "File name:", "Files of type:"})
                          EXPECT_TRUE(labels.contains(QLatin1String(text))) << text;
                      static_cast<QFileDialog*>(w)->reject();
                  });
        const QPoint open = editor->GetButtonRect(1).ToQRect().center();  // Open
        QTest::mouseMove(editor, open);
        QTest::mouseClick(editor, Qt::LeftButton, {}, open);
        EXPECT_TRUE(WaitFor([&] { return seen && !FindShown<QFileDialog>(); }));
        QTest::keyClick(editor, Qt::Key_Escape);
    });
}

INSTANTIATE_TEST_SUITE_P(, DesktopPalette, ::testing::Values(Desktop::kDefault, Desktop::kDark),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return info.param == Desktop::kDark ? "Dark" : "Default";
                         });

}  // namespace
