// Fuzz target: every page of the editor filled from an arbitrary configuration image and
// device lists, then arbitrary texts and values stored into its cells. One dialog serves all
// inputs, so a run costs the pages and not the window.

#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "orvanta/config/configitemtable.h"
#include "orvanta/config/configmodedlg.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/messagebox.h"
#include "orvanta/programmodel.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/fuzzing/fuzzguiapp.h"

// Font configuration keeps caches for the life of the process that the leak checker reports.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

CConfigModeDlg& Editor() {
    static int argc = 1;
    static char name[] = "fuzz_editor_pages";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        SetLinkApi(NoopLinkApi());
        // Refusals and questions are answered at once.
        SetMessageBoxHook([](const MessageBoxRequest&) { return IDYES; });
        ResetProgramModel(0);
        return a;
    }();
    (void)app;
    static CConfigModeDlg* editor = [] {
        auto* e = new CConfigModeDlg(nullptr);
        e->CreateModeless(false);
        return e;
    }();
    return *editor;
}

// The input as bytes taken in turn; zeros once it is used up.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    void Fill(uint8_t* out, size_t n) {
        for (size_t k = 0; k < n; ++k) out[k] = Byte();
    }
    bool Empty() const { return m_at >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CConfigModeDlg& editor = Editor();
    // The table posts its cell notifications to the dialog; a closed cell editor is deleted later.
    const fuzzing::DeliverPostedEventsAfterInput deliver;
    Input in(data, size);
    // The image and the device lists come from the input, repeated to fill them.
    for (uint32_t k = 0; k < paneldata::kCfgSize; ++k)
        paneldata::CurrentCfg[k] = size ? data[k % size] : 0;
    // The six lists lie together in STAT, from the zones' settings to the outputs' settings.
    namespace st = paneldata::stat;
    in.Fill(paneldata::STAT + st::RadioZonesConfig,
            st::RadioOutputsConfig + st::RadioOutputsConfig_Size - st::RadioZonesConfig);
    const int section = in.Byte() % kConfigSectionCount;
    int pages = 0;
    while (ConfigItemTable[section]->pages[pages]) ++pages;
    const int page = in.Byte() % pages;
    editor.m_shownSection = editor.m_shownPage = -1;
    if (!editor.ShowItemPage(section, page, FALSE))
        return 0;
    CSmartTable& table = editor.m_table;
    // A bounded number of stores keeps a run cheap; the page filling is the larger part.
    for (int stores = 0;
         stores < 48 && !in.Empty() && table.GetRowCount() > 0 && table.GetColumnCount() > 0;
         ++stores) {
        const int row = in.Byte() % table.GetRowCount();
        const int col = in.Byte() % table.GetColumnCount();
        const uint8_t what = in.Byte();
        CSmartCell* cell = table.GetCell(row, col);
        if (!cell)
            continue;
        QByteArray text;
        for (int n = in.Byte() % 24; n > 0; --n) text += char(in.Byte());
        int value = 0;
        uint8_t bytes[4];
        in.Fill(bytes, 4);
        std::memcpy(&value, bytes, 4);
        if (cell->GetKind() == SCK_TEXT)
            cell->SetText(text);
        else if (cell->GetKind() >= SCK_DATETIME && cell->GetKind() <= SCK_TIME)
            cell->SetTime(int64_t(value) * 97);
        else if (cell->GetKind() == SCK_CHECK || cell->GetKind() == SCK_RADIO)
            cell->SetCheck(BYTE(value & 1));
        else if (cell->GetKind() != SCK_BUTTON)
            cell->SetValue(value);
        NMSMARTCELL nm;
        nm.hdr.hwndFrom = &table;
        nm.hdr.idFrom = IDC_CONFIG_TABLE;
        nm.hdr.code = what & 1 ? STN_CELLDELETE : STN_CELLCHANGED;
        nm.row = row;
        nm.col = col;
        editor.OnNotify(&nm.hdr);
        if (table.IsEditing())
            table.CloseEditor();
    }
    return 0;
}
