/*
 * Holds the tips' texts and state in memory and draws nothing itself. Tools are kept by id, so
 * adding an id again replaces its entry, while updating an unknown id does nothing. Showing a tip
 * is separate from the tools: the caller passes the text, and an empty one counts as hidden.
 */
#include "orvanta/monitor/monitortip.h"

#include <QApplication>
#include <QWidget>

#include "orvanta/platform/dialogex.h"

bool MonitorTip::Create(QWidget* owner, BOOL) {
    m_owner = owner;
    return true;
}

void MonitorTip::SetLinkCallback(CDialogEx* window, UINT msg, LPARAM lParam) {
    m_linkWindow = window;
    m_linkMsg = window ? msg : 0;
    m_linkLParam = window ? lParam : 0;
}

void MonitorTip::AddTool(QWidget*, const QByteArray& text, const CRect* rect, UINT id) {
    m_tools[id] = {rect ? *rect : CRect(), text};
}

void MonitorTip::UpdateTipText(const QByteArray& text, QWidget*, UINT id) {
    auto it = m_tools.find(id);
    if (it != m_tools.end())
        it->second.second = text;
}

QByteArray MonitorTip::GetToolText(QWidget*, UINT id) const {
    auto it = m_tools.find(id);
    return it == m_tools.end() ? QByteArray() : it->second.second;
}

void MonitorTip::ShowTipAtPoint(const QPoint& screen, const QByteArray& text) {
    m_shownPoint = screen;
    m_shownText = text;
    m_visible = !text.isEmpty();
}

QFont MonitorTip::TipFont() const {
    return QApplication::font();
}

void MonitorTip::ClickLink(const QByteArray& link) {
    if (!m_visible)
        return;
    // The message carries a bare pointer into link, valid only as long as link lives.
    if (m_linkWindow)
        SendMessageTo(m_linkWindow, m_linkMsg, WPARAM(link.constData()), m_linkLParam);
    m_visible = false;
}
