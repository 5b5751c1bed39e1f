#pragma once
// The program's message boxes as a user without a pointer answers them: each comes up for real
// and, once it has the keyboard, is answered with Enter on the button it has as its default.

#include <QStringList>

#include "orvanta/tests/testsupport.h"

class BoxesByKeys {
public:
    BoxesByKeys();
    ~BoxesByKeys();
    BoxesByKeys(const BoxesByKeys&) = delete;
    BoxesByKeys& operator=(const BoxesByKeys&) = delete;
    // The texts of the boxes shown so far, trimmed.
    const QStringList& Texts() const { return m_texts; }
    // The texts of the buttons Enter pressed, "&" marks and all.
    const QStringList& Defaults() const { return m_defaults; }

private:
    QStringList m_texts;
    QStringList m_defaults;
    int m_shown = 0;
    MessageBoxHook m_previous;
};
