// Fuzz target: any names in the configuration image and any state words from the link, through
// the monitor's markup builders into the markup drawer. Names are escaped, so they can never
// add or change a link: every link the drawer finds must be one that a link tag of the
// builder's markup names when every name is plain.

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "orvanta/monitor/memorylog.h"
#include "orvanta/monitor/monitorbuttons.h"
#include "orvanta/monitor/panelmarkup.h"
#include "orvanta/monitor/stategrid.h"
#include "orvanta/monitor/tipdc.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/tooltip/richhtmldrawer.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/fuzzing/fuzzguiapp.h"

// Font configuration keeps caches for the life of the process that the leak checker reports.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace cfg = paneldata::cfg;

// The state words the fake link answers with.
struct States {
    int zones[32], outputs[16], areas[4], keypads[9], users[32], extenders[8], module, general;
};
States g_states;

// Reads the input from the front, zeros once it runs out.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    void Read(void* out, size_t n) {
        const size_t take = std::min(n, m_size - m_pos);
        std::memcpy(out, m_data + m_pos, take);
        std::memset(static_cast<uint8_t*>(out) + take, 0, n - take);
        m_pos += take;
    }
    uint8_t Byte() {
        uint8_t b;
        Read(&b, 1);
        return b;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

void InstallFakeLink() {
    HalvoranLinkApi api = NoopLinkApi();
    api.GetZoneState = [](int i) { return i >= 0 && i < 32 ? g_states.zones[i] : 0; };
    api.GetOutputState = [](int i) { return i >= 0 && i < 16 ? g_states.outputs[i] : 0; };
    api.GetAreaState = [](int i) { return i >= 0 && i < 4 ? g_states.areas[i] : 0; };
    api.GetKeypadState = [](int i) { return i >= 0 && i < 9 ? g_states.keypads[i] : 0; };
    api.GetUserState = [](int i) { return i >= 0 && i < 32 ? g_states.users[i] : 0; };
    api.GetExtenderState = [](int i) { return i >= 0 && i < 8 ? g_states.extenders[i] : 0; };
    api.GetModuleState = [](int i) { return i == 0 ? g_states.module : 0; };
    api.GetGeneralAlarms = [] { return g_states.general; };
    SetLinkApi(api);
}

struct NameField {
    uint32_t offset, count;
};
constexpr NameField kNames[] = {
    {cfg::zone_name, 32}, {cfg::output_name, 16}, {cfg::area_name, 4}, {cfg::user_name, 32}};

void PlainNames() {
    for (const NameField& f : kNames)
        for (uint32_t i = 0; i < f.count; ++i) {
            uint8_t* name = paneldata::CurrentCfg + f.offset + 16 * i;
            std::memset(name, 0, 16);
            name[0] = 'N';
        }
}

// The markup of one builder, chosen by the input: a panel, the log filter, or the tip of one
// grid cell (the tooltip shows one cell's tip at a time).
QByteArray Build(int which, int cell, const TipDC& dc) {
    QByteArray out;
    if (which < kMonitorButtonCount) {
        BuildPanelMarkup(which, &dc, &out);
        return out;
    }
    if (which == kMonitorButtonCount)
        return BuildLogFilterMarkup();
    const std::vector<StateIcon> icons = CollectStateIcons();
    if (icons.empty())
        return out;
    const StateIcon& icon = icons[size_t(cell) % icons.size()];
    return BuildCellTipText(icon.index, icon.title, &dc);
}

constexpr qint64 kMostPixels = 4000000;

// The links the drawer finds in a markup. Every input draws into one canvas, grown to the
// largest markup so far, instead of an image of its own: the links do not depend on the pixels.
std::set<QByteArray> LinksOf(CRichHtmlDrawer& drawer, const QByteArray& markup) {
    static QImage device(1, 1, QImage::Format_RGB32);
    static QImage canvas;
    QSize size;
    drawer.MeasureMarkup(&device, markup, &size);
    std::set<QByteArray> links;
    if (size.isEmpty() || qint64(size.width()) * size.height() > kMostPixels)
        return links;
    if (canvas.width() < size.width() || canvas.height() < size.height()) {
        QSize grown = size.expandedTo(canvas.size());
        if (qint64(grown.width()) * grown.height() > kMostPixels)
            grown = size;
        canvas = QImage(grown, QImage::Format_RGB32);
    }
    drawer.DrawMeasuredMarkup(canvas, CRect(0, 0, size.width(), size.height()));
    for (const _STRUCT_HYPERLINK& l : drawer.GetLinkAreas()) links.insert(l.target);
    return links;
}

// The link targets a markup's link tags name, read as the drawer reads them. The drawer gives a
// drawn link the target of the link tag it lies in, so these are all it can find in that markup
// (a link that draws nothing has no area). Reading the plain markup costs a fraction of laying
// it out and drawing it.
std::set<QByteArray> LinkTargetsOf(CRichHtmlDrawer& drawer, const QByteArray& markup) {
    drawer.SetMarkupText(markup);
    drawer.ReplaceEntities();
    const QByteArray text = drawer.GetMarkupText();
    std::set<QByteArray> targets;
    QByteArrayView tag;
    QByteArray style;
    int pos = 0;
    while (pos < text.size()) {
        CRichHtmlDrawer::GetTextBeforeTag(text, pos, tag);
        if (tag.isEmpty())
            continue;
        const QByteArray attributes = InPlaceBytes(CRichHtmlDrawer::SplitTag(tag));
        bool closing = false;
        if (drawer.GetTagIndex(tag, style, closing) != kTagLink || closing)
            continue;
        targets.insert(CRichHtmlDrawer::ReadLinkAttributes(attributes).second);
    }
    return targets;
}

constexpr int kBuilders = kMonitorButtonCount + 2;

// One input: the links of the chosen builder's markup with the input's names must all be links
// it writes with plain names.
void CheckInput(CRichHtmlDrawer& drawer, const TipDC& dc, const uint8_t* data, size_t size) {
    Input in(data, size);
    const uint8_t choice = in.Byte();
    const int which = choice % kBuilders;
    const int cell = choice / kBuilders;
    in.Read(&g_states, sizeof g_states);
    uint32_t masks[6];
    in.Read(masks, sizeof masks);
    paneldata::Store32(paneldata::CurrentCfg + cfg::Zone_is_Active, masks[0]);
    for (int a = 0; a < 4; ++a)
        paneldata::Store32(paneldata::CurrentCfg + cfg::Zone_Assigned_to_Area + 4 * a,
                           masks[1 + a]);
    for (int z = 0; z < 32; ++z)
        paneldata::STAT[paneldata::stat::RadioZonesConfig + 5 * z] = masks[5] >> z & 1 ? '7' : 0;
    InstallFakeLink();

    PlainNames();
    const std::set<QByteArray> written = LinkTargetsOf(drawer, Build(which, cell, dc));
    for (const NameField& f : kNames) in.Read(paneldata::CurrentCfg + f.offset, 16 * f.count);
    const std::set<QByteArray> found = LinksOf(drawer, Build(which, cell, dc));
    for (const QByteArray& link : found)
        if (!written.count(link))
            __builtin_trap();
}

// Qt loads a glyph, and a fallback font for a character its fonts lack, when it first meets
// them, and keeps them. Before the first input, every builder draws names that hold every byte
// value, under states that show all zones, none and the cameras: the inputs then find those
// loads done, so that an input frees what it allocates and libFuzzer does not run it a second
// time to look for a leak.
void LoadGlyphs(CRichHtmlDrawer& drawer, const TipDC& dc) {
    constexpr size_t kNamesAt = 1 + sizeof(States) + 6 * sizeof(uint32_t);
    std::vector<uint8_t> input(kNamesAt + 16 * (32 + 16 + 4 + 32));
    for (size_t i = kNamesAt; i < input.size(); ++i) input[i] = uint8_t(1 + (i - kNamesAt) % 255);
    for (const uint8_t states : {0x00, 0xFF})
        for (const uint8_t masks : {0x00, 0xFF}) {
            std::memset(input.data() + 1, states, sizeof(States));
            std::memset(input.data() + 1 + sizeof(States), masks, 6 * sizeof(uint32_t));
            for (int choice = 0; choice < 4 * kBuilders; ++choice) {
                input[0] = uint8_t(choice);
                CheckInput(drawer, dc, input.data(), input.size());
            }
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::StartGuiApplication("monitor_markup_fuzz");
    static CRichHtmlDrawer drawer;
    static const TipDC dc(QFont(QStringLiteral("DejaVu Sans"), 9), 1252);
    static const bool prepared = [] {
        QImage strip(640, 20, QImage::Format_RGB32);
        strip.fill(Qt::darkGreen);
        drawer.SetImageList(strip, 20, 20, 9, 0xFFFFFF);
        LoadGlyphs(drawer, dc);
        return true;
    }();
    (void)prepared;
    if (size > 4096)
        return 0;
    CheckInput(drawer, dc, data, size);
    return 0;
}
