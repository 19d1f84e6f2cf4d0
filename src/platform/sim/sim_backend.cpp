/*
 * Plays the desktop from memory: a picture, key and cursor state, a message queue, timers, a tray
 * and recorded dialogs, on a simulated clock, m_now, counted in milliseconds. Input methods change
 * the key or cursor state at once, but the window's message waits in the queue until events are
 * processed. A script places changes with schedule and calls advance, which steps from one due
 * time to the next. Each step runs due changes, then queued messages, then due timers. Handlers
 * may come back into these loops, so entries are taken out or copied before they are called.
 */
#include "platform/sim/sim_backend.h"

#include "platform/key_sides.h"
#include "platform/win32.h"
#include "platform/windows.h"

#include <QWidget>
#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr uint32_t DefaultDesktop = 0xff1f4f4fu;

}  // namespace

SimBackend::SimBackend(QSize screen)
    : m_screen(screen),
      m_desktop(screen, QImage::Format_RGB32),
      m_epoch(QDate(2024, 1, 15), QTime(9, 30, 0)),
      m_cursor(screen.width() / 2, screen.height() / 2)
{
    m_desktop.fill(DefaultDesktop);
}

SimBackend::~SimBackend()
{
    // Clears the global backend only when it is this one, so destroying an older backend leaves a
    // newer one installed.
    if (hasBackend() && &backend() == this)
        setBackend(nullptr);
}

// ---- Script: the desktop ---------------------------------------------------------------

void SimBackend::setDesktop(const QImage &desktop)
{
    // The rows are copied below at four bytes a pixel, so the source must have this format first.
    // The desktop keeps its size: a larger picture is cropped, a smaller one leaves black at the
    // right and bottom.
    const QImage source = desktop.convertToFormat(QImage::Format_RGB32);
    m_desktop = QImage(m_screen, QImage::Format_RGB32);
    m_desktop.fill(0xff000000u);
    const int width = std::min(source.width(), m_screen.width());
    const int height = std::min(source.height(), m_screen.height());
    for (int y = 0; y < height; ++y)
        std::memcpy(m_desktop.scanLine(y), source.constScanLine(y), size_t(width) * 4);
}

void SimBackend::setMonitors(Monitors monitors)
{
    m_monitors = std::move(monitors);
    // The desktop grows to hold every monitor right of and below its origin, as an X
    // screen does; its pixels stay where they were.
    QSize grown = m_screen;
    // right() and bottom() are the last pixels inside, hence the added one: an 800 by 600 screen
    // with a 1024 by 768 monitor at (800, 0) grows to 1824 by 768. The desktop never shrinks here,
    // even when a monitor goes away.
    for (const Monitor &monitor : m_monitors)
        grown = grown.expandedTo(QSize(monitor.geometry.right() + 1, monitor.geometry.bottom() + 1));
    if (grown != m_screen) {
        QImage desktop(grown, QImage::Format_RGB32);
        desktop.fill(DefaultDesktop);
        for (int y = 0; y < m_desktop.height(); ++y)
            std::memcpy(desktop.scanLine(y), m_desktop.constScanLine(y), size_t(m_desktop.width()) * 4);
        m_desktop = desktop;
        m_screen = grown;
    }
    // Called last, so that a listener asking for the monitors already gets the new layout.
    if (m_monitorsListener)
        m_monitorsListener();
}

Monitors SimBackend::monitors() const
{
    return m_monitors.empty() ? Backend::monitors() : m_monitors;
}

void SimBackend::grabDesktop(QImage &into, QRect area, QPoint intoOrigin)
{
    // intoOrigin is the desktop position of the top-left pixel of into. With an origin of (100,
    // 50), desktop pixel (110, 60) lands at (10, 10). Clipping to both pictures keeps the row
    // copies within their buffers; pixels outside the clipped area are left as they were.
    area &= into.rect().translated(intoOrigin) & m_desktop.rect();
    if (area.isEmpty() || into.depth() != 32)
        return;
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(into.scanLine(y - intoOrigin.y()) + size_t(area.left() - intoOrigin.x()) * 4,
                    m_desktop.constScanLine(y) + size_t(area.left()) * 4, size_t(area.width()) * 4);
}

// ---- Script: physical input ------------------------------------------------------------

void SimBackend::queueMessage(std::function<void()> deliver)
{
    if (!hasExited())
        m_queuedMessages.push_back(Pending{std::move(deliver)});
}

void SimBackend::queueMouseMessage(std::function<void()> deliver, bool isMouseMove)
{
    if (m_inMoveLoop || hasExited())
        return;
    // A move replaces the move waiting at the back of the queue, so a run of moves delivers only
    // its last position. A click in between keeps the moves on either side apart and in order.
    if (isMouseMove && !m_queuedMessages.empty() && m_queuedMessages.back().isMouseMove)
        m_queuedMessages.back().deliver = std::move(deliver);
    else
        m_queuedMessages.push_back(Pending{std::move(deliver), isMouseMove});
}

void SimBackend::inputChanged()
{
    ++m_inputGeneration;
    if (m_inputListener && !hasExited()) {
        // A copy, so that the function outlives its own call if the listener is replaced
        // meanwhile.
        const std::function<void()> listener = m_inputListener;
        listener();
    }
}

void SimBackend::keyDown(int vk)
{
    const int key = leftSideOf(vk);
    m_down.insert(key);
    // The press count only grows, so a higher number is a later press. A modifier is recorded
    // under its sided and its sideless code with the same number; taking one record leaves the
    // other.
    const quint64 number = ++m_pressCount;
    recordPress(key, number);
    const int either = eitherSideOf(key);
    if (either)
        recordPress(either, number);
    // The message names a modifier without its side, as the system's key messages do.
    const int messageKey = either ? either : key;
    // m_focus is read when the message is delivered, so the key goes to the window that has the
    // focus then, not to the one that had it when the key was pressed.
    queueMessage([this, messageKey] { windows::deliverKey(m_focus, messageKey, true); });
    inputChanged();
}

void SimBackend::keyUp(int vk)
{
    const int key = leftSideOf(vk);
    m_down.erase(key);
    const int either = eitherSideOf(key);
    const int messageKey = either ? either : key;
    queueMessage([this, messageKey] { windows::deliverKey(m_focus, messageKey, false); });
    inputChanged();
}

// Changes the key state and press records as keyDown and keyUp do but queues no key message:
// polling sees the key, while the focused window is sent nothing.
void SimBackend::shortcutKey(int vk, bool down)
{
    const int key = leftSideOf(vk);
    if (down) {
        m_down.insert(key);
        const quint64 number = ++m_pressCount;
        recordPress(key, number);
        if (const int either = eitherSideOf(key))
            recordPress(either, number);
    } else {
        m_down.erase(key);
    }
    inputChanged();
}

void SimBackend::activateShortcut(const QString &id)
{
    m_shortcuts.activate(id);
}

void SimBackend::deactivateShortcut(const QString &id)
{
    m_shortcuts.deactivate(id);
}

void SimBackend::tapKey(int vk)
{
    keyDown(vk);
    keyUp(vk);
}

void SimBackend::moveCursor(QPoint to)
{
    // Script moves, setCursorPos and confineCursor all pass through here. A move that ends where
    // the cursor already is, perhaps because of the clamping, queues no message and tells no
    // listener.
    const QPoint p = clampToConfinement(to);
    if (p == m_cursor)
        return;
    m_cursor = p;
    // The message carries the buttons held now, when the move happens.
    const WPARAM keys = windows::mouseKeyState();
    queueMouseMessage([p, keys] { windows::deliverMouseMove(p, keys); }, true);
    inputChanged();
}

void SimBackend::mouseMove(QPoint to)
{
    moveCursor(to);
}

void SimBackend::mouseDown(int button)
{
    // The button numbers 1, 2 and 4 are also the buttons' virtual-key codes.
    m_down.insert(button);
    recordPress(button, ++m_pressCount);
    const QPoint at = m_cursor;
    // Read after m_down has changed, so the message carries the keys as they stand once the button
    // is down.
    const WPARAM keys = windows::mouseKeyState();
    queueMouseMessage([at, button, keys] { windows::deliverMouseButton(at, button, true, keys); });
    inputChanged();
}

void SimBackend::mouseUp(int button)
{
    m_down.erase(button);
    const QPoint at = m_cursor;
    const WPARAM keys = windows::mouseKeyState();
    queueMouseMessage([at, button, keys] { windows::deliverMouseButton(at, button, false, keys); });
    inputChanged();
}

void SimBackend::wheel(int delta)
{
    const QPoint at = m_cursor;
    queueMouseMessage([at, delta] { windows::deliverWheel(at, delta); });
}

void SimBackend::schedule(int delayMs, std::function<void()> change)
{
    // The delay counts from the simulated now, and a negative one counts as zero. Even then the
    // change does not run here but waits for the next call that runs due changes.
    m_scheduled.emplace(m_now + std::max(delayMs, 0), std::move(change));
}

bool SimBackend::isKeyDown(int vk)
{
    return isDownAmong(m_down, vk);
}

void SimBackend::recordPress(int vk, quint64 number)
{
    // takePress uses up the first record; the second stays, so lastPress still answers after the
    // press was taken.
    m_pressedSince[vk] = number;
    m_lastPress[vk] = number;
}

std::optional<quint64> SimBackend::takePress(int vk)
{
    const auto record = m_pressedSince.find(vk);
    if (record == m_pressedSince.end())
        return std::nullopt;
    const quint64 number = record->second;
    m_pressedSince.erase(record);
    // Taking a press changes what the next poll finds, so it counts as a new input generation,
    // though the listener is not called.
    ++m_inputGeneration;
    return number;
}

std::optional<quint64> SimBackend::lastPress(int vk)
{
    const auto press = m_lastPress.find(vk);
    if (press == m_lastPress.end())
        return std::nullopt;
    return press->second;
}

void SimBackend::setCursorPos(QPoint position)
{
    moveCursor(position);
}

QPoint SimBackend::clampToConfinement(QPoint p) const
{
    // A monitor may lie left of or above the desktop's origin.
    QRect bounds(QPoint(0, 0), m_screen);
    // The bounds are one rectangle around all monitors, so a gap beside a shorter monitor counts
    // as inside.
    for (const Monitor &monitor : m_monitors)
        bounds |= monitor.geometry;
    if (confinement)
        bounds &= *confinement;
    // A confinement that misses the desktop leaves nothing to clamp to, and std::clamp requires a
    // lower bound no greater than the upper one, so the point is returned unchanged.
    if (bounds.isEmpty())
        return p;
    return QPoint(std::clamp(p.x(), bounds.left(), bounds.right()),
                  std::clamp(p.y(), bounds.top(), bounds.bottom()));
}

void SimBackend::confineCursor(std::optional<QRect> area)
{
    confinement = area;
    confinementHistory.push_back(area);
    // Moving the cursor to its own place applies the new area at once: a cursor outside is pulled
    // in with a move message, one inside stays put without any.
    moveCursor(m_cursor);
}

void SimBackend::sendKey(int vk, bool keyUp, bool extended)
{
    // Only recorded: neither the key state nor the message queue changes.
    sentKeys.emplace_back(vk, keyUp);
}

// ---- Time ------------------------------------------------------------------------------

QDateTime SimBackend::localDateTime()
{
    return m_epoch.addMSecs(m_now);
}

void SimBackend::setLocalDateTime(const QDateTime &at)
{
    m_epoch = at;
}

void SimBackend::runDueChanges()
{
    while (!m_scheduled.empty() && m_scheduled.begin()->first <= m_now) {
        // Taken out before it runs, because a change may schedule others or process events. A
        // change it adds with no delay runs in this same loop.
        auto first = m_scheduled.begin();
        std::function<void()> change = std::move(first->second);
        m_scheduled.erase(first);
        change();
    }
}

void SimBackend::sleep(int ms)
{
    // Only scheduled changes run during a sleep; messages and timers wait until events are
    // processed. Each change sees the clock at its own due time, or at the present time if it is
    // overdue.
    const qint64 end = m_now + std::max(ms, 0);
    while (!m_scheduled.empty() && m_scheduled.begin()->first <= end) {
        auto first = m_scheduled.begin();
        m_now = std::max(m_now, first->first);
        std::function<void()> change = std::move(first->second);
        m_scheduled.erase(first);
        change();
    }
    // A change may itself sleep past the end, and the clock must not go back: in a sleep from 1000
    // to 1100, a change at 1040 that sleeps 200 leaves the clock at 1240.
    m_now = std::max(m_now, end);
}

void SimBackend::deliverQueued()
{
    // A handler may yield and so deliver the messages behind its own; each message is
    // taken off the queue before it runs.
    while (!m_queuedMessages.empty() && !hasExited()) {
        std::function<void()> deliver = std::move(m_queuedMessages.front().deliver);
        m_queuedMessages.pop_front();
        deliver();
    }
}

void SimBackend::runDueTimers()
{
    if (hasExited())
        return;
    // The due timers are listed before any of them ticks, since a tick may start or stop timers
    // and so change the map. They run by due time, and by id where the times are equal.
    std::vector<std::pair<qint64, int>> due;
    for (const auto &[id, timer] : m_timers)
        if (!timer.running && timer.due <= m_now)
            due.emplace_back(timer.due, id);
    std::sort(due.begin(), due.end());
    for (const auto &[when, id] : due) {
        auto it = m_timers.find(id);
        // An earlier tick in this round may have stopped this timer, or processed events and so
        // ticked it already.
        if (it == m_timers.end() || it->second.running || it->second.due > m_now)
            continue;
        // For a timer due at 100 with an interval of 30, at time 175, the sum is (75 / 30 + 1) *
        // 30 = 90, which makes the next due time 190.
        TimerState &timer = it->second;
        // However many times it fell due, it ticks once; the next due time keeps the phase.
        timer.due += ((m_now - timer.due) / timer.interval + 1) * timer.interval;
        // Keeps a tick that processes events from starting itself again; other timers may still
        // tick inside it.
        timer.running = true;
        // A copy, because the tick may stop its own timer and so erase the record that holds the
        // function.
        const std::function<void()> tick = timer.tick;
        m_shortcuts.tickStarting();
        tick();
        m_shortcuts.tickEnded();
        it = m_timers.find(id);  // the tick may have stopped it
        if (it != m_timers.end())
            it->second.running = false;
        if (hasExited())
            return;
    }
}

void SimBackend::processEvents()
{
    if (hasExited())
        return;
    // Changes come first, so that the input they make is delivered, and seen by the timers, in the
    // same pass. Messages queued by a tick bring another pass.
    do {
        runDueChanges();
        deliverQueued();
        runDueTimers();
    } while (!m_queuedMessages.empty() && !hasExited());
}

std::optional<qint64> SimBackend::nextEventTime() const
{
    std::optional<qint64> next;
    if (!m_scheduled.empty())
        next = m_scheduled.begin()->first;
    // A running timer cannot tick again until its tick returns, so its due time is left out; a
    // nested advance would otherwise never get past it.
    if (!hasExited())
        for (const auto &[id, timer] : m_timers)
            if (!timer.running && (!next || timer.due < *next))
                next = timer.due;
    return next;
}

void SimBackend::advance(int ms)
{
    const qint64 end = m_now + std::max(ms, 0);
    processEvents();
    // Stops at each due time instead of jumping to the end, so handlers see the clock they were
    // due at. With a 30 ms timer started at 0, advance(100) ticks at 30, 60 and 90 and ends at
    // 100.
    for (std::optional<qint64> next = nextEventTime(); next && *next <= end; next = nextEventTime()) {
        m_now = std::max(m_now, *next);
        processEvents();
    }
    m_now = std::max(m_now, end);
}

int SimBackend::startTimer(int intervalMs, std::function<void()> tick, int firstDueMs)
{
    const int id = m_nextTimer++;
    if (hasExited())
        return id;
    // At least 1, because runDueTimers divides by the interval. A negative firstDueMs puts the
    // first tick one interval away; zero makes the timer due at once.
    const int interval = std::max(intervalMs, 1);
    m_timers[id] = TimerState{interval, m_now + (firstDueMs >= 0 ? firstDueMs : interval),
                              std::move(tick)};
    return id;
}

void SimBackend::stopTimer(int id)
{
    m_timers.erase(id);
}

void SimBackend::exitProcess(int code)
{
    // The call returns to its caller, unlike a real process exit; the loops stop because they test
    // hasExited.
    exitCode = code;
    m_timers.clear();
    m_queuedMessages.clear();
}

// ---- Shell -----------------------------------------------------------------------------

bool SimBackend::addTrayIcon(int id, const QString &tip, const QImage &icon,
                             std::function<void(int)> onMouse)
{
    // The icon is stored even when the result reports the tray as unavailable. An id already in
    // use has its icon replaced, and that counts as another add.
    trayIcons[id] = TrayIcon{id, tip, std::move(onMouse), icon};
    ++trayAddCount;
    return trayAvailable;
}

void SimBackend::removeTrayIcon(int id)
{
    trayIcons.erase(id);
}

void SimBackend::trayMouse(int id, int mouseMessage)
{
    if (!trayIcons.count(id))
        return;
    // The icon is looked up again on delivery, since a message ahead of this one may remove it.
    // The handler is copied because it may remove its own icon.
    queueMessage([this, id, mouseMessage] {
        auto it = trayIcons.find(id);
        if (it == trayIcons.end() || !it->second.onMouse)
            return;
        const std::function<void(int)> onMouse = it->second.onMouse;
        onMouse(mouseMessage);
    });
    processEvents();
}

int SimBackend::popupMenu(const QStringList &items, QPoint at)
{
    popupMenus.push_back(items);
    // Each menu takes the oldest queued choice; with none queued the answer is -1.
    if (m_popupChoices.empty())
        return -1;
    const int choice = m_popupChoices.front();
    m_popupChoices.pop_front();
    return choice;
}

void SimBackend::queuePopupChoice(int index)
{
    m_popupChoices.push_back(index);
}

SimBackend::Answer SimBackend::messageBox(const QString &text, const QString &title,
                                          Buttons buttons, bool questionIcon)
{
    messageBoxes.push_back(MessageBoxRecord{text, title, buttons, questionIcon});
    // Returns at once, with the oldest queued answer or else the agreeing one, Yes or Ok.
    if (m_answers.empty())
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void SimBackend::queueMessageBoxAnswer(Answer answer)
{
    m_answers.push_back(answer);
}

std::optional<SimBackend::PrintableArea> SimBackend::printableArea(const PrinterPage &page,
                                                                  QString &why)
{
    if (!m_printerAvailable) {
        why = QStringLiteral("no default printer");
        return std::nullopt;
    }
    return PrintableArea{page.landscape ? m_printableArea.transposed() : m_printableArea,
                         m_printerDpi};
}

bool SimBackend::printPage(const PrinterPage &page, const std::vector<PrintedPicture> &pictures,
                           QString &why)
{
    if (!m_printerAvailable) {
        why = QStringLiteral("no default printer");
        return false;
    }
    if (!m_printFailure.isEmpty()) {
        // The failure is used up by this page, so the next one prints unless another is set.
        why = std::exchange(m_printFailure, QString());
        return false;
    }
    printedPages.push_back({page, pictures});
    return true;
}

bool SimBackend::startProgram(const QStringList &arguments)
{
    startedPrograms.push_back(arguments);
    return true;
}

bool SimBackend::openLocation(const QString &folderOrAddress)
{
    openedLocations.push_back(folderOrAddress);
    return true;
}

// ---- Windows ---------------------------------------------------------------------------

void SimBackend::applyWindow(WindowRecord &window)
{
    // Nothing is mapped, but the widgets keep the records' geometry so that a screen
    // copy renders them at their real size.
    if (window.parent || !window.widget)
        return;
    QWidget *widget = window.widget;
    if (widget->pos() != window.rect.topLeft())
        widget->move(window.rect.topLeft());
    // An empty rectangle leaves the widget at its last size.
    if (!window.rect.isEmpty() && widget->size() != window.rect.size())
        widget->resize(window.rect.size());
}

void SimBackend::forgetWindow(WindowRecord &window)
{
    // Queued key messages read m_focus when they are delivered, so it must not keep pointing at a
    // forgotten record.
    if (m_focus == &window)
        m_focus = nullptr;
    if (keyboardHolder == &window)
        keyboardHolder = nullptr;
}

void SimBackend::focusWindow(WindowRecord &window)
{
    m_focus = &window;
    focusedWindows.push_back(window.debugName);
}

void SimBackend::moveWindowWithMouse(WindowRecord &window)
{
    // The loop follows the button that began the drag, whichever it is.
    int button = 0;
    for (const int held : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) {
        if (isKeyDown(held)) {
            button = held;
            break;
        }
    }
    if (button == 0)
        return;
    HWND hwnd = &window;
    const QPoint startCursor = m_cursor;
    const QPoint startPosition = window.rect.topLeft();
    // While this is set, queueMouseMessage drops mouse messages, so the window gets neither the
    // moves nor the button-up of the drag. The key state and cursor still change, and the loop
    // reads those directly.
    m_inMoveLoop = true;
    while (isKeyDown(button) && !hasExited() && windows::isWindow(hwnd)) {
        // The loop counts on a scheduled change to release the button; with none left it gives up
        // instead of running on through timers.
        if (m_scheduled.empty()) {
            qWarning("%s: no scripted change is left to release the button", __func__);
            break;
        }
        // There is a value here, because m_scheduled is not empty.
        const qint64 next = *nextEventTime();
        m_now = std::max(m_now, next);
        if (m_scheduled.begin()->first <= m_now) {
            // One change at a time, so that the window stops where the button went up.
            auto first = m_scheduled.begin();
            std::function<void()> change = std::move(first->second);
            m_scheduled.erase(first);
            change();
            if (windows::isWindow(hwnd)) {
                // Measured from the start of the drag, not from the last step: a window at (100,
                // 50) whose cursor went from (110, 60) to (150, 80) is placed at (140, 70).
                const QPoint position = startPosition + (m_cursor - startCursor);
                windows::setRect(hwnd, QRect(position, hwnd->rect.size()));
            }
        } else {
            // No change is due yet, so a timer set the time: messages and timers go on while the
            // window is dragged.
            deliverQueued();
            runDueTimers();
        }
    }
    m_inMoveLoop = false;
}

}  // namespace platform
