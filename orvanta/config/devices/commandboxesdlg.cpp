/*
 * Gives device button dialogs their rows of picture and list, and moves the chosen codes between
 * the lists and the working configuration. A derived constructor calls AddRows once; later the
 * derived class completes the rows from RowIds with image and cell, and passes them to LoadRows
 * and StoreRows. Row r is matched with m_boxes[r], so the rows passed must not outnumber those
 * built.
 */
#include "orvanta/config/devices/commandboxesdlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "orvanta/platform/resources.h"
#include "orvanta/sharedfonts.h"
#include "paneldata/structures.h"

namespace {

constexpr int kWidth = 180;
constexpr int kFirstRow = 28;
constexpr int kRowStep = 24;
constexpr int kHeader = 1038;
// Picture controls of the rows, in row order.
constexpr int kIconIds[] = {1051, 1053, 1054, 1055, 1056};

}  // namespace

CCommandBoxesDlg::CCommandBoxesDlg(UINT templateId, QWidget* parent)
    : CCustomDlg(templateId, parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetDialogFont(QStringLiteral("Tahoma"), 9);
    auto* header = new QLabel;
    header->setAlignment(Qt::AlignCenter);
    AddControl(kHeader, header, 4, 4, kWidth - 8, 20);
}

// Image and cell stay 0 for the caller to fill in. rowCount may be at most 5, the number of
// picture ids.
std::vector<CommandButtonRow> CCommandBoxesDlg::RowIds(int rowCount) {
    std::vector<CommandButtonRow> rows;
    for (int r = 0; r < rowCount; ++r) rows.push_back({kIconIds[r], 0, 1096 + r, 0});
    return rows;
}

void CCommandBoxesDlg::AddRows(int rowCount) {
    for (int r = 0; r < rowCount; ++r) {
        const int top = kFirstRow + kRowStep * r;
        auto* icon = new QLabel;
        icon->setAlignment(Qt::AlignCenter);
        AddControl(kIconIds[r], icon, 10, top, 22, 20);
        auto* box = new QComboBox;
        AddControl(1096 + r, box, 40, top + 4, kWidth - 50, 12);
        m_boxes.push_back(box);
    }
    // OK follows the last row: four rows put it at 28 + 96 + 4 = 128 and make the template 150
    // high.
    const int okTop = kFirstRow + kRowStep * rowCount + 4;
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    ok->setFlat(true);
    AddControl(IDOK, ok, (kWidth - 56) / 2, okTop, 56, 15);
    SetTemplateSize(kWidth, okTop + 22);
}

void CCommandBoxesDlg::DoDataExchange(bool save) {
    if (save)
        m_header = GetDlgItemText(kHeader);
    else
        SetDlgItemText(kHeader, m_header);
}

void CCommandBoxesDlg::LoadRows(const std::vector<CommandButtonRow>& rows,
                                const std::vector<QString>& names) {
    for (size_t r = 0; r < rows.size(); ++r) {
        if (auto* icon = DlgItem<QLabel>(rows[r].icon))
            icon->setPixmap(
                QPixmap::fromImage(LoadResourceImage(rows[r].image, icon->devicePixelRatioF())));
        QComboBox* box = m_boxes[r];
        // Names are appended in code order, which makes the list index the code. A second call
        // would double the entries.
        for (const QString& name : names) box->addItem(name);
        const int32_t code = int32_t(paneldata::Load32(paneldata::CurrentCfg + rows[r].cell));
        // With 31 names a stored 40 or 0xFFFFFFFF selects entry 0, and StoreRows then writes 0
        // over it.
        box->setCurrentIndex(code < 0 || code >= int(names.size()) ? 0 : code);
        box->setFont(GetSharedFont(SharedFont::Normal12));
    }
}

void CCommandBoxesDlg::StoreRows(const std::vector<CommandButtonRow>& rows) {
    for (size_t r = 0; r < rows.size(); ++r) {
        const int index = m_boxes[r]->currentIndex();
        // currentIndex is -1 when nothing is selected.
        paneldata::Store32(paneldata::CurrentCfg + rows[r].cell, uint32_t(index < 0 ? 0 : index));
    }
}
