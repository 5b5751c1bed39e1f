// Benchmark (a tool, not a test): measuring and drawing the monitor's zone panel, in
// microseconds per pass. Usage: richhtmldrawer_bench [iterations]
#include "monitor_markup.h"

#include <QGuiApplication>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// The mean over n calls, which must be at least 1 because of the division. steady_clock does not
// jump when the system time is set.
template <typename F>
double MicrosPerCall(int n, F&& f) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) f();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / n;
}

void Run(const char* label, const QByteArray& markup, int n) {
    CRichHtmlDrawer drawer;
    drawer.SetImageList(monitormarkup::ImageListBitmap(), 20, 20, 9, 0xFFFFFF);
    drawer.SetImageShadow(3, 3, 50, true, 5, 5);
    QImage device(1, 1, QImage::Format_RGB32);
    QSize size;
    // An untimed first pass, needed for the size of the image that the drawing passes fill.
    drawer.MeasureMarkup(&device, markup, &size);
    QImage image(size, QImage::Format_RGB32);
    const double measure = MicrosPerCall(n, [&] { drawer.MeasureMarkup(&device, markup, &size); });
    // Clearing the image is part of the measured drawing time. The drawing uses the layout left by
    // the last measuring pass, so the two measurements must stay in this order.
    const double draw = MicrosPerCall(n, [&] {
        image.fill(Qt::white);
        drawer.DrawMeasuredMarkup(image, CRect(0, 0, size.width(), size.height()));
    });
    std::printf("%-22s %4d x %-4d  measure %8.1f us  draw %8.1f us  (%d passes each)\n", label, size.width(),
                size.height(), measure, draw, n);
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QGuiApplication, which picks its platform plugin when constructed. A
    // platform set by the user is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, which is raised to 1 pass; without an argument
    // there are 200.
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    Run("zone panel (32 zones)", monitormarkup::ZonePanel(32, 60), n);
    Run("output panel", monitormarkup::OutputPanel(60), n);
    Run("area tip", monitormarkup::AreaTip(), n);
    Run("log filter panel", monitormarkup::LogFilterPanel(), n);
    return 0;
}
