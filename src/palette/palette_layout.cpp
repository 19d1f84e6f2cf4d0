// The palette's window: its background and every control in its place, as designed in
// twips. The commands behind the controls are in form4.cpp.

#include "palette/form4.h"

#include "app/shared_state.h"
#include "palette/palette_pictures.h"
#include "platform/form_style.h"
#include "platform/controls.h"
#include "platform/qt_input.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

using namespace palette;

// The palette's frames: white captions on a blue-grey edge.
QGroupBox *addFrame(QWidget *parent, QRect geometry, const QString &caption, const QString &toolTip)
{
    // The geometry is in pixels, while the controls placed inside a frame are given in twips.
    // Callers therefore convert the design rectangle with pixelRectFromTwips first.
    return controls::addFrame(parent, geometry, caption, Qt::white, QColor(96, 112, 160), toolTip);
}

constexpr QColor ButtonFace(212, 208, 200);

}  // namespace

// Builds the window from the back to the front: the background, then the frames on it, then the
// controls on a frame or straight on the background. It needs the window to exist already, since
// both widget() and hWnd() are handed on. The helpers below capture locals by reference and are
// used only during this call; the event handlers outlive it and so capture `this` and plain
// numbers by value.
void Form4::createControls()
{
    QWidget *window = widget();
    window->setFont(interfaceFont(9));
    // Pixels, not twips. At 15 twips to the pixel, 194 x 308 is 2910 x 4620 twips, so the "Close"
    // strip at the foot, which ends at 4400 + 195 = 4595, still fits.
    const QSize size(PaletteWidthPx, PaletteHeightPx);
    Background = new controls::FormBackground(window, hWnd(), qColorOf(PaletteBackColour));
    Background->setGeometry(QRect(QPoint(0, 0), size));
    Background->show();
    QWidget *face = Background;
    HWND form = hWnd();

    // A button of the palette at its design place (twips, within `parent`).
    const auto button = [&](QWidget *parent, const char *name, QRect twips, const QString &toolTip) {
        // Adding the control to m_controls is what lets destroyControls deal with all of them in
        // one call, so a control made without this helper has to be added by hand, as the
        // transparency bar is. The twips count from the corner of `parent`, so the same numbers
        // mean different places in different frames.
        auto *made = m_controls.add(new controls::CommandButton(QString::fromUtf8(name), parent, form));
        made->Move(twips.x(), twips.y(), twips.width(), twips.height());
        made->setToolTipText(toolTip);
        return made;
    };
    const auto label = [&](QWidget *parent, const char *name, QRect twips, const QString &text,
                           const QColor &foreground, const QColor &background, double points,
                           Qt::Alignment alignment) {
        // An empty `text` is for labels whose text changes while the palette is open. A default
        // QColor() as `background` is Qt's invalid colour, meaning that no particular colour is
        // asked for.
        auto *made = m_controls.add(new controls::Label(QString::fromUtf8(name), parent, form));
        made->Move(twips.x(), twips.y(), twips.width(), twips.height());
        made->setCaption(text);
        made->setForeColor(foreground);
        made->setBackColor(background);
        made->setFont(interfaceFont(points));
        made->setAlignment(alignment);
        return made;
    };
    const auto picture = [&](const char *name, QRect twips, const QImage &image, const QString &toolTip) {
        // Unlike the two helpers above, this one has no parent argument: pictures sit directly on
        // the background.
        auto *made = m_controls.add(new controls::PictureControl(QString::fromUtf8(name), face, form));
        made->Move(twips.x(), twips.y(), twips.width(), twips.height());
        made->setPicture(image);
        made->setToolTipText(toolTip);
        return made;
    };

    // The icon is drawn for the pixel size of this same rectangle, but from the numbers written
    // out again, so both places must change together. The closing cross below repeats its numbers
    // in the same way.
    const QRect exitRect(20, 10, 240, 270);
    Pic終了 = picture("Pic終了", exitRect,
                      drawExitIcon(pixelRectFromTwips(20, 10, 240, 270).size()),
                      QStringLiteral("キャプチャ処理を終了します"));
    Pic終了->Click = [this] { Pic終了_Click(); };
    Label1 = label(face, "Label1", QRect(250, 35, 2385, 240), QString(), Qt::white,
                   qColorOf(TitleBackColour), 9.75, Qt::AlignCenter);
    Label1->setCursor(Qt::SizeAllCursor);
    // The press is used rather than the click, because a drag has to begin while the button is
    // still down.
    Label1->MouseDown = [this](int16_t b, int16_t s, float x, float y) { Label1_MouseDown(b, s, x, y); };
    Picばつ = picture("Picばつ", QRect(2640, 20, 255, 240),
                      drawCrossIcon(pixelRectFromTwips(2640, 20, 255, 240).size()),
                      QStringLiteral("フォームを閉じます"));
    Picばつ->Click = [this] { Picばつ_Click(); };

    // "Pen Color": the eleven colour buttons, black first.
    QGroupBox *penColour = addFrame(face, pixelRectFromTwips(8, 290, 2880, 735), QStringLiteral("Pen Color"),
                                    QStringLiteral("Select Marking Color"));
    // A pointer to member names the field without naming a window. The static table is built once
    // and serves every later palette, each of which fills its own fields through `this->*`.
    struct ColourButton {
        controls::CommandButton *Form4::*member;
        const char *name;
        const char *toolTip;
        QColor face;
        int32_t colorIndex;
    };
    // The row order is not the index order: black stands first but has index 11, and the others
    // follow as 1 to 10. The position comes from the row in the table, the pen colour from
    // colorIndex, so rows can be moved without changing what a button selects.
    static const ColourButton colours[] = {
        {&Form4::黒, "黒", "Black", QColor(0, 0, 0), 11},
        {&Form4::灰, "灰", "Gray", QColor(192, 192, 192), 1},
        {&Form4::白, "白", "White", QColor(255, 255, 255), 2},
        {&Form4::赤, "赤", "Red", QColor(255, 0, 0), 3},
        {&Form4::緑, "緑", "Geen", QColor(0, 255, 0), 4},
        {&Form4::青, "青", "Blue", QColor(0, 0, 255), 5},
        {&Form4::黄, "黄", "Yellow", QColor(255, 255, 0), 6},
        {&Form4::マゼンタ, "マゼンタ", "Magenta", QColor(255, 0, 255), 7},
        {&Form4::シアン, "シアン", "Cyan", QColor(0, 255, 255), 8},
        {&Form4::オレンジ, "オレンジ", "Orange", QColor(255, 128, 0), 9},
        {&Form4::茶, "茶", "Brown", QColor(171, 119, 80), 10},
    };
    // The step of 240 is 15 twips less than the width of 255, so neighbours overlap by one pixel
    // at 15 twips to the pixel. The last button starts at 120 + 240 * 10 = 2520 and ends at 2775,
    // inside the frame's 2880.
    for (int i = 0; i < 11; ++i) {
        const ColourButton &c = colours[i];
        auto *made = button(penColour, c.name, QRect(120 + 240 * i, 360, 255, 255),
                            QString::fromLatin1(c.toolTip));
        // Only the look of the button. The click passes on the index alone, so a different colour
        // here would not change what the pen draws.
        made->setBackColor(c.face);
        made->Click = [this, index = c.colorIndex] { colourClicked(index); };
        this->*c.member = made;
    }
    Label3[0] = label(penColour, "Label3(0)", QRect(880, 180, 200, 180), QStringLiteral("▼"),
                      qColorOf(MarkerArrowColour), QColor(), 6, Qt::AlignLeft | Qt::AlignTop);

    // "Pen Point": thin, standard, thick.
    QGroupBox *penPoint = addFrame(face, pixelRectFromTwips(8, 1020, 1335, 735), QStringLiteral("Pen Point"),
                                   QStringLiteral("Select Marking Point"));
    // The size of the dot in points stands for the thickness of the pen: 3.75, 6.75 and 9 go with
    // the widths 2, 5 and 8 that drawWidthOf gives for the indexes 1, 2 and 3.
    static const struct {
        controls::CommandButton *Form4::*member;
        const char *name;
        int left;
        double points;
        const char *toolTip;
    } points[] = {{&Form4::ポイント小, "ポイント小", 120, 3.75, "ポイントを細くします"},
                  {&Form4::ポイント中, "ポイント中", 480, 6.75, "ポイントを標準にします"},
                  {&Form4::ポイント大, "ポイント大", 840, 9, "ポイントを太くします"}};
    // Pen points count from 1, so the index is i + 1; drawWidthOf gives 0 for an index of 0.
    for (int i = 0; i < 3; ++i) {
        auto *made = button(penPoint, points[i].name, QRect(points[i].left, 400, 375, 255),
                            QString::fromUtf8(points[i].toolTip));
        made->setCaption(QStringLiteral("●"));
        made->setFont(interfaceFont(points[i].points));
        made->Click = [this, index = i + 1] { penPointClicked(index); };
        this->*points[i].member = made;
    }
    Label3[1] = label(penPoint, "Label3(1)", QRect(600, 210, 200, 180), QStringLiteral("▼"),
                      qColorOf(MarkerArrowColour), QColor(), 6, Qt::AlignLeft | Qt::AlignTop);

    // "Marker-αBlend": the transparency bar from 5 to 100 percent.
    QGroupBox *alpha = addFrame(face, pixelRectFromTwips(1320, 1020, 1570, 735),
                                QStringLiteral("Marker-αBlend"), QStringLiteral("透過度を調整します"));
    AlphaBlend = m_controls.add(new controls::HScrollBar(QStringLiteral("AlphaBlend"), alpha, form));
    AlphaBlend->Move(120, 480, 1335, 135);
    // The value is stored as the marker's percentage just as it is, so the lower end of 5 keeps
    // the marker from vanishing altogether. The fixed labels "5 %" and "100%" repeat these limits
    // and must change with them.
    AlphaBlend->setRange(5, 100);
    AlphaBlend->LargeChange = 10;
    Label2[1] = label(alpha, "Label2(1)", QRect(130, 240, 400, 200), QStringLiteral("5 %"), Qt::white,
                      QColor(), 7.5, Qt::AlignLeft | Qt::AlignTop);
    // Left empty here; AlphaBlend_Change writes the current percentage into it.
    Label2[0] = label(alpha, "Label2(0)", QRect(600, 240, 600, 200), QString(), QColor(96, 160, 255),
                      QColor(), 7.5, Qt::AlignHCenter | Qt::AlignTop);
    Label2[2] = label(alpha, "Label2(2)", QRect(1120, 240, 420, 200), QStringLiteral("100%"), Qt::white,
                      QColor(), 7.5, Qt::AlignLeft | Qt::AlignTop);

    // "Buffer Save" and "Buffer Load": three buffers each.
    QGroupBox *saves = addFrame(face, pixelRectFromTwips(8, 1780, 1300, 615), QStringLiteral("Buffer Save"),
                                QStringLiteral("Select Save Buffer Number"));
    QGroupBox *loads = addFrame(face, pixelRectFromTwips(1590, 1780, 1300, 615),
                                QStringLiteral("Buffer Load"), QStringLiteral("Select Load Buffer Number"));
    static const struct {
        controls::CommandButton *Form4::*save;
        controls::CommandButton *Form4::*load;
        const char *saveName;
        const char *loadName;
        const char *saveTip;
        const char *loadTip;
    } buffers[] = {
        {&Form4::セーブBF1, &Form4::ロードBF1, "セーブBF1", "ロードBF1", "Buffer №1 にセーブします", "Buffer №1 からロードします"},
        {&Form4::セーブBF2, &Form4::ロードBF2, "セーブBF2", "ロードBF2", "Buffer №2 にセーブします", "Buffer №2 からロードします"},
        {&Form4::セーブBF3, &Form4::ロードBF3, "セーブBF3", "ロードBF3", "Buffer №3 にセーブします", "Buffer №3 からロードします"},
    };
    // Both buttons of a pair use the same `place`, each within its own frame. For n = 1 that is
    // left 120 + 360 = 480 and buffer number 2, which bufferOf turns into ScreenBF2 with its flag
    // BufferFilled2.
    for (int n = 0; n < 3; ++n) {
        const QRect place(120 + 360 * n, 240, 375, 255);
        auto *save = button(saves, buffers[n].saveName, place, QString::fromUtf8(buffers[n].saveTip));
        // The icon takes the button's size, so it has to be drawn after the helper has moved the
        // button into place.
        save->setPicture(drawBufferIcon(save->size(), n + 1, BufferDirection::Save));
        save->Click = [this, number = n + 1] { saveBufferClicked(number); };
        this->*buffers[n].save = save;
        auto *load = button(loads, buffers[n].loadName, place, QString::fromUtf8(buffers[n].loadTip));
        load->setPicture(drawBufferIcon(load->size(), n + 1, BufferDirection::Load));
        load->Click = [this, number = n + 1] { loadBufferClicked(number); };
        this->*buffers[n].load = load;
    }

    // "\PicSave Folder": save, previous, the counter, next.
    QGroupBox *folder = addFrame(face, pixelRectFromTwips(8, 2430, 1900, 560), QStringLiteral("\\PicSave Folder"),
                                 QString());
    PicSave = button(folder, "PicSave", QRect(120, 220, 500, 255), QStringLiteral("画面をファイルに保存します"));
    PicSave->setCaption(QStringLiteral("Save"));
    PicSave->setFont(interfaceFont(8));
    PicSave->Click = [this] { PicSave_Click(); };
    左PicSaveLoad = button(folder, "左PicSaveLoad", QRect(720, 220, 330, 255),
                           QStringLiteral("1つ前の Bitmap ファイルを Load します"));
    左PicSaveLoad->setCaption(QStringLiteral("←"));
    左PicSaveLoad->Click = [this] { 左PicSaveLoad_Click(); };
    // The counter starts blank; pageSavedPictures writes PicSaveIndex + 1 into it, so the picture
    // at index 0 shows as 1.
    Label2[3] = label(folder, "Label2(3)", QRect(1080, 240, 375, 220), QString(), Qt::blue, Qt::white, 8,
                      Qt::AlignCenter);
    Label2[3]->setToolTipText(
        QStringLiteral("ここをダブルクリックすると、最初の Bitmap ファイルを Load します"));
    // The handler resets the paging state and then takes the same path as the "→" button.
    Label2[3]->DblClick = [this] { Label2_DblClick(); };
    右PicSaveLoad = button(folder, "右PicSaveLoad", QRect(1440, 220, 330, 255),
                           QStringLiteral("1つ後の Bitmap ファイルを Load します"));
    右PicSaveLoad->setCaption(QStringLiteral("→"));
    右PicSaveLoad->Click = [this] { 右PicSaveLoad_Click(); };

    プリントアウト = button(face, "プリントアウト", QRect(1950, 2480, 465, 495),
                            QStringLiteral("プリンターに印刷します"));
    プリントアウト->setBackColor(QColor(192, 192, 192));
    プリントアウト->setPicture(drawPrinterIcon(QSize(24, 24)));
    プリントアウト->Click = [this] { プリントアウト_Click(); };
    回転 = button(face, "回転", QRect(2430, 2480, 450, 495), QStringLiteral("画面を１８０度回転します"));
    回転->setBackColor(QColor(192, 255, 192));
    回転->setPicture(drawRotateIcon(QSize(24, 24)));
    回転->Click = [this] { 回転_Click(); };

    // The tools, in two rows, with the canvas pointer of each as its icon.
    static const struct {
        // The order of the rows is binding: row i becomes tool number i + 1, which toolClicked
        // looks up in the Tools table of form4_tools.cpp. カット is row 7, so it sends 8 and gets
        // Tools[7], the entry with ModeCut. Moving a row in one table alone would make buttons
        // start the wrong tool.
        controls::CommandButton *Form4::*member;
        const char *name;
        int left, top, width, height;
        const char *toolTip;
    } tools[] = {
        {&Form4::マーカー, "マーカー", 30, 3020, 465, 495, "マーカーで自由描画します"},
        {&Form4::直線, "直線", 510, 3020, 465, 495, "直線を描画します"},
        {&Form4::四角, "四角", 990, 3020, 465, 495, "四角を描画します"},
        {&Form4::楕円, "楕円", 1470, 3020, 465, 495, "楕円を描画します"},
        {&Form4::塗りつぶし, "塗りつぶし", 1950, 3020, 465, 495, "塗りつぶしを行います"},
        {&Form4::消しゴム, "消しゴム", 2430, 3000, 450, 495, "描画部分を消去します"},
        {&Form4::ドット, "ドット", 30, 3540, 465, 420, "カーソルをドットにします"},
        {&Form4::カット, "カット", 510, 3540, 465, 420, "指定範囲を画面中央に表示します"},
        {&Form4::カットセーブ, "カットセーブ", 990, 3540, 465, 420, "指定範囲をファイルに保存します"},
        {&Form4::スライドショー, "スライドショー", 1470, 3540, 465, 420, "スライドショーを行います"},
    };
    for (int i = 0; i < 10; ++i) {
        const auto &tool = tools[i];
        auto *made = button(face, tool.name, QRect(tool.left, tool.top, tool.width, tool.height),
                            QString::fromUtf8(tool.toolTip));
        // The icon goes by the same number as the command, so it too depends on the row order.
        made->setPicture(drawToolIcon(i + 1));
        made->Click = [this, number = i + 1] { toolClicked(number); };
        this->*tool.member = made;
    }

    クローズ = label(face, "クローズ", QRect(15, 4400, 2880, 195), QStringLiteral("Close"), Qt::white,
                     qColorOf(TitleBackColour), 9.75, Qt::AlignCenter);
    クローズ->setToolTipText(QStringLiteral("フォームを閉じます"));
    クローズ->Click = [this] { クローズ_Click(); };
    // Below the visible area, as designed.
    閉じる = button(face, "閉じる", QRect(1080, 6120, 1215, 375), QStringLiteral("フォームを閉じます"));
    // Its top of 6120 twips is pixel 408 at 15 twips to the pixel, well past the window height of
    // 308.
    閉じる->setCaption(QStringLiteral("Close"));
    閉じる->Click = [this] { 閉じる_Click(); };

    // The bar's value comes last: its change handler writes to the label.
    AlphaBlend->Change = [this] { AlphaBlend_Change(); };
    // The key code is passed by reference because the handler sets it to 0 once it has used Ctrl
    // to close the palette; with a copy, the caller would still see the key.
    AlphaBlend->KeyDown = [this](int16_t &keyCode, int16_t shift) { AlphaBlend_KeyDown(keyCode, shift); };
}

// The counterpart of createControls: afterwards no member points to a control of the closed
// window. The frames need no reset, as they were held only in local variables.
void Form4::destroyControls()
{
    // The timer goes first, since its tick works with the clock label and the paging keys, which
    // belong to the open window.
    Timer1.setEnabled(false);
    m_controls.forgetWindows();
    // The members are plain pointers and do not notice when a control goes away. Null is what
    // checks such as `if (Label2[3])` rely on, so a control given a new member in createControls
    // needs its reset here as well.
    Label1 = nullptr;
    Label2 = {};
    Label3 = {};
    Pic終了 = Picばつ = nullptr;
    クローズ = nullptr;
    閉じる = nullptr;
    黒 = 灰 = 白 = 赤 = 緑 = 青 = 黄 = マゼンタ = シアン = オレンジ = 茶 = nullptr;
    ポイント小 = ポイント中 = ポイント大 = nullptr;
    AlphaBlend = nullptr;
    セーブBF1 = セーブBF2 = セーブBF3 = ロードBF1 = ロードBF2 = ロードBF3 = nullptr;
    PicSave = 左PicSaveLoad = 右PicSaveLoad = nullptr;
    プリントアウト = 回転 = nullptr;
    マーカー = 直線 = 四角 = 楕円 = 塗りつぶし = 消しゴム = ドット = カット = カットセーブ = スライドショー = nullptr;
    Background = nullptr;
}
