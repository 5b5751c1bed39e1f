// The drawer object: construction, settings, the image list, pictures by id and the loaders
// of pictures and strings.
#include "orvanta/tooltip/richhtmldrawer.h"

#include "orvanta/platform/codepage.h"
#include "orvanta/platform/resources.h"

#include <QFile>
#include <QImageReader>
#include <algorithm>

namespace {

// Pictures are never made larger than this on a side.
constexpr int kMaxPictureSide = 4096;

// Decoder of the code page in which markup text of a font character set is written.
QStringDecoder DecoderOfCharset(int charset) {
    return QStringDecoder(("windows-" + QByteArray::number(CodePageForCharset(charset))).constData());
}

// The image at width x height places for a device of the ratio.
QImage ScaledTo(const QImage& image, int width, int height, qreal ratio = 1) {
    if (image.isNull() || width <= 0 || height <= 0) return {};
    const QSize pixels(PixelsAtRatio(std::min(width, kMaxPictureSide), ratio),
                       PixelsAtRatio(std::min(height, kMaxPictureSide), ratio));
    QImage scaled = image;
    if (image.size() != pixels) scaled = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

// The cells of an image list, cx x cy places each, row by row: a picture drawn for a ratio gives
// cells of its ratio. Pixels of the transparent colour become clear.
std::vector<QImage> CutImageList(const QImage& bitmap, int cx, int cy, int count, COLORREF mask) {
    std::vector<QImage> cells;
    if (bitmap.isNull() || cx <= 0 || cy <= 0) return cells;
    cells.reserve(size_t(std::clamp(count, 0, 1024)));
    const qreal ratio = bitmap.devicePixelRatio();
    const int w = PixelsAtRatio(cx, ratio);
    const int h = PixelsAtRatio(cy, ratio);
    const QImage source = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    for (int top = 0; top + h <= source.height(); top += h) {
        for (int left = 0; left + w <= source.width(); left += w) {
            QImage cell = source.copy(left, top, w, h);
            for (int y = 0; y < h; ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
                for (int x = 0; x < w; ++x) {
                    if ((line[x] & 0xFFFFFF) == (transparent & 0xFFFFFF)) line[x] = 0;
                }
            }
            cell.setDevicePixelRatio(ratio);
            cells.push_back(cell);
        }
    }
    return cells;
}

}  // namespace

CRichHtmlDrawer::CRichHtmlDrawer() : m_decoder(DecoderOfCharset(1)) {
    BuildTables();
    LoadHandCursor();
    m_lineBreakChars = true;
    m_maxWidth = 0;
    SetImageShadow(4, 4, 50, true, 7, 7);
    m_tabWidth = 32;
    LoadDefaultStyleSheet();
    SetDefaultStyle();
    UseFont(-1, -1);
}

CRichHtmlDrawer::~CRichHtmlDrawer() = default;

void CRichHtmlDrawer::SetDefaultStyle() {
    const int width = m_style.width;
    const int height = m_style.height;
    m_style = _STRUCT_CHANGESTYLE();
    m_style.width = width;
    m_style.height = height;
}

void CRichHtmlDrawer::SetCharset(int charset) {
    m_charset = charset;
    m_decoder = DecoderOfCharset(charset);
}

void CRichHtmlDrawer::SetImageShadow(int offsetX, int offsetY, int darkenPercent, bool gradient, int depthX,
                                     int depthY) {
    m_shadowOffsetX = offsetX;
    m_shadowOffsetY = offsetY;
    m_shadowDarken = std::clamp(darkenPercent, 0, 100);
    m_shadowGradient = gradient;
    m_shadowDepthX = depthX;
    m_shadowDepthY = depthY;
    const int grey = (255 * (100 - m_shadowDarken) + 50) / 100;
    m_shadowColor = RGB(grey, grey, grey);
}

void CRichHtmlDrawer::SetImageList(int bitmapId, int cx, int cy, int count, COLORREF mask) {
    SetImageList(LoadBitmapResource(bitmapId), cx, cy, count, mask);
    if (!m_imageList.empty()) m_imageListId = bitmapId;
}

void CRichHtmlDrawer::SetImageList(const QImage& bitmap, int cx, int cy, int count, COLORREF mask) {
    m_imageList = CutImageList(bitmap, cx, cy, count, mask);
    m_imageListCell = bitmap.isNull() || cx <= 0 || cy <= 0 ? QSize() : QSize(cx, cy);
    m_imageListId = 0;
    m_imageListMask = mask;
    for (std::vector<QImage>& drawn : m_drawnImageLists) drawn.clear();
}

QImage CRichHtmlDrawer::GetImageListImage(int index) const {
    return index >= 0 && index < int(m_imageList.size()) ? m_imageList[size_t(index)] : QImage();
}

// The list of a resource is cut from its drawing for the ratio the first time a pass needs it.
const std::vector<QImage>& CRichHtmlDrawer::ImageListAt(qreal ratio) {
    const size_t k = ArtRatioIndex(ratio);
    if (m_imageListId == 0 || k == 0) return m_imageList;
    std::vector<QImage>& drawn = m_drawnImageLists[k];
    if (drawn.empty())
        drawn = CutImageList(LoadBitmapResource(m_imageListId, ratio), m_imageListCell.width(),
                             m_imageListCell.height(), int(m_imageList.size()), m_imageListMask);
    return drawn.size() == m_imageList.size() ? drawn : m_imageList;
}

void CRichHtmlDrawer::LoadHandCursor() {
    if (!m_handCursor) m_handCursor = QCursor(Qt::PointingHandCursor);
}

void CRichHtmlDrawer::SetHandCursor(const QCursor* cursor) {
    if (cursor) {
        m_handCursor = *cursor;
        return;
    }
    m_handCursor.reset();
    LoadHandCursor();
}

void CRichHtmlDrawer::SetHandleImage(int id, const QImage& image) { m_handleImages[id] = image; }

void CRichHtmlDrawer::RemoveHandleImage(int id) { m_handleImages.erase(id); }

QImage CRichHtmlDrawer::LoadBitmapResource(int id, qreal ratio) {
    return id == 0 ? QImage() : LoadResourceImage(id, ratio);
}

QImage CRichHtmlDrawer::LoadBitmapFile(const QByteArray& file) {
    if (file.isEmpty()) return {};
    QImageReader reader(QString::fromLocal8Bit(file));
    const QSize size = reader.size();
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) return {};
    // A file's picture takes a place per pixel, whatever ratio its name gives ("@2x").
    QImage image = reader.read();
    image.setDevicePixelRatio(1);
    return image;
}

// Markup never loads code: pictures and strings from libraries give nothing.
QImage CRichHtmlDrawer::LoadBitmapFromLibrary(int, const QByteArray&) { return {}; }

QImage CRichHtmlDrawer::LoadIconResource(int id, int width, int height, qreal ratio) {
    return id == 0 ? QImage() : ScaledTo(LoadResourceImage(id, ratio), width, height, ratio);
}

QImage CRichHtmlDrawer::LoadIconFile(const QByteArray& file, int width, int height) {
    return ScaledTo(LoadBitmapFile(file), width, height);
}

QImage CRichHtmlDrawer::LoadIconFromLibrary(int, int, int, const QByteArray&) { return {}; }

QByteArray CRichHtmlDrawer::LoadStringResource(int id) {
    if (id == 0) return {};
    QFile file(QStringLiteral(":/res/strings/%1.txt").arg(id));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QByteArray CRichHtmlDrawer::LoadStringFromLibrary(int, const QByteArray&) { return {}; }

QByteArray CRichHtmlDrawer::GetResourceStringLine(int id, int line) {
    const QList<QByteArray> lines = LoadStringResource(id).split('\n');
    if (line < 0 || line >= lines.size()) return {};
    return lines[line];
}
