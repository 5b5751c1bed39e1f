#pragma once
// CRichHtmlDrawer measures and draws TipMarkup, the HTML-like markup of the tooltips, in two
// passes: MeasureMarkup finds the size a text needs, DrawMeasuredMarkup draws it into a
// rectangle of a painter. Markup texts are 8-bit text in the code page of the drawer's
// character set; they are decoded only where text is measured or drawn.

#include "orvanta/res/artratios.h"
#include "orvanta/tooltip/markupstyle.h"
#include "orvanta/tooltip/richdrawmanager.h"

#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QStringDecoder>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class QPaintDevice;
class QWidget;

// Receiver of the drawer's requests: a link click or a repaint request, delivered with the
// message number, wParam and lParam that the owner registered (a direct, synchronous call).
using DrawerMessageSink = std::function<void(unsigned msg, intptr_t wParam, intptr_t lParam)>;

// A link of a markup as a list of its commands shows it: its kind (1 href, 2 msg) and target,
// its text (the runs inside its links, entities replaced) and the first image-list picture
// inside them (-1 for none).
struct TipMarkupLink {
    int type = 0;
    QByteArray target;
    QString text;
    int image = -1;
};

class CRichHtmlDrawer {
public:
    CRichHtmlDrawer();
    virtual ~CRichHtmlDrawer();
    CRichHtmlDrawer(const CRichHtmlDrawer&) = delete;
    CRichHtmlDrawer& operator=(const CRichHtmlDrawer&) = delete;

    // Escapes a text from a panel or a file so that it shows as written and can never become
    // a tag, an entity, a table or a link of the markup.
    static QByteArray EscapeMarkupText(const QByteArray& text);

    // --- The two passes ---
    void MeasureMarkup(QPaintDevice* device, const QByteArray& text, QSize* size);
    // Draws into an image of 32-bit pixels (the draw manager's device); no painter may be
    // active on it meanwhile.
    void DrawMeasuredMarkup(QImage& dc, const CRect& rect);

    // --- Settings and resources ---
    void SetImageList(int bitmapId, int cx, int cy, int count, COLORREF mask);
    void SetImageList(const QImage& bitmap, int cx, int cy, int count, COLORREF mask);
    int GetImageListCount() const { return int(m_imageList.size()); }
    void SetImageShadow(int offsetX, int offsetY, int darkenPercent, bool gradient, int depthX, int depthY);
    COLORREF GetImageShadowColor() const { return m_shadowColor; }
    void SetMaxWidth(int width) { m_maxWidth = width; }
    void SetLineBreakChars(bool on) { m_lineBreakChars = on; }
    void SetCharset(int charset);
    int GetCharset() const { return m_charset; }
    void SetRightToLeft(bool on) { m_rightToLeft = on; }
    void LoadHandCursor();
    void SetHandCursor(const QCursor* cursor);
    const std::optional<QCursor>& GetHandCursor() const { return m_handCursor; }
    CRichDrawManager& GetDrawManager() { return m_drawManager; }
    // Pictures that markup names with "handle": the owner registers them by id; an unknown id
    // draws nothing. The markup never names an address.
    void SetHandleImage(int id, const QImage& image);
    void RemoveHandleImage(int id);

    // --- Loaders: a null image or an empty text when the id is 0 or the load fails ---
    // The resources' pictures come as drawn for a device of `ratio`, in the same places.
    static QImage LoadBitmapResource(int id, qreal ratio = 1);
    static QImage LoadBitmapFile(const QByteArray& file);
    static QImage LoadBitmapFromLibrary(int id, const QByteArray& library);
    static QImage LoadIconResource(int id, int width, int height, qreal ratio = 1);
    static QImage LoadIconFile(const QByteArray& file, int width, int height);
    static QImage LoadIconFromLibrary(int id, int width, int height, const QByteArray& library);
    static QByteArray LoadStringResource(int id);
    static QByteArray LoadStringFromLibrary(int id, const QByteArray& library);
    static QByteArray GetResourceStringLine(int id, int line);

    // --- Style sheet ---
    void LoadStyleSheet(const char* text);
    void LoadDefaultStyleSheet();
    void LoadStyleSheetResource(int id, const char* library);
    QByteArray GetStyleSheet() const { return m_styleSheet; }
    void SetStyleRule(const QByteArray& selector, const QByteArray& properties);
    std::optional<QByteArray> GetStyleRule(const QByteArray& selector) const;
    void ApplyStyleRule(QByteArrayView selector, _STRUCT_CHANGESTYLE& style);
    void ApplyStyleProperties(const QByteArray& properties, _STRUCT_CHANGESTYLE& style);

    // --- Links, hover and animation ---
    // The kind (1 href, 2 msg) and target of a link tag: its last href or msg attribute, or a
    // msg link without a target when it has neither.
    static std::pair<int, QByteArray> ReadLinkAttributes(const QByteArray& attributes);
    int HitTestLink(const QPoint& point) const;
    // Updates the hovered link; TRUE when the hand cursor was set on cursorOwner (when given).
    bool TrackHover(const QPoint& point, QWidget* cursorOwner = nullptr);
    void ClickAt(const QPoint& point);
    void ActivateLink(int position);
    // What a click on a link of the kind and target does.
    void ActivateLinkTarget(int type, const QByteArray& target);
    // The links of a markup with a target, one for each target, in the order they stand; the
    // text and the picture come from the first of its links that has them.
    std::vector<TipMarkupLink> ListLinks(const QByteArray& markup) const;
    // A picture of the image list by its index; a null image for none.
    QImage GetImageListImage(int index) const;
    // Opens a valid http or https address with the desktop's URL handler; false otherwise.
    bool OpenUrl(const QByteArray& url);
    void SetLinkTarget(DrawerMessageSink sink, unsigned msg, intptr_t lParam);
    void SetRepaintTarget(DrawerMessageSink sink, unsigned msg, intptr_t lParam);
    bool StepAnimations();
    int GetHoveredLink() const { return m_hoveredLink; }
    const std::vector<_STRUCT_HYPERLINK>& GetLinkAreas() const { return m_links; }
    const std::vector<_STRUCT_ANIMATION>& GetAnimations() const { return m_animations; }

    // --- Markup reader ---
    void ReplaceEntities();
    void ReplaceEntitiesIn(QByteArray& text) const;
    void SetMarkupText(const QByteArray& text) { m_text = text; }
    const QByteArray& GetMarkupText() const { return m_text; }
    // The text run before the next tag; the tag's body, a view into the text, in tag.
    static QByteArray GetTextBeforeTag(const QByteArray& text, int& pos, QByteArrayView& tag);
    // Cuts the tag's body to its name and returns the attributes after it.
    static QByteArrayView SplitTag(QByteArrayView& tag);
    // The next attribute: its name, a view into attributes, in name (empty at the end), and its
    // value in a buffer that a loop over the attributes reuses (a value kept from it shares the
    // buffer until the next value is written, which then takes a new one).
    static void GetNextAttribute(const QByteArray& attributes, int& pos, QByteArrayView& name, QByteArray& value);
    int GetTagIndex(QByteArrayView tagName, QByteArray& styleName, bool& closing) const;
    bool StoreRestoreStyle(bool closing);
    COLORREF ParseColor(const QByteArray& value, COLORREF current) const;
    // A text background: none when empty or "transparent", else opaque in the value's colour.
    void ApplyBackground(const QByteArray& value, _STRUCT_CHANGESTYLE& style) const;
    COLORREF GetColorByName(const QByteArray& name, COLORREF current) const;
    int ParseSize(const QByteArray& value, int current, bool htmlSizes = false) const;
    static bool IsPercent(const QByteArray& value);
    static int ParseFontWeight(const QByteArray& value, int current = 400);
    static int ParseFontStyle(const QByteArray& value, int current);
    static int ParseTextAlign(const QByteArray& value, int current);
    static int ParseVerticalAlign(const QByteArray& value, int current);
    static int ParseBorderStyle(const QByteArray& value, int current);
    static int ParseTextTransform(const QByteArray& value, int current);
    int ParseFillEffect(const QByteArray& value, int current) const;
    int ParseBorderWidth(const QByteArray& value, int current) const;
    static void ParseTextDecoration(const QByteArray& value, _STRUCT_CHANGESTYLE& style);
    void ApplyFontStyleLetters(const QByteArray& letters);
    unsigned ParseImageStyle(const QByteArray& letters) const;
    static QByteArray ValueOrDefault(const QByteArray& value, const QByteArray& previous);
    void ParseImageAttributes(const QByteArray& attributes, _STRUCT_IMAGE& image) const;
    QByteArray GetLineBreak(QByteArray& run, int lineWidth, int& left) const;
    static int CountChar(const QByteArray& text, char ch);
    static bool SkipToWord(const QByteArray& text, int& pos);
    static char FindOneOf(const QByteArray& text, int& pos, const char* set);
    static char SkipChars(const QByteArray& text, int& pos, const char* set);
    static bool ExpectChar(const QByteArray& text, int& pos, char ch);
    static QByteArray ApplyTextTransform(const QByteArray& run, int transform);

    // --- Table grammar ---
    std::pair<int, int> ParseTableAttributes(const QByteArray& attributes, _STRUCT_CHANGESTYLE& style, bool table) const;
    static bool FindTag(const QByteArray& text, int& pos, const char* tagName);
    static int FindTableEnd(const QByteArray& text, int& pos);
    static int FindRowEnd(const QByteArray& text, int& pos);
    static int FindCellEnd(const QByteArray& text, int& pos);
    static std::pair<int, int> CountTableCells(const QByteArray& tableText);
    void DrawBackgroundImage(QImage& dc, int x, int y, int width, int height, const QByteArray& value);

    // --- State of the current style (for the owner and for tests) ---
    void SetDefaultStyle();
    _STRUCT_CHANGESTYLE& CurrentStyle() { return m_style; }
    const std::vector<_STRUCT_HTMLLINE>& GetLines() const { return m_lines; }
    const std::vector<_STRUCT_TABLE>& GetTables() const { return m_tables; }

private:
    struct PictureSource;
    // A rule of the style sheet: its text and its properties, read once, as name and value.
    using StyleProperties = std::vector<std::pair<QByteArray, QByteArray>>;
    struct StyleRule {
        QByteArray text;
        StyleProperties properties;
    };
    static StyleProperties ReadStyleProperties(const QByteArray& properties);
    void ApplyStyleProperty(QByteArrayView name, const QByteArray& value, _STRUCT_CHANGESTYLE& style);
    const StyleRule* FindStyleRule(QByteArrayView selector) const;
    // What a font of the drawer depends on: the style's font fields, the character set of the
    // text and the resolution of the device it is measured on (0: none, -1: the font's own).
    struct FontKey {
        QByteArray face;
        int size, weight;
        bool italic, underline, strikeOut;
        int charset, dpiX, dpiY;
        // The numbers first: fonts of one markup mostly share their face.
        bool operator<(const FontKey& o) const {
            return std::tie(size, weight, italic, underline, strikeOut, charset, dpiX, dpiY, face) <
                   std::tie(o.size, o.weight, o.italic, o.underline, o.strikeOut, o.charset, o.dpiX, o.dpiY, o.face);
        }
        // Whether a style's font is this one, compared in place: the face mostly shares the
        // key's bytes.
        bool Fits(const _STRUCT_CHANGESTYLE& s, int charsetOf, int dpiXOf, int dpiYOf) const {
            return size == s.size && weight == s.weight && italic == s.italic && underline == s.underline &&
                   strikeOut == s.strikeOut && charset == charsetOf && dpiX == dpiXOf && dpiY == dpiYOf &&
                   ((face.constData() == s.face.constData() && face.size() == s.face.size()) || face == s.face);
        }
    };
    struct FontRecord {
        QFont font;
        QFontMetrics metrics;
        QHash<QByteArray, int> advances;
    };
    void UseFont(int dpiX, int dpiY);

    void BuildTables();
    void ApplyTagEffect(int kind, const QByteArray& attributes);
    void ApplyFontAttributes(const QByteArray& attributes);
    void ApplyLinkAttributes(const QByteArray& attributes);
    void ApplySpanClasses(const QByteArray& attributes);

    // Layout (both passes).
    void LayoutMarkup(QSize* out, const CRect& area);
    void LayoutTextBlock(QSize* out, QByteArrayView block, const CRect& area);
    void LayoutTable(QSize* out, const QByteArray& tableText, const CRect& area);
    void LayoutTableRow(const QByteArray& rowText, const CRect& inner, _STRUCT_TABLE& table, int row);
    void LayoutTableCell(const QByteArray& cellText, const CRect& cellRect, _STRUCT_CELL& cell);
    void MeasureColumnsAndRows(_STRUCT_TABLE& table) const;
    CRect TableFrame(_STRUCT_TABLE& table, const CRect& area) const;
    void PaintTableFrame(const CRect& frame);
    CRect CellRect(const _STRUCT_TABLE& table, const CRect& inner, int row, int col) const;
    void MarkCoveredCells(_STRUCT_TABLE& table, int row, int col) const;
    int BeginLine(int x);
    void NewLine(QPoint& position, int count, int& widest);
    int AlignTextInLine(int y, int height);
    int AlignObjectInLine(int y, int height);
    void AdvanceTab(int& x, int count) const;
    void SelectStyleFont();
    void DrawTextRun(int x, int y, const QByteArray& text);
    void AddLinkArea(int left, int top, int right, int bottom);
    void PlaceTextRun(QByteArray run, QPoint& pos, int& widest);
    void PlaceObjectTag(int kind, const QByteArray& attributes, QPoint& pos, int& widest);
    void PlaceHorzLine(const QByteArray& attributes, QPoint& pos);
    void PlaceString(const QByteArray& attributes, QPoint& pos);
    void PlacePicture(int kind, const QByteArray& attributes, QPoint& pos, int& widest);
    bool ObtainPicture(int kind, _STRUCT_IMAGE& image, PictureSource& source);
    const std::vector<QImage>& ImageListAt(qreal ratio);
    // The device pixel ratio of the pass's image: 1 while measuring.
    qreal PassRatio() const { return m_dc ? m_dc->devicePixelRatio() : 1; }
    bool ObtainStrip(const _STRUCT_IMAGE& image, QSize size, PictureSource& source);
    void DrawPicture(unsigned effect, const PictureSource& source, int x, int y);
    void StartLineState();
    _STRUCT_HTMLLINE& LineRecord(int number);

    // Text measuring in the current font, with the justification set on the context.
    QString Decode(const QByteArray& bytes) const;
    QSize TextExtent(const QByteArray& text) const;
    int Advance(const QByteArray& text) const;
    bool DrawsRightToLeft(const QByteArray& text) const;
    void SetTextJustification(int extra, int breaks);
    int TakeJustification();
    int PeekJustification(int blanks) const;
    QFont MakeFont(const _STRUCT_CHANGESTYLE& style) const;
    double CellToEmRatio(const QByteArray& face) const;
    void SendRepaint(int link);
    // Text goes through a painter opened on the pass's image when needed; it is closed before
    // every call of the draw manager, which writes the pixels itself.
    QPainter& Painter();
    void ReleasePainter();

    // Tables built at construction.
    std::map<QByteArray, _STRUCT_TAGPROP, ByteOrder> m_tagTable;  // found by a view of the name
    std::vector<std::pair<QByteArray, QByteArray>> m_entities;
    std::map<QByteArray, COLORREF> m_colors;
    std::map<QByteArray, StyleRule, ByteOrder> m_rules;  // by selector in lower case
    QByteArray m_styleSheet;

    // Style in force and the stack of saved ones.
    _STRUCT_CHANGESTYLE m_style;
    std::vector<_STRUCT_CHANGESTYLE> m_styleStack;

    // Settings and resources.
    CRichDrawManager m_drawManager;
    // The image list's cells (of the bitmap given, or of the resource drawn at ratio 1), and
    // for a resource its cells at the other ratios of the artwork, cut when first drawn.
    std::vector<QImage> m_imageList;
    QSize m_imageListCell;  // in places
    int m_imageListId = 0;
    COLORREF m_imageListMask = 0;
    std::array<std::vector<QImage>, kArtRatios.size()> m_drawnImageLists;
    std::optional<QCursor> m_handCursor;
    std::map<int, QImage> m_handleImages;
    int m_charset = 1;
    mutable QStringDecoder m_decoder;
    bool m_rightToLeft = false;
    int m_maxWidth = 0;
    int m_tabWidth = 32;
    bool m_lineBreakChars = true;
    int m_shadowOffsetX = 4;
    int m_shadowOffsetY = 4;
    int m_shadowDarken = 50;
    bool m_shadowGradient = true;
    int m_shadowDepthX = 7;
    int m_shadowDepthY = 7;
    COLORREF m_shadowColor = 0x808080;
    DrawerMessageSink m_repaintSink;
    unsigned m_repaintMsg = 0;
    intptr_t m_repaintLParam = 0;
    DrawerMessageSink m_linkSink;
    unsigned m_linkMsg = 0;
    intptr_t m_linkLParam = 0;
    int m_hoveredLink = -2;

    // State of the running pass.
    QPaintDevice* m_device = nullptr;
    QImage* m_dc = nullptr;
    std::optional<QPainter> m_painter;
    int m_measuring = 1;
    int m_dpiY = 96;
    CRect m_area;
    QByteArray m_text;
    std::vector<_STRUCT_HTMLLINE> m_lines;
    int m_lineNumber = 0;
    _STRUCT_HTMLLINE m_line;
    _STRUCT_HTMLLINE m_beyondLine;
    int m_lineStart = 0;
    int m_blanksLeft = 0;
    int m_contentLeft = 0;
    QFont m_font;
    const QFontMetrics* m_metrics = nullptr;  // of m_font, kept in m_fonts
    FontRecord* m_fontRecord = nullptr;
    const FontKey* m_fontKey = nullptr;  // of m_fontRecord, the key in m_fonts
    // Fonts made for the styles met so far, with their metrics and the advances measured in
    // them: the two passes over one markup measure the same pieces in the same fonts.
    std::map<FontKey, std::unique_ptr<FontRecord>> m_fonts;
    mutable std::map<QByteArray, double> m_cellRatios;  // em size per pixel of cell height, by face
    int m_justifyExtra = 0;
    int m_justifyBreaks = 0;
    std::vector<_STRUCT_HYPERLINK> m_links;
    int m_linkCounter = -1;
    std::vector<_STRUCT_ANIMATION> m_animations;
    int m_animationCounter = -1;
    std::vector<_STRUCT_TABLE> m_tables;
    int m_tableCounter = -1;
};
