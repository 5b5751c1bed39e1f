#include <atomic>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linksilence.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/pictures/pictureparts.h"
#include "halvoranlink/receivethread.h"
#include "halvoranlink/transport/ethernetlink.h"
#include "halvoranlink/transport/pstnlink.h"
#include "halvoranlink/transport/rs232link.h"
#include "halvoranlink/transport/transport.h"

namespace halvoranlink {

namespace {

std::atomic<const LinkTransport*> activeTransport{nullptr};
std::atomic<const LinkTransport*> transportOverride{nullptr};

}  // namespace

void SetTransportOverride(const LinkTransport* transport) { transportOverride.store(transport); }

const LinkTransport* TransportOverride() { return transportOverride.load(); }

const LinkTransport* TransportForLinkType(int linkType) {
    if (const LinkTransport* transport = transportOverride.load())
        return transport;
    switch (linkType) {
        case LINK_SERIAL:
            return &SerialTransport();
        case LINK_PSTN:
            return &ModemTransport();
        default:
            return &LanTransport();
    }
}

const LinkTransport* ActiveTransport() { return activeTransport.load(); }

void SetActiveTransport(const LinkTransport* transport) { activeTransport.store(transport); }

int LinkAvailable() {
    const LinkTransport* transport = ActiveTransport();
    return transport != nullptr ? transport->available() : -1;
}

std::string LinkLossCause() {
    const LinkTransport* transport = ActiveTransport();
    return transport != nullptr && transport->lossCause != nullptr ? transport->lossCause()
                                                                    : std::string();
}

int LinkRead(uint8_t* buffer, unsigned size) {
    const LinkTransport* transport = ActiveTransport();
    if (transport == nullptr || !Link().connected.load())
        return 0;
    return transport->read(buffer, size);
}

bool LinkWrite(const uint8_t* data, uint16_t length) {
    const LinkTransport* transport = ActiveTransport();
    if (transport == nullptr || !Link().connected.load())
        return false;
    // Noted first, so that an answer quicker than the write's return is never missed.
    NoteLinkWrite();
    if (transport->write(data, length))
        return true;
    // A write into a line already lost (the clock thread's keep-alive, a command before the
    // caller has disconnected) fails for the loss: the error keeps naming it. The loss counts
    // from its report, which comes before the answer state's mark.
    if (LinkLossReported())
        RepeatLinkLossError();
    return false;
}

void LinkClose() {
    StopReceiveThread();
    ClosePictureFile();
    if (const LinkTransport* transport = ActiveTransport())
        transport->close();
}

}  // namespace halvoranlink
