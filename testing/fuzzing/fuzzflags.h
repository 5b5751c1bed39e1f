#pragma once
// libFuzzer flags that a fuzz target carries itself, so that a run by hand and the test
// command's run use the same ones. A flag of the same name given on the command line wins.

#include <cstring>
#include <vector>

namespace fuzzing {

// For LLVMFuzzerInitialize, which libFuzzer calls before it reads its flags: adds flag
// ("-name=value") to the arguments unless they hold one of that name. Call it once.
inline void DefaultFlag(int* argc, char*** argv, const char* flag) {
    const char* equals = std::strchr(flag, '=');
    const size_t nameLength = equals ? size_t(equals - flag) + 1 : std::strlen(flag);
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], flag, nameLength) == 0)
            return;
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.push_back(const_cast<char*>(flag));
    args.push_back(nullptr);
    *argv = args.data();
    ++*argc;
}

}  // namespace fuzzing
