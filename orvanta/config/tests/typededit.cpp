/*
 * Follows one typed name through the editor's table, the current image and a saved file, and
 * records the save question while it is on screen. A hook picks that question out of the message
 * boxes, notes the state around it and then shows the real box; other boxes go to the previous
 * hook. The Expect functions then check such a record, or an editor that stayed open.
 */
#include "orvanta/config/tests/typededit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "orvanta/configfile/configcodec.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/orvanta.h"
#include "orvanta/tests/testsupport.h"
#include "orvanta/utilitydialogs.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

QByteArray SecondUserName(const uint8_t* image) {
    // Names are 16 bytes apart, so the second user's starts one slot in.
    const char* name = reinterpret_cast<const char*>(image + paneldata::cfg::user_name + 16);
    // A name that fills all 16 bytes has no terminator, hence the bounded length.
    return QByteArray(name, qsizetype(strnlen(name, 16)));
}

QByteArray SecondUserNameInFile(const QString& path) {
    // Starting from zeros, a file without the name gives an empty result.
    std::vector<uint8_t> image(paneldata::kCfgSize, 0);
    ReadConfigFile(FileBytes(path).toStdString(), image.data());
    return SecondUserName(image.data());
}

void ShowSaveQuestions(std::vector<SaveQuestion>& questions, MessageBoxHook& others) {
    // The previous hook is known only once this call returns, so the lambda holds others by
    // reference and reads it when a box comes.
    others = SetMessageBoxHook([&questions, &others](const MessageBoxRequest& r) {
        if ((r.style & MB_TYPEMASK) != MB_YESNO || r.caption != InterfaceText(97))
            return others(r);
        SaveQuestion seen;
        seen.request = r;
        // With another owner, editorShown stays false and the table name empty, which
        // ExpectTheSaveQuestion rejects.
        if (auto* editor = qobject_cast<CConfigModeDlg*>(r.owner)) {
            seen.editorShown = editor->isVisible() && !editor->IsEnded();
            seen.nameInTable = editor->m_table.GetCellText(kUserRow, kNameCol);
        }
        seen.nameInModel = SecondUserName(paneldata::CurrentCfg);
        seen.waitBoxShown = FindShown<CWaitDlg>() != nullptr;
        // Recorded before the real box opens, so the entry shows the state ahead of the user's
        // answer.
        questions.push_back(seen);
        return ShowRealBox(r);
    });
}

void ExpectTheSaveQuestion(const SaveQuestion& q) {
    EXPECT_EQ(q.request.text, QStringLiteral("Do you wish to save your changes?\r\n"));
    EXPECT_EQ(q.request.caption, QStringLiteral("Save Configuration"));
    EXPECT_EQ(q.request.style & (MB_TYPEMASK | MB_ICONMASK), UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(q.editorShown);
    EXPECT_EQ(q.nameInTable, kTypedName);
}

void ExpectTheEditorOnTheEdit(CConfigModeDlg* editor, const QString& picture) {
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->IsEnded());
    EXPECT_EQ(ActiveConfigModeDlg, editor);
    EXPECT_EQ(editor->m_table.GetCellText(kUserRow, kNameCol), kTypedName);
    EXPECT_EQ(SecondUserName(paneldata::CurrentCfg), kTypedName);
    SavePictureWithCaption(editor, picture);
}
