#pragma once
// A scroll bar that keeps the window system's meaning: a range min to max and a page p, the
// position running from min to max - p + 1. Qt's own range is min to max - p + 1 with page
// step p. The user's actions arrive as SB_* codes with the position they ask for.

#include <QScrollBar>
#include <functional>

class CScrollBar : public QScrollBar {
    Q_OBJECT
public:
    // code, position (the slider's position for SB_THUMBTRACK and SB_THUMBPOSITION).
    using ActionHandler = std::function<void(int code, int position)>;

    CScrollBar(Qt::Orientation orientation, QWidget* parent);

    void SetActionHandler(ActionHandler handler) { m_handler = std::move(handler); }
    // The range, the page and the position, which is kept inside the range.
    void SetScrollInfo(int minPos, int maxPos, int page, int pos);
    void GetScrollRange(int* minPos, int* maxPos) const;
    int GetScrollPos() const { return m_pos; }
    int GetPage() const { return m_page; }
    void SetScrollPos(int pos);
    void EnableScrollBar(bool enable);

private:
    void OnAction(int action);
    void ApplyToSlider();

    ActionHandler m_handler;
    int m_min = 0;
    int m_max = 0;
    int m_page = 0;
    int m_pos = 0;
    bool m_applying = false;  // our own change of the slider is under way
};
