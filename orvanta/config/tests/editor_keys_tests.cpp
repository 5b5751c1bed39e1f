// The configuration editor by keys alone, without a panel: the Administrator's log-in, the main
// window's Configuration reached with Tab and pressed with Enter, the side bar reached with Tab
// (its page in the focus frame) and gone down to Keypads, Control Menu, the table's first
// keypad button pressed with Space, the control-menu dialog worked by keys, and the editor
// closed with Esc, its changes saved through the question and the file dialog by keys.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/config/devices/cmdsmenudlg.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/listctrl.h"
#include "orvanta/configfile/tests/filedialogdriver.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/tests/boxesbykeys.h"
#include "orvanta/tests/mainwindowfixture.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

constexpr int kKeypadsSection = 3;
constexpr int kControlMenuPage = 7;

// The command at a position of keypad 1's control menu.
uint32_t MenuCommand(int position) {
    return paneldata::Load32(paneldata::CurrentCfg + paneldata::cfg::control_menu +
                             36 * uint32_t(position));
}

class EditorByKeys : public MainWindowTest {};

TEST_F(EditorByKeys, AKeypadsControlMenuChangedAndSavedByKeysAlone) {
    BoxesByKeys keyed;
    ASSERT_NO_FATAL_FAILURE(OpenMainWindowByKeys(1, QStringLiteral("admin")));
    ASSERT_TRUE(TabToButton(IDC_CONFIG));
    const uint32_t first = MenuCommand(0), second = MenuCommand(1);
    ASSERT_NE(first, second);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("keys.vdg"));
    bool asked = false;
    ASSERT_TRUE(EnterOpens<CConfigModeDlg>([&](CConfigModeDlg* editor) {
        const auto tabTo = [&](QWidget* control) {
            for (int i = 0; i < 10 && KeyboardWidget() != control; ++i)
                EXPECT_TRUE(PressKey(Qt::Key_Tab));
            return KeyboardWidget() == control;
        };
        ASSERT_TRUE(tabTo(&editor->m_sideBar));
        SavePictureWithCaption(editor, QStringLiteral("editor_keys_side_bar"));
        // Down through the pages, each group opening on the way, to the page.
        for (int i = 0; i < 80; ++i) {
            if (editor->m_shownSection == kKeypadsSection && editor->m_shownPage == kControlMenuPage)
                break;
            ASSERT_TRUE(PressKey(Qt::Key_Down));
        }
        ASSERT_EQ(editor->m_shownSection, kKeypadsSection);
        ASSERT_EQ(editor->m_shownPage, kControlMenuPage);
        SavePictureWithCaption(editor, QStringLiteral("editor_keys_control_menu_page"));
        // Into the table, onto keypad 1's button: Space opens its dialog.
        CSmartTable& table = editor->m_table;
        ASSERT_TRUE(tabTo(table.DataList()));
        ASSERT_TRUE(PressKey(Qt::Key_Home));
        int row = -1, col = -1;
        table.GetFocusCell(&row, &col);
        ASSERT_NE(table.GetCell(row, col), nullptr);
        ASSERT_EQ(table.GetCell(row, col)->GetKind(), SCK_BUTTON);
        bool dialog = false;
        WhenShown([] { return FindShown<CCmdsMenuDlg>(); },
                  [&](QWidget* w) {
                      dialog = true;
                      auto* dlg = static_cast<CCmdsMenuDlg*>(w);
                      if (!TakesTheKeys(dlg))
                          return;
                      ASSERT_EQ(KeyboardWidget(), dlg->m_list);
                      // The first command of the menu, unticked with Space, leaves it.
                      ASSERT_TRUE(PressKey(Qt::Key_Down));
                      ASSERT_TRUE(dlg->m_list->GetCheck(0));
                      ASSERT_TRUE(PressKey(Qt::Key_Space));
                      EXPECT_FALSE(dlg->m_list->GetCheck(0));
                      SavePictureWithCaption(dlg, QStringLiteral("editor_keys_control_menu"));
                      ASSERT_TRUE(tabTo(dlg->GetDlgItem(IDOK)));
                      ASSERT_TRUE(PressKey(Qt::Key_Return));
                  });
        ASSERT_TRUE(PressKey(Qt::Key_Space));
        ASSERT_TRUE(WaitFor([&] { return dialog && !FindShown<CCmdsMenuDlg>(); }));
        EXPECT_EQ(MenuCommand(0), second);
        // The keys are back in the table; Esc closes the editor, which offers the save.
        ASSERT_TRUE(TakesTheKeys(editor));
        EXPECT_TRUE(WaitFor([&] { return KeyboardWidget() == table.DataList(); }));
        TypeIntoNextFileDialog(file, QStringLiteral("editor_keys_save_dialog"), false, &asked);
        ASSERT_TRUE(PressKey(Qt::Key_Escape));
    }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(keyed.Texts(), QStringList{QStringLiteral("Do you wish to save your changes?")});
    const QByteArray saved = FileBytes(file);
    EXPECT_TRUE(saved.contains("\r\ncontrol_menu[0]=" + QByteArray::number(second, 16).toUpper() + "|"))
        << saved.left(200).toStdString();
    ASSERT_TRUE(TakesTheKeys(main.get()));
    // The keys are back on Configuration, hot with its text and the frame.
    EXPECT_TRUE(WaitFor([&] { return main->KeyboardFocusedButton() == IDC_CONFIG; }));
    EXPECT_EQ(main->m_nButtonState[kButtonConfig], kButtonHot);
    SavePictureWithCaption(main.get(), QStringLiteral("editor_keys_main_after"));
}

}  // namespace
