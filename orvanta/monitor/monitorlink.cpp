/*
 * Turns a link's text into a plan and a plan into one call on the link library. PlanMonitorLink
 * looks the letters up in kLinks, reads and checks the index and picks the question;
 * RunLinkCommand later acts on that plan alone. Nothing is asked here and no state is kept between
 * the two, so the caller puts the question before it runs the plan.
 */
#include "orvanta/monitor/monitorlink.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "orvanta/monitor/monitortexts.h"
#include "orvanta/platform/linklibrary.h"

namespace {

struct LinkRow {
    const char* letters;
    MonitorLinkKind kind;
    int limit;     // highest index allowed; -1: none
    int question;  // program text; 0: none
};

// A row with limit -1 is never refused, so even a negative index reaches its command.
constexpr LinkRow kLinks[] = {
    {"zgp", MonitorLinkKind::kPictures, 31, 0},    {"bpg", MonitorLinkKind::kBypassGroup, -1, 135},
    {"zbp", MonitorLinkKind::kBypassZone, 31, 72}, {"out", MonitorLinkKind::kOutput, 15, 74},
    {"arm", MonitorLinkKind::kArm, -1, 70},        {"sta", MonitorLinkKind::kStayArm, -1, 128},
    {"dis", MonitorLinkKind::kDisarm, -1, 69},     {"raa", MonitorLinkKind::kResetArea, -1, 127},
    {"flt", MonitorLinkKind::kFilter, -1, 0},
};

// The decimal number at text as atoi reads it, saturated instead of overflowing.
int ReadIndex(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    long long value = 0;
    // Capping at 2^31 on each digit keeps the next multiplication by ten within long long, and
    // still lets -2147483648 through. "99999999999" stops at 2147483648 and the clamp below makes
    // it 2147483647.
    for (; *text >= '0' && *text <= '9'; ++text)
        value = std::min<long long>(value * 10 + (*text - '0'), 1LL << 31);
    value = negative ? -value : value;
    return int(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

QByteArray Question(const LinkRow& row, int index) {
    int text = row.question;
    if (row.kind == MonitorLinkKind::kBypassZone && (Link().GetZoneState(index) & 0x100))
        text = 71;  // bypassed: the question removes the bypass
    if (row.kind == MonitorLinkKind::kOutput && (Link().GetOutputState(index) & 0x8))
        text = 73;  // on: the question switches it off
    if (text == 0)
        return {};
    // Indexes count from 0 but the question counts from 1: "zbp4" asks about number 5. The group
    // question carries no number.
    return row.kind == MonitorLinkKind::kBypassGroup ? UiText(text)
                                                     : WithNumber(UiText(text), index + 1);
}

}  // namespace

MonitorLinkPlan PlanMonitorLink(const char* text) {
    MonitorLinkPlan plan;
    // With three characters present, text + 3 is at worst the terminator, so a bare "arm" reads as
    // index 0.
    if (text == nullptr || strnlen(text, 3) < 3)
        return plan;
    for (const LinkRow& row : kLinks) {
        if (std::strncmp(text, row.letters, 3) != 0)
            continue;
        plan.kind = row.kind;
        plan.index = ReadIndex(text + 3);
        // An index beyond the limit, or below zero, names no zone or output.
        plan.refused = row.limit >= 0 && (plan.index < 0 || plan.index > row.limit);
        // Only an index within the limit may be used to read a zone's or output's state.
        if (!plan.refused)
            plan.question = Question(row, plan.index);
        return plan;
    }
    return plan;
}

void RunLinkCommand(const MonitorLinkPlan& plan) {
    if (plan.refused)
        return;
    const HalvoranLinkApi& link = Link();
    switch (plan.kind) {
        case MonitorLinkKind::kBypassGroup:
            link.BypassGroup();
            break;
        case MonitorLinkKind::kBypassZone:
            link.BypassZone(plan.index);
            break;
        case MonitorLinkKind::kOutput:
            link.ToggleOutput(plan.index);
            break;
        case MonitorLinkKind::kArm:
            link.ArmArea(plan.index);
            break;
        case MonitorLinkKind::kStayArm:
            link.StayArmArea(plan.index);
            break;
        case MonitorLinkKind::kDisarm:
            link.DisarmArea(plan.index);
            break;
        case MonitorLinkKind::kResetArea:
            link.ResetAreaAlarms(plan.index);
            break;
        // kPictures, kFilter and kNone end here without a library call.
        default:
            break;
    }
}
