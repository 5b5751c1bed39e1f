// The trace lines of a log-in against the panel simulator: an acknowledgement that ends the
// wait is no error, a refusal is traced with its code.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "halvoranlink/tests/linkfixture.h"
#include "halvoranlink/trace.h"

namespace linktest {
namespace {

// Collects the library's trace lines for its lifetime.
class TraceLines {
public:
    TraceLines() {
        previous_ = halvoranlink::SetTraceHook([this](std::string_view line) {
            std::lock_guard<std::mutex> guard(lock_);
            lines_.emplace_back(line);
        });
    }
    ~TraceLines() { halvoranlink::SetTraceHook(std::move(previous_)); }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;

    std::vector<std::string> Starting(const std::string& start) const {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::string> found;
        for (const std::string& line : lines_)
            if (line.rfind(start, 0) == 0)
                found.push_back(line);
        return found;
    }

private:
    halvoranlink::TraceHook previous_;
    mutable std::mutex lock_;  // guards lines_; the receive thread traces
    std::vector<std::string> lines_;
};

struct AnswerCase {
    const char* name;
    panelsim::LogInAnswer answer;
    int result;                        // of ConnectToCP
    std::vector<std::string> errors;  // the "connection error" lines traced
};
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class AnswerTrace : public LinkTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTrace, OnlyARefusalIsTracedAsAnError) {
    panelsim::SimulatorOptions options;
    options.logInAnswer = GetParam().answer;
    StartPanel(options);
    TraceLines trace;
    EXPECT_EQ(Connect(), GetParam().result);
    EXPECT_EQ(trace.Starting("HalvoranLink: connection error"), GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(
    LogIn, AnswerTrace,
    testing::Values(AnswerCase{"Accepted", panelsim::LogInAnswer::kAccept, 1, {}},
                    AnswerCase{"LimitedAccess", panelsim::LogInAnswer::kLimitedAccess, 2,
                               {"HalvoranLink: connection error #5!\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace linktest
