#pragma once
// What the panel sends while a connection starts (the answer to the log-in; the configuration,
// device lists and states after keypad 8's registration) crosses a line that may break or lose
// a frame. Each such part is asked for up to three times within the connect's wait: again once
// the receive thread dropped a frame since the last ask (the part came broken) and the line has
// settled, or when a third of the wait passed without the part (it was lost on the way).

#include <chrono>
#include <cstdint>
#include <functional>

namespace halvoranlink {

enum class PartState {
    kWaiting,  // nothing decided yet
    kCame,     // the part is here
    kRefused,  // the part came and was refused as damaged (a configuration's CRC)
    kOver,     // no part can come any more (the link broke)
};

enum class PartWait { kCame, kOver, kFailed };

// Waits up to wait for a part whose first request went out when the receive thread had dropped
// dropsAtAsk frames (DroppedFrames()). state is told whether a frame was dropped since the last
// request while a try is left; askAgain sends the request again (false: it could not be sent,
// which ends the wait as failed). kFailed: the wait ran out, or the last try was refused.
PartWait WaitForPart(std::chrono::milliseconds wait, uint64_t dropsAtAsk,
                     const std::function<PartState(bool dropped)>& state,
                     const std::function<bool()>& askAgain);

}  // namespace halvoranlink
