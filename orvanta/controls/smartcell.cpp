/*
 * Turns one table cell's stored state into text, bytes and pixels, with the kind deciding which of
 * the fields counts. Drawing and the cut-text query take the text's place from the same TextArea
 * and use the same font, so a tip matches what was painted when both get the same rectangles and a
 * like device. Pictures and button faces are cut from one strip image that the cells share.
 * DisplayText can write the value back, so showing an options cell may change it.
 */
#include "orvanta/controls/smartcell.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>
#include <array>
#include <cstring>

#include "orvanta/controls/cellformat.h"
#include "orvanta/controls/smarttable.h"
#include "orvanta/controls/syscolors.h"
#include "orvanta/controls/textfit.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/resources.h"
#include "orvanta/sharedfonts.h"

namespace {

// Slots lie side by side in the strip, so slot n starts at x = n * 20: slot 4 at 80.
constexpr int kSlot = 20;
constexpr int kReadOnlyCheckSlot = 3;
constexpr int kRadioOffSlot = 4;
// A button face spans eight slots (160 pixels), and these are the first slots of the three faces:
// 6 to 13, 14 to 21 and 22 to 29.
constexpr int kButtonFaceUp = 6;
constexpr int kButtonFacePressed = 14;
constexpr int kButtonFaceReadOnly = 22;
// Times before this year count as unset and show as dashes, which covers a time of zero.
constexpr int kFirstVisibleYear = 1990;

const char* DefaultDatePattern(int kind) {
    switch (kind) {
        case SCK_DATETIME:
            return "dd.MM.yyyy HH:mm";
        case SCK_DATE:
            return "dd.MM.yyyy";
        default:
            return "HH:mm";
    }
}

const char* EmptyDateText(int kind) {
    switch (kind) {
        case SCK_DATETIME:
            return "--.--.---- --:--";
        case SCK_DATE:
            return "--.--.----";
        default:
            return "--:--";
    }
}

// Draws source pixels of the strip into the destination, the source cut to the strip.
void DrawStripPart(QPainter* dc, const QRect& dest, QRect source) {
    const QImage& strip = CellStrip(dc->device() ? dc->device()->devicePixelRatioF() : 1);
    if (strip.isNull() || dest.isEmpty())
        return;
    // The cut uses the strip's logical size, because slots are counted in device-independent
    // pixels. A slot beyond the strip leaves an empty source and draws nothing: icon 30 would
    // start at x = 600, the end of 30 slots.
    source = source.intersected(QRect(QPoint(), strip.deviceIndependentSize().toSize()));
    if (!source.isEmpty())
        DrawArtPart(*dc, dest, strip, source);
}

}  // namespace

const QImage& CellStrip(qreal ratio) {
    // Constructed at the first call and shared from then on; the table's constructor makes such a
    // call before anything is painted.
    static const CArtwork strip(126);
    return strip.At(ratio);
}

// The owner is only referenced and may be null, in which case texts are decoded as code page 1252.
// The time starts at now, so a new date cell shows the current date and not dashes.
CSmartCell::CSmartCell(CSmartTable* owner, int kind)
    : m_owner(owner), m_kind(kind), m_time(CTimeNow()) {
    // A table used before the main window made its fonts still has them.
    GetSharedFont(SharedFont::Normal12);
}

size_t CSmartCell::GetValue(void* out, size_t size) const {
    if (!out || size == 0)
        return 0;
    // Cuts fixed-size values as well: an int read with size 2 yields only its first two bytes in
    // memory, so a caller has to compare the returned count with the size it expects.
    auto copy = [out, size](const void* from, size_t n) {
        n = std::min(n, size);
        std::memcpy(out, from, n);
        return n;
    };
    switch (m_kind) {
        case SCK_TEXT:
        case SCK_CALLBACK: {
            // One byte is kept for the terminator: a text of 10 characters read with size 8 copies
            // 7 and returns 8. For SCK_CALLBACK this is the stored text; the callback is not run.
            const size_t n = std::min(size_t(m_text.size()), size - 1);
            std::memcpy(out, m_text.constData(), n);
            static_cast<char*>(out)[n] = '\0';
            return n + 1;
        }
        case SCK_CHECK:
        case SCK_RADIO:
            return copy(&m_check, 1);
        case SCK_DATETIME:
        case SCK_DATE:
        case SCK_TIME:
            return copy(&m_time, sizeof m_time);
        case SCK_ICON:
            return copy(&m_icon, sizeof m_icon);
        case SCK_BUTTON:
            return 0;
        default:
            // The number kinds and SCK_OPTIONS end here; for options the value is the index of the
            // option, not its text.
            return copy(&m_value, sizeof m_value);
    }
}

BOOL CSmartCell::AddOption(const QByteArray& text) {
    if (m_optionCount >= kMaxOptions)
        return FALSE;
    m_options[size_t(m_optionCount++)] = text;
    return TRUE;
}

void CSmartCell::ClearOptions() {
    for (QByteArray& o : m_options) o.clear();
    // The value stays as it is; DisplayText brings it back into range the next time the cell is
    // shown.
    m_optionCount = 0;
}

QByteArray CSmartCell::GetOption(int index) const {
    return index >= 0 && index < m_optionCount ? m_options[size_t(index)] : QByteArray();
}

void CSmartCell::FillComboBox(QComboBox* combo) const {
    if (!combo)
        return;
    const int codePage = m_owner ? m_owner->GetCodePage() : 1252;
    // Items are appended, so the box must arrive empty for its indexes to equal the option
    // indexes.
    for (int i = 0; i < m_optionCount; ++i)
        combo->addItem(DecodeCodePage(m_options[size_t(i)], codePage));
    // The value is passed unchecked here; one outside the items leaves the box without a current
    // entry.
    combo->setCurrentIndex(m_value);
}

QByteArray CSmartCell::DisplayText() {
    switch (m_kind) {
        case SCK_TEXT:
            return m_text;
        case SCK_DECIMAL:
            return FormatCellNumber(m_text, m_value, "%d");
        case SCK_HEX:
            return FormatCellNumber(m_text, m_value, "%X");
        case SCK_CODE:
            return FormatCellCode(uint32_t(m_value));
        case SCK_CALLBACK: {
            if (!m_textCallback)
                return {};
            // The callback is not told the size and must keep to kCallbackTextSize bytes. Because
            // of the zero fill, one that writes nothing gives an empty text.
            std::array<char, kCallbackTextSize> buffer{};
            m_textCallback(buffer.data());
            // The callback's text is read within its buffer, terminated or not.
            return QByteArray(buffer.data(), qsizetype(strnlen(buffer.data(), buffer.size())));
        }
        case SCK_OPTIONS:
            // The reset is stored, so GetValue returns 0 afterwards too. Without options the text
            // is empty.
            if (m_value < 0 || m_value >= m_optionCount)
                m_value = 0;
            return GetOption(m_value);
        case SCK_DATETIME:
        case SCK_DATE:
        case SCK_TIME:
            if (CTimeYear(m_time) < kFirstVisibleYear)
                return EmptyDateText(m_kind);
            // For the date and time kinds m_text is the pattern, not content; when it is empty the
            // kind's default applies, such as dd.MM.yyyy for SCK_DATE.
            return FormatCellDate(
                m_text.isEmpty() ? QByteArray(DefaultDatePattern(m_kind)) : m_text, m_time);
        default:
            return {};
    }
}

void CSmartCell::Draw(QPainter* dc, CRect rect, BOOL selected, const CRect& shown) {
    if (!dc)
        return;
    dc->save();
    dc->setFont(GetSharedFont(SharedFont::Normal12));
    const QColor back = selected ? GetSysColor(COLOR_HIGHLIGHT) : ToQColor(m_background);
    const QColor ink =
        selected && m_kind != SCK_BUTTON ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ToQColor(kText);
    // A disabled cell is a plain grey block whatever its kind or selection, and CutText
    // accordingly reports no text for it. The painter has to be restored on this early way out as
    // well.
    if (m_disabled) {
        dc->fillRect(rect.ToQRect(), GetSysColor(COLOR_GRAYTEXT));
        dc->restore();
        return;
    }
    // A button gets no fill: DrawButton paints a face from the strip and marks the selection with
    // a focus frame instead of the highlight colours.
    if (m_kind != SCK_BUTTON)
        dc->fillRect(rect.ToQRect(), back);
    dc->setPen(ink);
    dc->setBackgroundMode(Qt::TransparentMode);
    switch (m_kind) {
        case SCK_CHECK:
            // A read-only box shows slot 3 whether checked or not; otherwise slot 2 is checked and
            // slot 1 unchecked.
            DrawStripSlot(dc, rect, m_readOnly ? kReadOnlyCheckSlot : m_check ? 2 : 1);
            break;
        case SCK_RADIO:
            DrawStripSlot(dc, rect, m_check ? kRadioOffSlot + 1 : kRadioOffSlot);
            break;
        case SCK_ICON:
            DrawStripSlot(dc, rect, m_icon);
            break;
        case SCK_BUTTON:
            DrawButton(dc, rect, selected, shown);
            break;
        case SCK_OPTIONS:
            DrawOptionArrow(dc, rect);
            DrawCentred(dc, TextArea(rect, shown), DrawnText(), 0);
            break;
        default:
            DrawCentred(dc, TextArea(rect, shown), DrawnText(), 0);
            break;
    }
    dc->restore();
}

QByteArray CSmartCell::CutText(const CRect& rect, const CRect& shown, const QPaintDevice* device) {
    if (m_disabled)
        return {};
    // A cell out of view shows nothing that could be cut.
    const CRect area = TextArea(rect, shown);
    if (area.Width() <= 0)
        return {};
    const QByteArray text = DrawnText();
    // Measured for the given device with the font Draw sets, since other metrics could call a text
    // cut that was painted whole.
    const QFontMetrics fm(GetSharedFont(SharedFont::Normal12), device);
    return TextCut(DecodedText(text), fm, area.Width()) ? text : QByteArray();
}

QByteArray CSmartCell::DrawnText() {
    switch (m_kind) {
        case SCK_CHECK:
        case SCK_RADIO:
        case SCK_ICON:
            return {};
        case SCK_BUTTON:
            return m_text;
        default:
            return DisplayText();
    }
}

CRect CSmartCell::TextArea(const CRect& rect, const CRect& shown) const {
    CRect area = rect;
    if (m_kind == SCK_OPTIONS) {
        area.right -= ScrollBarExtent();
    } else if (m_kind == SCK_BUTTON) {
        // Inside the face's rim, above its shadow.
        area.left -= 1;
        area.right -= 1;
        area.bottom -= 1;
        // These steps repeat the ones DrawButton applies to its face, so the two must change
        // together. A 100 x 20 cell at 0,0 ends up with left 2, top 2, right 96 and bottom 15.
        area.DeflateRect(3, 2);
        area.bottom -= 2;
    }
    // A column the view cuts centres its text in the part that shows.
    area.left = std::max(area.left, shown.left);
    // The outer maximum keeps the width from going negative: a cell from 0 to 100 with the view
    // starting at 120 gives left and right 120, the zero width CutText tests for.
    area.right = std::max(area.left, std::min(area.right, shown.right));
    return area;
}

QString CSmartCell::DecodedText(const QByteArray& text) const {
    return DecodeCodePage(text, m_owner ? m_owner->GetCodePage() : 1252);
}

void CSmartCell::DrawCentred(QPainter* dc, const CRect& area, const QByteArray& text,
                             int lift) const {
    if (text.isEmpty())
        return;
    const QFontMetrics fm(dc->font(), dc->device());
    const QString shown = FitText(DecodedText(text), fm, area.Width());
    const int x = area.left + (area.Width() - fm.horizontalAdvance(shown)) / 2;
    // A positive lift moves the text down; button captions use 1.
    const int y = area.top + (area.Height() - fm.height()) / 2 + lift;
    // Intersecting keeps the clip already set on the painter and also trims text taller than the
    // area. The clip lasts until Draw restores the painter.
    dc->setClipRect(area.ToQRect(), Qt::IntersectClip);
    // drawText places the baseline at the point, hence the ascent added to the top.
    dc->drawText(QPoint(x, y + fm.ascent()), shown);
}

void CSmartCell::DrawStripSlot(QPainter* dc, const CRect& rect, int slot) const {
    // The picture keeps its size and is centred in the whole cell, not in the part that shows: a
    // cell 50 wide puts it 15 from the left.
    const int x = rect.left + (rect.Width() - kSlot) / 2;
    const int y = rect.top + (rect.Height() - kSlot) / 2;
    DrawStripPart(dc, QRect(x, y, kSlot, kSlot), QRect(slot * kSlot, 0, kSlot, kSlot));
}

void CSmartCell::DrawOptionArrow(QPainter* dc, const CRect& rect) const {
    const int w = ScrollBarExtent();
    const int h = ScrollBarExtent();
    const QRect arrow(rect.right - 1 - w, rect.top + (rect.Height() - h) / 2, w, h);
    QStyleOptionButton panel;
    panel.rect = arrow;
    panel.state = QStyle::State_Enabled | QStyle::State_Raised;
    panel.palette = QApplication::palette();
    // Bevel and arrow are drawn by the application's style, so they follow its look and palette,
    // unlike the strip's pictures.
    QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &panel, dc);
    QStyleOption glyph;
    glyph.rect = arrow.adjusted(3, 3, -3, -3);
    glyph.state = QStyle::State_Enabled;
    glyph.palette = QApplication::palette();
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &glyph, dc);
}

void CSmartCell::DrawButton(QPainter* dc, CRect rect, BOOL selected, const CRect& shown) {
    // Taken before rect is changed, because TextArea makes the same adjustments itself.
    const CRect caption = TextArea(rect, shown);
    rect.left -= 1;
    rect.right -= 1;
    rect.bottom -= 1;
    // Read-only wins over pressed, so a checked read-only button shows the read-only face.
    const int face = m_readOnly ? kButtonFaceReadOnly
                     : m_check  ? kButtonFacePressed
                                : kButtonFaceUp;
    const int w = rect.Width();
    const int h = rect.Height();
    const int src = face * kSlot;
    DrawStripPart(dc, QRect(rect.left, rect.top, 10, h), QRect(src, 0, 10, h));
    DrawStripPart(dc, QRect(rect.left + w - 10, rect.top, 10, h), QRect(src + 150, 0, 10, h));
    // Both ends keep their 10 pixels and the middle is taken around the face's centre, src + 80.
    // With w = 100 it is 80 wide and runs from src + 40 to src + 120; at w = 160 it meets both
    // ends exactly, the widest that stays within one face. At w = 20 or less it is empty and
    // skipped.
    DrawStripPart(dc, QRect(rect.left + 10, rect.top, w - 20, h),
                  QRect(src + 90 - w / 2, 0, w - 20, h));
    rect.DeflateRect(3, 2);
    if (selected)
        DrawFocusRect(*dc, rect);
    dc->setPen(ToQColor(kText));
    DrawCentred(dc, caption, m_text, 1);
}
