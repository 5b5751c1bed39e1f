#include "halvoranlink/configrequestwait.h"

#include <chrono>

#include "halvoranlink/linkstate.h"
#include "halvoranlink/transport/linkwaits.h"

namespace halvoranlink {

namespace {

using Clock = std::chrono::steady_clock;

int64_t Now() {
    return Clock::now().time_since_epoch().count();
}

}  // namespace

void StartConfigRequestWait() {
    const auto wait =
        std::chrono::duration_cast<Clock::duration>(LinkAnswerWait(Link().linkType.load()));
    Link().configRequestDeadline.store(Now() + wait.count());
}

void EndConfigRequestWait() {
    Link().configRequestDeadline.store(0);
}

[[gnu::hot]] bool ConfigRequestWaitRanOut() {
    int64_t deadline = Link().configRequestDeadline.load();
    // An answer that ends the wait at the same moment wins: the request then has its answer.
    return deadline != 0 && Now() >= deadline &&
           Link().configRequestDeadline.compare_exchange_strong(deadline, 0);
}

}  // namespace halvoranlink
