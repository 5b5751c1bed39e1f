#pragma once
// The camera PIR's picture as the simulator takes it: a yard by day (sky and sun, a hedge, a
// fence, a lawn with a path and a tree), stamped as a camera stamps its pictures, the zone's
// name at the top left and the time of the shot at the bottom right, in the simulator's own
// 5 x 7 dot font.
//
//   const std::vector<uint8_t> jpeg = panelsim::CameraPicture("Yard camera", "14:03:27");
//   panelsim::CameraPicture("Yard camera", panelsim::TimeOfDay(std::time(nullptr)));

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace panelsim {

// The camera's picture size: the size the program shows unless it is started with its
// small-picture switch (which is for cameras of 320 x 240).
inline constexpr int kCameraPictureWidth = 640;
inline constexpr int kCameraPictureHeight = 480;

// The stamped picture as a JPEG file.
std::vector<uint8_t> CameraPicture(const std::string& zoneName, const std::string& time,
                                   int width = kCameraPictureWidth,
                                   int height = kCameraPictureHeight);
// The local time of t as a camera stamps it, "14:03:27".
std::string TimeOfDay(std::time_t t);

}  // namespace panelsim
