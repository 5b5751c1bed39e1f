// Timed figures of the configuration file (a tool, not a test):
//   1. writing a full file (every key of the default image and the five device-list lines),
//   2. reading it (the configuration lines and the device-list pass),
//   3. reading a file of ten times the lines, with a line of an unknown key after every line,
//      and its cost against the full file's.
// Each figure is the mean of many rounds, in microseconds.
//
//   configfile_bench [rounds]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "orvanta/configfile/configcodec.h"
#include "orvanta/configfile/devicelistlines.h"
#include "paneldata/defaults.h"
#include "paneldata/structures.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class Work>
double MeanMicroseconds(int rounds, Work&& work) {
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        work();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / rounds;
}

ConfigDeviceLists SomeLists() {
    ConfigDeviceLists lists;
    auto* bytes = reinterpret_cast<uint8_t*>(&lists);
    for (size_t i = 0; i < sizeof lists; ++i)
        bytes[i] = uint8_t(i * 37 + 5);
    return lists;
}

// The file ten times over, each line followed by one of a key no table row names.
std::string TenTimes(const std::string& file) {
    std::string out;
    for (int copy = 0; copy < 10; ++copy) {
        size_t start = 0;
        for (size_t end; (end = file.find('\n', start)) != std::string::npos; start = end + 1) {
            out.append(file, start, end + 1 - start);
            out.append("unknown_setting_of_another_tool=1|2|3|\r\n");
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    paneldata::ResetConfigToDefaults();
    uint8_t image[paneldata::kCfgSize];
    std::memcpy(image, paneldata::DefaultCfgImage, sizeof image);
    const ConfigDeviceLists lists = SomeLists();

    std::string file;
    const double write = MeanMicroseconds(rounds, [&] {
        file.clear();
        WriteConfigFile(image, file);
        WriteDeviceListLines(lists, file);
    });

    auto read = [&](const std::string& text) {
        return MeanMicroseconds(rounds, [&] {
            uint8_t target[paneldata::kCfgSize];
            std::memcpy(target, image, sizeof target);
            ReadConfigFile(text, target);
            ConfigDeviceLists read = lists;
            ConfigDeviceListFlags flags;
            ApplyDeviceListLines(text, read, flags);
        });
    };
    const double readFull = read(file);
    const std::string big = TenTimes(file);
    const double readBig = read(big);

    std::printf("write full file   %8.1f us  (%zu bytes, goal < 5000 us)\n", write, file.size());
    std::printf("read full file    %8.1f us  (goal < 5000 us)\n", readFull);
    std::printf("read 10x + unknown %7.1f us  (%zu bytes), %.1f times the full file (goal about 10)\n",
                readBig, big.size(), readBig / readFull);
    return 0;
}
