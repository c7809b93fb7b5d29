// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/windowframe.h"

#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <QElapsedTimer>
#include <QList>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#endif

namespace {

#if QT_CONFIG(xcb)

// How long the window manager is given to answer, at most: it answers within a few milliseconds
// of being asked; one that does not answer leaves the window where the toolkit would put it.
constexpr std::chrono::milliseconds AnswerWait(250);
constexpr std::chrono::milliseconds PollInterval(1);

template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    const ReplyPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property of the type, none when it is not set.
QList<quint32> propertyValues(xcb_connection_t *connection, xcb_window_t window,
                              xcb_atom_t property, xcb_atom_t type, uint32_t mostValues)
{
    const ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, mostValues),
            nullptr),
        &std::free);
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    return QList<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window)
{
    const ReplyPointer<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
        &std::free);
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Asks the window manager for the frame it will give a window not yet mapped, as the Extended
// Window Manager Hints let a client do: it sets the window's _NET_FRAME_EXTENTS (left, right,
// top, bottom, in the X server's pixels) in answer.
std::optional<QMargins> askWindowManager(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_window_t root = rootOf(connection, window);
    const xcb_atom_t request = atomNamed(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atomNamed(connection, "_NET_FRAME_EXTENTS");
    const xcb_atom_t supported = atomNamed(connection, "_NET_SUPPORTED");
    if (root == XCB_WINDOW_NONE || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE ||
        !propertyValues(connection, root, supported, XCB_ATOM_ATOM, 4096).contains(request))
        return std::nullopt;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);

    QElapsedTimer waited;
    waited.start();
    do {
        const QList<quint32> sides =
            propertyValues(connection, window, extents, XCB_ATOM_CARDINAL, 4);
        if (sides.size() == 4)
            return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
        std::this_thread::sleep_for(PollInterval);
    } while (waited.elapsed() < AnswerWait.count());
    return std::nullopt;
}

#endif

} // namespace

QMarginsF expectedFrameMargins(QWidget *window)
{
#if QT_CONFIG(xcb)
    // Only windows of the xcb platform are X windows: the offscreen platform gives an X11
    // interface too, with no connection behind it.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (const std::optional<QMargins> frame =
                askWindowManager(x11->connection(), xcb_window_t(window->winId())))
            return QMarginsF(*frame) / window->devicePixelRatioF();
    }
#endif
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMarginsF(inner.left() - outer.left(), inner.top() - outer.top(),
                     outer.right() - inner.right(), outer.bottom() - inner.bottom());
}
