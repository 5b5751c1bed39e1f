#include "orvanta/configfile/tests/filedialogdriver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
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
                  name->setFocus();
                  QTest::keyClicks(name, path);
                  if (!picture.isEmpty())
                      SavePictureWithCaption(dialog, picture);
                  if (replace)
                      WhenShown([] { return FindShown<QMessageBox>(); },
                                [](QWidget* box) {
                                    auto* question = static_cast<QMessageBox*>(box);
                                    question->button(QMessageBox::Yes)->click();
                                });
                  QTest::keyClick(name, Qt::Key_Return);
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
