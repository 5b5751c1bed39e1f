#include "orvanta/configfile/tests/filedialogdriver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/tests/testsupport.h"

namespace {

QLineEdit* NameEdit(QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

}  // namespace

void ClickConfigButton(CConfigModeDlg* dialog, int button) {
    const QPoint centre = dialog->GetButtonRect(button).ToQRect().center();
    // From elsewhere in the dialog, so that the move is seen even when the mouse was left there.
    QTest::mouseMove(dialog, QPoint(5, dialog->height() - 5));
    QTest::mouseMove(dialog, centre);
    QCoreApplication::processEvents();
    ASSERT_NE(dialog->GetButtonState(button), 0) << "button " << button << " is off";
    QTest::mouseClick(dialog, Qt::LeftButton, {}, centre);
}

void TypeIntoNextFileDialog(const QString& path, const QString& picture, bool replace, bool* seen) {
    WhenShown([] { return FindShown<QFileDialog>(); },
              [=](QWidget* w) {
                  auto* dialog = static_cast<QFileDialog*>(w);
                  *seen = true;
                  QLineEdit* name = NameEdit(dialog);
                  ASSERT_NE(name, nullptr);
                  // Typed as into the window that has the focus, so that what the name
                  // selects on the way is let go again.
                  dialog->activateWindow();
                  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
                  name->setFocus();
                  ASSERT_TRUE(WaitFor([name] { return name->hasFocus(); }, 2000));
                  // One key at a time with the events between, as a typist's keys come: the
                  // dialog selects each folder the name passes in its list and lets it go at the
                  // next key, and its file list takes in the folders it learns of by posted
                  // events. Sent all at once, the keys outrun those: a folder some levels down
                  // stays selected beside the file, and Enter opens the folder.
                  for (const QChar key : path) {
                      QTest::keyClicks(name, QString(key));
                      QCoreApplication::processEvents();
                  }
                  if (!picture.isEmpty())
                      SavePictureWithCaption(dialog, picture);
                  if (replace)
                      WhenShown([] { return FindShown<QMessageBox>(); },
                                [](QWidget* box) {
                                    auto* question = static_cast<QMessageBox*>(box);
                                    question->button(QMessageBox::Yes)->click();
                                });
                  // The name's completion list goes first, as a user's Escape closes it.
                  if (QCompleter* completer = name->completer(); completer && completer->popup()->isVisible())
                      QTest::keyClick(completer->popup(), Qt::Key_Escape);
                  const QStringList selected = dialog->selectedFiles();
                  QTest::keyClick(name, Qt::Key_Return);
                  if (dialog->isVisible()) {
                      ADD_FAILURE() << "the file dialog did not take " << path.toStdString()
                                    << "; Enter found selected: "
                                    << selected.join(QStringLiteral(", ")).toStdString();
                      dialog->reject();
                  }
              });
}

void CancelNextFileDialog(const QString& picture, bool* seen) {
    WhenShown([] { return FindShown<QFileDialog>(); },
              [=](QWidget* w) {
                  *seen = true;
                  if (!picture.isEmpty())
                      SavePictureWithCaption(w, picture);
                  QTest::keyClick(w, Qt::Key_Escape);
              });
}
