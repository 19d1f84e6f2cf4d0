/*
 * Works out frames and user moves from values the caller passes in, making no X request itself.
 */
#include "platform/x11/x11_window_rules.h"

#include <QSize>

namespace platform::x11 {

bool isFrameless(Qt::WindowFlags flags, Qt::WindowType type)
{
    return (flags & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)) || type == Qt::Popup
        || type == Qt::ToolTip || type == Qt::SplashScreen;
}

QRect clientGeometry(QRect outer, QMargins frame, bool frameless)
{
    const QRect client = frameless ? outer : outer.marginsRemoved(frame);
    // An outer width of 4 less margins of 3 and 3 gives -2, which is raised to 1.
    return QRect(client.topLeft(), client.size().expandedTo(QSize(1, 1)));
}

QMargins frameMargins(QRect outer, QRect client)
{
    return QMargins(client.left() - outer.left(), client.top() - outer.top(),
                    outer.right() - client.right(), outer.bottom() - client.bottom());
}

bool FrameGuess::learn(WindowFrame &frame, QMargins measured)
{
    // All-zero margins teach nothing, so a later call can still learn the frame.
    if (frame.seen || measured.isNull())
        return false;
    frame = {measured, true};
    m_typical = measured;
    return true;
}

bool UserMove::takesReport(const PlaceReport &report)
{
    // Checked before m_moving is set, so an unconfirmed report neither starts a move nor is taken
    // during one.
    if (!report.confirmedByServer)
        return false;
    if (report.pointerButtonDown || report.pointerOnWindow)
        m_moving = true;
    return m_moving || report.matchesRecord;
}

}  // namespace platform::x11
