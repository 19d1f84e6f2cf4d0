// The palette's window: its background and every control in its place, as designed in
// twips. The commands behind the controls are in form4.cpp.

#include "palette/form4.h"

#include "controls/controls.h"
#include "form_kit/control_builder.h"
#include "palette/palette_pictures.h"
#include "palette/pen_panel.h"
#include "platform/form_style.h"

#include <QWidget>

namespace {

using namespace palette;
using form_kit::ControlRow;
using form_kit::FrameSlot;

// The palette's frames: white captions on a blue-grey edge.
const QColor FrameBorder(96, 112, 160);

// A picture drawn for a control of `twips`, at the control's size in pixels.
QSize pixelSizeOf(QRect twips)
{
    // The whole rectangle goes through the same conversion, and only the size is kept, because
    // each picture is drawn in its own coordinates from zero. At 96 dpi a pixel is 15 twips, so a
    // control of 240 by 270 twips needs a picture of 16 by 18 pixels.
    return pixelRectFromTwips(twips.x(), twips.y(), twips.width(), twips.height()).size();
}

// The values createPenPanel needs to lay out this window's pen frames, in twips of the palette
// face. The three tool tips follow the width index from 1 to 3, so their order must match the
// buttons. The empty QColor is an invalid colour and gives the width buttons no face colour of
// their own. The last two entries are the size and the point size of the "▼" markers.
const PenPanelDesign PalettePenPanel = {
    {QRect(8, 290, 2880, 735), QT_TRANSLATE_NOOP("Inkveil", "Pen Color"), QT_TRANSLATE_NOOP("Inkveil", "Select Marking Color")},
    {QRect(8, 1020, 1335, 735), QT_TRANSLATE_NOOP("Inkveil", "Pen Point"), QT_TRANSLATE_NOOP("Inkveil", "Select Marking Point")},
    Qt::white,
    {QT_TRANSLATE_NOOP("Inkveil", "ポイントを細くします"), QT_TRANSLATE_NOOP("Inkveil", "ポイントを標準にします"), QT_TRANSLATE_NOOP("Inkveil", "ポイントを太くします")},
    QColor(),
    QSize(200, 180),
    6,
};

}  // namespace

// Builds the window from the back to the front: the background, the title row, the pen panel, then
// the rest of the face. A row names its control by the address of a member and its parent by the
// address of a pointer, so a table can be written before the widgets it refers to exist. Handlers
// that no row carries are attached after the build that fills their member. The lambdas capture
// this, so the form must outlive the controls that call them.
void Form4::createControls()
{
    QWidget *window = widget();
    window->setFont(interfaceFont(9));
    // The background covers the full palette area and is the parent of everything placed directly
    // on the face, so the twips in the tables count from its top left corner.
    Background = new controls::FormBackground(window, hWnd(), qColorOf(PaletteBackColour));
    Background->setGeometry(QRect(0, 0, PaletteWidthPx, PaletteHeightPx));
    Background->show();
    // The rows take the address of a QWidget pointer as their parent. Background has a more
    // derived pointer type, so its address would not fit, and this copy stands in for it.
    QWidget *face = Background;
    // The group frames are needed only as parents while the body is built, so they stay local and
    // destroyControls has nothing to clear for them. They are null until the build reaches their
    // FrameSlot rows.
    QWidget *alpha = nullptr, *saves = nullptr, *loads = nullptr, *folder = nullptr;
    form_kit::ControlBuilder kit(m_controls, hWnd(), FrameBorder);
    const QColor title = qColorOf(TitleBackColour);

    // The title row, built on its own because the title label needs further setup. Each icon's
    // rectangle is written twice, once for the control and once for its picture. Change both
    // together, or the picture no longer has the size of its control.
    const ControlRow head[] = {
        {.slot = &Pic終了, .parent = &face, .name = "Pic終了", .twips = {20, 10, 240, 270},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "キャプチャ処理を終了します"), .picture = drawExitIcon(pixelSizeOf({20, 10, 240, 270})),
         .click = [this] { Pic終了_Click(); }},
        {.slot = &Label1, .parent = &face, .name = "Label1", .twips = {250, 35, 2385, 240},
         .fore = Qt::white, .back = title, .points = 9.75, .alignment = Qt::AlignCenter},
        {.slot = &Picばつ, .parent = &face, .name = "Picばつ", .twips = {2640, 20, 255, 240},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "フォームを閉じます"), .picture = drawCrossIcon(pixelSizeOf({2640, 20, 255, 240})),
         .click = [this] { Picばつ_Click(); }},
    };
    // This call fills Label1, which the next two statements dereference, so it can't move below
    // them.
    kit.build(head);
    Label1->setCursor(Qt::SizeAllCursor);
    Label1->MouseDown = [this](int16_t b, int16_t s, float x, float y) { Label1_MouseDown(b, s, x, y); };

    // The panel writes its buttons and markers into this form's members through the slots, and
    // reports clicks as indices, 1 to 11 for colours and 1 to 3 for pen points. Both handlers
    // store the index in the shared state and then close the palette.
    createPenPanel(kit, face, PalettePenPanel, penPanelSlotsOf(*this),
                   [this](int32_t index) { colourClicked(index); },
                   [this](int32_t index) { penPointClicked(index); });

    // The buffer buttons' pictures are drawn at the buttons' size.
    constexpr QRect buffer1(120, 240, 375, 255), buffer2(480, 240, 375, 255), buffer3(840, 240, 375, 255);
    // A frame's row has to stand before the rows of its children, since their parent pointer is
    // null until the frame is made. Children are placed relative to their frame, which is why
    // saves and loads share the buffer rectangles: the first button lies at 8 + 120 = 128 twips on
    // the face for a save and at 1590 + 120 = 1710 for a load. A tool's number appears in both
    // drawToolIcon and toolClicked and must agree with its place in the Tools table. The BarValue
    // label has no caption here because AlphaBlend_Change writes it.
    const ControlRow body[] = {
        // "Marker-αBlend": the transparency bar from 5 to 100 percent.
        {.slot = FrameSlot{&alpha}, .parent = &face, .twips = {1320, 1020, 1570, 735},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "Marker-αBlend"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "透過度を調整します"), .fore = Qt::white},
        {.slot = &AlphaBlend, .parent = &alpha, .name = "AlphaBlend", .twips = {120, 480, 1335, 135},
         .bar = {.min = 5, .max = 100, .largeChange = 10}},
        {.slot = &Label2[BarLowEnd], .parent = &alpha, .name = "Label2(1)", .twips = {130, 240, 400, 200},
         .caption = "5 %", .fore = Qt::white, .points = 7.5},
        {.slot = &Label2[BarValue], .parent = &alpha, .name = "Label2(0)", .twips = {600, 240, 600, 200},
         .fore = QColor(96, 160, 255), .points = 7.5, .alignment = Qt::AlignHCenter | Qt::AlignTop},
        {.slot = &Label2[BarHighEnd], .parent = &alpha, .name = "Label2(2)", .twips = {1120, 240, 420, 200},
         .caption = "100%", .fore = Qt::white, .points = 7.5},

        // "Buffer Save" and "Buffer Load": three buffers each.
        {.slot = FrameSlot{&saves}, .parent = &face, .twips = {8, 1780, 1300, 615},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "Buffer Save"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "Select Save Buffer Number"), .fore = Qt::white},
        {.slot = FrameSlot{&loads}, .parent = &face, .twips = {1590, 1780, 1300, 615},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "Buffer Load"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "Select Load Buffer Number"), .fore = Qt::white},
        {.slot = &セーブBF1, .parent = &saves, .name = "セーブBF1", .twips = buffer1,
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "Buffer №1 にセーブします"),
         .picture = drawBufferIcon(pixelSizeOf(buffer1), 1, BufferDirection::Save),
         .click = [this] { saveBufferClicked(1); }},
        {.slot = &ロードBF1, .parent = &loads, .name = "ロードBF1", .twips = buffer1,
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "Buffer №1 からロードします"),
         .picture = drawBufferIcon(pixelSizeOf(buffer1), 1, BufferDirection::Load),
         .click = [this] { loadBufferClicked(1); }},
        {.slot = &セーブBF2, .parent = &saves, .name = "セーブBF2", .twips = buffer2,
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "Buffer №2 にセーブします"),
         .picture = drawBufferIcon(pixelSizeOf(buffer2), 2, BufferDirection::Save),
         .click = [this] { saveBufferClicked(2); }},
        {.slot = &ロードBF2, .parent = &loads, .name = "ロードBF2", .twips = buffer2,
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "Buffer №2 からロードします"),
         .picture = drawBufferIcon(pixelSizeOf(buffer2), 2, BufferDirection::Load),
         .click = [this] { loadBufferClicked(2); }},
        {.slot = &セーブBF3, .parent = &saves, .name = "セーブBF3", .twips = buffer3,
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "Buffer №3 にセーブします"),
         .picture = drawBufferIcon(pixelSizeOf(buffer3), 3, BufferDirection::Save),
         .click = [this] { saveBufferClicked(3); }},
        {.slot = &ロードBF3, .parent = &loads, .name = "ロードBF3", .twips = buffer3,
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "Buffer №3 からロードします"),
         .picture = drawBufferIcon(pixelSizeOf(buffer3), 3, BufferDirection::Load),
         .click = [this] { loadBufferClicked(3); }},

        // "\PicSave Folder": save, previous, the counter, next.
        {.slot = FrameSlot{&folder}, .parent = &face, .twips = {8, 2430, 1900, 560},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "\\PicSave Folder"), .fore = Qt::white},
        {.slot = &PicSave, .parent = &folder, .name = "PicSave", .twips = {120, 220, 500, 255},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "Save"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "画面をファイルに保存します"), .points = 8,
         .click = [this] { PicSave_Click(); }},
        {.slot = &左PicSaveLoad, .parent = &folder, .name = "左PicSaveLoad", .twips = {720, 220, 330, 255},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "←"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "1つ前の Bitmap ファイルを Load します"),
         .click = [this] { 左PicSaveLoad_Click(); }},
        {.slot = &Label2[PictureCounter], .parent = &folder, .name = "Label2(3)", .twips = {1080, 240, 375, 220},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "ここをダブルクリックすると、最初の Bitmap ファイルを Load します"), .fore = Qt::blue,
         .back = Qt::white, .points = 8, .alignment = Qt::AlignCenter},
        {.slot = &右PicSaveLoad, .parent = &folder, .name = "右PicSaveLoad", .twips = {1440, 220, 330, 255},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "→"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "1つ後の Bitmap ファイルを Load します"),
         .click = [this] { 右PicSaveLoad_Click(); }},

        {.slot = &プリントアウト, .parent = &face, .name = "プリントアウト", .twips = {1950, 2480, 465, 495},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "プリンターに印刷します"), .back = QColor(192, 192, 192),
         .picture = drawPrinterIcon(QSize(24, 24)), .click = [this] { プリントアウト_Click(); }},
        {.slot = &回転, .parent = &face, .name = "回転", .twips = {2430, 2480, 450, 495},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "画面を１８０度回転します"), .back = QColor(192, 255, 192),
         .picture = drawRotateIcon(QSize(24, 24)), .click = [this] { 回転_Click(); }},

        // The tools, in two rows, with the canvas pointer of each as its icon.
        {.slot = &マーカー, .parent = &face, .name = "マーカー", .twips = {30, 3020, 465, 495},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "マーカーで自由描画します"), .picture = drawToolIcon(1), .click = [this] { toolClicked(1); }},
        {.slot = &直線, .parent = &face, .name = "直線", .twips = {510, 3020, 465, 495},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "直線を描画します"), .picture = drawToolIcon(2), .click = [this] { toolClicked(2); }},
        {.slot = &四角, .parent = &face, .name = "四角", .twips = {990, 3020, 465, 495},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "四角を描画します"), .picture = drawToolIcon(3), .click = [this] { toolClicked(3); }},
        {.slot = &楕円, .parent = &face, .name = "楕円", .twips = {1470, 3020, 465, 495},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "楕円を描画します"), .picture = drawToolIcon(4), .click = [this] { toolClicked(4); }},
        {.slot = &塗りつぶし, .parent = &face, .name = "塗りつぶし", .twips = {1950, 3020, 465, 495},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "塗りつぶしを行います"), .picture = drawToolIcon(5), .click = [this] { toolClicked(5); }},
        {.slot = &消しゴム, .parent = &face, .name = "消しゴム", .twips = {2430, 3000, 450, 495},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "描画部分を消去します"), .picture = drawToolIcon(6), .click = [this] { toolClicked(6); }},
        {.slot = &ドット, .parent = &face, .name = "ドット", .twips = {30, 3540, 465, 420},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "カーソルをドットにします"), .picture = drawToolIcon(7), .click = [this] { toolClicked(7); }},
        {.slot = &カット, .parent = &face, .name = "カット", .twips = {510, 3540, 465, 420},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "指定範囲を画面中央に表示します"), .picture = drawToolIcon(8),
         .click = [this] { toolClicked(8); }},
        {.slot = &カットセーブ, .parent = &face, .name = "カットセーブ", .twips = {990, 3540, 465, 420},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "指定範囲をファイルに保存します"), .picture = drawToolIcon(9),
         .click = [this] { toolClicked(9); }},
        {.slot = &スライドショー, .parent = &face, .name = "スライドショー", .twips = {1470, 3540, 465, 420},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "スライドショーを行います"), .picture = drawToolIcon(10), .click = [this] { toolClicked(10); }},

        {.slot = &クローズ, .parent = &face, .name = "クローズ", .twips = {15, 4400, 2880, 195},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "Close"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "フォームを閉じます"), .fore = Qt::white, .back = title, .points = 9.75,
         .alignment = Qt::AlignCenter, .click = [this] { クローズ_Click(); }},
        // Below the visible area, as designed.
        {.slot = &閉じる, .parent = &face, .name = "閉じる", .twips = {1080, 6120, 1215, 375},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "Close"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "フォームを閉じます"), .click = [this] { 閉じる_Click(); }},
    };
    // After this call the counter label and the transparency bar exist, which the handler
    // assignments below rely on.
    kit.build(body);
    Label2[PictureCounter]->DblClick = [this] { Label2_DblClick(); };

    // The bar's value comes last: its change handler writes to the label.
    AlphaBlend->Change = [this] { AlphaBlend_Change(); };
    // The key code is passed by reference so that AlphaBlend_KeyDown can set it to 0 when it takes
    // the Ctrl key. With a parameter by value the code would still compile, but the bar would go
    // on with the original key.
    AlphaBlend->KeyDown = [this](int16_t &keyCode, int16_t shift) { AlphaBlend_KeyDown(keyCode, shift); };
}

// The counterpart of createControls: it leaves the form with no pointer to a control of the old
// window. A control member added to the tables or to the pen panel needs a line here as well, or
// it would keep its old address after the window is gone. Members that are null can then be
// tested, as AlphaBlend_Change does with its label.
void Form4::destroyControls()
{
    // The timer stops first, so that no later tick runs against members that are already cleared.
    Timer1.setEnabled(false);
    m_controls.forgetWindows();
    Label1 = nullptr;
    // Assigning an empty value resets all the elements at once: the three labels of the
    // transparency bar and the picture counter.
    Label2 = {};
    Label3 = {};
    Pic終了 = Picばつ = nullptr;
    クローズ = nullptr;
    閉じる = nullptr;
    // These eleven buttons, and the three pen points after them, are not in the tables above.
    // createPenPanel filled them through the slots, but the members belong to this form and are
    // cleared with the others.
    黒 = 灰 = 白 = 赤 = 緑 = 青 = 黄 = マゼンタ = シアン = オレンジ = 茶 = nullptr;
    ポイント小 = ポイント中 = ポイント大 = nullptr;
    // AlphaBlend_Change reads the bar through this pointer without testing it, so it may run only
    // between createControls and this point.
    AlphaBlend = nullptr;
    セーブBF1 = セーブBF2 = セーブBF3 = ロードBF1 = ロードBF2 = ロードBF3 = nullptr;
    PicSave = 左PicSaveLoad = 右PicSaveLoad = nullptr;
    プリントアウト = 回転 = nullptr;
    マーカー = 直線 = 四角 = 楕円 = 塗りつぶし = 消しゴム = ドット = カット = カットセーブ = スライドショー = nullptr;
    Background = nullptr;
}
