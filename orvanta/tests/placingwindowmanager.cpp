/*
 * Acts as a small window manager over an X connection of its own: it puts program windows into
 * frames at one fixed place and moves them on request. Events come through a socket notifier, so
 * Handle runs from the Qt event loop and passes map, configure and unmap events to Manage,
 * Configure and Unmanage. Manage, Configure and Move end in Place, which stores the new client
 * rectangle and tells the program. The map m_framed ties a program's window to its frame and its
 * client rectangle in root coordinates; a window not in it counts as unmanaged.
 */
#include "orvanta/tests/placingwindowmanager.h"

#include <QObject>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <vector>

PlacingWindowManager::PlacingWindowManager(QPoint place)
    : m_place(place), m_c(xcb_connect(nullptr, nullptr)) {
    // xcb_connect returns an object even on failure, which still has to be disconnected; the
    // destructor does that in both cases.
    if (xcb_connection_has_error(m_c))
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    // The server grants this mask on the root window to one client at a time. With another window
    // manager running the request fails, and m_running stays false.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_generic_error_t* error = xcb_request_check(
        m_c, xcb_change_window_attributes_checked(m_c, m_root, XCB_CW_EVENT_MASK, &mask));
    m_running = error == nullptr;
    std::free(error);
    m_notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_c), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Handle(); });
}

// The windows go back to the root window where they are, shown as they were, with no window
// manager left to take their showing.
PlacingWindowManager::~PlacingWindowManager() {
    // The notifier watches the connection's descriptor, so it goes before the connection closes.
    m_notifier.reset();
    if (m_running) {
        const uint32_t none = 0;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &none);
        while (!m_framed.empty()) Unmanage(m_framed.begin()->first);
        // The reply comes after the server has handled the requests before it. The windows are
        // thus out of their frames before the disconnect, which would destroy the frames with
        // anything still inside.
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }
    xcb_disconnect(m_c);
}

// The target is the outer corner of the frame, not of the client area. With margins of 4 left and
// 20 top, a client at (104, 120) has its frame at (100, 100); moving to (150, 100) shifts it by
// (50, 0).
void PlacingWindowManager::Move(const QWidget* window, QPoint to) {
    const auto framed = m_framed.find(xcb_window_t(window->winId()));
    if (framed == m_framed.end())
        return;
    Place(framed->first, framed->second.client.translated(
                             to - framed->second.client.marginsAdded(kFrame).topLeft()));
    xcb_flush(m_c);
}

void PlacingWindowManager::DragTitleBar(const QWidget* window, QPoint to) {
    const auto framed = m_framed.find(xcb_window_t(window->winId()));
    if (framed == m_framed.end())
        return;
    const QPoint from = framed->second.client.marginsAdded(kFrame).topLeft();
    const QPoint grab(framed->second.client.width() / 2, kFrame.top() / 2);
    PutPointer(from + grab);
    const int steps = 4;
    // Steps count from the starting corner, and multiplying before dividing makes the last one
    // land exactly on the target: from x 100 to 300 they are 150, 200, 250 and 300.
    for (int step = 1; step <= steps; ++step) {
        const QPoint at = from + (to - from) * step / steps;
        PutPointer(at + grab);
        Move(window, at);
    }
}

void PlacingWindowManager::PutPointer(QPoint at) {
    xcb_warp_pointer(m_c, XCB_NONE, m_root, 0, 0, 0, 0, int16_t(at.x()), int16_t(at.y()));
    xcb_flush(m_c);
}

void PlacingWindowManager::Handle() {
    // One activation may stand for several events, so the queue is emptied.
    while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
        // A synthetic event is a program's word to the window manager, not the server's.
        const bool synthetic = (e->response_type & 0x80) != 0;
        switch (e->response_type & ~0x80) {
            case XCB_MAP_REQUEST: {
                const auto* map = reinterpret_cast<xcb_map_request_event_t*>(e);
                // Framing a window twice would overwrite its entry and lose the id of the first
                // frame.
                if (m_framed.count(map->window) == 0)
                    Manage(map->window);
                break;
            }
            case XCB_CONFIGURE_REQUEST:
                Configure(*reinterpret_cast<xcb_configure_request_event_t*>(e));
                break;
            case XCB_UNMAP_NOTIFY: {
                const auto* unmap = reinterpret_cast<xcb_unmap_notify_event_t*>(e);
                if (!synthetic && m_framed.count(unmap->window) != 0)
                    Unmanage(unmap->window);
                break;
            }
            // Errors of unchecked requests also arrive here, as type 0, and are passed over.
            default:
                break;
        }
        std::free(e);
    }
    xcb_flush(m_c);
}

void PlacingWindowManager::Manage(xcb_window_t window) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr);
    // There is no geometry when the window has gone since its request.
    if (!geometry)
        return;
    const QRect client(m_place + QPoint(kFrame.left(), kFrame.top()),
                       QSize(geometry->width, geometry->height));
    std::free(geometry);
    const xcb_window_t frame = xcb_generate_id(m_c);
    const QRect outer = client.marginsAdded(kFrame);
    const uint32_t values[] = {XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, frame, m_root, int16_t(outer.x()),
                      int16_t(outer.y()), uint16_t(outer.width()), uint16_t(outer.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      values);
    xcb_reparent_window(m_c, window, frame, int16_t(kFrame.left()), int16_t(kFrame.top()));
    // The entry must exist before Place, which looks it up with at().
    m_framed[window] = Framed{frame, client};
    // Mapped inside a frame not yet mapped, the window stays unseen until the frame appears with
    // it.
    xcb_map_window(m_c, window);
    xcb_map_window(m_c, frame);
    Place(window, client);
}

void PlacingWindowManager::Unmanage(xcb_window_t window) {
    // A copy, because erasing the entry would leave a reference dangling.
    const Framed framed = m_framed.at(window);
    m_framed.erase(window);
    // Out of the frame first: destroying a frame destroys its children too.
    xcb_reparent_window(m_c, window, m_root, int16_t(framed.client.x()),
                        int16_t(framed.client.y()));
    xcb_destroy_window(m_c, framed.frame);
}

void PlacingWindowManager::Configure(const xcb_configure_request_event_t& r) {
    const auto framed = m_framed.find(r.window);
    if (framed == m_framed.end()) {
        // The values in the order of their bits, as the request lists them.
        const uint32_t all[] = {uint32_t(r.x),  uint32_t(r.y), r.width,     r.height,
                                r.border_width, r.sibling,     r.stack_mode};
        std::vector<uint32_t> values;
        // The server reads the values by the set bits alone, without gaps: a mask of 12 (width 4,
        // height 8) needs exactly {width, height}.
        for (int bit = 0; bit < 7; ++bit)
            if (r.value_mask & (1u << bit))
                values.push_back(all[bit]);
        xcb_configure_window(m_c, r.window, r.value_mask, values.data());
        return;
    }
    // The program asks for the place of its window itself, not of the frame (its size hints
    // give static gravity).
    QRect client = framed->second.client;
    if (r.value_mask & XCB_CONFIG_WINDOW_WIDTH)
        client.setWidth(r.width);
    if (r.value_mask & XCB_CONFIG_WINDOW_HEIGHT)
        client.setHeight(r.height);
    if (r.value_mask & XCB_CONFIG_WINDOW_X)
        client.moveLeft(r.x);
    if (r.value_mask & XCB_CONFIG_WINDOW_Y)
        client.moveTop(r.y);
    // Done even when nothing changed, so that the program still gets its notice.
    Place(r.window, client);
}

// Requests are only queued here; Move and Handle flush them.
void PlacingWindowManager::Place(xcb_window_t window, const QRect& client) {
    Framed& framed = m_framed.at(window);
    framed.client = client;
    const QRect outer = client.marginsAdded(kFrame);
    const uint32_t frame[] = {uint32_t(outer.x()), uint32_t(outer.y()), uint32_t(outer.width()),
                              uint32_t(outer.height())};
    xcb_configure_window(m_c, framed.frame,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         frame);
    const uint32_t size[] = {uint32_t(client.width()), uint32_t(client.height())};
    xcb_configure_window(m_c, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    // A window moved with its frame is not moved in its frame: the program learns its place on
    // the screen from the window manager.
    xcb_configure_notify_event_t notify{};
    notify.response_type = XCB_CONFIGURE_NOTIFY;
    notify.event = window;
    notify.window = window;
    notify.above_sibling = XCB_NONE;
    notify.x = int16_t(client.x());
    notify.y = int16_t(client.y());
    notify.width = uint16_t(client.width());
    notify.height = uint16_t(client.height());
    // xcb_send_event reads 32 bytes, more than the notify structure holds, hence the zeroed
    // buffer.
    char event[32] = {};
    std::memcpy(event, &notify, sizeof notify);
    xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, event);
}
