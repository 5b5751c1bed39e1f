#pragma once
// The owner-drawn popup menu of the upgrade commands: a title line, a separator and one line
// per command with its icon from image 146, drawn in the program's colours. Every line is
// measured and drawn by MeasureItem and DrawItem; the title and the separator cannot be
// chosen.

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>
#include <vector>

#include "orvanta/controls/controlmessages.h"
#include "orvanta/platform/crect.h"
#include "orvanta/platform/resources.h"
#include "orvanta/platform/wintypes.h"

class CDialogEx;
class QEventLoop;
class QPainter;

// Fixed item identifiers: the title line and the separator; every identifier above the
// separator's is a command line.
inline constexpr UINT kMenuTitleId = 32772;
inline constexpr UINT kMenuSeparatorId = 32773;

class CMyMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTextCount = 10;
    static constexpr int kIconWidth = 30;
    static constexpr int kIconHeight = 25;

    explicit CMyMenu(QWidget* owner = nullptr);
    ~CMyMenu() override;

    // The fonts of the command lines (and of all measuring) and of the title line. Until they
    // are set the menu draws with its own: Arial of 16 pixels and of 14 pixels.
    void SetFonts(const QFont& itemFont, const QFont& titleFont);
    // Stores the text at index 0 to 9; any other index is ignored.
    void SetItemText(int index, const QString& text);
    QString GetItemText(int index) const;
    // Appends an owner-drawn line with its identifier and item data.
    void AppendItem(UINT id, int itemData, bool disabled = false);

    virtual void MeasureItem(MEASUREITEMSTRUCT* item);
    virtual void DrawItem(DRAWITEMSTRUCT* item);

    // Opens the menu with its top-left corner at the screen point (kept on the screen) and
    // runs it until it closes. A chosen command is posted to owner as WM_COMMAND; returns it,
    // or 0 when nothing was chosen.
    UINT TrackPopupMenu(const QPoint& screenPoint, CDialogEx* owner);

    int GetItemCount() const { return int(m_items.size()); }
    UINT GetItemId(int index) const;
    // The line's rectangle in the menu's client coordinates (after the menu was laid out).
    CRect GetItemRect(int index) const;
    // The highlighted line, or -1.
    int GetHighlight() const { return m_nHighlight; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    struct Item {
        UINT id;
        int data;
        bool disabled;
        CRect rc;
    };
    void Layout();
    bool IsChoosable(int index) const;
    int ItemAt(const QPoint& point) const;
    void SetHighlight(int index);
    void MoveHighlight(int step);
    void Choose(int index);

    std::vector<Item> m_items;
    QString m_strItems[kTextCount];
    QFont m_itemFont;
    QFont m_titleFont;
    CArtwork m_icons;
    int m_nHighlight = -1;
    UINT m_nChosen = 0;
    QEventLoop* m_pLoop = nullptr;
};
