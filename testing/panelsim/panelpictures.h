#pragma once
// How the simulated panel answers keypad 8's camera picture requests: a camera PIR zone's
// picture goes out as parts of message 51 (zone, CRC-16 of the whole picture, status, picture
// bytes; offset field 0xFFFF for every part but the last, which carries the total length), a
// busy or damaged camera answers with a status message, and the panel then clears the zone's
// waiting-pictures bit as it does when a transfer ends. A cancel drops the parts not yet sent.
// When keypad 8 registers, the radio zones' records go out, so the library knows the cameras.
//
//   panelsim::PanelCommands commands(panel);
//   panelsim::PanelPictures pictures(panel);      // chains to the hook before it
//   pictures.SetCamera(3, panelsim::SmallJpeg());
//   pictures.SetLiveCamera(6);                    // a yard shot with the zone's name and time
//   pictures.SendRadioZones();                    // the library learns zones 3 and 6 are cameras

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testing/panelsim/panelsimulator.h"

namespace panelsim {

inline constexpr uint8_t kPictureMessage = 51;

enum class CameraAnswer {
    kPicture,  // the picture in parts
    kBusy,     // status message 255
    kDamaged,  // status message 254
};

// A small baseline JPEG of our own (8 x 8 pixels, mid grey), built byte by byte; a comment
// segment of commentBytes (at most 65533) makes it as large as a test needs.
std::vector<uint8_t> SmallJpeg(size_t commentBytes = 0);

// The name a camera stamps on its pictures: the zone's name in the configuration, or
// "Zone N" (N counted from 1) where it has none.
std::string CameraName(const PanelModel& model, int zone);

// The frames that carry picture from zone, partSize picture bytes each (the last may be
// shorter).
std::vector<SimFrame> PictureParts(uint8_t zone, const std::vector<uint8_t>& picture,
                                   size_t partSize);
// A status message (offset 0, no picture bytes).
SimFrame PictureStatus(uint8_t zone, uint8_t status);

class PanelPictures {
public:
    // Installs itself as the frame hook in front of the one installed before; panel must
    // outlive it. The destructor puts the previous hook back.
    explicit PanelPictures(PanelSimulator& panel);
    ~PanelPictures();
    PanelPictures(const PanelPictures&) = delete;
    PanelPictures& operator=(const PanelPictures&) = delete;

    // Picture bytes a part carries unless SetCamera is told otherwise.
    static constexpr size_t kPartSize = 1000;

    // Makes zone a camera PIR (radio device type '7') with picture waiting.
    void SetCamera(int zone, std::vector<uint8_t> picture, size_t partSize = kPartSize);
    // Makes zone a camera PIR that takes its picture when it is asked for: CameraPicture of
    // its CameraName at the local time of the request.
    void SetLiveCamera(int zone);
    void SetAnswer(int zone, CameraAnswer answer);
    // Sends the radio zones' setting records (also done when keypad 8 registers).
    bool SendRadioZones();
    // From now on, a transfer stops after count parts; the rest waits for SendHeldParts (or
    // is dropped by a cancel). 0 sends every part at once.
    void HoldAfter(size_t count);
    size_t HeldParts() const;
    bool SendHeldParts();
    // Picture and cancel requests received, per zone bit.
    size_t RequestsReceived() const;
    size_t CancelsReceived() const;

private:
    struct Camera {
        std::vector<uint8_t> picture;
        size_t partSize = kPartSize;
        CameraAnswer answer = CameraAnswer::kPicture;
        bool live = false;  // the picture is taken at each request
    };

    // Sets zone's camera (a live one takes its picture at each request) and marks it.
    void PutCamera(int zone, std::vector<uint8_t> picture, size_t partSize, bool live);
    void MarkCamera(int zone);

    bool OnFrame(PanelSimulator& panel, const SimFrame& frame);
    void AnswerRequest(int zone);
    void CancelRequest(int zone);
    bool SendAll(const std::vector<SimFrame>& frames, int zone);

    PanelSimulator& panel_;
    PanelSimulator::FrameHook next_;
    mutable std::mutex lock_;  // guards the members below; never held while sending
    std::map<int, Camera> cameras_;
    size_t holdAfter_ = 0;
    std::vector<SimFrame> held_;
    int heldZone_ = -1;
    size_t requests_ = 0;
    size_t cancels_ = 0;
};

}  // namespace panelsim
