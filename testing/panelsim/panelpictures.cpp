/*
 * Plays the panel's part in fetching pictures from camera zones. SetCamera or SetLiveCamera fills
 * cameras_ and marks the zone in STAT; a keypad's request then reaches OnFrame, and AnswerRequest
 * builds the parts or a status frame. SendAll sends them and ends the transfer by clearing the
 * zone's waiting bit. With HoldAfter set, the later parts rest in held_ until SendHeldParts sends
 * them or a cancel drops them. lock_ guards the cameras, held parts and counters, and is released
 * before frames are sent.
 */
#include "testing/panelsim/panelpictures.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "paneldata/crc.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/picturedrawing.h"

namespace panelsim {

namespace {

namespace pd = paneldata;
namespace st = paneldata::stat;
namespace erk = paneldata::evt_remote_keypad;

constexpr uint16_t kMoreParts = 0xFFFF;
constexpr uint8_t kCameraPir = '7';
constexpr size_t kRecordSize = 5;

void Segment(std::vector<uint8_t>& out, uint8_t marker, const std::vector<uint8_t>& body) {
    // A JPEG segment length counts its own two bytes but not the marker, and goes highest byte
    // first: a body of 65 bytes gives 67, written 00 43. The body can have at most 0xFFFD bytes.
    const size_t length = body.size() + 2;
    out.insert(out.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
    out.insert(out.end(), body.begin(), body.end());
}

// A Huffman table holding one code of length 1 for the one symbol.
std::vector<uint8_t> SingleCodeTable(uint8_t tableClassAndId, uint8_t symbol) {
    std::vector<uint8_t> body = {tableClassAndId, 1};
    // A JPEG table lists how many codes it has of each length from 1 to 16. The single code has
    // length 1, so fifteen zero counts follow before the symbol.
    body.resize(body.size() + 15, 0);
    body.push_back(symbol);
    return body;
}

}  // namespace

std::vector<uint8_t> SmallJpeg(size_t commentBytes) {
    std::vector<uint8_t> out = {0xFF, 0xD8};
    if (commentBytes > 0) {
        // The cap keeps the segment length, two more than the comment, within 16 bits.
        std::vector<uint8_t> comment(std::min<size_t>(commentBytes, 0xFFFD));
        for (size_t i = 0; i < comment.size(); ++i)
            comment[i] = uint8_t('a' + i % 26);
        Segment(out, 0xFE, comment);
    }
    std::vector<uint8_t> quantisation(65, 1);
    quantisation[0] = 0;  // table 0, 8-bit values
    Segment(out, 0xDB, quantisation);
    Segment(out, 0xC0, {8, 0, 8, 0, 8, 1, 1, 0x11, 0});  // 8 x 8, one component
    Segment(out, 0xC4, SingleCodeTable(0x00, 0x00));    // DC: difference 0
    Segment(out, 0xC4, SingleCodeTable(0x10, 0x00));    // AC: end of block
    Segment(out, 0xDA, {1, 1, 0x00, 0, 63, 0});
    // One block: DC code "0", end of block "0", padded with ones.
    out.insert(out.end(), {0x3F, 0xFF, 0xD9});
    return out;
}

std::vector<SimFrame> PictureParts(uint8_t zone, const std::vector<uint8_t>& picture,
                                   size_t partSize) {
    // Taken over the whole picture and repeated in each part, not made for each part.
    const uint16_t crc = pd::CalcCrc16(picture.data(), picture.size());
    // A part size of 0 would never advance the loop, so it counts as 1.
    const size_t step = std::max<size_t>(partSize, 1);
    std::vector<SimFrame> frames;
    // The second condition gives an empty picture one frame, with the four leading bytes and no
    // picture data.
    for (size_t at = 0; at < picture.size() || frames.empty(); at += step) {
        const size_t end = std::min(picture.size(), at + step);
        SimFrame frame;
        frame.structure = kPictureMessage;
        // Only the last part carries the picture's size. A picture of 1000 bytes in parts of 400
        // has the offsets 0xFFFF, 0xFFFF and 1000, and the counts 404, 404 and 204, as the four
        // leading bytes are counted too.
        frame.offset = end == picture.size() ? uint16_t(picture.size()) : kMoreParts;
        frame.data = {zone, uint8_t(crc), uint8_t(crc >> 8), 0};
        frame.data.insert(frame.data.end(), picture.begin() + at, picture.begin() + end);
        frame.count = uint16_t(frame.data.size());
        frames.push_back(frame);
    }
    return frames;
}

std::string CameraName(const PanelModel& model, int zone) {
    const std::vector<uint8_t> cfg = model.Structure(pd::kCFG);
    const size_t at = pd::cfg::zone_name + pd::cfg::zone_name_Stride * size_t(zone);
    std::string name;
    // The offset was computed before this test and means nothing for a negative zone, so it must
    // not be used outside the block.
    if (zone >= 0 && size_t(zone) < pd::cfg::zone_name_Count &&
        at + pd::cfg::zone_name_Stride <= cfg.size()) {
        const char* text = reinterpret_cast<const char*>(cfg.data() + at);
        // A name that fills its slot has no terminator; the limit keeps it from running into the
        // next zone's name.
        name.assign(text, strnlen(text, pd::cfg::zone_name_Stride));
    }
    // Zones count from 0 in the code but from 1 in the text: zone 0 without a name becomes "Zone
    // 1".
    return name.empty() ? "Zone " + std::to_string(zone + 1) : name;
}

SimFrame PictureStatus(uint8_t zone, uint8_t status) {
    SimFrame frame;
    frame.structure = kPictureMessage;
    frame.offset = 0;
    // The status stands in the fourth byte, where PictureParts puts 0; the CRC bytes are zero
    // because no picture follows.
    frame.data = {zone, 0, 0, status};
    frame.count = 4;
    return frame;
}

// next_ must be copied before the hook is replaced, or OnFrame would chain to itself. The
// destructor puts next_ back, so behaviours stacked on one panel have to go in the reverse order
// of their creation.
PanelPictures::PanelPictures(PanelSimulator& panel) : panel_(panel), next_(panel.frameHook()) {
    panel_.SetFrameHook(
        [this](PanelSimulator& p, const SimFrame& frame) { return OnFrame(p, frame); });
}

PanelPictures::~PanelPictures() { panel_.SetFrameHook(next_); }

void PanelPictures::SetCamera(int zone, std::vector<uint8_t> picture, size_t partSize) {
    PutCamera(zone, std::move(picture), partSize, false);
}

void PanelPictures::SetLiveCamera(int zone) {
    PutCamera(zone, {}, kPartSize, true);
}

void PanelPictures::PutCamera(int zone, std::vector<uint8_t> picture, size_t partSize,
                              bool live) {
    // Each zone is one bit of a 32-bit word, so 0 to 31 are the numbers that can be shifted.
    if (zone < 0 || zone >= 32)
        return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // An existing entry is reused and its answer left alone, so a busy or damaged setting
        // outlasts a new picture.
        Camera& camera = cameras_[zone];
        camera.picture = std::move(picture);
        camera.partSize = partSize;
        camera.live = live;
    }
    MarkCamera(zone);
}

// A camera PIR in the radio zones' records, with a picture waiting.
void PanelPictures::MarkCamera(int zone) {
    std::vector<uint8_t> stat = panel_.model().Structure(pd::kSTAT);
    // Only the first byte of the five-byte record changes; zone 2's record starts 10 bytes in.
    stat[st::RadioZonesConfig + kRecordSize * size_t(zone)] = kCameraPir;
    panel_.model().SetStructure(pd::kSTAT, stat);
    // Read after the structure is stored, and combined with OR to keep the other zones' bits: 0x1
    // with zone 3 becomes 0x9.
    const uint32_t waiting = panel_.model().ReadU32(pd::kSTAT, st::Zone_Pictures_Waiting);
    panel_.model().WriteU32(pd::kSTAT, st::Zone_Pictures_Waiting, waiting | 1u << zone);
}

void PanelPictures::SetAnswer(int zone, CameraAnswer answer) {
    std::lock_guard<std::mutex> guard(lock_);
    // Makes an entry if the zone has none, after which AnswerRequest treats it as a camera. STAT
    // is not marked here; SetCamera and SetLiveCamera do that.
    cameras_[zone].answer = answer;
}

bool PanelPictures::SendRadioZones() {
    // Taken from the model at the time of the call, so cameras marked since the last sending are
    // included.
    const std::vector<uint8_t> stat = panel_.model().Structure(pd::kSTAT);
    SimFrame frame;
    frame.structure = uint8_t(pd::kSTAT);
    frame.offset = uint16_t(st::RadioZonesConfig);
    frame.data.assign(stat.begin() + st::RadioZonesConfig,
                      stat.begin() + st::RadioZonesConfig + st::RadioZonesConfig_Size);
    frame.count = uint16_t(frame.data.size());
    return panel_.SendFrame(frame);
}

void PanelPictures::HoldAfter(size_t count) {
    std::lock_guard<std::mutex> guard(lock_);
    holdAfter_ = count;
}

size_t PanelPictures::HeldParts() const {
    std::lock_guard<std::mutex> guard(lock_);
    return held_.size();
}

bool PanelPictures::SendHeldParts() {
    std::vector<SimFrame> frames;
    int zone = -1;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The parts are moved out under the lock and sent without it. A cancel after this point
        // finds nothing to drop, and a second call has nothing to send and returns true.
        frames.swap(held_);
        std::swap(zone, heldZone_);
    }
    return frames.empty() || SendAll(frames, zone);
}

size_t PanelPictures::RequestsReceived() const {
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

size_t PanelPictures::CancelsReceived() const {
    std::lock_guard<std::mutex> guard(lock_);
    return cancels_;
}

bool PanelPictures::OnFrame(PanelSimulator& panel, const SimFrame& frame) {
    const bool request = frame.structure == erk::kNo && frame.count == kSetBits &&
                         frame.data.size() >= 4 &&
                         (frame.offset == erk::Get_Zone_Pictures_Event ||
                          frame.offset == erk::Cancel_Zone_Pictures_Event);
    // A registration is only observed: the radio zones are sent and the frame still goes down the
    // chain, so that the next behaviour can handle it.
    if (!request) {
        // A keypad that registers learns the radio zones with the rest of the panel's states.
        if (frame.structure == erk::kNo && frame.count == kSetBits && frame.offset == 0 &&
            (frame.value() & 1u << erk::Remote_Keypad_Registration_Event_Bit) != 0)
            SendRadioZones();
        return next_ && next_(panel, frame);
    }
    // One mask can name several zones; they are served one after the other, lowest first.
    for (int zone = 0; zone < 32; ++zone) {
        if ((frame.value() & 1u << zone) == 0)
            continue;
        if (frame.offset == erk::Get_Zone_Pictures_Event)
            AnswerRequest(zone);
        else
            CancelRequest(zone);
    }
    return true;
}

void PanelPictures::AnswerRequest(int zone) {
    std::vector<SimFrame> frames;
    bool held = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Counted before the camera is looked up, so requests for zones without one count too.
        ++requests_;
        const auto found = cameras_.find(zone);
        if (found == cameras_.end())
            return;  // no camera: the panel stays silent
        // The reference points into the map, so it may be used only while the lock is held.
        const Camera& camera = found->second;
        if (camera.answer == CameraAnswer::kBusy)
            frames.push_back(PictureStatus(uint8_t(zone), 255));
        else if (camera.answer == CameraAnswer::kDamaged)
            frames.push_back(PictureStatus(uint8_t(zone), 254));
        else if (camera.live)  // the picture is taken now, when the answer is one
            frames = PictureParts(uint8_t(zone),
                                  CameraPicture(CameraName(panel_.model(), zone),
                                                TimeOfDay(std::time(nullptr))),
                                  camera.partSize);
        else
            frames = PictureParts(uint8_t(zone), camera.picture, camera.partSize);
        // With three parts and holdAfter_ 1, one is sent and two are kept; with exactly holdAfter_
        // parts nothing is held. A status answer is a single frame and so is never held. Parts
        // held from an earlier request are replaced.
        if (holdAfter_ > 0 && frames.size() > holdAfter_) {
            held_.assign(frames.begin() + long(holdAfter_), frames.end());
            heldZone_ = zone;
            frames.resize(holdAfter_);
            held = true;
        }
    }
    if (!held) {
        SendAll(frames, zone);
        return;
    }
    // The end of the transfer is left out, so the zone stays marked as waiting until SendHeldParts
    // has sent the rest.
    for (const SimFrame& f : frames)
        panel_.SendFrame(f);
}

void PanelPictures::CancelRequest(int zone) {
    std::lock_guard<std::mutex> guard(lock_);
    ++cancels_;
    // Only the zone whose parts are held loses them; a cancel for another zone is just counted.
    // The waiting bit stays set, as no transfer was completed.
    if (heldZone_ == zone) {
        held_.clear();
        heldZone_ = -1;
    }
}

// The parts, then the end of the transfer: the zone has no pictures waiting any more.
bool PanelPictures::SendAll(const std::vector<SimFrame>& frames, int zone) {
    // The first failure stops the transfer with the waiting bit still set, so the picture counts
    // as not fetched.
    for (const SimFrame& f : frames)
        if (!panel_.SendFrame(f))
            return false;
    const uint32_t waiting = panel_.model().ReadU32(pd::kSTAT, st::Zone_Pictures_Waiting);
    // Clears this zone alone: 0x9 with zone 3 becomes 0x1. The frame after it carries just that
    // bit as a reset, so the receiver's other zones are untouched.
    panel_.model().WriteU32(pd::kSTAT, st::Zone_Pictures_Waiting, waiting & ~(1u << zone));
    return panel_.SendWord(uint8_t(pd::kSTAT), uint16_t(st::Zone_Pictures_Waiting), kResetBits,
                           1u << zone);
}

}  // namespace panelsim
