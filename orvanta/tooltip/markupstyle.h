#pragma once
// Records of the markup drawer: the current text style, the attributes of an image tag, the
// tag table entries and the records that the measure pass leaves for the draw pass.

#include "orvanta/platform/colorref.h"
#include "orvanta/platform/crect.h"

#include <QByteArray>
#include <algorithm>
#include <cstdlib>
#include <vector>

// a * b / c in 64 bits, rounded half away from zero, kept within the int range.
inline int MulDiv(long long a, long long b, long long c) {
    if (c == 0) return -1;
    const long long p = a * b;
    const long long q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
    return int(std::clamp((p < 0) != (c < 0) ? -q : q, -2147483647LL, 2147483647LL));
}

// Byte-wise order of names, for tables found by a view of the name. A plain loop: the names are
// a few bytes long, less than the cost of a call of memcmp.
struct ByteOrder {
    using is_transparent = void;
    bool operator()(QByteArrayView a, QByteArrayView b) const {
        const qsizetype n = std::min(a.size(), b.size());
        const char* p = a.data();
        const char* q = b.data();
        for (qsizetype i = 0; i < n; ++i)
            if (p[i] != q[i]) return uchar(p[i]) < uchar(q[i]);
        return a.size() < b.size();
    }
};

// Bytes of a markup text read in place, without a copy, for a step that ends before the text
// does. What a step keeps of them beyond its end it copies out (the attribute values are).
inline QByteArray InPlaceBytes(QByteArrayView bytes) { return QByteArray::fromRawData(bytes.data(), bytes.size()); }

// The bytes of text from "from" up to "to", read in place; cut to the text as mid cuts.
inline QByteArray InPlaceBytes(const QByteArray& text, qsizetype from, qsizetype to) {
    from = std::clamp<qsizetype>(from, 0, text.size());
    to = std::clamp<qsizetype>(to, from, text.size());
    return QByteArray::fromRawData(text.constData() + from, to - from);
}

// Style in force while the markup is laid out; tags push and pop copies of it.
struct _STRUCT_CHANGESTYLE {
    QByteArray name;  // style name of the tag that pushed this record
    int size = 18;    // font cell height in pixels
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool overline = false;
    QByteArray face = "Verdana";
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    COLORREF borderLight = 0;
    COLORREF borderDark = 0;
    COLORREF midBkColor = 0xFFFFFF;
    COLORREF endBkColor = 0xFFFFFF;
    int bkMode = 1;       // 1 transparent, 2 opaque
    int fillEffect = -1;  // -1 none, 0 solid, 1..15 effects of the draw manager
    QByteArray bkImage;
    int horzAlign = 0;  // 0 left, 1 center, 2 right, 3 justify
    int vertAlign = 3;  // 0 top, 1 middle, 2 bottom, 3 baseline
    int borderStyle = 0;
    int borderWidth = 0;
    int width = 0;   // fixed cell width, not reset
    int height = 0;  // fixed cell height, not reset
    int textTransform = 0;
    int cellPadding = 2;
    int cellSpacing = 0;
    int linkType = 0;  // 0 none, 1 URL, 2 message
    QByteArray linkTarget;
};

// A border width set by a property or an attribute: no width is no border, a width without a
// style a solid one.
inline void SetBorderWidth(_STRUCT_CHANGESTYLE& style, int width) {
    style.borderWidth = width;
    if (width == 0) style.borderStyle = 0;
    else if (style.borderStyle == 0) style.borderStyle = 1;
}

// A border style set: a style without a width is one pixel wide.
inline void SetBorderStyle(_STRUCT_CHANGESTYLE& style, int borderStyle) {
    style.borderStyle = borderStyle;
    if (borderStyle != 0 && style.borderWidth == 0) style.borderWidth = 1;
}

// Attributes of one "bmp", "icon" or "ilst" tag.
struct _STRUCT_IMAGE {
    int index = 0;
    int idres = 0;
    int iddll = 0;
    int handle = 0;
    int cx = 0;
    int cy = 0;
    int width = 100;
    int height = 100;
    int speed = 0;
    unsigned style = 0;
    unsigned hotStyle = 0;
    bool mask = false;
    bool widthPercent = true;
    bool heightPercent = true;
    COLORREF maskColor = 0xFF00FF;
    QByteArray file;
    QByteArray srcdll;
};

// Entry of the tag table: the kind number and the style name (empty for object tags).
struct _STRUCT_TAGPROP {
    int kind = 0;
    QByteArray styleName;
};

// Tag kinds of the tag table.
enum MarkupTagKind {
    kTagNone = 0,
    kTagBold = 1,
    kTagItalic = 2,
    kTagUnderline = 3,
    kTagStrikeOut = 4,
    kTagFont = 5,
    kTagHorzLine = 6,
    kTagNewLine = 7,
    kTagTab = 8,
    kTagLeft = 9,
    kTagCenter = 10,
    kTagRight = 11,
    kTagJustify = 12,
    kTagBaseline = 13,
    kTagTop = 14,
    kTagVCenter = 15,
    kTagBottom = 16,
    kTagBitmap = 17,
    kTagIcon = 18,
    kTagImageList = 19,
    kTagString = 20,
    kTagStyleRule = 21,
    kTagSpan = 22,
    kTagLink = 23,
};

// Image effect flags understood by the draw manager.
enum MarkupImageEffect : unsigned {
    kImageGrey = 0x0001,
    kImageDarken = 0x0002,
    kImageLighten = 0x0004,
    kImageShadow = 0x0100,
    kImageGradientShadow = 0x0200,
};

// One line found by the measure pass.
struct _STRUCT_HTMLLINE {
    int width = 0;
    int height = 0;
    int descent = 0;
    int percent = 0;
    int align = 0;
    int blanks = 0;
    int wrapped = 0;
};

// One cell of a table grid; colspan and rowspan are -1 where another cell's span covers it.
struct _STRUCT_CELL {
    int colspan = 0;
    int rowspan = 0;
    int contentWidth = 0;
    int contentHeight = 0;
    int outerWidth = 0;
    int outerHeight = 0;
    int fixed = 0;
};

struct _STRUCT_TABLE {
    std::vector<std::vector<_STRUCT_CELL>> cells;
    std::vector<int> columnWidths;
    std::vector<int> rowHeights;
    std::vector<int> fixedColumns;
};

// One area where a piece of a link was drawn.
struct _STRUCT_HYPERLINK {
    CRect area;
    int type = 0;
    int number = 0;
    QByteArray target;
};

struct _STRUCT_ANIMATION {
    int frame = 0;
    int frames = 0;
    int ticks = 0;
    int speed = 0;
};
