#include "orvanta/wizard/wizardcolumns.h"

#include <algorithm>
#include <vector>

#include "orvanta/controls/myeditgrid.h"

namespace {

int WidestContent(const CMyEditGrid* grid, int col) {
    int widest = 0;
    for (int row = 0; row < grid->GetItemCount(); ++row)
        widest = std::max(widest, grid->CellContentWidth(row, col));
    return widest;
}

// Shares room among columns in the proportions of their widths, none below its minimum; the
// minimums together do not exceed room.
std::vector<int> Share(int room, const std::vector<int>& widths, const std::vector<int>& minimums) {
    const size_t n = widths.size();
    std::vector<bool> atMinimum(n, false);
    std::vector<int> shares(n, 0);
    for (bool settled = false; !settled;) {
        settled = true;
        int left = room;
        long long weight = 0;
        for (size_t i = 0; i < n; ++i) {
            if (atMinimum[i])
                left -= minimums[i];
            else
                weight += widths[i];
        }
        for (size_t i = 0; i < n; ++i) {
            if (atMinimum[i]) {
                shares[i] = minimums[i];
                continue;
            }
            shares[i] = weight > 0 ? int(left * static_cast<long long>(widths[i]) / weight) : 0;
            if (shares[i] < minimums[i]) {
                // Held at its minimum; the others share again what is left.
                atMinimum[i] = true;
                settled = false;
            }
        }
    }
    return shares;
}

}  // namespace

void FitLabelColumn(CMyEditGrid* grid) {
    const int columns = grid->GetColumnCount();
    if (columns < 1)
        return;
    const int labelNeed = WidestContent(grid, 0);
    if (labelNeed <= grid->GetColumnWidth(0))
        return;
    int total = grid->GetColumnWidth(0);
    std::vector<int> widths, minimums;
    for (int col = 1; col < columns; ++col) {
        const int width = grid->GetColumnWidth(col);
        widths.push_back(width);
        minimums.push_back(std::min(width, WidestContent(grid, col)));
        total += width;
    }
    int minimumSum = 0;
    for (int m : minimums) minimumSum += m;
    const int label = std::min(labelNeed, total - minimumSum);
    const std::vector<int> shares = Share(total - label, widths, minimums);
    // What the rounding of the shares leaves goes to the labels.
    int shared = 0;
    for (size_t i = 0; i < shares.size(); ++i) {
        grid->SetColumnWidth(int(i) + 1, shares[i]);
        shared += shares[i];
    }
    grid->SetColumnWidth(0, total - shared);
}
