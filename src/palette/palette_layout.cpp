// The palette's window: its background and every control in its place, as designed in
// twips. The commands behind the controls are in form4.cpp.

#include "palette/form4.h"

#include "app/shared_state.h"
#include "palette/palette_pictures.h"
#include "platform/form_style.h"
#include "platform/qt_input.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace {

using namespace palette;

// The window's background: paints the back colour and hands Qt's input to the window
// registry, where it reaches the form (or a control with a window of its own) the same
// way simulated input does.
class PaletteBackground final : public QWidget {
public:
    PaletteBackground(QWidget *parent, HWND form) : QWidget(parent), m_form(form)
    {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, qColorOf(PaletteBackColour));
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

void Form4::createControls()
{
    QWidget *window = widget();
    window->setFont(interfaceFont(9));
    const QSize size(PaletteWidthPx, PaletteHeightPx);
    Background = new PaletteBackground(window, hWnd());
    Background->setGeometry(QRect(QPoint(0, 0), size));
    Background->show();
    QWidget *face = Background;

    Pic終了 = makeClickablePicture(face, hWnd(), pixelRectFromTwips(20, 10, 240, 270),
                                   drawExitIcon(pixelRectFromTwips(20, 10, 240, 270).size()),
                                   QStringLiteral("キャプチャ処理を終了します"), [this] { Pic終了_Click(); });
    Label1 = addLabel(face, pixelRectFromTwips(250, 35, 2385, 240), QString(), Qt::white,
                      qColorOf(TitleBackColour), 9.75, Qt::AlignCenter);
    Label1->setCursor(Qt::SizeAllCursor);
    Picばつ = makeClickablePicture(face, hWnd(), pixelRectFromTwips(2640, 20, 255, 240),
                                   drawCrossIcon(pixelRectFromTwips(2640, 20, 255, 240).size()),
                                   QStringLiteral("フォームを閉じます"), [this] { Picばつ_Click(); });

    // "Pen Color": the eleven colour buttons, black first.
    QGroupBox *penColour = addFrame(face, pixelRectFromTwips(8, 290, 2880, 735), QStringLiteral("Pen Color"),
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
        addButtonFace(penColour, pixelRectFromTwips(120 + 240 * i, 360, 255, 255), colours[i].face, QString(),
                      Qt::black, 9, QString::fromLatin1(colours[i].toolTip));
    Label3[0] = addLabel(penColour, pixelRectFromTwips(880, 180, 200, 180), QStringLiteral("▼"),
                         qColorOf(MarkerArrowColour), QColor(), 6, Qt::AlignLeft | Qt::AlignTop);

    // "Pen Point": thin, standard, thick.
    QGroupBox *penPoint = addFrame(face, pixelRectFromTwips(8, 1020, 1335, 735), QStringLiteral("Pen Point"),
                                   QStringLiteral("Select Marking Point"));
    static const struct {
        int left;
        double points;
        const char *toolTip;
    } points[] = {{120, 3.75, "ポイントを細くします"},
                  {480, 6.75, "ポイントを標準にします"},
                  {840, 9, "ポイントを太くします"}};
    for (const auto &point : points)
        addButtonFace(penPoint, pixelRectFromTwips(point.left, 400, 375, 255), QColor(212, 208, 200),
                      QStringLiteral("●"), Qt::black, point.points,
                      QString::fromUtf8(point.toolTip));
    Label3[1] = addLabel(penPoint, pixelRectFromTwips(600, 210, 200, 180), QStringLiteral("▼"),
                         qColorOf(MarkerArrowColour), QColor(), 6, Qt::AlignLeft | Qt::AlignTop);

    // "Marker-αBlend": the transparency bar from 5 to 100 percent.
    QGroupBox *alpha = addFrame(face, pixelRectFromTwips(1320, 1020, 1570, 735),
                                QStringLiteral("Marker-αBlend"), QStringLiteral("透過度を調整します"));
    auto *bar = new QScrollBar(Qt::Horizontal, alpha);
    bar->setGeometry(pixelRectFromTwips(120, 480, 1335, 135));
    bar->setRange(5, 100);
    bar->setValue(std::clamp<int>(shared.MarkerAlphaPercent, 5, 100));
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->setFocusPolicy(Qt::NoFocus);
    Label2[1] = addLabel(alpha, pixelRectFromTwips(130, 240, 400, 200), QStringLiteral("5 %"), Qt::white,
                         QColor(), 7.5, Qt::AlignLeft | Qt::AlignTop);
    Label2[0] = addLabel(alpha, pixelRectFromTwips(600, 240, 600, 200), QString(), QColor(96, 160, 255),
                         QColor(), 7.5, Qt::AlignHCenter | Qt::AlignTop);
    Label2[2] = addLabel(alpha, pixelRectFromTwips(1120, 240, 420, 200), QStringLiteral("100%"), Qt::white,
                         QColor(), 7.5, Qt::AlignLeft | Qt::AlignTop);

    // "Buffer Save" and "Buffer Load": three buffers each.
    for (const auto &[left, caption, toolTip] :
         {std::tuple{8, "Buffer Save", "Select Save Buffer Number"},
          std::tuple{1590, "Buffer Load", "Select Load Buffer Number"}}) {
        QGroupBox *buffers = addFrame(face, pixelRectFromTwips(left, 1780, 1300, 615),
                                      QString::fromLatin1(caption), QString::fromLatin1(toolTip));
        for (int n = 0; n < 3; ++n)
            addButtonFace(buffers, pixelRectFromTwips(120 + 390 * n, 250, 330, 285), QColor(212, 208, 200),
                          QString::number(n + 1), Qt::black, 8, QString());
    }

    // "\PicSave Folder": save, previous, the counter, next.
    QGroupBox *folder = addFrame(face, pixelRectFromTwips(8, 2430, 1900, 560), QStringLiteral("\\PicSave Folder"),
                                 QString());
    addButtonFace(folder, pixelRectFromTwips(120, 230, 600, 270), QColor(212, 208, 200), QStringLiteral("Save"),
                  Qt::black, 8, QString());
    addButtonFace(folder, pixelRectFromTwips(780, 230, 300, 270), QColor(212, 208, 200), QStringLiteral("←"),
                  Qt::black, 8, QString());
    Label2[3] = addLabel(folder, pixelRectFromTwips(1100, 250, 400, 240), QString(), Qt::white, QColor(), 8,
                         Qt::AlignCenter);
    addButtonFace(folder, pixelRectFromTwips(1520, 230, 300, 270), QColor(212, 208, 200), QStringLiteral("→"),
                  Qt::black, 8, QString());

    addButtonFace(face, pixelRectFromTwips(1950, 2480, 465, 495), QColor(212, 208, 200), QStringLiteral("印刷"),
                  Qt::black, 7, QString());
    addButtonFace(face, pixelRectFromTwips(2430, 2480, 450, 495), QColor(212, 208, 200), QStringLiteral("回転"),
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
        addButtonFace(face, pixelRectFromTwips(tool.left, tool.top, tool.width, tool.height),
                      QColor(212, 208, 200), QString::fromUtf8(tool.caption), Qt::black, 9,
                      QString::fromUtf8(tool.toolTip));

    クローズ = makeClickablePicture(face, hWnd(), pixelRectFromTwips(15, 4400, 2880, 195),
                                   drawCaptionLabel(pixelRectFromTwips(15, 4400, 2880, 195).size(),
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
