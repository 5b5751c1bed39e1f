// Laying out a tip (defaults, measuring, placement, shape, fill) and composing each paint in
// memory: the shadow on clear pixels, the tip with its markup and border blended over it,
// reaching the window in one copy. Nothing of the screen is read: the desktop's compositor lays
// the clear and shadowed pixels over the windows below.
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstring>
#include <utility>

#include "orvanta/platform/windowsystem.h"
#include "orvanta/res/artratios.h"
#include "orvanta/tooltip/richtooltip.h"
#include "orvanta/tooltip/tipdesktop.h"

namespace {

constexpr uint8_t kFillColoring = 5;
constexpr int kMaxTipSide = 8192;  // markup measured larger is cut to this

CRect VirtualScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? CRect(screen->virtualGeometry()) : CRect(0, 0, 1 << 16, 1 << 16);
}

// An image of width x height places for a device of the ratio, its pixels rounded up.
QImage NewImage(int width, int height, qreal ratio = 1) {
    QImage image(PixelsAtRatio(std::max(width, 1), ratio),
                 PixelsAtRatio(std::max(height, 1), ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

// Copies the pixels of src into dst, keeping dst's memory when it has the size already: paints
// of one tip then allocate nothing.
void CopyPixels(QImage& dst, const QImage& src) {
    if (dst.size() != src.size() || dst.format() != src.format())
        dst = QImage(src.size(), src.format());
    dst.setDevicePixelRatio(src.devicePixelRatio());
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
    m_ptPointedAt = pt;
    FollowDesktopComposition();
    LayOutTip(pt);
    ShowTipWindow(pt - m_ptAnchor);
}

// A compositing manager may have started or stopped since the last tip: the window system's
// window keeps the format it was made with, so a tip window of the other kind is made anew. A
// tip with clear pixels where nothing composites would show them black; one without an alpha
// channel where the desktop composites would have no shadow.
void CRichToolTip::FollowDesktopComposition() {
    const bool translucent = DesktopComposites();
    if (translucent == m_bTranslucent)
        return;
    m_bTranslucent = translucent;
    const bool made = testAttribute(Qt::WA_WState_Created);
    if (made)
        destroy();
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setAttribute(Qt::WA_OpaquePaintEvent, !translucent);
    if (made)
        create();
    m_nShadowedGrey = -1;  // the shadow layer is made again for the new kind
}

// Where a tip is kept: the virtual screen; where the window system keeps the places of windows
// to itself (Wayland), the owner's window, the one area known to lie on the screen, so that the
// compositor seldom has to slide the tip off the point it points at; and where the compositor
// may flip it, above and left of the point, where it never does.
CRect CRichToolTip::PlacementArea(QPoint pt) const {
    if (WindowPlacesReported())
        return VirtualScreen();
    if (CompositorFlipsTips())
        return AreaEndingAtPoint(pt);
    return m_pOwner ? CRect(m_pOwner->window()->geometry()) : VirtualScreen();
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
                                         m_rcText, m_sizes, PlacementArea(pt));
    FreeTipObjects();
    m_region = MakeTipRegion(m_nFinalDirection, m_ptAnchor, m_rcWindow.Width(), m_rcWindow.Height(),
                             m_sizes);
    MakeBackground(m_nextTool);
}

// Shapes and places the window and shows it on top without activating it; its first paint
// paints the tip.
void CRichToolTip::ShowTipWindow(QPoint position) {
    m_nCurrentTransparency = m_bFadeInEnabled && m_nFadeInStep != 0 ? 100 : m_nextTool.transparency;
    m_bFrameReady = false;
    m_bDisplayPending = true;
    PlaceTipWindow(position);
    // The adjustments the compositor may make, taken as the window shows: named on the window
    // as it is now (it may have been made anew for the desktop's compositing).
    if (!windowHandle())
        create();
    windowHandle()->setProperty(kPopupAdjustmentProperty, kTipPopupAdjustment);
    raise();
    show();
}

// The shadow needs a desktop that composites: a bare X server would show its clear pixels black.
bool CRichToolTip::HasShadow() const {
    return m_bTranslucent && (m_nShadowOffsetX != 0 || m_nShadowOffsetY != 0);
}

// The window's shape is the tip and its shadow, a copy of the tip moved by the shadow offset
// (the window grows by that offset); the shape also keeps clicks beside the tip for the windows
// below.
void CRichToolTip::PlaceTipWindow(QPoint position) {
    QRegion shape = m_region;
    if (HasShadow()) {
        shape += m_region.translated(m_nShadowOffsetX, m_nShadowOffsetY);
        m_rcWindow.right += m_nShadowOffsetX;
        m_rcWindow.bottom += m_nShadowOffsetY;
    }
    setMask(shape);
    setGeometry(QRect(position, QSize(m_rcWindow.Width(), m_rcWindow.Height())));
}

// The tip is drawn for its screen's device pixel ratio, in places: its text and pictures are as
// sharp as the windows' around it; its shape and shadow keep their places.
void CRichToolTip::MakeBackground(const tagRICHTOOLTIP_INFO& r) {
    const int w = m_rcWindow.Width();
    const int h = m_rcWindow.Height();
    const CRect& b = m_rcBody;
    m_background = NewImage(w, h, devicePixelRatioF());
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

void CRichToolTip::FreeTipObjects() {
    m_region = QRegion();
    m_background = QImage();
    m_shadowLayer = QImage();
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

// The shadow of the tip at transparency t on clear pixels, made once per display and shadow
// grey, so that hover repaints and animation frames only draw the markup and blend. The shadow
// darkens what lies below as it would darken white: a pixel darkened to grey g is black at
// alpha 255 - g, which the compositor lays over the windows below. It is made in places and
// enlarged to the tip's pixels: a soft shadow looks the same at every ratio.
const QImage& CRichToolTip::ShadowLayer(int t) {
    const QSize size(m_rcWindow.Width(), m_rcWindow.Height());
    const qreal ratio = m_background.devicePixelRatio();
    const QSize pixels(PixelsAtRatio(size.width(), ratio), PixelsAtRatio(size.height(), ratio));
    const int grey = ShadowGrey(m_nShadowDarkness, t);
    if (grey == m_nShadowedGrey && m_shadowLayer.size() == pixels)
        return m_shadowLayer;
    m_nShadowedGrey = grey;
    if (!HasShadow()) {
        m_shadowLayer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_shadowLayer.setDevicePixelRatio(ratio);
        m_shadowLayer.fill(Qt::transparent);
        return m_shadowLayer;
    }
    const int tipW = size.width() - m_nShadowOffsetX;
    const int tipH = size.height() - m_nShadowOffsetY;
    QImage mask = NewImage(tipW, tipH);
    mask.fill(Qt::white);
    {
        QPainter p(&mask);
        for (const QRect& r : m_region) p.fillRect(r, QColor(grey, grey, grey));
    }
    QImage shade = NewImage(size.width(), size.height());
    shade.fill(Qt::white);
    m_drawer.GetDrawManager().DrawShadow(shade, m_nShadowOffsetX, m_nShadowOffsetY, tipW, tipH,
                                         mask, m_bShadowGradient, m_nShadowDepthX, m_nShadowDepthY);
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(shade.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < size.width(); ++x) out[x] = qRgba(0, 0, 0, 255 - qBlue(in[x]));
    }
    if (pixels != size)
        layer = layer.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    layer.setDevicePixelRatio(ratio);
    m_shadowLayer = std::move(layer);
    return m_shadowLayer;
}

// The tip over its shadow, inside the shape only, at 100 - t percent. Without a compositor
// nothing below can show through: the tip is the frame, opaque at every transparency.
void CRichToolTip::ComposeTip(int t) {
    CopyPixels(m_tipImage, m_background);
    m_drawer.DrawMeasuredMarkup(m_tipImage, m_rcText);
    DrawBorder(m_tipImage, m_region);
    if (!m_bTranslucent) {
        CopyPixels(m_frame, m_tipImage);
        return;
    }
    CopyPixels(m_frame, ShadowLayer(t));
    QPainter p(&m_frame);
    p.setClipRegion(m_region);
    p.setOpacity((100 - t) / 100.0);
    p.drawImage(0, 0, m_tipImage);
}

// The frame replaces what the window showed, clear pixels included.
void CRichToolTip::CopyFrameTo(QPainter& painter) const {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_frame);
}

void CRichToolTip::PaintTip(QPainter* painter, int transparency) {
    const int t = std::clamp(transparency, 0, 100);
    if (m_background.isNull() || (!painter && !isVisible()))
        return;
    if (!painter && m_bDisplayPending)
        TakeNextAsShown();  // this is the first paint of the new tip
    ComposeTip(t);
    if (painter) {
        CopyFrameTo(*painter);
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
    CopyFrameTo(painter);
}

// A tool's text changed: a tip queued for it shows the new text, and a tip on the screen for it
// is laid out again once the owner's work of this turn is done (owners change texts while they
// paint).
void CRichToolTip::FollowToolText(QWidget* wnd, const tagRICHTOOLTIP_INFO& tool) {
    if (!m_pFollowedWnd || m_pFollowedWnd != wnd || m_followedRect != tool.rect)
        return;
    if (!IsVisible()) {
        m_nextTool.text = tool.text;
        return;
    }
    if (!std::exchange(m_bRebuildQueued, true))
        QTimer::singleShot(0, this, &CRichToolTip::RebuildFollowedTip);
}

// The tip on the screen takes its tool's text as it is now: laid out again at the point it
// points at, on the side it took, and repainted where it stands. A tool left without a text
// describes nothing any more: its tip goes.
void CRichToolTip::RebuildFollowedTip() {
    m_bRebuildQueued = false;
    tagRICHTOOLTIP_INFO tool;
    if (!IsVisible() || !isVisible() || !m_pFollowedWnd ||
        !GetToolInfoByRect(tool, m_pFollowedWnd, &m_followedRect) || tool.text == m_nextTool.text)
        return;
    if (tool.text.isEmpty()) {
        HideTip();
        return;
    }
    m_nextTool.text = tool.text;
    m_nextTool.direction = m_nFinalDirection;  // turned again only where it no longer fits
    if (!m_bDisplayPending)
        m_shownTool = m_nextTool;
    const QPoint corner = pos();
    LayOutTip(m_ptPointedAt);
    PlaceTipWindow(m_ptPointedAt - m_ptAnchor);
    // Where the window system keeps places to itself, it places a tip window only as it shows:
    // one that has to move is shown anew.
    if (!WindowPlacesReported() && pos() != corner) {
        hide();
        show();
    }
    PaintTip(nullptr, m_nCurrentTransparency);
}
