// The tool registry: tools by window in the order they were added, told apart by rectangle;
// records are values, copied at every hand-over. A window's entry goes with its last tool or
// when the window dies, so a new window at the same address inherits nothing.
#include <QToolBar>
#include <algorithm>

#include "orvanta/tooltip/richtooltip.h"

namespace {

// Tips with a picture beside the text, as a one-row table.
QByteArray WithPicture(const QByteArray& picture, const QByteArray& text) {
    return "<table><tr><td>" + picture + "</td><td>" + text + "</td></tr></table>";
}

QByteArray Num(long long value) {
    return QByteArray::number(value);
}

// A null size becomes QSize(), whose width and height are both -1, so the tag then reads width=-1
// height=-1.
QByteArray IconResourceTag(UINT iconId, const QSize* size) {
    const QSize s = size ? *size : QSize();
    return "<icon idres=" + Num(int(iconId)) + " width=" + Num(s.width()) +
           " height=" + Num(s.height()) + ">";
}

}  // namespace

CRichToolTip::ToolList* CRichToolTip::ToolsOf(QWidget* wnd) {
    auto it = m_tools.find(wnd);
    return it == m_tools.end() ? nullptr : &it->second;
}

const CRichToolTip::ToolList* CRichToolTip::ToolsOf(QWidget* wnd) const {
    auto it = m_tools.find(wnd);
    return it == m_tools.end() ? nullptr : &it->second;
}

// Runs on the window's destroyed signal, which QObject's destructor emits when the widget part is
// already gone. The pointer therefore serves as a map key and must not be used as a widget here.
void CRichToolTip::ForgetWindow(QObject* wnd) {
    m_tools.erase(wnd);
}

// The other overloads end up here with finished markup. A tool whose rectangle equals a stored one
// replaces it in place and keeps its position; any other tool is appended. A null window is
// ignored.
void CRichToolTip::AddTool(QWidget* wnd, const tagRICHTOOLTIP_INFO& info) {
    if (!wnd)
        return;
    // try_emplace makes an empty list for a window seen for the first time and otherwise returns
    // the existing one, so the destroyed signal is connected once per entry.
    auto [it, created] = m_tools.try_emplace(wnd);
    if (created)
        connect(wnd, &QObject::destroyed, this, &CRichToolTip::ForgetWindow, Qt::UniqueConnection);
    for (tagRICHTOOLTIP_INFO& tool : it->second) {
        if (tool.rect == info.rect) {
            // Compared before the assignment below overwrites the old text. FollowToolText then
            // runs just for a real change of text, not for a record added again unchanged.
            const bool retexted = tool.text != info.text;
            tool = info;
            if (retexted)
                FollowToolText(wnd, info);
            return;
        }
    }
    it->second.push_back(info);
}

// A null rect is stored as CRect(), the same value SetToolRect uses for null.
void CRichToolTip::AddTool(QWidget* wnd, const QByteArray& text, const CRect* rect, UINT id) {
    tagRICHTOOLTIP_INFO info;
    info.id = id;
    info.rect = rect ? *rect : CRect();
    info.text = text;
    AddTool(wnd, info);
}

void CRichToolTip::AddTool(QWidget* wnd, UINT textId, const CRect* rect, UINT id) {
    AddTool(wnd, CRichHtmlDrawer::LoadStringResource(int(textId)), rect, id);
}

// The icon is handed to the drawer under an id of its own; the markup names only that id.
int CRichToolTip::RegisterIcon(const QImage& icon) {
    // A null image gets no entry, and its tag will carry handle=0.
    if (icon.isNull())
        return 0;
    // Copies of a QImage that still share their pixels have the same cacheKey, so one picture used
    // by several tools is handed to the drawer once.
    auto [it, created] = m_iconIds.try_emplace(icon.cacheKey(), 0);
    if (created) {
        // The size already counts the new entry: the first icon gets 1 + 1 = 2, the second 3. The
        // ids stay distinct as long as entries are not erased from the map one by one.
        it->second = int(m_iconIds.size()) + 1;  // 1 is the picture of a tip at a point
        m_drawer.SetHandleImage(it->second, icon);
    }
    return it->second;
}

void CRichToolTip::AddTool(QWidget* wnd, const QByteArray& text, const QImage& icon,
                           const CRect* rect, UINT id) {
    const int handle = RegisterIcon(icon);
    AddTool(wnd, WithPicture("<icon handle=" + Num(handle) + ">", text), rect, id);
}

void CRichToolTip::AddTool(QWidget* wnd, UINT textId, const QImage& icon, const CRect* rect,
                           UINT id) {
    AddTool(wnd, CRichHtmlDrawer::LoadStringResource(int(textId)), icon, rect, id);
}

void CRichToolTip::AddTool(QWidget* wnd, const QByteArray& text, UINT iconId, const QSize* size,
                           const CRect* rect, UINT id) {
    AddTool(wnd, WithPicture(IconResourceTag(iconId, size), text), rect, id);
}

void CRichToolTip::AddTool(QWidget* wnd, UINT textId, UINT iconId, const QSize* size,
                           const CRect* rect, UINT id) {
    AddTool(wnd, CRichHtmlDrawer::LoadStringResource(int(textId)), iconId, size, rect, id);
}

// The mask is written as upper-case hex without leading zeros: 0x00FF00 gives mask=0xFF00. A null
// size gives width=-1 height=-1, as for icons.
void CRichToolTip::AddTool(QWidget* wnd, const QByteArray& text, UINT bitmapId, COLORREF mask,
                           const QSize* size, const CRect* rect, UINT id) {
    const QSize s = size ? *size : QSize();
    const QByteArray tag = "<bmp idres=" + Num(int(bitmapId)) + " mask=0x" +
                           QByteArray::number(qulonglong(mask), 16).toUpper() +
                           " width=" + Num(s.width()) + " height=" + Num(s.height()) + ">";
    AddTool(wnd, WithPicture(tag, text), rect, id);
}

void CRichToolTip::AddTool(QWidget* wnd, UINT textId, UINT bitmapId, COLORREF mask,
                           const QSize* size, const CRect* rect, UINT id) {
    AddTool(wnd, CRichHtmlDrawer::LoadStringResource(int(textId)), bitmapId, mask, size, rect, id);
}

// Ids are not forced to be unique: the tool that stands first in the list wins. On FALSE, out is
// left as it was.
BOOL CRichToolTip::GetToolInfo(tagRICHTOOLTIP_INFO& out, QWidget* wnd, UINT id) const {
    const ToolList* tools = ToolsOf(wnd);
    if (!tools)
        return FALSE;
    for (const tagRICHTOOLTIP_INFO& tool : *tools) {
        if (tool.id == id) {
            out = tool;
            return TRUE;
        }
    }
    return FALSE;
}

// A null rect finds nothing here, whereas RemoveTool takes null to mean all tools of the window.
BOOL CRichToolTip::GetToolInfoByRect(tagRICHTOOLTIP_INFO& out, QWidget* wnd,
                                     const CRect* rect) const {
    const ToolList* tools = ToolsOf(wnd);
    if (!tools || !rect)
        return FALSE;
    for (const tagRICHTOOLTIP_INFO& tool : *tools) {
        if (tool.rect == *rect) {
            out = tool;
            return TRUE;
        }
    }
    return FALSE;
}

// Works on a copy and hands it back through AddTool. The rectangle is unchanged, so the record is
// replaced in place and FollowToolText learns of a changed text.
void CRichToolTip::UpdateTipText(const QByteArray& text, QWidget* wnd, UINT id) {
    tagRICHTOOLTIP_INFO tool;
    if (!GetToolInfo(tool, wnd, id))
        return;
    tool.text = text;
    AddTool(wnd, tool);
}

// The rectangle passed on belongs to the local copy, so it stays valid while RemoveTool erases the
// stored record. It is never null, so this cannot clear the whole window.
void CRichToolTip::DelTool(QWidget* wnd, UINT id) {
    tagRICHTOOLTIP_INFO tool;
    if (GetToolInfo(tool, wnd, id))
        RemoveTool(wnd, &tool.rect);
}

void CRichToolTip::RemoveTool(QWidget* wnd, const CRect* rect) {
    auto it = m_tools.find(wnd);
    if (it == m_tools.end())
        return;
    ToolList& tools = it->second;
    if (rect) {
        auto tool = std::find_if(tools.begin(), tools.end(),
                                 [&](const tagRICHTOOLTIP_INFO& t) { return t.rect == *rect; });
        if (tool == tools.end())
            return;
        tools.erase(tool);
    }
    // Reached with a null rect or after one tool was erased. An empty list must not stay behind:
    // AddTool connects the destroyed signal just when it creates an entry, so entry and connection
    // have to go together.
    if (!rect || tools.empty()) {
        m_tools.erase(it);
        disconnect(wnd, &QObject::destroyed, this, &CRichToolTip::ForgetWindow);
    }
}

void CRichToolTip::RemoveAllTools() {
    // The keys are live windows, since ForgetWindow drops the dead ones, so they can be
    // disconnected here.
    for (const auto& [wnd, tools] : m_tools)
        disconnect(wnd, &QObject::destroyed, this, &CRichToolTip::ForgetWindow);
    m_tools.clear();
    m_toolBars.clear();
}

// The old record goes first, so that the tool is found under its new rectangle only.
void CRichToolTip::SetToolRect(QWidget* wnd, UINT id, const CRect* rect) {
    // The copy outlives the removal below. Adding it again puts the tool at the end of the
    // window's list, or in the place of a tool that already has the new rectangle.
    tagRICHTOOLTIP_INFO tool;
    if (!GetToolInfo(tool, wnd, id))
        return;
    RemoveTool(wnd, &tool.rect);
    tool.rect = rect ? *rect : CRect();
    AddTool(wnd, tool);
}

void CRichToolTip::AddToolBar(QToolBar* bar) {
    if (!bar)
        return;
    // A QPointer turns null when its bar dies, so a new bar at the same address does not match the
    // old entry.
    for (const QPointer<QToolBar>& known : m_toolBars)
        if (known == bar)
            return;
    m_toolBars.emplace_back(bar);
}
