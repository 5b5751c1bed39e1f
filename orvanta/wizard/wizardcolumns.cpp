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

// The labels too wide for their column: they take what the others do not need.
std::vector<int> WidenLabels(const std::vector<int>& widths, const std::vector<int>& needs) {
    int total = widths[0];
    std::vector<int> others, minimums;
    for (size_t col = 1; col < widths.size(); ++col) {
        others.push_back(widths[col]);
        minimums.push_back(std::min(widths[col], needs[col]));
        total += widths[col];
    }
    int minimumSum = 0;
    for (int m : minimums) minimumSum += m;
    const int label = std::min(needs[0], total - minimumSum);
    const std::vector<int> shares = Share(total - label, others, minimums);
    // What the rounding of the shares leaves goes to the labels.
    std::vector<int> fitted{total};
    for (int share : shares) {
        fitted.push_back(share);
        fitted[0] -= share;
    }
    return fitted;
}

// The labels fit with room to spare: values too wide for their columns take it.
std::vector<int> WidenValues(const std::vector<int>& widths, const std::vector<int>& needs) {
    const int room = widths[0] - needs[0];
    long long lacking = 0;
    for (size_t col = 1; col < widths.size(); ++col)
        lacking += std::max(0, needs[col] - widths[col]);
    if (lacking == 0 || room <= 0)
        return widths;
    const long long given = std::min<long long>(room, lacking);
    std::vector<int> fitted = widths;
    for (size_t col = 1; col < widths.size(); ++col) {
        const int more = int(given * std::max(0, needs[col] - widths[col]) / lacking);
        fitted[col] += more;
        fitted[0] -= more;
    }
    return fitted;
}

}  // namespace

std::vector<int> FitColumnWidths(const std::vector<int>& widths, const std::vector<int>& needs) {
    if (widths.empty() || needs.size() != widths.size())
        return widths;
    return needs[0] > widths[0] ? WidenLabels(widths, needs) : WidenValues(widths, needs);
}

void FitColumnsToContent(CMyEditGrid* grid) {
    std::vector<int> widths, needs;
    for (int col = 0; col < grid->GetColumnCount(); ++col) {
        widths.push_back(grid->GetColumnWidth(col));
        needs.push_back(WidestContent(grid, col));
    }
    const std::vector<int> fitted = FitColumnWidths(widths, needs);
    for (size_t col = 0; col < fitted.size(); ++col)
        if (fitted[col] != widths[col])
            grid->SetColumnWidth(int(col), fitted[col]);
}
