#pragma once
// Writing the configuration the program holds back to the connected panel.

class QWidget;

// Asks first, then sends the changed device lists and the configuration image; owner owns the
// message boxes. Does nothing when no panel is connected.
void SendConfigToPanel(QWidget* owner);
