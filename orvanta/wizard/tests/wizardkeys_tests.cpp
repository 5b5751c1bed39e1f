// The Quick Configuration wizard by keys alone, without a panel: the Technician's log-in, the
// main window's Configuration reached with Tab and pressed with Enter, every page gone through
// with Tab and Enter on its Next, a back-up channel between active ones reached with the arrows
// and ticked with Space, DONE, and the configuration saved to a file through the question and
// the file dialog answered by keys.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "orvanta/configfile/tests/filedialogdriver.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/tests/boxesbykeys.h"
#include "orvanta/tests/mainwindowfixture.h"
#include "orvanta/wizard/tests/pagefixture.h"
#include "orvanta/wizard/wizardbasedlg.h"
#include "paneldata/fields.h"

namespace {

constexpr int kWizardPages = 19;

class WizardByKeys : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ClearProgramModel();
        SetLinkApi(NoopLinkApi());
    }
    // Each page as it comes up: work on it, then Tab to its Next (DONE on the last) and Enter.
    void GoOnByKeys(int* pages, const std::function<void(CWizardBaseDlg*)>& work) {
        WhenShown([] { return FindShown<CWizardBaseDlg>(); },
                  [this, pages, work](QWidget* w) {
                      auto* page = static_cast<CWizardBaseDlg*>(w);
                      ++*pages;
                      if (!TakesTheKeys(page))
                          return;
                      work(page);
                      const int forward = page->m_lastPage ? IDOK : IDC_NEXT;
                      for (int i = 0; i < 4 && KeyboardWidget() != page->GetDlgItem(forward); ++i)
                          EXPECT_TRUE(PressKey(Qt::Key_Tab));
                      EXPECT_EQ(KeyboardWidget(), page->GetDlgItem(forward)) << *pages;
                      if (!page->m_lastPage)
                          GoOnByKeys(pages, work);
                      EXPECT_TRUE(PressKey(Qt::Key_Return));
                  });
    }
};

TEST_F(WizardByKeys, ABackUpTickedOnItsPageAndTheWalkSavedToAFile) {
    BoxesByKeys keyed;
    ASSERT_NO_FATAL_FAILURE(OpenMainWindowByKeys(0, QString()));
    // Channel 4 inactive between active ones: only its column of the back-up page is editable.
    paneldata::Store32(paneldata::CurrentCfg + paneldata::cfg::Active_Channel, 0xFFu & ~(1u << 3));
    ASSERT_TRUE(TabToButton(IDC_CONFIG));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("keys.vdg"));
    bool asked = false;
    int pages = 0;
    GoOnByKeys(&pages, [&](CWizardBaseDlg* page) {
        if (page->m_description == QStringLiteral("Back-up ch")) {
            // From channel 1's first cell right to channel 4, past the locked ones: channel 4
            // backs up channel 1.
            for (Qt::Key key : {Qt::Key_Right, Qt::Key_Space}) {
                EXPECT_TRUE(PressKey(key));
                RunEvents();
            }
            EXPECT_EQ(page->Grid()->GetItemText(1, 4), "1");
            SavePictureWithCaption(page, QStringLiteral("wizard_keys_backup"));
        }
        if (page->m_lastPage) {
            SavePictureWithCaption(page, QStringLiteral("wizard_keys_last_page"));
            TypeIntoNextFileDialog(file, QStringLiteral("wizard_keys_save_dialog"), false, &asked);
        }
    });
    ASSERT_TRUE(PressKey(Qt::Key_Return));
    ASSERT_TRUE(WaitFor(
        [&] { return pages == kWizardPages && asked && !FindShown<CWizardBaseDlg>(); }, 60000))
        << pages << " pages; " << keyed.Texts().join('|').toStdString();
    EXPECT_EQ(keyed.Texts(), QStringList{QStringLiteral("Do you wish to save your changes?")});
    // The saved back-up words: channel 1's holds bit 3, channel 4; the others none.
    const QList<QByteArray> lines = FileBytes(file).split('\n');
    for (int word = 0; word < 8; ++word) {
        const QByteArray line =
            "channel_backup[" + QByteArray::number(word) + "]=" + (word == 0 ? "8|" : "0|");
        EXPECT_TRUE(lines.contains(line + '\r')) << line.toStdString();
    }
    // The keys are back on Configuration.
    ASSERT_TRUE(TakesTheKeys(main.get()));
    EXPECT_TRUE(WaitFor([&] { return main->KeyboardFocusedButton() == IDC_CONFIG; }));
}

}  // namespace
