#pragma once
// The one rule of every wizard page for texts longer than their column. The page's own column
// widths stand where every text fits. Where a label does not, the label column (column 0) takes
// the width its longest label needs, and the other columns share what is left in the
// proportions of their own widths, none narrower than its widest content (a check box, a header
// number, a value), or than its own width where that is less; should even that leave the labels
// too little, the label column takes all the others do not need. Where the labels leave room
// and a value does not fit, the value columns take that room, each up to the width its widest
// content needs (in the proportions of what they lack where the room is short). The columns
// keep their total width, so no horizontal scroll bar appears.

#include <vector>

class CMyEditGrid;

// The rule on plain numbers: the page's widths of the columns, label column first, and the
// width each column's widest content needs; the widths the columns get.
std::vector<int> FitColumnWidths(const std::vector<int>& widths, const std::vector<int>& needs);

// The rule on a page's grid; call once its columns and rows hold their texts.
void FitColumnsToContent(CMyEditGrid* grid);
