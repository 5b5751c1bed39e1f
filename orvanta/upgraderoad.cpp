// The main window's Upgrade and About commands.

#include "orvanta/upgraderoad.h"

#include <QFile>
#include <QFontMetrics>
#include <memory>

#include "orvanta/aboutdlg.h"
#include "orvanta/connectroad.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/mymenu.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/filedialog.h"
#include "orvanta/sharedfonts.h"
#include "orvanta/uiservices.h"
#include "orvanta/utilitydialogs.h"

// Set only while RunUpgrade has its dialog up; this is how the plain callback OnUpgradeProgress
// reaches it.
CProgressDlg* g_pProgressDlg = nullptr;

namespace {

// Kinds are row numbers of UpgradeMenuItems. Rows 0 and 1 start no upgrade, so the first accepted
// command is 32772 + 2 = 32774.
constexpr int kFirstUpgradeKind = 2;
constexpr int kKindOffset = 32772;

// The file dialog of a menu line: firmware, or the voice messages' map.
FileDialogRequest UpgradeFileRequest(QWidget* owner, int kind) {
    FileDialogRequest r;
    r.owner = owner;
    r.title = InterfaceText(UpgradeMenuItems[kind].text);
    const bool voice = kind == kUpgradeVoiceKind;
    r.filters = {voice ? QStringLiteral("HalvoranVoice Map (*.mem)")
                       : QStringLiteral("HalvoranFirmware (*.bin)"),
                 QStringLiteral("All files (*)")};
    r.defaultSuffix = voice ? QStringLiteral("mem") : QStringLiteral("bin");
    return r;
}

// Results 5 to 8: the file's header does not suit the target; the user may overrule it once.
bool IsHeaderRefusal(int result) {
    return result >= 5 && result <= 8;
}

}  // namespace

// Called by the link during the transfer, with RunUpgrade still waiting for it to return. Without
// a dialog it does nothing, and the result is 0 in either case.
int OnUpgradeProgress(int done, int total, int phase) {
    if (!g_pProgressDlg)
        return 0;
    g_pProgressDlg->SetRange(0, total);
    // The product is taken in 64 bits: 30,000,000 * 100 would overflow an int. A total of 0 shows
    // 0 percent instead of dividing by zero.
    const int percent = total == 0 ? 0 : int(int64_t(done) * 100 / total);
    g_pProgressDlg->SetPos(done, percent);
    g_pProgressDlg->m_strText = InterfaceText(phase == 0 ? 33 : phase == 1 ? 32 : 6);
    // repaint() draws the new text at once, where update() would only queue it for the event loop.
    if (QWidget* text = g_pProgressDlg->GetDlgItem(IDC_WAIT_TEXT))
        text->repaint();
    return 0;
}

void COrvantaDlg::OnUpgradeMenu() {
    CMyMenu menu(this);
    menu.SetFonts(GetSharedFont(SharedFont::Bold16), GetSharedFont(SharedFont::Normal14));
    const QFontMetrics fm(GetSharedFont(SharedFont::Bold16));
    // Sums one line of the bold font per row as an estimate of the menu's height, used to centre
    // it on the button: with a button top of 100, a height of 40 and rows totalling 200, the menu
    // starts at y = 20.
    int height = 0;
    for (int row = 0; row < int(std::size(UpgradeMenuItems)); ++row) {
        menu.SetItemText(row, InterfaceText(UpgradeMenuItems[row].text));
        menu.AppendItem(UINT(UpgradeMenuItems[row].command), row,
                        UpgradeMenuItems[row].line == UpgradeLine::Title);
        height += fm.height();
    }
    const CRect& button = m_rcButtons[kButtonUpgrade];
    const QPoint at(button.right + 10, button.top + button.Height() / 2 - height / 2);
    menu.TrackPopupMenu(mapToGlobal(at), this);
}

void COrvantaDlg::OnUpgrade(UINT command) {
    const int kind = int(command) - kKindOffset;
    // Must come before kind is used as an index into UpgradeMenuItems, here and in RunUpgrade.
    if (kind < kFirstUpgradeKind || kind >= int(std::size(UpgradeMenuItems)))
        return;
    const QString path = RunOpenFileDialog(UpgradeFileRequest(this, kind));
    if (path.isEmpty())
        return;
    // Held to the end of the function, so it spans both attempts, the questions between them and
    // the final disconnect.
    LinkBusyScope busy(this);
    int result = RunUpgrade(kind, path, 0);
    // A header that does not suit may be overruled once. The forced send still refuses the
    // firmware of another target; that refusal cannot be overruled and is only reported.
    if (result != 0 && AskAfterFailedUpgrade(result, true)) {
        // result is overwritten, so the success message below also covers a forced send that
        // worked.
        result = RunUpgrade(kind, path, 1);
        if (result != 0)
            AskAfterFailedUpgrade(result, false);
    }
    if (result == 0)
        ShowMessageBox(this, InterfaceText(23) + InterfaceText(25), InterfaceText(20),
                       MB_OK | MB_ICONINFORMATION);
    // Every upgrade ends with a disconnect.
    if (m_bConnected)
        Disconnect();
}

// Runs one upgrade to its end and returns the link's result, 0 for success. The window is disabled
// meanwhile, so the user cannot start another command from it.
int COrvantaDlg::RunUpgrade(int kind, const QString& path, int force) {
    setEnabled(false);
    auto progress = std::make_unique<CProgressDlg>(this);
    // Published before the upgrade starts, so that the first progress call already finds the
    // dialog.
    g_pProgressDlg = progress.get();
    progress->m_strText = InterfaceText(20);
    progress->ShowModeless();
    // A named variable, because the upgrade gets a bare pointer into these bytes and they must
    // last for the whole call.
    const QByteArray file = QFile::encodeName(path);
    // The table row supplies the member function of the link to call, so each kind needs no branch
    // here.
    const int result =
        (Link().*UpgradeMenuItems[kind].upgrade)(file.constData(), force, &OnUpgradeProgress);
    progress->DestroyWindow();
    // Cleared before the dialog is deleted, so the callback cannot meet a dangling pointer.
    g_pProgressDlg = nullptr;
    progress.reset();
    setEnabled(true);
    return result;
}

// Reports a failure and returns true only when the user agrees to force the upgrade. Results
// outside 5 to 8, or a call with mayForce false, get a box with just OK, which cannot return
// IDYES, so no second attempt follows.
bool COrvantaDlg::AskAfterFailedUpgrade(int result, bool mayForce) {
    const bool ask = mayForce && IsHeaderRefusal(result);
    QString detail = LinkErrorMessage(27);
    if (ask)
        detail += QLatin1Char('\n') + InterfaceText(183);
    QString text = InterfaceText(24) + QLatin1Char('\n') + detail;
    // Result 3 gets the same closing text that OnUpgrade adds to its success message.
    if (result == 3)
        text += InterfaceText(25);
    const UINT style = ask ? MB_YESNO | MB_ICONQUESTION : MB_OK | MB_ICONERROR;
    return ShowMessageBox(this, text, InterfaceText(11), style) == IDYES;
}

void COrvantaDlg::OnAbout() {
    QString legal, company;
    const QString version = GetVersionTexts(&legal, &company);
    CAboutDlg dlg(this);
    // Both values go into one arg() call, so a "%2" inside the version text would not be taken for
    // a placeholder.
    dlg.m_strText =
        QStringLiteral("Orvanta ver. %1\n%2").arg(version, RewriteLegalNotice(legal, company));
    dlg.DoModal();
}
