// Pictures of the markup: "bmp", "icon" and "ilst" tags, where their pictures come from, the
// room they take on their line and their drawing through the draw manager.
#include "orvanta/tooltip/richhtmldrawer.h"

#include <algorithm>

namespace {

constexpr int kSystemIconSize = 32;  // the platform's standard icon size
// Upper bound for a drawn side; the lower bound in DrawnSide is 0.
constexpr int kMaxPictureSide = 4096;

enum PictureKind { kBitmapPicture, kIconPicture, kListPicture, kStripPicture };

// A percent value scales the natural side and any other value is the side itself: 150 percent of
// 32 gives 48. Negative results become 0, which PlacePicture treats as nothing to draw.
int DrawnSide(bool percent, int value, int natural) {
    const int side = percent ? MulDiv(natural, value, 100) : value;
    return std::clamp(side, 0, kMaxPictureSide);
}

}  // namespace

// What ObtainPicture hands to PlacePicture and DrawPicture. dw and dh are the size on the line;
// index, cellW and cellH matter only for strips, the mask fields only for bitmaps and strips.
struct CRichHtmlDrawer::PictureSource {
    QImage image;
    int kind = kBitmapPicture;
    int dw = 0, dh = 0;
    int index = 0;
    int cellW = 0, cellH = 0;
    bool mask = false;
    COLORREF maskColor = 0;
};

// Runs in both passes, so both must take the same room and break lines alike. A picture that
// cannot be obtained returns before the line is touched and takes no room.
void CRichHtmlDrawer::PlacePicture(int kind, const QByteArray& attributes, QPoint& p, int& widest) {
    _STRUCT_IMAGE image;
    ParseImageAttributes(attributes, image);
    PictureSource source;
    if (!ObtainPicture(kind, image, source)) return;
    const unsigned shadowFlags = kImageShadow | kImageGradientShadow;
    // Both the normal and the hot style count here, so hovering a link whose picture has a shadow
    // in only one of them does not shift the layout. A width of 32 with an offset of 4 takes 36.
    const bool hasShadow = ((image.style | image.hotStyle) & shadowFlags) != 0 && source.dw != 0 && source.dh != 0;
    const int bw = source.dw + (hasShadow ? m_shadowOffsetX : 0);
    const int bh = source.dh + (hasShadow ? m_shadowOffsetY : 0);
    const int W = m_area.Width();
    const int left = W - (p.x() - m_area.left);
    // A maximum width of 0 switches wrapping off. Otherwise a picture 40 wide with 30 left on the
    // line moves to the next one.
    if (m_maxWidth != 0 && W != 0 && bw > left) {
        // Set before NewLine, which stores the line's record while measuring; the draw pass
        // stretches a justified line only when it is marked as wrapped.
        m_line.wrapped = 1;
        NewLine(p, 1, widest);
        m_lineStart = p.x();
        StartLineState();
    }
    m_contentLeft -= source.kind == kListPicture ? source.dw : bw;
    if (m_measuring) m_line.align = m_style.horzAlign;
    const int py = AlignObjectInLine(p.y(), kind == kTagImageList ? bh : source.dh);
    // A picture with a zero side gets no link area and is not drawn, but the position still
    // advances by its width.
    if (!m_measuring && source.dw != 0 && source.dh != 0) {
        AddLinkArea(p.x(), py, p.x() + bw, py + bh);
        // Only a picture inside the link under the mouse uses its hot style; the link counter has
        // the number of the link being laid out.
        const bool hot = m_style.linkType != 0 && m_linkCounter == m_hoveredLink;
        DrawPicture(hot ? image.hotStyle : image.style, source, p.x(), py);
    }
    p.rx() += bw;
}

// Fills source with the picture and its drawn size, or returns false when there is nothing to
// show. The same sources are tried in a fixed order for bitmaps, strips and icons: resource, file,
// library, then handle.
bool CRichHtmlDrawer::ObtainPicture(int kind, _STRUCT_IMAGE& image, PictureSource& source) {
    // Without a source of its own, an image-list tag takes its cell from the drawer's image list;
    // with one, it is cut from that picture as a strip.
    const bool noSource = image.idres == 0 && image.iddll == 0 && image.handle == 0 && image.file.isEmpty();
    auto handleImage = [&] {
        auto it = m_handleImages.find(image.handle);
        return it == m_handleImages.end() ? QImage() : it->second;
    };
    // Pictures of the resources come drawn for the pass's image, in the same places.
    const qreal ratio = PassRatio();
    auto bitmap = [&] {
        if (image.idres) return LoadBitmapResource(image.idres, ratio);
        if (!image.file.isEmpty()) return LoadBitmapFile(image.file);
        if (image.iddll) return LoadBitmapFromLibrary(image.iddll, image.srcdll);
        return handleImage();
    };
    if (kind == kTagImageList && noSource) {
        if (m_imageList.empty() || image.index < 0 || image.index >= int(m_imageList.size())) return false;
        source.kind = kListPicture;
        source.image = ImageListAt(ratio)[size_t(image.index)];
        // The size comes from the cell in places, not from the image's pixels, so a picture drawn
        // for a higher ratio takes the room that was measured.
        source.dw = DrawnSide(image.widthPercent, image.width, m_imageListCell.width());
        source.dh = DrawnSide(image.heightPercent, image.height, m_imageListCell.height());
        return true;
    }
    if (noSource) return false;
    if (kind == kTagIcon) {
        // The size asked of the loaders: 50 percent gives 16. The size on the line is read back
        // from the icon obtained, so a handle picture keeps its own size.
        const int w = DrawnSide(image.widthPercent, image.width, kSystemIconSize);
        const int h = DrawnSide(image.heightPercent, image.height, kSystemIconSize);
        if (image.idres) source.image = LoadIconResource(image.idres, w, h, ratio);
        else if (!image.file.isEmpty()) source.image = LoadIconFile(image.file, w, h);
        else if (image.iddll) source.image = LoadIconFromLibrary(image.iddll, w, h, image.srcdll);
        else source.image = handleImage();
        if (source.image.isNull()) return false;
        QSize size;
        m_drawManager.GetIconSize(source.image, &size);
        source.kind = kIconPicture;
        source.dw = std::min(size.width(), kMaxPictureSide);
        source.dh = std::min(size.height(), kMaxPictureSide);
        return true;
    }
    source.image = bitmap();
    if (source.image.isNull()) return false;
    QSize size;
    m_drawManager.GetBitmapSize(source.image, &size);
    if (kind == kTagBitmap) {
        source.kind = kBitmapPicture;
        source.mask = image.mask;
        source.maskColor = image.maskColor;
        source.dw = DrawnSide(image.widthPercent, image.width, size.width());
        source.dh = DrawnSide(image.heightPercent, image.height, size.height());
        return true;
    }
    // Only an image-list tag with its own source gets here.
    return ObtainStrip(image, size, source);
}

bool CRichHtmlDrawer::ObtainStrip(const _STRUCT_IMAGE& image, QSize size, PictureSource& source) {
    // A strip of cells; without a cell size the cells are squares of the smaller side.
    int cx = image.cx, cy = image.cy;
    // A bitmap of 128 by 32 without cell sizes gives four cells of 32 by 32. If one side is given,
    // the other takes the same value.
    if (cx == 0 && cy == 0) cx = cy = std::min(size.width(), size.height());
    else if (cx == 0) cx = cy;
    else if (cy == 0) cy = cx;
    // Whole cells only: a width of 100 with cells of 32 gives 3 columns. A cell side that is not
    // positive gives no columns or rows, hence no frames.
    const int columns = cx > 0 ? size.width() / cx : 0;
    const int rows = cy > 0 ? size.height() / cy : 0;
    const int frames = columns * rows;
    int index = image.index;
    if (image.speed != 0) {
        // Counted, and recorded while measuring, before the frame check below, so that a strip
        // that fails it still keeps its number and later animations match their records in the
        // draw pass.
        ++m_animationCounter;
        if (m_measuring) {
            m_animations.push_back({image.index, frames, 0, image.speed});
        } else if (m_animationCounter < int(m_animations.size())) {
            // The draw shows the frame the animation has reached; measuring needs only the cell
            // size, which is the same for each frame.
            index = m_animations[size_t(m_animationCounter)].frame;
        }
    }
    if (frames == 0 || index < 0 || index >= frames) return false;
    source.kind = kStripPicture;
    source.index = index;
    source.cellW = cx;
    source.cellH = cy;
    source.dw = DrawnSide(image.widthPercent, image.width, cx);
    source.dh = DrawnSide(image.heightPercent, image.height, cy);
    source.mask = image.mask;
    source.maskColor = image.maskColor;
    return true;
}

void CRichHtmlDrawer::DrawPicture(unsigned effect, const PictureSource& source, int x, int y) {
    ReleasePainter();
    // Taken from the effect in use, normal or hot, so a shadow may appear in just one state within
    // the room reserved for it.
    const bool shadow = (effect & (kImageShadow | kImageGradientShadow)) != 0;
    CRichDrawManager& dm = m_drawManager;
    switch (source.kind) {
    case kBitmapPicture:
        dm.DrawBitmapImage(*m_dc, x, y, source.dw, source.dh, source.image, source.mask, source.maskColor, effect,
                           shadow, m_shadowOffsetX, m_shadowOffsetY, m_shadowDepthX, m_shadowDepthY, m_shadowColor);
        break;
    case kIconPicture:
    // Cells of the image list are already separate images, so they are drawn like icons, without a
    // cell index or mask colour.
    case kListPicture:
        dm.DrawIconImage(*m_dc, x, y, source.dw, source.dh, source.image, effect, shadow, m_shadowOffsetX,
                         m_shadowOffsetY, m_shadowDepthX, m_shadowDepthY, m_shadowColor);
        break;
    case kStripPicture:
        dm.DrawStripImage(*m_dc, x, y, source.dw, source.dh, source.image, source.index, source.cellW, source.cellH,
                          source.mask, source.maskColor, effect, shadow, m_shadowOffsetX, m_shadowOffsetY,
                          m_shadowDepthX, m_shadowDepthY, m_shadowColor);
        break;
    default: break;
    }
}
