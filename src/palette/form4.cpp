#include "palette/form4.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/picture_folders.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "platform/interface_font.h"
#include "platform/qt_input.h"
#include "toolbar/form1.h"
#include "platform/raster.h"
#include "platform/windows.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWidget>

namespace {

constexpr COLORREF PaletteBackColour = RGB(0, 0, 64);
constexpr COLORREF TitleBackColour = RGB(0, 0, 192);
constexpr COLORREF MarkerArrowColour = RGB(192, 64, 0);

QColor qColor(COLORREF c)
{
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

// Control geometry is given in twips, as the window was designed; it lands on whole pixels.
int px(int twips)
{
    return raster::nearest(twips / double(TwipsPerPixel));
}

QRect pxRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// Left edges (twips) of the "▼" over the colour buttons, by PenColorIndex 1..11.
int colourMarkerLeft(int32_t colorIndex)
{
    static constexpr int lefts[] = {420, 650, 880, 1140, 1380, 1600, 1840, 2080, 2330, 2570, 190};
    return colorIndex >= 1 && colorIndex <= 11 ? lefts[colorIndex - 1] : -1;
}

// Left edges (twips) of the "▼" over the pen-point buttons, by PenWidthIndex 1..3.
int widthMarkerLeft(int32_t widthIndex)
{
    static constexpr int lefts[] = {240, 600, 930};
    return widthIndex >= 1 && widthIndex <= 3 ? lefts[widthIndex - 1] : -1;
}

// The window's background: paints the back colour and hands Qt's input to the window
// registry, where it reaches the form (or a control with a window of its own) the same
// way simulated input does.
class PaletteBackground final : public QWidget {
public:
    PaletteBackground(QWidget *parent, HWND form) : QWidget(parent), m_form(form)
    {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, qColor(PaletteBackColour));
        setPalette(colours);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
    }

protected:
    // After each delivery the palette may be gone: nothing of this widget is touched.
    void mousePressEvent(QMouseEvent *event) override
    {
        platform::forwardMouseButton(event, true);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        platform::forwardMouseButton(event, false);
    }
    void mouseMoveEvent(QMouseEvent *event) override { platform::forwardMouseMove(event); }
    void keyPressEvent(QKeyEvent *event) override { platform::forwardKey(event, m_form, true); }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        platform::forwardKey(event, m_form, false);
    }

private:
    HWND m_form;
};

// ---- The pictures the palette draws for itself -------------------------------------

QImage drawExitIcon(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qColor(PaletteBackColour));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(QColor(255, 200, 200), 1));
    painter.setBrush(QColor(200, 0, 0));
    painter.drawRoundedRect(face, 3, 3);
    // A power sign: an open ring with a bar through its gap.
    const QRectF ring = face.adjusted(face.width() * 0.22, face.height() * 0.24,
                                      -face.width() * 0.22, -face.height() * 0.16);
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(ring, 120 * 16, -240 * 16);
    painter.drawLine(QPointF(face.center().x(), face.top() + face.height() * 0.14),
                     QPointF(face.center().x(), ring.center().y()));
    return image;
}

QImage drawCrossIcon(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qColor(PaletteBackColour));
    QPainter painter(&image);
    const QRect face = QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1);
    painter.setPen(QColor(255, 255, 255));
    painter.setBrush(QColor(212, 208, 200));
    painter.drawRect(face);
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(face.bottomLeft(), face.bottomRight());
    painter.drawLine(face.topRight(), face.bottomRight());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    const QRectF cross = QRectF(face).adjusted(4.5, 4, -4.5, -4);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
    return image;
}

QImage drawCaptionLabel(QSize size, const QString &text)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qColor(TitleBackColour));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = interfaceFont(9.75);
    font.setPixelSize(std::max(8, size.height() - 1));
    painter.setFont(font);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    return image;
}

// A windowed picture box showing `picture` that reports a left click (a left press and
// release on it) to `click`.
std::unique_ptr<PictureBox> makeClickablePicture(QWidget *parent, HWND form, QRect geometry,
                                                 const QImage &picture, const QString &toolTip,
                                                 std::function<void()> click)
{
    auto box = std::make_unique<PictureBox>(PictureBox::Kind::Windowed, parent, form);
    box->setAutoRedraw(true);
    box->Move(geometry.x() * TwipsPerPixel, geometry.y() * TwipsPerPixel,
              geometry.width() * TwipsPerPixel, geometry.height() * TwipsPerPixel);
    box->setPicture(picture);
    box->Refresh();
    if (QWidget *view = box->widget()) {
        view->setToolTip(toolTip);
        // The keyboard stays with the palette window.
        view->setFocusPolicy(Qt::NoFocus);
    }
    auto held = std::make_shared<bool>(false);
    box->MouseDown = [held](int16_t button, int16_t, float, float) {
        if (button == 1)
            *held = true;
    };
    PictureBox *raw = box.get();
    box->MouseUp = [held, raw, click = std::move(click)](int16_t button, int16_t, float x, float y) {
        const bool wasHeld = *held;
        *held = false;
        if (button != 1 || !wasHeld)
            return;
        if (x < 0 || y < 0 || x >= raw->ScaleWidth() || y >= raw->ScaleHeight())
            return;
        // A copy: the click closes the palette and this box with it.
        const std::function<void()> action = click;
        action();
    };
    return box;
}

// ---- Inert parts of the layout -----------------------------------------------------
// The colour, pen-point, buffer, picture-folder, print, rotate and tool buttons and the
// transparency bar are shown in their places; their commands come with the palette's
// tool selection. They take no input: a press on them reaches the background.

QLabel *addLabel(QWidget *parent, QRect geometry, const QString &text, const QColor &foreground,
                 const QColor &background, double points, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setFont(interfaceFont(points));
    label->setAlignment(alignment);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, foreground);
    if (background.isValid()) {
        label->setAutoFillBackground(true);
        colours.setColor(QPalette::Window, background);
    }
    label->setPalette(colours);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QGroupBox *addFrame(QWidget *parent, QRect geometry, const QString &caption, const QString &toolTip)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setGeometry(geometry);
    frame->setFont(interfaceFont(9));
    frame->setToolTip(toolTip);
    frame->setStyleSheet(QStringLiteral(
        "QGroupBox { color: white; border: 1px solid rgb(96, 112, 160); margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 5px; padding: 0 2px; }"));
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->setFocusPolicy(Qt::NoFocus);
    return frame;
}

// A flat button face: a coloured block with a light top-left and a dark bottom-right edge.
QLabel *addButtonFace(QWidget *parent, QRect geometry, const QColor &face, const QString &caption,
                      const QColor &captionColour, double points, const QString &toolTip)
{
    auto *button = addLabel(parent, geometry, caption, captionColour, face, points, Qt::AlignCenter);
    button->setFrameStyle(QFrame::Panel | QFrame::Raised);
    button->setLineWidth(1);
    button->setToolTip(toolTip);
    return button;
}

}  // namespace

Form4::Form4() : Form(QStringLiteral("Form4"))
{
    Timer1.setInterval(500);
    Timer1.setTick([this] { Timer1_Timer(); });
}

Form4::~Form4() = default;

// Borderless and out of the window manager's hands, like the canvas it floats over: it
// must lie above it and keep the keyboard while open.
Qt::WindowFlags Form4::windowFlags() const
{
    return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
        | Qt::BypassWindowManagerHint;
}

void Form4::createControls()
{
    QWidget *window = widget();
    window->setFont(interfaceFont(9));
    const QSize size(PaletteWidthPx, PaletteHeightPx);
    Background = new PaletteBackground(window, hWnd());
    Background->setGeometry(QRect(QPoint(0, 0), size));
    Background->show();
    QWidget *face = Background;

    Pic終了 = makeClickablePicture(face, hWnd(), pxRect(20, 10, 240, 270),
                                   drawExitIcon(pxRect(20, 10, 240, 270).size()),
                                   QStringLiteral("キャプチャ処理を終了します"), [this] { Pic終了_Click(); });
    Label1 = addLabel(face, pxRect(250, 35, 2385, 240), QString(), Qt::white,
                      qColor(TitleBackColour), 9.75, Qt::AlignCenter);
    Label1->setCursor(Qt::SizeAllCursor);
    Picばつ = makeClickablePicture(face, hWnd(), pxRect(2640, 20, 255, 240),
                                   drawCrossIcon(pxRect(2640, 20, 255, 240).size()),
                                   QStringLiteral("フォームを閉じます"), [this] { Picばつ_Click(); });

    // "Pen Color": the eleven colour buttons, black first.
    QGroupBox *penColour = addFrame(face, pxRect(8, 290, 2880, 735), QStringLiteral("Pen Color"),
                                    QStringLiteral("Select Marking Color"));
    struct ColourButton {
        const char *toolTip;
        QColor face;
    };
    static const ColourButton colours[] = {
        {"Black", QColor(0, 0, 0)},       {"Gray", QColor(192, 192, 192)},
        {"White", QColor(255, 255, 255)}, {"Red", QColor(255, 0, 0)},
        {"Geen", QColor(0, 255, 0)},      {"Blue", QColor(0, 0, 255)},
        {"Yellow", QColor(255, 255, 0)},  {"Magenta", QColor(255, 0, 255)},
        {"Cyan", QColor(0, 255, 255)},    {"Orange", QColor(255, 128, 0)},
        {"Brown", QColor(171, 119, 80)},
    };
    for (int i = 0; i < 11; ++i)
        addButtonFace(penColour, pxRect(120 + 240 * i, 360, 255, 255), colours[i].face, QString(),
                      Qt::black, 9, QString::fromLatin1(colours[i].toolTip));
    Label3[0] = addLabel(penColour, pxRect(880, 180, 200, 180), QStringLiteral("▼"),
                         qColor(MarkerArrowColour), QColor(), 6, Qt::AlignLeft | Qt::AlignTop);

    // "Pen Point": thin, standard, thick.
    QGroupBox *penPoint = addFrame(face, pxRect(8, 1020, 1335, 735), QStringLiteral("Pen Point"),
                                   QStringLiteral("Select Marking Point"));
    static const struct {
        int left;
        double points;
        const char *toolTip;
    } points[] = {{120, 3.75, "ポイントを細くします"},
                  {480, 6.75, "ポイントを標準にします"},
                  {840, 9, "ポイントを太くします"}};
    for (const auto &point : points)
        addButtonFace(penPoint, pxRect(point.left, 400, 375, 255), QColor(212, 208, 200),
                      QStringLiteral("●"), Qt::black, point.points,
                      QString::fromUtf8(point.toolTip));
    Label3[1] = addLabel(penPoint, pxRect(600, 210, 200, 180), QStringLiteral("▼"),
                         qColor(MarkerArrowColour), QColor(), 6, Qt::AlignLeft | Qt::AlignTop);

    // "Marker-αBlend": the transparency bar from 5 to 100 percent.
    QGroupBox *alpha = addFrame(face, pxRect(1320, 1020, 1570, 735),
                                QStringLiteral("Marker-αBlend"), QStringLiteral("透過度を調整します"));
    auto *bar = new QScrollBar(Qt::Horizontal, alpha);
    bar->setGeometry(pxRect(120, 480, 1335, 135));
    bar->setRange(5, 100);
    bar->setValue(std::clamp<int>(shared.MarkerAlphaPercent, 5, 100));
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->setFocusPolicy(Qt::NoFocus);
    Label2[1] = addLabel(alpha, pxRect(130, 240, 400, 200), QStringLiteral("5 %"), Qt::white,
                         QColor(), 7.5, Qt::AlignLeft | Qt::AlignTop);
    Label2[0] = addLabel(alpha, pxRect(600, 240, 600, 200), QString(), QColor(96, 160, 255),
                         QColor(), 7.5, Qt::AlignHCenter | Qt::AlignTop);
    Label2[2] = addLabel(alpha, pxRect(1120, 240, 420, 200), QStringLiteral("100%"), Qt::white,
                         QColor(), 7.5, Qt::AlignLeft | Qt::AlignTop);

    // "Buffer Save" and "Buffer Load": three buffers each.
    for (const auto &[left, caption, toolTip] :
         {std::tuple{8, "Buffer Save", "Select Save Buffer Number"},
          std::tuple{1590, "Buffer Load", "Select Load Buffer Number"}}) {
        QGroupBox *buffers = addFrame(face, pxRect(left, 1780, 1300, 615),
                                      QString::fromLatin1(caption), QString::fromLatin1(toolTip));
        for (int n = 0; n < 3; ++n)
            addButtonFace(buffers, pxRect(120 + 390 * n, 250, 330, 285), QColor(212, 208, 200),
                          QString::number(n + 1), Qt::black, 8, QString());
    }

    // "\PicSave Folder": save, previous, the counter, next.
    QGroupBox *folder = addFrame(face, pxRect(8, 2430, 1900, 560), QStringLiteral("\\PicSave Folder"),
                                 QString());
    addButtonFace(folder, pxRect(120, 230, 600, 270), QColor(212, 208, 200), QStringLiteral("Save"),
                  Qt::black, 8, QString());
    addButtonFace(folder, pxRect(780, 230, 300, 270), QColor(212, 208, 200), QStringLiteral("←"),
                  Qt::black, 8, QString());
    Label2[3] = addLabel(folder, pxRect(1100, 250, 400, 240), QString(), Qt::white, QColor(), 8,
                         Qt::AlignCenter);
    addButtonFace(folder, pxRect(1520, 230, 300, 270), QColor(212, 208, 200), QStringLiteral("→"),
                  Qt::black, 8, QString());

    addButtonFace(face, pxRect(1950, 2480, 465, 495), QColor(212, 208, 200), QStringLiteral("印刷"),
                  Qt::black, 7, QString());
    addButtonFace(face, pxRect(2430, 2480, 450, 495), QColor(212, 208, 200), QStringLiteral("回転"),
                  Qt::black, 7, QString());

    // The tools, in two rows.
    static const struct {
        int left, top, width, height;
        const char *caption;
        const char *toolTip;
    } tools[] = {
        {30, 3020, 465, 495, "マ", "マーカーで自由描画します"},
        {510, 3020, 465, 495, "／", "直線を描画します"},
        {990, 3020, 465, 495, "□", "四角を描画します"},
        {1470, 3020, 465, 495, "○", "楕円を描画します"},
        {1950, 3020, 465, 495, "塗", "塗りつぶしを行います"},
        {2430, 3000, 450, 495, "消", "描画部分を消去します"},
        {30, 3540, 465, 420, "・", "カーソルをドットにします"},
        {510, 3540, 465, 420, "切", "指定範囲を画面中央に表示します"},
        {990, 3540, 465, 420, "保", "指定範囲をファイルに保存します"},
        {1470, 3540, 465, 420, "ス", "スライドショーを行います"},
    };
    for (const auto &tool : tools)
        addButtonFace(face, pxRect(tool.left, tool.top, tool.width, tool.height),
                      QColor(212, 208, 200), QString::fromUtf8(tool.caption), Qt::black, 9,
                      QString::fromUtf8(tool.toolTip));

    クローズ = makeClickablePicture(face, hWnd(), pxRect(15, 4400, 2880, 195),
                                   drawCaptionLabel(pxRect(15, 4400, 2880, 195).size(),
                                                    QStringLiteral("Close")),
                                   QStringLiteral("フォームを閉じます"), [this] { クローズ_Click(); });
}

void Form4::destroyControls()
{
    Timer1.setEnabled(false);
    Pic終了.reset();
    Picばつ.reset();
    クローズ.reset();
    Label1 = nullptr;
    Label2 = {};
    Label3 = {};
    Background = nullptr;  // deleted with the window's widget
}

// ---- Opening ---------------------------------------------------------------------------

void Form4::Form_Load()
{
    PaletteWidthPx = 194;
    PaletteHeightPx = 308;

    // A remembered position of exactly (0, 0) counts as none: centred across, and placed
    // down as if the window were 492 pixels tall.
    double left = 0;
    double top = 0;
    if (shared.PaletteLeftPx != 0 || shared.PaletteTopPx != 0) {
        left = double(shared.PaletteLeftPx) * Screen::TwipsPerPixelX();
        top = double(shared.PaletteTopPx) * Screen::TwipsPerPixelY();
    } else {
        left = (Screen::Width() - 194.0 * Screen::TwipsPerPixelX()) / 2;
        top = (Screen::Height() - (800.0 - 308.0) * Screen::TwipsPerPixelY()) / 2;
    }
    setLeft(raster::nearest(left));
    setTop(raster::nearest(top));
    setWidth(PaletteWidthPx * Screen::TwipsPerPixelX());
    setHeight(PaletteHeightPx * Screen::TwipsPerPixelY());
    SetWindowPos(hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    if (shared.MarkerAlphaPercent < 5)
        shared.MarkerAlphaPercent = 5;
    Label2[0]->setText(QString::number(shared.MarkerAlphaPercent) + QStringLiteral("%"));

    shared.DrawEnabled = 0;

    if (const int colourLeft = colourMarkerLeft(shared.PenColorIndex); colourLeft >= 0)
        Label3[0]->move(px(colourLeft), Label3[0]->y());
    if (const int widthLeft = widthMarkerLeft(shared.PenWidthIndex); widthLeft >= 0)
        Label3[1]->move(px(widthLeft), Label3[1]->y());

    showClock();
    Label2[3]->setText(QString::number(shared.PicSaveIndex + 1));

    shared.PaletteOpen = 1;
    if (forms::Form2)
        forms::Form2->Timer1.setEnabled(false);

    pictures::createFolderIfMissing(pictures::Folder::PicSave);
    List1.Clear();
    for (const QString &name : pictures::fileNames(pictures::Folder::PicSave))
        List1.AddItem(name);

    RECT rect;
    GetWindowRect(hWnd(), &rect);
    ClipCursor(&rect);

    // The wheel slot table is rebuilt from the wheel order when the tool buttons come,
    // which are its only readers here.

    PageDownArmed = 0;
    PageUpArmed = 0;
    if (forms::Form2)
        forms::Form2->Timer2.setEnabled(false);
    Timer1.setEnabled(true);
}

void Form4::showClock()
{
    if (Label1)
        Label1->setText(QStringLiteral("Inkveil  ") + Now().time().toString(QStringLiteral("H:mm:ss")));
}

// ---- Closing ---------------------------------------------------------------------------

namespace {

void resetZoomState()
{
    if (shared.CurrentMode != ModeMagnified)
        return;
    shared.CurrentMode = ModeMagnifierReady;
    if (forms::Form2 && forms::Form2->Picture1)
        forms::Form2->setCanvasCursor(forms::store().Image2[0]);
}

}  // namespace

void Form4::ResetZoomState()
{
    resetZoomState();
}

// Every command that ends the palette ends here. The palette is unloaded and destroyed
// on the way, usually from inside one of its own handlers: after that nothing of it is
// touched, here or in the callers.
void Form4::フォーム4を閉じる()
{
    if (forms::Form2) {
        forms::Form2->Timer1.setEnabled(true);
        forms::Form2->Timer2.setEnabled(true);
    }
    Timer1.setEnabled(false);

    shared.PaletteOpen = 0;
    ClipCursor(nullptr);

    Hide();

    RECT rect;
    GetWindowRect(hWnd(), &rect);
    shared.PaletteLeftPx = rect.left;
    shared.PaletteTopPx = rect.top;

    setLeft(-1600 * Screen::TwipsPerPixelX());
    setTop(-1600 * Screen::TwipsPerPixelY());

    POINT cursor;
    GetCursorPos(&cursor);
    shared.StrokeX0 = shared.StrokeX1 = cursor.x;
    shared.StrokeY0 = shared.StrokeY1 = cursor.y;

    shared.DrawEnabled = -1;
    shared.MarkerArmed = 0;

    Form4 *self = this;
    if (forms::Form4 == self)
        forms::unloadAndDrop(forms::Form4);
    else
        Unload();

    Sleep(100);
    if (forms::Form2 && forms::Form2->Picture1) {
        forms::Form2->Picture1->Refresh();
        // The system hands the keyboard back to the window under a closed one; here the
        // canvas asks for it, so that its keys work again at once.
        SetFocus(forms::Form2->Picture1->hWnd());
    }
}

void Form4::Form_Unload(int16_t &cancel)
{
    ClipCursor(nullptr);
    if (forms::Form4 == this)
        forms::Form4 = nullptr;
    // The canvas shows the snapshot taken when the palette opened, or what a command put
    // into it meanwhile.
    if (forms::Form2 && forms::Form2->Picture1) {
        const int w = Screen::WidthPixels();
        const int h = Screen::HeightPixels();
        BitBlt(forms::Form2->Picture1->hDC(), 0, 0, w, h, forms::store().バッファPic1.hDC(), 0, 0,
               SRCCOPY);
    }
    Screen::setMousePointer(0);
}

// ---- Commands --------------------------------------------------------------------------

void Form4::Pic終了_Click()
{
    フォーム4を閉じる();
    if (forms::Form2)
        forms::Form2->プログラム終了();
}

void Form4::Picばつ_Click()
{
    フォーム4を閉じる();
    resetZoomState();
}

void Form4::クローズ_Click()
{
    フォーム4を閉じる();
    resetZoomState();
}

void Form4::閉じる_Click()
{
    フォーム4を閉じる();
    resetZoomState();
}

void Form4::Form_KeyDown(int16_t &KeyCode, int16_t Shift)
{
    if (KeyCode == VK_CONTROL) {
        フォーム4を閉じる();
        return;
    }
    if (KeyCode == VK_ESCAPE) {
        フォーム4を閉じる();
        if (forms::Form2)
            forms::Form2->プログラム終了();
    }
}

// A press anywhere on the background or on the title drags the window.
void Form4::Form_MouseDown(int16_t Button, int16_t Shift, float X, float Y)
{
    const QPoint at(px(int(X)), px(int(Y)));
    if (Label1 && Label1->geometry().contains(at)) {
        Label1_MouseDown(Button, Shift, X, Y);
        return;
    }
    dragWindow();
}

void Form4::Label1_MouseDown(int16_t Button, int16_t Shift, float X, float Y)
{
    dragWindow();
}

void Form4::dragWindow()
{
    ReleaseCapture();
    // The system's move loop takes the cursor over while it runs; the confinement to the
    // old place would hold the window back.
    ClipCursor(nullptr);
    SendMessageA(hWnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    if (!isLoaded())
        return;
    RECT rect;
    GetWindowRect(hWnd(), &rect);
    ClipCursor(&rect);
}

// ---- The palette timer -----------------------------------------------------------------

void Form4::Timer1_Timer()
{
    showClock();
    // Page Down and Page Up page through the saved pictures; the first poll that sees a
    // key only arms it. The paging itself comes with the saved-picture browser.
    if (GetAsyncKeyState(VK_NEXT) != 0) {
        if (PageDownArmed == 0)
            PageDownArmed = 1;
        return;
    }
    if (GetAsyncKeyState(VK_PRIOR) != 0) {
        if (PageUpArmed == 0)
            PageUpArmed = 1;
    }
}
