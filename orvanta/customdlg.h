#pragma once
// The dialog base of the program's dialogs: a dark background, up to ten lighter bands that
// group controls, fixed colour rules for the controls, and the Next and Prev commands that
// end a modal run with 1130 or 1131.

#include "orvanta/platform/colorref.h"
#include "orvanta/platform/crect.h"
#include "orvanta/platform/dialogex.h"

inline constexpr int IDC_NEXT = 1130;
inline constexpr int IDC_PREV = 1131;

inline constexpr COLORREF kDialogBackground = 0x604020;
inline constexpr COLORREF kDialogBand = 0xB6927A;
inline constexpr COLORREF kControlBackground = 0xFFE7D9;
inline constexpr COLORREF kControlText = 0x000000;
inline constexpr COLORREF kDisabledControlText = 0x6D6D6D;
inline constexpr COLORREF kBandText = 0xC00000;
inline constexpr COLORREF kBackgroundText = 0xFFFFFF;

class CCustomDlg : public CDialogEx {
    Q_OBJECT
public:
    static constexpr int kMaxBands = 10;

    CCustomDlg(UINT templateId, QWidget* parent);

    UINT TemplateId() const { return m_nTemplate; }
    // Stores the band (x, y) to (x + cx, y + cy); false when ten bands exist already.
    bool AddBand(int x, int y, int cx, int cy);
    // Band number index, or the empty rectangle for an index outside 0..count - 1.
    void GetBand(int index, CRect* rect) const;
    int GetBandCount() const { return m_nBands; }
    // Stores the two colours; control colours keep those current at the first erase.
    void SetColors(COLORREF background, COLORREF band);
    COLORREF GetBackgroundColor() const { return m_clrBackground; }
    COLORREF GetBandColor() const { return m_clrBand; }

    virtual void OnNext();
    virtual void OnPrev();
    void OnCommand(int id) override;

    // The colours a control gets: text and fill for static controls and buttons (by the
    // bands), the pale fill with black text for every other control.
    struct ControlColours {
        QColor text;
        QColor fill;
        bool input = false;
    };
    ControlColours GetControlColours(const QWidget* control) const;

protected:
    bool OnEraseBkgnd(QPainter& painter) override;
    // Fills the client rectangle and the bands; the brushes are made at the first call.
    void FillBackground(QPainter& painter, const CRect& client);

private:
    void ApplyControlColours();

    CRect m_rcBands[kMaxBands];
    int m_nBands = 0;
    COLORREF m_clrBackground = kDialogBackground;
    COLORREF m_clrBand = kDialogBand;
    // Colours of the brushes, fixed at the first erase.
    bool m_bBrushesMade = false;
    COLORREF m_clrBrushBackground = kDialogBackground;
    COLORREF m_clrBrushBand = kDialogBand;
    UINT m_nTemplate;
};
