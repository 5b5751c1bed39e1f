#pragma once
// The options the program answers without starting: "--help" prints the usage and "--version"
// the versions of the program and of the link library it loads, each on standard output with
// exit status 0; any other argument beginning with "--" is named on standard error as an
// unknown option, with status 2. No window opens and no display is needed for any of them.
// Every other argument is a parameter of the start-up (s:host, q), which parses it as before.

#include <optional>

// The exit status when the arguments hold one of these options; nothing when the program is
// to start.
std::optional<int> AnswerStartOptions(int argc, char** argv);
