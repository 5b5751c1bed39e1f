// Benchmark (a tool, not a test): one paint of the tip showing the monitor's zone panel, as a
// hover repaint (opaque, onto the window) and as an animation frame; and the composition alone.
// Usage: richtooltip_bench [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QTest>

#include "monitor_markup.h"
#include "orvanta/tooltip/richtooltip.h"

namespace {

class Owner : public CDialogEx {
protected:
    bool OnEraseBkgnd(QPainter& p) override {
        p.fillRect(rect(), QColor(0x6A, 0x44, 0x22));
        return true;
    }
};

// The monitor's tooltip settings over an 800 x 600 owner, the zone panel shown at a point.
struct ZonePanelTip {
    ZonePanelTip() {
        owner.setGeometry(0, 0, 800, 600);
        owner.show();
        if (!QTest::qWaitForWindowExposed(&owner))
            qFatal("the owner window did not show");
        tip.Create(&owner, TRUE);
        tip.SetImageList(monitormarkup::ImageListBitmap(), 20, 20, 9, 0xFFFFFF);
        tip.SetDelayTime(TIPDELAY_AUTOPOP, 20000);
        tip.SetDefaultBehaviour(12);
        tip.SetShadow(3, 3, 50, TRUE, 5, 5);
        const QPoint at(60, 560);
        tip.ShowTipAtPoint(&at, monitormarkup::ZonePanel(32, 60));
        if (!QTest::qWaitForWindowExposed(&tip))
            qFatal("the tip did not show");
        QCoreApplication::processEvents();
    }
    Owner owner;
    CRichToolTip tip;
};

ZonePanelTip* g_tip = nullptr;  // made in main, while the application exists

ZonePanelTip& Tip() {
    return *g_tip;
}

void BM_PaintTipHover(benchmark::State& state) {
    ZonePanelTip& t = Tip();
    for (auto _ : state) SendMessageTo(&t.tip, WM_DRAWER_REPAINT);
    state.counters["width"] = t.tip.width();
    state.counters["height"] = t.tip.height();
}
BENCHMARK(BM_PaintTipHover)->Unit(benchmark::kMicrosecond);

void BM_PaintTipAnimationFrame(benchmark::State& state) {
    ZonePanelTip& t = Tip();
    for (auto _ : state) t.tip.PaintTip(nullptr, t.tip.GetCurrentTransparency());
}
BENCHMARK(BM_PaintTipAnimationFrame)->Unit(benchmark::kMicrosecond);

void BM_ComposeTipInMemory(benchmark::State& state) {
    ZonePanelTip& t = Tip();
    QImage target(t.tip.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&target);
        t.tip.PaintTip(&p, 0);
    }
}
BENCHMARK(BM_ComposeTipInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ZonePanelTip tip;
    g_tip = &tip;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
