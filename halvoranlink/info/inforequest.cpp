#include "halvoranlink/info/inforequest.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include "halvoranlink/commands/commandwrite.h"
#include "halvoranlink/exportwait.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/messagepump.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

namespace pd = paneldata;

constexpr std::chrono::milliseconds kPollStep{100};

// Set while a request waits for its answer.
std::atomic<bool> requestWaiting{false};

class WaitingRequest {
public:
    WaitingRequest() {
        bool expected = false;
        owned_ = requestWaiting.compare_exchange_strong(expected, true);
    }
    ~WaitingRequest() {
        if (owned_)
            requestWaiting.store(false);
    }
    WaitingRequest(const WaitingRequest&) = delete;
    WaitingRequest& operator=(const WaitingRequest&) = delete;
    bool owned() const { return owned_; }

private:
    bool owned_ = false;
};

}  // namespace

bool RunInfoRequest(const InfoRequest& request, int timeoutSeconds,
                    const std::function<void()>& readAnswer) {
    if (RefusedOnLibraryThread())
        return false;
    // Without a link nothing can be sent, and no answer would come for the whole wait.
    if (!RequireLink())
        return false;
    WaitingRequest waiting;
    if (!waiting.owned()) {
        SetLinkError(LINK_ERROR_REQUEST_BUSY);
        return false;
    }
    const DisconnectWatch watch;
    {
        std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
        Link().infoAnswer.store(0);
        request.clearAnswer();
    }
    // Sends only while Command_Channel is not 0; otherwise the wait runs out unanswered.
    SendSetBitsRequest(pd::evt_keypad::kNo, request.offset, request.mask);
    const auto timeout = std::chrono::milliseconds(int64_t(std::max(timeoutSeconds, 0)) * 1000);
    // A link lost meanwhile ends the wait: its answer cannot come any more.
    const auto answered = [&request] { return Link().infoAnswer.load() == request.answer; };
    WaitWithPump(timeout, [&answered] { return answered() || LinkLost(); }, kPollStep);
    if (!answered()) {
        if (watch.disconnected())
            SetLinkError(LINK_ERROR_DISCONNECTED);
        else if (LinkLost())
            RepeatLinkLossError();
        else
            SetLinkError(LINK_ERROR_NO_ANSWER);
        return false;
    }
    std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    readAnswer();
    return true;
}

}  // namespace halvoranlink
