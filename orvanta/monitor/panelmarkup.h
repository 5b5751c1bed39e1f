#pragma once
// The markup of the monitor's tips: the detail of a state-grid cell and the panels of the
// drawn buttons. Names come from the configuration image, at most 16 bytes, escaped so that
// they show as written; states come from the link's state getters.

#include <QByteArray>

class TipDC;

// The image of a zone in the tips, by its state word (GetZoneState).
int ZoneImage(int state);
// The image of an output in the tips, by its state word (GetOutputState).
int OutputImage(int state);
// True when the program's copy of the radio-zone records marks the zone a camera PIR.
bool IsCameraPir(int zone);

// The detail of a cell's tip for the icon index into out; false (out emptied) when the icon
// has no detail or there is no tip device context.
bool BuildCellTip(int index, const TipDC* dc, QByteArray* out);
// The whole tip of a cell: the title, then the detail.
QByteArray BuildCellTipText(int index, const QByteArray& title, const TipDC* dc);

// The panel of a row of the button table into out; out is left unchanged without a tip
// device context.
void BuildPanelMarkup(int row, const TipDC* dc, QByteArray* out);
