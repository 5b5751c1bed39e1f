#pragma once
// How the simulated panel takes a firmware upload: it acknowledges each part of the image sent
// to one of the upload structures and then the closing CRC, keeping what it received. As a
// panel does, it compares that CRC with the CRC-32 of the parts it took (initial value 0, the
// configuration polynomial) and refuses a CRC that differs with NAK 4, so that an image whose
// bytes the line changed without a part's sum showing it is not taken. A test
// can make it refuse a part (armed or in stay), answer with another NAK, or stay silent, from
// a given part on, and can make it drop the first tries of every frame.
//
//   panelsim::PanelSimulator panel;
//   panelsim::PanelCommands commands(panel);
//   panelsim::PanelUpgrade upgrade(panel);      // chained in front of the commands
//   upgrade.SetPartAnswer(panelsim::UploadAnswer::kRefuse, 0);

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "testing/panelsim/panelsimulator.h"

namespace panelsim {

enum class UploadAnswer {
    kAck,      // ACK
    kRefuse,   // NAK 16: the system is armed or in stay
    kOtherNak, // NAK 3: the library tries again
    kSilent,   // no answer
    kWrongCrc, // NAK 4: the closing CRC is not the one of the parts taken (the panel's own)
};

// One frame of an upload as the panel received it.
struct UploadPart {
    uint8_t structure = 0;
    uint16_t number = 0;  // the offset field: the part number
    std::vector<uint8_t> data;
};

class PanelUpgrade {
public:
    // Chains itself in front of panel's frame hook (called for every frame that is not an
    // upload) and puts that hook back when it goes; panel must outlive it.
    explicit PanelUpgrade(PanelSimulator& panel);
    ~PanelUpgrade();
    PanelUpgrade(const PanelUpgrade&) = delete;
    PanelUpgrade& operator=(const PanelUpgrade&) = delete;

    // How parts numbered fromPart and above are answered (parts before it are acknowledged).
    void SetPartAnswer(UploadAnswer answer, size_t fromPart = 0);
    void SetCrcAnswer(UploadAnswer answer);
    // The first tries frames of every part and of the CRC go unanswered.
    void SetIgnoredTries(size_t tries);

    // Every part frame received, retries included, in order.
    std::vector<UploadPart> Parts() const;
    // The image put together from the acknowledged parts, in part order.
    std::vector<uint8_t> Image() const;
    // Whether the CRC frame arrived and was taken, and its value.
    bool CrcReceived(uint32_t* crc = nullptr) const;
    // CRC frames refused because they differ from the parts' CRC.
    size_t CrcsRefused() const;
    void Clear();

    // The upload structures of the seven upgrade targets.
    static bool IsUploadStructure(uint8_t structure);

private:
    bool OnFrame(PanelSimulator& panel, const SimFrame& frame);
    UploadAnswer AnswerFor(const SimFrame& frame);
    std::vector<uint8_t> ImageLocked() const;
    void Answer(PanelSimulator& panel, UploadAnswer answer);

    PanelSimulator& panel_;
    PanelSimulator::FrameHook next_;
    mutable std::mutex lock_;  // guards the members below
    UploadAnswer partAnswer_ = UploadAnswer::kAck;
    size_t fromPart_ = 0;
    UploadAnswer crcAnswer_ = UploadAnswer::kAck;
    size_t ignoredTries_ = 0;
    size_t triesOfFrame_ = 0;   // frames seen of the current part number or CRC
    int currentKey_ = -1;       // part number, or -2 for the CRC
    std::vector<UploadPart> parts_;
    std::vector<std::vector<uint8_t>> accepted_;
    bool crcReceived_ = false;
    uint32_t crc_ = 0;
    size_t crcsRefused_ = 0;
};

}  // namespace panelsim
