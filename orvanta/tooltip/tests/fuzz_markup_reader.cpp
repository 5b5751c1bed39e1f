// Fuzz target: any bytes as markup, measured and drawn, with the reader's pieces run on them.
#include "orvanta/tooltip/richhtmldrawer.h"

#include <QImage>
#include <cstddef>
#include <cstdint>

#include "testing/fuzzing/fuzzguiapp.h"

// Font configuration keeps caches for the life of the process that the leak checker reports.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::StartGuiApplication("markup_reader_fuzz");
    static CRichHtmlDrawer drawer;
    if (size > 8192) return 0;
    const QByteArray markup(reinterpret_cast<const char*>(data), int(size));

    // The grammar on its own.
    (void)CRichHtmlDrawer::CountTableCells(markup);
    drawer.LoadStyleSheet(markup.constData());
    _STRUCT_CHANGESTYLE style;
    drawer.ApplyStyleProperties(markup, style);
    drawer.LoadStyleSheet(nullptr);

    // Both passes, with and without a maximum width, and right to left.
    drawer.SetMaxWidth(size % 2 ? 120 : 0);
    drawer.SetRightToLeft(size % 3 == 0);
    QImage device(1, 1, QImage::Format_RGB32);
    QSize measured;
    drawer.MeasureMarkup(&device, markup, &measured);
    if (measured.width() > 0 && measured.height() > 0 && qint64(measured.width()) * measured.height() <= 4000000) {
        QImage image(measured, QImage::Format_RGB32);
        image.fill(Qt::white);
        drawer.DrawMeasuredMarkup(image, CRect(0, 0, measured.width(), measured.height()));
        // A rectangle narrower than measured meets lines that were never recorded.
        drawer.DrawMeasuredMarkup(image, CRect(0, 0, measured.width() / 2, measured.height()));
        drawer.TrackHover(QPoint(measured.width() / 2, measured.height() / 2));
        drawer.StepAnimations();
    }
    return 0;
}
