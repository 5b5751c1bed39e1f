#pragma once
// The one worker behind the seven upgrade exports: reads the file, finds and checks the
// firmware header, sends the image in parts with an acknowledgement for each, and closes
// with the image's CRC-32. It blocks the caller, pumping its messages while it waits.

#include <chrono>

#include "halvoranlink/HalvoranLink.h"

namespace halvoranlink {

// Returns 0 when every part and the CRC were acknowledged (an ACK each), else 1 to 8
// (upgradetargets.h), with the last error set. Without a link it returns 3 with error 199
// before the file is read; a link lost before or during the upload (a silent line too) gives 3
// with error 208; a part or the check-sum the panel did not acknowledge, 3 with 220 or 221.
// The last progress call reports what the panel acknowledged.
int UpgradeWorker(int type, const char* file, int skipHeaderCheck, UpgradeProgressProc progress);

// How long one part or the CRC waits for the panel's answer (20 s). Tests shorten it.
void SetUpgradeAnswerTimeout(std::chrono::milliseconds timeout);

}  // namespace halvoranlink
