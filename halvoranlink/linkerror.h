#pragma once
// The last error (code and text) and the last message text that GetErrorString and
// GetLastMessage copy out. Codes and their texts live in one table (linkerror.cpp).

#include <cstddef>
#include <string>

namespace halvoranlink {

struct LinkErrorEntry {
    int code;
    int variant;         // codes with several texts number them from 0
    const char* text;    // printf format
    const char* args;    // one letter per placeholder: d = int, u = unsigned, s = const char*
};

extern const LinkErrorEntry kLinkErrorTable[];
extern const size_t kLinkErrorTableSize;

// The table entry of code and variant; nullptr when there is none.
const LinkErrorEntry* FindLinkError(int code, int variant = 0);

// Last error := code with the text of (code, variant) formatted with the arguments, which
// must match the entry's args.
void SetLinkError(int code, int variant, ...);
inline void SetLinkError(int code) { SetLinkError(code, 0); }
// Last error := code with text as it stands (a system's message, which has no table entry).
void SetLinkErrorText(int code, const std::string& text);
// Last error := -1 with an empty text.
void ClearLinkError();
// The loss of the link: last error := 208 with the cause in brackets (the plain text when
// there is none), kept as the loss's error until ForgetLinkLoss.
void SetLinkLossError(const std::string& cause);
// Last error := the loss's error, so that a wait the loss ended, or a call made after it,
// still says why; 208 with its plain text when no loss was reported.
void RepeatLinkLossError();
// A new link: no earlier loss is repeated for it.
void ForgetLinkLoss();
// Whether the link's loss was reported (since the last ForgetLinkLoss).
bool LinkLossReported();
int LastLinkError();
std::string LastLinkErrorText();
// GetErrorString: copies the text as CopyTextOut does and returns the code, both taken at
// once, so they always belong together.
int CopyLastLinkError(char* buffer, int size);

void SetLastMessage(const std::string& text);
std::string LastMessageText();

// The GetErrorString contract: copies text cut to size - 1 characters and terminated when
// buffer is not null and size > 0.
void CopyTextOut(const std::string& text, char* buffer, int size);

}  // namespace halvoranlink
