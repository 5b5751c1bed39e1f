#include "orvanta/tooltip/richdrawmanager.h"

CRichDrawManager::CRichDrawManager() = default;
CRichDrawManager::~CRichDrawManager() = default;

void CRichDrawManager::FillEffect(QImage&, int, const CRect&, COLORREF, COLORREF, COLORREF, uint8_t, uint8_t) {}
void CRichDrawManager::FillLinearGradient(QImage&, const CRect&, COLORREF, COLORREF, bool) {}
void CRichDrawManager::AlphaBlend(QImage&, int, int, int, int, const QImage&, int, int, int) {}
void CRichDrawManager::AlphaChannelBlend(QImage&, int, int, int, int, const QImage&, int, int) {}
void CRichDrawManager::DrawShadow(QImage&, int, int, int, int, const QImage&, bool, int, int) {}
QImage CRichDrawManager::CreateEffectBitmap(const QImage&, int, int, unsigned, bool, COLORREF, COLORREF) {
    return QImage();
}
void CRichDrawManager::DrawBitmapImage(QImage&, int, int, int, int, const QImage&, bool, COLORREF, unsigned, bool,
                                       int, int, int, int, COLORREF) {}
void CRichDrawManager::DrawIconImage(QImage&, int, int, int, int, const QImage&, unsigned, bool, int, int, int, int,
                                     COLORREF) {}
void CRichDrawManager::DrawStripImage(QImage&, int, int, int, int, const QImage&, int, int, int, bool, COLORREF,
                                      unsigned, bool, int, int, int, int, COLORREF) {}
QImage CRichDrawManager::StretchIconCopy(const QImage&, int, int) { return QImage(); }
void CRichDrawManager::GetIconSize(const QImage&, QSize* out) const {
    if (out) *out = QSize(0, 0);
}
void CRichDrawManager::GetBitmapSize(const QImage&, QSize* out) const {
    if (out) *out = QSize(0, 0);
}
void CRichDrawManager::TileBlt(QImage&, int, int, int, int, const QImage&, int, int, int, int) {}
void CRichDrawManager::DrawFrameRect(QImage&, const CRect&, COLORREF, COLORREF, int, int) {}
void CRichDrawManager::DrawFrame(QImage&, int, int, int, int, COLORREF, COLORREF, int, int) {}
void CRichDrawManager::DrawStyledLine(QImage&, int, int, int, int, COLORREF, int, int) {}
QRgb CRichDrawManager::GreyPixel(QRgb p) { return p; }
QRgb CRichDrawManager::InvertPixel(QRgb p) { return p; }
QRgb CRichDrawManager::DarkenPixel(QRgb p, double) { return p; }
QRgb CRichDrawManager::LightenPixel(QRgb p, double) { return p; }
QRgb CRichDrawManager::MixPixels(QRgb p, double, QRgb, double) { return p; }
