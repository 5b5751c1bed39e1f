/*
 * Lets the user pick the interface language and stores its index in the profile for the next
 * start. The constructor lays out the controls with English texts; OnInitDialog then sets the
 * interface texts, fills the list and selects the stored language. DoDataExchange carries
 * m_nLanguage to the list and back, and OnOK stores it and tells the user the outcome if the
 * choice changed.
 */
#include "orvanta/propertiesdlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "orvanta/config/configitemtable.h"
#include "orvanta/fileboxes.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/messagebox.h"
#include "orvanta/platform/profile.h"
#include "paneldata/languagetexts.h"

namespace {

constexpr int kHebrew = 2;

// The first page of the properties tree names the interface languages, in the order of their
// numbers.
const CFG_PAGE& LanguagePage() {
    return *PropertiesItemTable[0]->pages[0];
}

// A drop-down list that shows its current item right-aligned (the list's own items too).
class RightAlignedComboBox : public QComboBox {
public:
    bool rightAligned = false;

protected:
    void paintEvent(QPaintEvent* e) override {
        if (!rightAligned)
            return QComboBox::paintEvent(e);
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QString text = option.currentText;
        // The style draws the frame and label without the text, which would otherwise appear a
        // second time at its usual place.
        option.currentText.clear();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        // Two pixels are kept free on either side: a field 100 wide leaves 96 for the text.
        painter.drawText(field.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    }
};

}  // namespace

CPropertiesDlg::CPropertiesDlg(QWidget* parent) : CCustomDlg(1115, parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetDialogFont(QStringLiteral("Tahoma"), 9);
    SetTemplateSize(167, 87);
    setWindowTitle(QStringLiteral("Properties"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    AddControl(IDOK, ok, 29, 66, 50, 14);
    AddControl(IDCANCEL, new QPushButton(QStringLiteral("Cancel")), 87, 66, 50, 14);
    AddControl(IDC_PROPERTIES_GROUP, new QGroupBox(QStringLiteral(" Interface Language ")), 7, 3,
               153, 33);
    m_cbLanguage = new RightAlignedComboBox;
    // A drop-down list's height is its edit field's; the template's 161 is the open list's.
    AddControl(IDC_PROPERTIES_LANGUAGE, m_cbLanguage, 42, 15, 82, 14);
}

void CPropertiesDlg::DoDataExchange(bool save) {
    if (save)
        m_nLanguage = m_cbLanguage->currentIndex();
    else
        m_cbLanguage->setCurrentIndex(m_nLanguage);
}

BOOL CPropertiesDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    setWindowTitle(InterfaceText(109));
    SetDlgItemText(IDC_PROPERTIES_GROUP, InterfaceText(122));
    AddBand(0, 0, GetClientRect().Width(), GetControlRect(IDOK).top - 5);
    const int language = int(GetInterfaceLanguage());
    const int codePage = CodePageForLanguage(language);
    // A null pointer ends the items. They are added in table order, because an entry's index in
    // the list is the language number that gets stored.
    for (const CFG_ITEM* const* item = LanguagePage().items; *item; ++item)
        m_cbLanguage->addItem(
            DecodeCodePage(paneldata::LanguageText(language, (*item)->name), codePage));
    // With nothing stored yet, the language now in use is selected.
    m_nLanguage = GetProfileInt(kProfileSection, QStringLiteral("Language"), language);
    // A stored language beyond the list would select nothing: English is offered instead.
    if (m_nLanguage < 0 || m_nLanguage >= m_cbLanguage->count())
        m_nLanguage = 0;
    // The alignment follows the stored choice, not the language in use, and is set only here:
    // picking another entry later leaves it as it is.
    if (m_nLanguage == kHebrew) {
        // The cast holds because the constructor makes the list as a RightAlignedComboBox.
        static_cast<RightAlignedComboBox*>(m_cbLanguage)->rightAligned = true;
        for (int i = 0; i < m_cbLanguage->count(); ++i)
            m_cbLanguage->setItemData(i, int(Qt::AlignRight | Qt::AlignVCenter),
                                      Qt::TextAlignmentRole);
    }
    // Comes after the list is filled, as an index can only be selected once its entry exists.
    UpdateData(FALSE);
    return TRUE;
}

void CPropertiesDlg::OnOK() {
    UpdateData(TRUE);
    const int language = int(GetInterfaceLanguage());
    // Read before the write below, which would otherwise make the stored value equal the choice
    // every time.
    const int stored = GetProfileInt(kProfileSection, QStringLiteral("Language"), language);
    QString cause;
    // Written even when unchanged, but a box follows only a change: from 0 to 2 gives the restart
    // notice, or the cause if the write failed; 2 kept as 2 gives neither.
    const bool written =
        WriteProfileInt(kProfileSection, QStringLiteral("Language"), m_nLanguage, &cause);
    // A choice that could not be stored is not promised for the next start.
    if (stored != m_nLanguage && !written) {
        ShowSettingsNotStored(this, cause);
    } else if (stored != m_nLanguage) {
        MessageBoxRequest box;
        box.owner = this;
        box.text = QStringLiteral(
            "The changing of interface language will effect at next restart of application!");
        box.caption = QStringLiteral("Warning!");
        box.style = MB_OK | MB_ICONWARNING;
        RunMessageBox(box);
    }
    // The dialog closes with IDOK even when the choice could not be stored.
    EndDialog(IDOK);
}
