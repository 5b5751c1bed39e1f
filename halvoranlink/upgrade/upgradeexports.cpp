// The seven upgrade exports: each runs the upgrade worker with its target's type.

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/upgrade/upgradeworker.h"

using halvoranlink::UpgradeWorker;

// Type 0 leaves out the last byte read: a file of 1048576 bytes uploads 1048575, and the CRC
// covers just those.
extern "C" int UpgradeCP(const char* file, int skipHeaderCheck, UpgradeProgressProc progress) {
    return UpgradeWorker(0, file, skipHeaderCheck, progress);
}

extern "C" int UpgradeWRKeypad(const char* file, int skipHeaderCheck, UpgradeProgressProc progress) {
    return UpgradeWorker(1, file, skipHeaderCheck, progress);
}

// Shares its family string with the wired keypad, so the platform string tells the two images
// apart.
extern "C" int UpgradeWLKeypad(const char* file, int skipHeaderCheck, UpgradeProgressProc progress) {
    return UpgradeWorker(2, file, skipHeaderCheck, progress);
}

extern "C" int UpgradeWRExtender(const char* file, int skipHeaderCheck,
                                 UpgradeProgressProc progress) {
    return UpgradeWorker(3, file, skipHeaderCheck, progress);
}

extern "C" int UpgradeWLExtender(const char* file, int skipHeaderCheck,
                                 UpgradeProgressProc progress) {
    return UpgradeWorker(4, file, skipHeaderCheck, progress);
}

// The header search starts at byte 63488, so a file of 20000 bytes ends with result 1 before
// anything is sent.
extern "C" int UpgradeRFModule(const char* file, int skipHeaderCheck, UpgradeProgressProc progress) {
    return UpgradeWorker(5, file, skipHeaderCheck, progress);
}

// A nonzero skipHeaderCheck still needs a header to be found; without one the result is 1.
extern "C" int UpgradeVoice(const char* file, int skipHeaderCheck, UpgradeProgressProc progress) {
    return UpgradeWorker(6, file, skipHeaderCheck, progress);
}
