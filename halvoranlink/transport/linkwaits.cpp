/*
 * Scales the link's waits by one atomic factor shared by the whole process.
 */
#include "halvoranlink/transport/linkwaits.h"

#include <atomic>

#include "halvoranlink/HalvoranLink.h"

namespace halvoranlink {

namespace {

std::atomic<double> waitScale{1.0};

}  // namespace

std::chrono::milliseconds LinkWait(std::chrono::milliseconds nominal) {
    const double scaled = double(nominal.count()) * waitScale.load();
    // Rounds to the nearest millisecond: 160 ms at 0.01 is 1.6 and gives 2.
    return std::chrono::milliseconds(scaled > 0 ? static_cast<long long>(scaled + 0.5) : 0);
}

std::chrono::milliseconds LinkAnswerWait(int linkType) {
    using std::chrono::milliseconds;
    // Only the PSTN wait follows the scale; the 10 s stay fixed.
    return linkType == LINK_PSTN ? LinkWait(milliseconds(120000)) : milliseconds(10000);
}

void SetLinkWaitScale(double scale) {
    waitScale.store(scale > 0 ? scale : 0);
}

}  // namespace halvoranlink
