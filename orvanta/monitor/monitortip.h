#pragma once
// The monitor's tooltip: the tools of its buttons and grid cells with their markup, the tip
// shown at a point, and the link callback. It stands for the rich tooltip window until that
// window exists; its interface is the tooltip's own.

#include <QByteArray>
#include <QFont>
#include <QPoint>
#include <map>

#include "orvanta/platform/colorref.h"
#include "orvanta/platform/crect.h"
#include "orvanta/platform/wintypes.h"

class CDialogEx;
class QWidget;

class MonitorTip {
public:
    bool Create(QWidget* owner, BOOL balloon);
    void SetImageList(UINT, int, int, int, COLORREF) {}
    void SetDelayTime(UINT, UINT) {}
    void SetDefaultBehaviour(UINT) {}
    void SetShadow(int, int, BYTE, BOOL, int, int) {}
    void SetCharset(BYTE) {}
    void SetLinkCallback(CDialogEx* window, UINT msg, LPARAM lParam);
    void AddTool(QWidget* window, const QByteArray& text, const CRect* rect, UINT id);
    void UpdateTipText(const QByteArray& text, QWidget* window, UINT id);
    // The text of the tool with the id, or an empty text.
    QByteArray GetToolText(QWidget* window, UINT id) const;
    void ShowTipAtPoint(const QPoint& screen, const QByteArray& text);
    void HideTip() { m_visible = false; }
    BOOL IsVisible() const { return m_visible; }
    // The tip window's font, which the monitor measures names with.
    QFont TipFont() const;
    bool Exists() const { return m_owner != nullptr; }

    // What is shown (the text and the point), for the owner's tests.
    const QByteArray& ShownText() const { return m_shownText; }
    QPoint ShownPoint() const { return m_shownPoint; }
    // A click on the link of the shown tip: the callback, then the tip hides.
    void ClickLink(const QByteArray& link);

private:
    QWidget* m_owner = nullptr;
    CDialogEx* m_linkWindow = nullptr;
    UINT m_linkMsg = 0;
    LPARAM m_linkLParam = 0;
    std::map<UINT, std::pair<CRect, QByteArray>> m_tools;
    bool m_visible = false;
    QByteArray m_shownText;
    QPoint m_shownPoint;
};
