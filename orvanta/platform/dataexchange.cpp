/*
 * Moves a number between a dialog's edit and an unsigned member, in the direction save gives. A
 * refusal marks the exchange as failed on the dialog, which makes UpdateData return FALSE. Later
 * number exchanges of the same run see the mark and do nothing, so one bad field brings one
 * message.
 */
#include "orvanta/platform/dataexchange.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "orvanta/platform/dialogex.h"
#include "orvanta/platform/messagebox.h"

namespace {

// Caption of the standard messages: the program's name.
constexpr const char* kCaption = "Orvanta";

void Refuse(CDialogEx* dialog, QWidget* edit, const QString& text) {
    MessageBoxRequest box;
    box.owner = dialog;
    box.text = text;
    box.caption = QString::fromLatin1(kCaption);
    box.style = MB_OK | MB_ICONEXCLAMATION;
    RunMessageBox(box);
    if (edit)
        edit->setFocus(Qt::OtherFocusReason);
    dialog->FailDataExchange();
}

}  // namespace

QLineEdit* NewDigitsEdit() {
    auto* edit = new QLineEdit;
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QString PositiveIntegerMessage() {
    return QStringLiteral("Please enter a positive integer.");
}

QString IntegerRangeMessage(unsigned minimum, unsigned maximum) {
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(minimum).arg(maximum);
}

void ExchangeUnsigned(CDialogEx* dialog, int id, bool save, unsigned& value, unsigned minimum,
                      unsigned maximum) {
    if (dialog->IsDataExchangeFailed())
        return;
    QWidget* edit = dialog->GetDlgItem(id);
    if (!save) {
        dialog->SetDlgItemText(id, QString::number(value));
        return;
    }
    const QString text = dialog->GetDlgItemText(id).trimmed();
    bool digits = !text.isEmpty();
    // Checked again although NewDigitsEdit has a validator: text set by the program passes it by,
    // and the id may belong to another kind of edit. Only ASCII digits count.
    for (QChar c : text) digits = digits && c >= QChar('0') && c <= QChar('9');
    if (!digits) {
        Refuse(dialog, edit, PositiveIntegerMessage());
        return;
    }
    // Leading zeros aside, more than ten digits cannot be an unsigned 32-bit number.
    QString significant = text;
    while (significant.size() > 1 && significant.front() == QChar('0')) significant.remove(0, 1);
    // "0000000000042" has shrunk to "42" by now and passes. 4294967296 also has ten digits, so the
    // number is held in 64 bits and the maximum refuses it before the cast could wrap it to 0.
    bool ok = significant.size() <= 10;
    const qulonglong number = ok ? significant.toULongLong(&ok) : 0;
    if (!ok || number < minimum || number > maximum) {
        Refuse(dialog, edit, IntegerRangeMessage(minimum, maximum));
        return;
    }
    value = unsigned(number);
}
