#pragma once
// Writing the configuration the program holds back to the connected panel.

class QWidget;

// How a call of SendConfigToPanel ended.
enum class ConfigSend {
    kNotSent,     // no panel connected, a send already running, or the question answered No
    kUnanswered,  // the question was closed without an answer: nothing sent, nothing decided
    kSent,        // the panel took the lists and the image
    kFailed,      // sent, and the panel did not take it all
};

// Asks first, then sends the changed device lists and the configuration image; owner owns the
// message boxes. Does nothing when no panel is connected.
ConfigSend SendConfigToPanel(QWidget* owner);
