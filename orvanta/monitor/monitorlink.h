#pragma once
// The links of the monitor's tips: three lower-case letters and a decimal index, each naming
// a command, its limit and the question the user confirms first.

#include <QByteArray>

enum class MonitorLinkKind {
    kNone,         // not a link of the monitor: nothing happens
    kPictures,     // "zgp": camera pictures of a zone
    kBypassGroup,  // "bpg"
    kBypassZone,   // "zbp"
    kOutput,       // "out"
    kArm,          // "arm"
    kStayArm,      // "sta"
    kDisarm,       // "dis"
    kResetArea,    // "raa"
    kFilter,       // "flt": the memory log's filter
};

struct MonitorLinkPlan {
    MonitorLinkKind kind = MonitorLinkKind::kNone;
    int index = 0;
    bool refused = false;  // the index lies beyond the command's limit
    QByteArray question;   // text to confirm with Yes; empty: none asked
};

// What a link text asks for. Questions about a zone or an output read its state now.
MonitorLinkPlan PlanMonitorLink(const char* text);
// Calls the export of a confirmed command (kBypassGroup to kResetArea); others do nothing.
void RunLinkCommand(const MonitorLinkPlan& plan);
