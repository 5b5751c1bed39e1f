#include "orvanta/startoptions.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "orvanta/buildsettings.h"
#include "orvanta/platform/libraryversion.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta_version.h"

namespace {

void PrintUsage() {
    std::printf(
        "Usage: orvanta [s:HOST] [q]\n"
        "       orvanta --help | --version\n"
        "Monitor, control and configure Halvoran intruder-alarm control panels.\n"
        "\n"
        "  s:HOST     the relay server for network links (default %s)\n"
        "  q          small camera pictures (320 x 240 instead of 640 x 480)\n"
        "  --help     print this help and exit\n"
        "  --version  print the versions of the program and of the link library and exit\n"
        "\n"
        "A parameter may be written with \"-\" or \"/\" in front (-q, /s:HOST).\n"
        "More in the manual page orvanta(1).\n",
        DefaultRelayHost);
}

// Loads the library as the program does and prints both versions with the file loaded.
int PrintVersions(int argc, char** argv) {
    std::printf("Orvanta %s\n", ORVANTA_VERSION_STRING);
    // No window and no display: the library is found as at a start (beside the program
    // first), for which Qt needs only its core application.
    QCoreApplication app(argc, argv);
    QString error;
    if (!BindHalvoranLink(&error)) {
        std::fprintf(stderr, "orvanta: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    // Both versions, also when they differ (which a start refuses).
    const QString file = LoadedLibraryFile();
    std::printf("HalvoranLink %s (%s)\n", LibraryVersionOf(file).toLocal8Bit().constData(),
                file.toLocal8Bit().constData());
    return 0;
}

}  // namespace

std::optional<int> AnswerStartOptions(int argc, char** argv) {
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            help = true;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            version = true;
        } else if (std::strncmp(argv[i], "--", 2) == 0) {
            std::fprintf(stderr, "orvanta: unknown option %s\nTry 'orvanta --help'.\n", argv[i]);
            return 2;
        }
    }
    if (help) {
        PrintUsage();
        return 0;
    }
    if (version)
        return PrintVersions(argc, argv);
    return std::nullopt;
}
