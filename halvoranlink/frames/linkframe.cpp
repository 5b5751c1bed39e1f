#include "halvoranlink/frames/linkframe.h"

#include <cstring>
#include <mutex>

#include "halvoranlink/libraryobject.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/transport/transport.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

// The transmit lock: guards the transmit buffer and keeps two frames from interleaving on the
// wire. Taken inside the model lock, never around it.
std::mutex& TransmitLock() {
    static std::mutex& lock = LibraryObject<std::mutex>();
    return lock;
}

uint8_t transmitBuffer[kTransmitBufferSize];

bool IsRegistrationRequest(uint8_t structure, uint16_t offset, uint16_t count, uint32_t value) {
    return structure == paneldata::evt_remote_keypad::kNo && offset == 0 &&
           count == kCountSetBits && value == 2;
}

}  // namespace

uint8_t FrameSum(const uint8_t* bytes, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += bytes[i];
    return static_cast<uint8_t>(sum);
}

size_t BuildLinkFrame(uint8_t* out, uint8_t structure, uint16_t offset, uint16_t dataLength,
                      const void* data, uint16_t count) {
    if (dataLength > kMaxFrameData || (dataLength > 0 && data == nullptr))
        return 0;
    const size_t length = dataLength + kFrameOverhead;
    out[0] = kFrameStart;
    paneldata::Store16(out + 1, static_cast<uint16_t>(length));
    out[3] = structure;
    paneldata::Store16(out + 4, offset);
    paneldata::Store16(out + 6, count);
    if (dataLength > 0)
        std::memcpy(out + 8, data, dataLength);
    out[length - 1] = FrameSum(out, length - 1);
    return length;
}

std::vector<uint8_t> MakeLinkFrame(uint8_t structure, uint16_t offset, uint16_t dataLength,
                                   const void* data, uint16_t count) {
    std::vector<uint8_t> frame(size_t(dataLength) + kFrameOverhead);
    frame.resize(BuildLinkFrame(frame.data(), structure, offset, dataLength, data, count));
    return frame;
}

bool SendLinkFrame(uint8_t structure, uint16_t offset, uint16_t dataLength, const void* data,
                   uint16_t count) {
    if (!Link().connected.load())
        return false;
    if (dataLength + kFrameOverhead > kTransmitBufferSize)
        return false;
    std::lock_guard<std::mutex> guard(TransmitLock());
    const size_t length =
        BuildLinkFrame(transmitBuffer, structure, offset, dataLength, data, count);
    if (length == 0)
        return false;
    return LinkWrite(transmitBuffer, static_cast<uint16_t>(length));
}

void WritePanelField(uint32_t channel, uint8_t structure, uint16_t offset, uint16_t count,
                     uint32_t value) {
    (void)channel;
    // The flag test and a block's copy from the mirror see the mirror whole.
    const std::lock_guard<std::recursive_mutex> model(paneldata::ModelLock());
    const uint16_t dataLength =
        (count == kCountSetBits || count == kCountResetBits) ? uint16_t(4) : count;
    if (IsRegistrationRequest(structure, offset, count, value) &&
        paneldata::TestBit(paneldata::stat::kNo, paneldata::stat::Restart_Network,
                           paneldata::stat::Restart_Network_Bit))
        return;
    if (dataLength < 5) {
        uint8_t bytes[4];
        paneldata::Store32(bytes, value);
        SendLinkFrame(structure, offset, dataLength, bytes, count);
        return;
    }
    // A block comes from the library's own copy of the structure, which must hold it whole.
    if (!paneldata::StructRangeValid(structure, offset, dataLength))
        return;
    SendLinkFrame(structure, offset, dataLength, paneldata::StructBuffer(structure) + offset,
                  count);
}

namespace {

// The nibble of one key: digits as their value, the keypad's letter keys B to E as the
// nibbles B to E (what the panel stores for them). Other characters keep the digit rule.
uint32_t KeyNibble(char key) {
    if (key >= 'B' && key <= 'E')
        return uint32_t(key - 'A' + 10);
    return static_cast<uint32_t>(key - '0') & 0xF;
}

}  // namespace

bool IsCodeKey(char key) {
    return (key >= '0' && key <= '9') || (key >= 'B' && key <= 'E');
}

uint32_t DigitsToCode(const char* text) {
    uint32_t code = 0xFFFFFFFF;
    if (text == nullptr)
        return code;
    for (const char* c = text; *c != '\0'; ++c)
        code = (code << 4) | KeyNibble(*c);
    return code;
}

bool SendLogInFrame(uint32_t code) {
    uint8_t data[8];
    paneldata::Store32(data, code);
    paneldata::Store32(data + 4, kLogInConstant);
    return SendLinkFrame(kMsgLogIn, 0, sizeof data, data, sizeof data);
}

bool SendLogOutFrame() { return SendLogInFrame(0); }

}  // namespace halvoranlink
