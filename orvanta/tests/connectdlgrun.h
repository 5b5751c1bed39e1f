#pragma once
// Runs the connection dialog as the user meets it: action works in it once it is shown, and
// Cancel is clicked unless the action ended it. Returns the dialog's result.

#include <QTest>
#include <functional>

#include "orvanta/connectdlg.h"
#include "orvanta/tests/testsupport.h"

inline int RunConnectDialog(const std::function<void(CConnectDlg&)>& action) {
    CConnectDlg dlg(nullptr);
    WhenShown([] { return FindShown<CConnectDlg>(); },
              [&](QWidget*) {
                  action(dlg);
                  if (dlg.isVisible())
                      QTest::mouseClick(dlg.GetDlgItem(IDCANCEL), Qt::LeftButton);
              });
    return dlg.DoModal();
}
