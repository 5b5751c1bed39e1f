#pragma once
// Artwork of the table and grid controls, drawn by the artwork generator at a device pixel
// ratio; the sizes below are in places, as at ratio 1.

#include <QImage>

// 122: the side-bar menu's background picture (JPEG), 250 x 800, as wide as the side bar.
QImage SideBarBackground(double ratio);
// 123: the side-bar's section icons, 11 of 40 x 40 side by side (440 x 40).
QImage SectionIconStrip(double ratio);
// 126: the table's cell strip, 30 slots of 20 x 20 (600 x 20): 1-3 check box clear, ticked,
// read-only; 4-5 radio off, on; 6-13, 14-21 and 22-29 a 160-pixel push-button face up,
// pressed and read-only.
QImage CellStripImage(double ratio);
// 151: the grid's check boxes, 3 of 20 x 20 (60 x 20): clear, ticked, not editable.
QImage GridCheckStrip(double ratio);
