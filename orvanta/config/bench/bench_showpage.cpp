// Timed figures of the configuration editor's page filling (a tool, not a test):
//   1. ShowItemPage of Zones "Alarm to Output" (144 rows of 32 check boxes), in milliseconds
//      per fill, the page shown anew after another one each time;
//   2. switching between that page and Keypads "Alarm to Output", in milliseconds per switch,
//      with the table painted after each fill as the user would see it.
//
//   config_showpage_bench [rounds]

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/programmodel.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    SetLinkApi(NoopLinkApi());
    ResetProgramModel(0);
    CConfigModeDlg editor(nullptr);
    editor.SetColors(0x754E2C, 0xD0A080);
    editor.CreateModeless();
    QCoreApplication::processEvents();
    constexpr int kZones = 6, kZoneAlarms = 5, kKeypads = 3, kKeypadAlarms = 4;
    double fill = 0, worst = 0;
    for (int i = 0; i < rounds; ++i) {
        editor.m_shownSection = editor.m_shownPage = -1;
        const auto start = Clock::now();
        editor.ShowItemPage(kZones, kZoneAlarms, FALSE);
        const double ms = Ms(Clock::now() - start);
        fill += ms;
        worst = std::max(worst, ms);
    }
    std::printf("ShowItemPage Zones \"Alarm to Output\" (%d x %d cells): %.2f ms per fill, "
                "worst %.2f ms\n",
                editor.m_table.GetRowCount(), editor.m_table.GetColumnCount(), fill / rounds,
                worst);
    double change = 0;
    for (int i = 0; i < rounds; ++i) {
        const bool zones = i % 2 == 0;
        const auto start = Clock::now();
        editor.ShowItemPage(zones ? kKeypads : kZones, zones ? kKeypadAlarms : kZoneAlarms, FALSE);
        editor.repaint();
        QCoreApplication::processEvents();
        change += Ms(Clock::now() - start);
    }
    std::printf("switching between Keypads and Zones \"Alarm to Output\": %.2f ms per switch\n",
                change / rounds);
    editor.EndDialog(IDCANCEL);
    return 0;
}
