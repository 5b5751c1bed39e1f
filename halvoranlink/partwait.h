#pragma once
// What the panel sends while a connection starts (the answer to the log-in; the configuration,
// device lists and states after keypad 8's registration) crosses a line that may break or lose
// a frame. Each such part is asked for again as long as the connect's wait leaves room for its
// answer: when the receive thread dropped a frame since the last ask (the part came broken) and
// no more of it can follow, at once when the part was refused, or when a third of the wait
// passed without the part (it was lost on the way). What a try took to come broken is the room
// another needs.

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
// request while there is room for another; askAgain sends the request again (false: it could
// not be sent, which ends the wait as failed). kFailed: the wait ran out, or the part was
// refused twice (a frame that the line broke nearly always fails its sum before the check of
// its contents, so a second refusal is the panel's own part) or with no room for another.
PartWait WaitForPart(std::chrono::milliseconds wait, uint64_t dropsAtAsk,
                     const std::function<PartState(bool dropped)>& state,
                     const std::function<bool()>& askAgain);

}  // namespace halvoranlink
