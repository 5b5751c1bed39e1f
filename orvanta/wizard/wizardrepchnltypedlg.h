#pragma once
// The wizard page of the report channels: per channel an "active" box and the channel type
// from a drop-down list. It refuses the two combinations of active channels the panel cannot
// run together.

#include <algorithm>
#include <array>
#include <cstdint>

#include "orvanta/wizard/wizardbasedlg.h"

// The channel types in list order; index i stands for the type value 1 << i.
inline constexpr int kChannelTypeCount = 8;
inline constexpr int ChannelTypeTexts[kChannelTypeCount] = {50, 679, 516, 517, 518, 519, 520, 521};

// Channel type words whose address is a server, not a phone number: TCP-IP and GPRS.
inline bool IsServerChannelType(uint32_t type) {
    return type == 1 || type == 2;
}

class CWizardRepChnlTypeDlg : public CWizardBaseDlg {
    Q_OBJECT
public:
    static constexpr int kMaxChannels = 256;

    explicit CWizardRepChnlTypeDlg(QWidget* parent);

    BOOL OnInitDialog() override;
    BOOL ApplyPage(BOOL save) override;
    LRESULT OnNotify(const NMHDR* hdr) override;

    void SetChannelCount(int n) { m_channelCount = std::clamp(n, 0, kMaxChannels); }
    int GetChannelCount() const { return m_channelCount; }

    QByteArray m_rowFormat = "Value %d";
    std::array<int, kMaxChannels> m_types{};
    std::array<int, kMaxChannels> m_prevTypes{};
    std::array<bool, kMaxChannels> m_active{};
    int m_textLimit = 256;

private:
    void OnCellChanged(int row, int col);
    // The warning text of the first conflict of channel row with another active channel, or 0.
    int ConflictText(int row) const;

    int m_channelCount = kMaxChannels;
};
