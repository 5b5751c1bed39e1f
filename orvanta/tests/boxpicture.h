#pragma once
// A picture of a message box a test's recorder answered, shown for real for the picture and
// closed with its OK button.

#include <QString>

#include "orvanta/tests/testsupport.h"

// The box is shown without its owner, which may have closed since.
inline void SaveBoxPicture(MessageBoxRequest box, const QString& name) {
    box.owner = nullptr;
    ClickInNextQuestion(QMessageBox::Ok, name);
    ShowRealBox(box);
}
