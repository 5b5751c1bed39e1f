// Laying out a tip (defaults, measuring, placement, shape, fill, the screen under it) and
// composing each paint in memory: the saved screen, the shadow, the tip with its markup and
// border blended over them, reaching the window in one copy.
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <cstring>

#include "orvanta/tooltip/richtooltip.h"

namespace {

constexpr uint8_t kFillColoring = 5;
constexpr int kMaxTipSide = 8192;  // markup measured larger is cut to this

CRect VirtualScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? CRect(screen->virtualGeometry()) : CRect(0, 0, 1 << 16, 1 << 16);
}

QImage NewImage(int width, int height) {
    return QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
}

// Copies the pixels of src into dst, keeping dst's memory when it has the size already: paints
// of one tip then allocate nothing.
void CopyPixels(QImage& dst, const QImage& src) {
    if (dst.size() != src.size() || dst.format() != src.format())
        dst = QImage(src.size(), src.format());
    const qsizetype line = qsizetype(src.width()) * 4;
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(dst.scanLine(y), src.constScanLine(y), size_t(line));
}

}  // namespace

void CRichToolTip::FillDefaults(tagRICHTOOLTIP_INFO& r) const {
    if (!(r.mask & TIPM_STYLES))
        r.styles = m_nDefaultStyles;
    if (!(r.mask & TIPM_EFFECT)) {
        r.effect = m_nDefaultEffect;
        r.granularity = m_nDefaultGranularity;
    }
    if (!(r.mask & TIPM_COLORS)) {
        r.colorBegin = m_crBegin;
        r.colorMid = m_crMid;
        r.colorEnd = m_crEnd;
    }
    if (!(r.mask & TIPM_DIRECTION))
        r.direction = m_nDefaultDirection;
    if (!(r.mask & TIPM_BEHAVIOUR))
        r.behaviour = m_nDefaultBehaviour;
    if (!(r.mask & TIPM_TRANSPARENCY))
        r.transparency = m_nDefaultTransparency;
}

void CRichToolTip::DisplayTip(const QPoint* screenPoint) {
    FillDefaults(m_nextTool);
    QPoint pt = *screenPoint;
    if (m_pNotifyWnd) {
        // The receiver may change the point and the record, its text included.
        NMTIPDISPLAY nm;
        nm.hdr.hwndFrom = this;
        nm.hdr.idFrom = 0;
        nm.hdr.code = TIPN_BEFORESHOW;
        nm.toolWindow = m_pNextToolWnd;
        nm.point = &pt;
        nm.tool = &m_nextTool;
        SendMessageTo(m_pNotifyWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm.hdr));
    }
    if (m_nextTool.text.isEmpty())
        return;  // no window on the screen
    LayOutTip(pt);
    ShowTipWindow(pt - m_ptAnchor);
}

// Measures the markup and places, shapes and fills the tip for the point.
void CRichToolTip::LayOutTip(QPoint pt) {
    QSize size;
    m_drawer.MeasureMarkup(this, m_nextTool.text, &size);
    size = size.boundedTo(QSize(kMaxTipSide, kMaxTipSide));
    const int mx = m_sizes[TIPSIZE_MARGINX];
    const int my = m_sizes[TIPSIZE_MARGINY];
    m_rcText = CRect(mx, my, mx + size.width(), my + size.height());
    m_rcBody = CRect(0, 0, size.width() + 2 * mx, size.height() + 2 * my);
    m_ptAnchor = QPoint();
    m_nFinalDirection = ComputePlacement(m_nextTool.direction, pt, m_ptAnchor, m_rcBody, m_rcWindow,
                                         m_rcText, m_sizes, VirtualScreen());
    FreeTipObjects();
    m_region = MakeTipRegion(m_nFinalDirection, m_ptAnchor, m_rcWindow.Width(), m_rcWindow.Height(),
                             m_sizes);
    MakeBackground(m_nextTool);
}

// Shapes the window with its shadow, takes the screen under it and shows it at the position,
// on top, without activating it; its first paint paints the tip.
void CRichToolTip::ShowTipWindow(QPoint position) {
    m_nCurrentTransparency = m_bFadeInEnabled && m_nFadeInStep != 0 ? 100 : m_nextTool.transparency;
    QRegion shape = m_region;
    if (m_nShadowOffsetX != 0 || m_nShadowOffsetY != 0) {
        shape += m_region.translated(m_nShadowOffsetX, m_nShadowOffsetY);
        m_rcWindow.right += m_nShadowOffsetX;
        m_rcWindow.bottom += m_nShadowOffsetY;
    }
    const QRect area(position, QSize(m_rcWindow.Width(), m_rcWindow.Height()));
    // What is under the window, taken before it shows: a new window's pixels are undefined.
    m_savedScreen = GrabScreenUnder(area);
    m_bFrameReady = false;
    m_bDisplayPending = true;
    setMask(shape);
    setGeometry(area);
    raise();
    show();
}

void CRichToolTip::MakeBackground(const tagRICHTOOLTIP_INFO& r) {
    const int w = m_rcWindow.Width();
    const int h = m_rcWindow.Height();
    const CRect& b = m_rcBody;
    m_background = NewImage(w, h);
    m_background.fill(ToQColor(r.colorBegin));
    CRichDrawManager& dm = m_drawer.GetDrawManager();
    dm.FillEffect(m_background, r.effect, b, r.colorBegin, r.colorMid, r.colorEnd, r.granularity,
                  kFillColoring);
    // The anchor area repeats the body's outermost row or column next to it.
    const UINT d = m_nFinalDirection;
    if (d <= 2)
        dm.TileBlt(m_background, 0, 0, w, b.top, m_background, 0, b.top + 1, w, 1);
    else if (d >= 16 && d <= 18)
        dm.TileBlt(m_background, 0, b.bottom, w, h - b.bottom, m_background, 0, b.bottom - 1, w, 1);
    else if (d >= 32 && d <= 34)
        dm.TileBlt(m_background, 0, 0, b.left, h, m_background, b.left + 1, 0, 1, h);
    else if (d >= 48 && d <= 50)
        dm.TileBlt(m_background, b.right, 0, w - b.right, h, m_background, b.right - 1, 0, 1, h);
}

// The screen under the area, taken before the tip shows. Where the platform grants no picture
// of the screen (offscreen, Wayland), or the screen may still show this tip's own pixels (a hide
// that has not reached the screen yet), the owner's own picture stands for the part it covers.
QImage CRichToolTip::GrabScreenUnder(const QRect& area) const {
    QImage image;
    QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect g = screen->geometry();
        const QPixmap shot =
            screen->grabWindow(0, area.x() - g.x(), area.y() - g.y(), area.width(), area.height());
        if (!shot.isNull())
            image = shot.toImage().convertToFormat(QImage::Format_RGB32).scaled(area.size());
    }
    const bool stale = windowHandle() && windowHandle()->isExposed();
    if (!image.isNull() && !stale)
        return image;
    if (image.isNull()) {
        image = NewImage(area.width(), area.height());
        image.fill(m_pOwner ? m_pOwner->palette().color(QPalette::Window) : QColor(Qt::white));
    }
    if (m_pOwner) {
        const QPoint origin = m_pOwner->mapFromGlobal(area.topLeft());
        const QRect inOwner = QRect(origin, area.size()) & m_pOwner->rect();
        if (!inOwner.isEmpty()) {
            const QPixmap part = m_pOwner->grab(inOwner);
            QPainter p(&image);
            p.drawPixmap(inOwner.topLeft() - origin, part);
        }
    }
    return image;
}

void CRichToolTip::FreeTipObjects() {
    m_region = QRegion();
    m_background = QImage();
    m_savedScreen = QImage();
    m_shadowedScreen = QImage();
    m_nShadowedGrey = -1;
}

void CRichToolTip::TakeNextAsShown() {
    m_pShownToolWnd = m_pNextToolWnd;
    m_shownTool = m_nextTool;
    m_nShownAtPoint = m_nNextAtPoint;
    m_bDisplayPending = false;
}

BOOL CRichToolTip::DrawBorder(QImage& dc, const QRegion& region) {
    if (m_borderBrush.style() == Qt::NoBrush || m_nBorderWidth == 0 || m_nBorderHeight == 0)
        return FALSE;
    QPainter p(&dc);
    for (const QRect& r : FrameRegion(region, m_nBorderWidth, m_nBorderHeight))
        p.fillRect(r, m_borderBrush);
    return TRUE;
}

// The saved screen darkened by the shadow of the tip at transparency t; made once per display
// and shadow grey, so that hover repaints and animation frames only draw the markup and blend.
const QImage& CRichToolTip::ShadowedScreen(int t) {
    const QSize size(m_rcWindow.Width(), m_rcWindow.Height());
    if (m_savedScreen.size() != size) {
        m_savedScreen = NewImage(size.width(), size.height());
        m_savedScreen.fill(Qt::white);
    }
    if (m_nShadowOffsetX == 0 && m_nShadowOffsetY == 0)
        return m_savedScreen;
    const int grey = ShadowGrey(m_nShadowDarkness, t);
    if (grey == m_nShadowedGrey && m_shadowedScreen.size() == size)
        return m_shadowedScreen;
    const int tipW = size.width() - m_nShadowOffsetX;
    const int tipH = size.height() - m_nShadowOffsetY;
    QImage mask = NewImage(tipW, tipH);
    mask.fill(Qt::white);
    {
        QPainter p(&mask);
        for (const QRect& r : m_region) p.fillRect(r, QColor(grey, grey, grey));
    }
    m_shadowedScreen = m_savedScreen.copy();
    m_drawer.GetDrawManager().DrawShadow(m_shadowedScreen, m_nShadowOffsetX, m_nShadowOffsetY, tipW,
                                         tipH, mask, m_bShadowGradient, m_nShadowDepthX,
                                         m_nShadowDepthY);
    m_nShadowedGrey = grey;
    return m_shadowedScreen;
}

void CRichToolTip::ComposeTip(int t) {
    CopyPixels(m_tipImage, m_background);
    m_drawer.DrawMeasuredMarkup(m_tipImage, m_rcText);
    DrawBorder(m_tipImage, m_region);
    CopyPixels(m_frame, ShadowedScreen(t));
    // The tip over the saved screen and its shadow, inside the shape only.
    CRichDrawManager& dm = m_drawer.GetDrawManager();
    for (const QRect& r : m_region)
        dm.AlphaBlend(m_frame, r.x(), r.y(), r.width(), r.height(), m_tipImage, r.x(), r.y(),
                      100 - t);
}

void CRichToolTip::PaintTip(QPainter* painter, int transparency) {
    const int t = std::clamp(transparency, 0, 100);
    if (m_background.isNull() || (!painter && !isVisible()))
        return;
    if (!painter && m_bDisplayPending)
        TakeNextAsShown();  // this is the first paint of the new tip
    ComposeTip(t);
    if (painter) {
        painter->drawImage(0, 0, m_frame);
        return;
    }
    m_bFrameReady = true;
    repaint();
}

// A paint of the window: a tip that has reached the screen becomes the shown one. A frame a
// timer paint composed is only copied.
void CRichToolTip::OnPaint(QPainter& painter) {
    const bool composed = m_bFrameReady;
    m_bFrameReady = false;
    if (!composed || m_bDisplayPending)
        TakeNextAsShown();
    if (!composed) {
        PaintTip(&painter, m_nCurrentTransparency);
        return;
    }
    painter.drawImage(0, 0, m_frame);
}
