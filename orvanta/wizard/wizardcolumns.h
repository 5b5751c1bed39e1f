#pragma once
// The one rule of every wizard page for labels longer than their column. The page's own
// column widths stand where every label fits. Where one does not, the label column (column 0)
// takes the width its longest label needs, and the other columns share what is left in the
// proportions of their own widths, none narrower than its widest content (a check box, a
// header number, a value), or than its own width where that is less. The columns keep their
// total width, so no horizontal scroll bar appears; should even that leave the labels too
// little, the label column takes all the others do not need.

class CMyEditGrid;

// Call once the page's columns and rows hold their texts.
void FitLabelColumn(CMyEditGrid* grid);
