#pragma once
// The section and page menu of the configuration editor: group rows (a 40 x 40 icon and a
// name), one group expanded at a time with its item rows, expansions animated row by row,
// and the chosen item reported to the owner (SBN_ITEMSELECTED, idFrom group << 16 | item).
// While the keyboard is on it (reached with Tab), its current row wears the focus frame.

#include <QFont>
#include <QImage>
#include <array>

#include "orvanta/controls/listbox.h"
#include "orvanta/platform/resources.h"

constexpr UINT SBN_ITEMSELECTED = 1;

struct SIDEBAR_ITEM {
    char name[32] = {};
    const void* data = nullptr;
};

struct SIDEBAR_GROUP {
    char name[32] = {};
    int iconIndex = 0;
    int itemCount = 0;
    std::array<SIDEBAR_ITEM, 30> items;
};

class CSideBarMenuCtrl : public CListBox {
    Q_OBJECT
public:
    static constexpr int kMaxGroups = 20;
    static constexpr int kMaxItems = 30;
    static constexpr uintptr_t kGroupRow = 255;
    static constexpr int kGroupHeight = 40;
    static constexpr int kItemHeight = 20;
    static constexpr int kStepMilliseconds = 20;

    explicit CSideBarMenuCtrl(QWidget* parent = nullptr);

    void SetFonts(const QFont& groupFont, const QFont& itemFont);
    BOOL AddGroup(int textId, int iconIndex);
    BOOL AddItem(int group, int textId, const void* data);
    void ExpandGroup(int group);
    void SelectItem(int group, int item);
    void DrawRightToLeftAt(const char* text, int length, QPainter* dc, int x, int y);

    int GetExpandedGroup() const { return m_expandedGroup; }
    int GetGroupCount() const { return m_groupCount; }
    const SIDEBAR_GROUP& GetGroup(int group) const { return m_groups[size_t(group)]; }
    int GetSelectedRow() const { return m_selectedRow; }
    bool IsExpanding() const { return m_expanding; }

protected:
    int MeasureItem(int index, uintptr_t data) override;
    void DrawItem(QPainter& p, int index, const CRect& rect, bool selected) override;
    void OnEraseBkgnd(QPainter& p) override;
    void OnSelChange() override;
    void OnKeyDown(UINT vk) override;
    void OnSetCursor(const QPoint& point) override;
    // With the keys on the menu, its current row wears the style's focus frame.
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    int GroupOfRow(int row) const;
    // The keys moved the focus in the window and it is on the menu.
    bool ShowsKeyboardFocus() const;
    void Animate(int group);
    void DrawName(QPainter& p, const char* name, int x, int y);

    CArtwork m_background;
    CArtwork m_icons;
    QFont m_groupFont;
    QFont m_itemFont;
    int m_expandedGroup = -1;
    int m_groupCount = 0;
    int m_selectedRow = -1;
    std::array<SIDEBAR_GROUP, kMaxGroups> m_groups;
    BYTE m_reachedByUp = 0;
    bool m_expanding = false;  // an expansion's animation runs
    int m_queuedGroup = -1;    // asked for during the animation; expanded after it
};
