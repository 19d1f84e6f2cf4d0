// The tab strip: the toolkit's tab row over the pages of the tabs' controls.

#include "controls/controls.h"

#include "platform/form_style.h"

#include <QPainter>
#include <QTabBar>

#include <algorithm>

namespace controls {

// ---- TabStrip ------------------------------------------------------------------------

namespace {

// The toolkit's tab row with tabs of equal width across it.
class TabRow final : public QTabBar {
public:
    explicit TabRow(QWidget *parent) : QTabBar(parent)
    {
        // Expanding tabs fill the row. Elision and scroll buttons are off so that captions are not
        // cut with dots and no arrows take room from the tabs.
        setExpanding(true);
        setDrawBase(false);
        setElideMode(Qt::ElideNone);
        setUsesScrollButtons(false);
    }

protected:
    // Each width is the difference of two rounded edges, so the widths add up to the whole row:
    // 100 pixels for three tabs give 33, 33 and 34. TabStrip::tabRect uses the same sums, and the
    // two must stay alike for clicks to meet the painted tabs.
    QSize tabSizeHint(int index) const override
    {
        const int tabs = std::max(1, count());
        const int left = width() * index / tabs;
        const int right = width() * (index + 1) / tabs;
        return QSize(right - left, height());
    }
    // With the minimum equal to the hint, the row has no narrower width to squeeze a tab to.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
};

}  // namespace

TabStrip::TabStrip(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
    m_bar = new TabRow(this);
    showBy(m_bar);
    // The control is the strip and its pages; the row is the part at its top.
    setFocusProxy(m_bar);
}

void TabStrip::setTabHeight(int32_t twips)
{
    // Row, pages and the painted edge all depend on this height, hence both the new layout and the
    // repaint.
    m_tabHeight = pixelsFromTwips(twips);
    layoutParts();
    update();
}

QWidget *TabStrip::addTab(const QString &caption)
{
    auto *page = new QWidget(this);
    m_pages.push_back(page);
    m_captions.append(caption);
    m_bar->addTab(caption);
    // Keeps the row on the strip's own current tab, whatever the toolkit selects when a tab is
    // added.
    m_bar->setCurrentIndex(m_tab);
    layoutParts();
    // The new page has the last index, so it shows only if that is the current tab. With m_tab at
    // 0 that is the first page added.
    page->setVisible(int(m_pages.size()) - 1 == m_tab);
    // A new child is stacked above its older siblings, so the row is brought back to the front.
    m_bar->raise();
    update();
    return page;
}

QString TabStrip::TabCaption(int index) const
{
    return index >= 0 && index < m_captions.size() ? m_captions.at(index) : QString();
}

QWidget *TabStrip::page(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

void TabStrip::setTab(int16_t index)
{
    // Also the upper stop for the Right key: on the last of three tabs it asks for index 3, which
    // is refused here without a Click.
    if (index < 0 || index >= Tabs() || index == m_tab)
        return;
    m_tab = index;
    m_bar->setCurrentIndex(index);
    // Only the current page's controls show, and so take the mouse: their records follow
    // their widgets.
    for (int i = 0; i < Tabs(); ++i)
        m_pages[size_t(i)]->setVisible(i == m_tab);
    update();
    fire(Click);
}

// Neighbouring tabs share a rounded edge, so no column is left between them: 200 pixels for three
// tabs start at 0, 66 and 133. The lower bound of 1 avoids a division by zero on an empty strip.
QRect TabStrip::tabRect(int index) const
{
    const int count = std::max<int>(1, Tabs());
    const int left = width() * index / count;
    const int right = width() * (index + 1) / count;
    return QRect(left, 0, right - left, m_tabHeight);
}

void TabStrip::handleMessage(UINT msg, WPARAM wParam, QPoint point)
{
    if (msg == WM_KEYDOWN) {
        if (wParam == VK_LEFT && m_tab > 0)
            setTab(int16_t(m_tab - 1));
        else if (wParam == VK_RIGHT)
            setTab(int16_t(m_tab + 1));
        return;
    }
    // Tabs change on the press itself, so no ClickTracker is needed.
    if (msg != WM_LBUTTONDOWN)
        return;
    for (int i = 0; i < Tabs(); ++i)
        if (tabRect(i).contains(point)) {
            setTab(int16_t(i));
            // Leaves at once, since the Click handler may have destroyed the strip and the loop
            // would read its members again.
            return;
        }
}

// Paints only the body below the row. The pages do not fill their own background, so this face
// shows through them.
void TabStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor face(212, 208, 200);
    const QRect page = rect().adjusted(0, m_tabHeight, 0, 0);
    painter.fillRect(page, face);
    const QRect edge = rect().adjusted(0, m_tabHeight, -1, -1);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topLeft(), edge.bottomLeft());
    // The dark lines come after the white ones and so take the corners they share. Light at top
    // and left against dark at bottom and right makes the body look raised.
    painter.setPen(QColor(64, 64, 64));
    painter.drawLine(edge.bottomLeft(), edge.bottomRight());
    painter.drawLine(edge.topRight(), edge.bottomRight());
    painter.setPen(face.darker(140));
    painter.drawLine(edge.bottomLeft() + QPoint(1, -1), edge.bottomRight() + QPoint(-1, -1));
    painter.drawLine(edge.topRight() + QPoint(-1, 1), edge.bottomRight() + QPoint(-1, -1));
}

// Replaces the base version, which would stretch the row over the whole control.
void TabStrip::layoutParts()
{
    m_bar->setGeometry(QRect(0, 0, width(), m_tabHeight));
    // Hidden pages are placed too, so they fit when their tab is chosen. A strip 15 pixels high
    // with a 20 pixel row gives pages of height 0, not -5.
    for (QWidget *page : m_pages)
        page->setGeometry(QRect(0, m_tabHeight, width(), std::max(0, height() - m_tabHeight)));
}

}  // namespace controls
