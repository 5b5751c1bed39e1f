#pragma once
// The edit the editor's close tests make: user 2's name typed over on the editor's first page,
// read back from the table, a configuration image and a file; and the question to save it, a
// real box the user answers, recorded with what stood on the screen while it showed.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/platform/messagebox.h"

// User 2's name on the first page of the editor, and what the user types over it.
inline constexpr int kUserRow = 1;
inline constexpr int kNameCol = 1;
inline const QByteArray kTypedName("Robin");

// The name of user 2 in a configuration image, and in the configuration file at path.
QByteArray SecondUserName(const uint8_t* image);
QByteArray SecondUserNameInFile(const QString& path);

// The question to save, and what stood on the screen and in the model while it showed.
struct SaveQuestion {
    MessageBoxRequest request;
    bool editorShown = false;
    QByteArray nameInTable;
    QByteArray nameInModel;
    bool waitBoxShown = false;
};

// Makes the question to save a real box, each one recorded in questions; every other box goes
// to the hook this one replaces, which others holds (the test puts it back with
// SetMessageBoxHook(std::move(others))). Both must outlive the hook.
void ShowSaveQuestions(std::vector<SaveQuestion>& questions, MessageBoxHook& others);

// The question came over the editor, which showed the edit.
void ExpectTheSaveQuestion(const SaveQuestion& q);

// The editor still open on the edit, in its table and in the program's image; its picture is
// saved under the name.
void ExpectTheEditorOnTheEdit(CConfigModeDlg* editor, const QString& picture);
