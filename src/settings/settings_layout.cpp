// The settings dialog's window: its background, the title strip, the three tabs and every
// control in its place, as designed in twips. The handlers are in form5.cpp, the folder
// and program commands in settings_commands.cpp, the wheel order in
// settings_wheel_order.cpp.

#include "settings/form5.h"

#include "controls/controls.h"
#include "form_kit/control_builder.h"
#include "palette/palette_pictures.h"
#include "palette/pen_panel.h"
#include "platform/form_style.h"
#include "platform/language.h"
#include "platform/qt_input.h"

#include <QFrame>
#include <algorithm>
#include <QWidget>

namespace {

using form_kit::ControlRow;
using form_kit::FrameSlot;

constexpr int DialogWidthPx = 220;
constexpr int DialogHeightPx = 296;
constexpr COLORREF DialogBackColour = 0x002E2E43;
constexpr COLORREF TitleBackColour = 0x00FE6954;
constexpr COLORREF FrameCaptionBlue = 0x00FF0000;
constexpr COLORREF FrameCaptionDarkBlue = 0x00C00000;
constexpr COLORREF WidthButtonFace = 0x00FBF2F4;
constexpr COLORREF PercentBlue = 0x00FF0000;
// The row of tabs. The controls on a tab are designed relative to the tab control's own
// corner, the row of tabs included; a page starts below the row.
constexpr int TabRowTwips = 300;

const palette::PenPanelDesign DialogPenPanel = {
    {QRect(40, 440, 3155, 735), QT_TRANSLATE_NOOP("Inkveil", "ペンの色"), QT_TRANSLATE_NOOP("Inkveil", "ペンの色を指定します")},
    {QRect(40, 1200, 1290, 735), QT_TRANSLATE_NOOP("Inkveil", "ペンの太さ"), QT_TRANSLATE_NOOP("Inkveil", "ペンの太さを指定します")},
    qColorOf(FrameCaptionBlue),
    {QT_TRANSLATE_NOOP("Inkveil", "ペンを細くします"), QT_TRANSLATE_NOOP("Inkveil", "ペンを標準にします"), QT_TRANSLATE_NOOP("Inkveil", "ペンを太くします")},
    qColorOf(WidthButtonFace),
    QSize(210, 255),
    8.25,
};

// The dialog's two bars: moved with the keyboard too, by 10 on a click beside the thumb.
constexpr form_kit::BarRange MarkerAlphaBar{.min = 5, .max = 100, .start = 10, .largeChange = 10};
constexpr form_kit::BarRange OpacityBar{.min = 10, .max = 100, .start = 64, .largeChange = 10};

}  // namespace

// The project's web address and version come from the build configuration, which names
// them once for the program, the package and the desktop's metadata.
const QString Form5::WebAddress = QStringLiteral(INKVEIL_HOMEPAGE);

void Form5::createControls()
{
    QWidget *window = widget();
    window->setFont(interfaceFont(9));
    window->setWindowTitle(QStringLiteral("Inkveil"));
    Background = new controls::FormBackground(window, hWnd(), qColorOf(DialogBackColour));
    Background->setGeometry(QRect(QPoint(0, 0), designSize(DialogWidthPx, DialogHeightPx)));
    Background->show();
    QWidget *face = Background;
    HWND form = hWnd();
    form_kit::ControlBuilder kit(m_controls, form);
    const QColor title = qColorOf(TitleBackColour);
    const QColor blue = qColorOf(FrameCaptionBlue);
    const QColor darkBlue = qColorOf(FrameCaptionDarkBlue);
    const QColor percent = qColorOf(PercentBlue);

    // ---- Title, close button, tabs, web link ----
    const ControlRow head[] = {
        {.slot = &Label1[TitleStrip], .parent = &face, .name = "Label1(0)", .twips = {30, 25, 3045, 250},
         .caption = "Inkveil v" INKVEIL_VERSION, .fore = Qt::white, .back = title, .points = 9.75,
         .alignment = Qt::AlignCenter},
        {.slot = &Picばつ, .parent = &face, .name = "Picばつ", .twips = {3040, 30, 255, 255},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "フォームを閉じます"), .picture = palette::drawCrossIcon(pixelRectFromTwips(3040, 30, 255, 255).size()),
         .click = [this] { Picばつ_Click(); }},
    };
    kit.build(head);
    Label1[TitleStrip]->setCursor(Qt::SizeAllCursor);
    Label1[TitleStrip]->MouseDown = [this](int16_t b, int16_t s, float x, float y) {
        Label1_MouseDown(b, s, x, y);
    };

    SSTab1 = m_controls.add(new controls::TabStrip(QStringLiteral("SSTab1"), face, form));
    SSTab1->Move(30, 315, 3255, 3855);
    SSTab1->setTabHeight(TabRowTwips);
    QWidget *tab1 = SSTab1->addTab(language::text(QT_TRANSLATE_NOOP("Inkveil", "No.1")));
    QWidget *tab2 = SSTab1->addTab(language::text(QT_TRANSLATE_NOOP("Inkveil", "No.2")));
    QWidget *tab3 = SSTab1->addTab(language::text(QT_TRANSLATE_NOOP("Inkveil", "No.3")));
    for (QWidget *page : {tab1, tab2, tab3})
        kit.setDesignOrigin(page, QPoint(0, TabRowTwips));

    kit.build({.slot = &Label4, .parent = &face, .name = "Label4", .twips = {30, 4180, 3240, 225},
               .toolTip = QT_TRANSLATE_NOOP("Inkveil", "クリックするとソルヴェインのサイトにジャンプします"), .fore = Qt::white, .back = title,
               .points = 9, .alignment = Qt::AlignCenter, .click = [this] { Label4_Click(); }});
    Label4->setCaption(WebAddress);
    QFont underlined = Label4->font();
    underlined.setUnderline(true);
    Label4->setFont(underlined);
    Label4->setCursor(Qt::PointingHandCursor);

    // ---- Tab "No.1": pen colour and width, the marker's transparency, the folders ----
    createPenPanel(kit, tab1, DialogPenPanel, palette::penPanelSlotsOf(*this),
                   [this](int32_t index) { colourClicked(index); },
                   [this](int32_t index) { widthClicked(index); });

    QWidget *alpha = nullptr, *picSave = nullptr, *cutSave = nullptr;
    const ControlRow firstTab[] = {
        {.slot = FrameSlot{&alpha}, .parent = &tab1, .twips = {1360, 1200, 1825, 735},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "マーカーのαブレンド"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "マーカーの透過度を調整します"), .fore = blue},
        {.slot = &AlphaBlend, .parent = &alpha, .name = "AlphaBlend", .twips = {120, 480, 1575, 135},
         .bar = MarkerAlphaBar, .takesFocus = true},
        {.slot = &Label2[MarkerAlphaValue], .parent = &alpha, .name = "Label2(0)", .twips = {720, 240, 375, 200},
         .fore = percent, .points = 7.5, .alignment = Qt::AlignHCenter | Qt::AlignTop},
        {.slot = &Label2[MarkerAlphaLowEnd], .parent = &alpha, .name = "Label2(1)", .twips = {120, 240, 420, 200},
         .caption = "5 %", .fore = Qt::black, .points = 7.5},
        {.slot = &Label2[MarkerAlphaHighEnd], .parent = &alpha, .name = "Label2(2)", .twips = {1275, 240, 420, 200},
         .caption = "100%", .fore = Qt::black, .points = 7.5, .alignment = Qt::AlignRight | Qt::AlignTop},

        {.slot = FrameSlot{&picSave}, .parent = &tab1, .twips = {40, 2000, 1530, 620},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "PicSave フォルダ"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "\\PicSave フォルダーへの操作"), .fore = darkBlue},
        {.slot = &PicSaveを開く, .parent = &picSave, .name = "PicSaveを開く", .twips = {120, 240, 600, 300},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "開く"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "PicSave フォルダーを開きます"), .click = [this] { PicSaveを開く_Click(); }},
        {.slot = &PicSaveを削除, .parent = &picSave, .name = "PicSaveを削除", .twips = {780, 240, 600, 300},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "削除"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "PicSave フォルダーを削除します"), .click = [this] { PicSaveを削除_Click(); }},

        {.slot = FrameSlot{&cutSave}, .parent = &tab1, .twips = {40, 2640, 2370, 620},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "CutSave フォルダ"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "\\CutSave フォルダーへの操作"), .fore = darkBlue},
        {.slot = &CutSaveを開く, .parent = &cutSave, .name = "CutSaveを開く", .twips = {120, 240, 600, 300},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "開く"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "CutSave フォルダーを開きます"), .click = [this] { CutSaveを開く_Click(); }},
        {.slot = &CutSaveを削除, .parent = &cutSave, .name = "CutSaveを削除", .twips = {780, 240, 600, 300},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "削除"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "CutSave フォルダーを削除します"), .click = [this] { CutSaveを削除_Click(); }},
        {.slot = &転送1, .parent = &cutSave, .name = "転送1", .twips = {1440, 240, 840, 300}, .caption = QT_TRANSLATE_NOOP("Inkveil", "Pic転送"),
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "\\CutSaveフォルダにあるファイルを \\PicSaveフォルダにコピーします"),
         .click = [this] { 転送1_Click(); }},

        // Beside the PicSave frame, on the page itself.
        {.slot = &Explore, .parent = &tab1, .name = "Explore", .twips = {1640, 2260, 760, 330},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "Explore"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "エクスプローラを起動します"), .click = [this] { Explore_Click(); }},
        {.slot = &マウス設定, .parent = &tab1, .name = "マウス設定", .twips = {2440, 2260, 760, 330},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "マウス"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "マウスのプロパティを開きます"), .click = [this] { マウス設定_Click(); }},
    };
    kit.build(firstTab);

    // ---- Tab "No.2": hotkeys, the toolbar, the palette at the screen's corner ----
    QWidget *hotkeys = nullptr, *mainForm = nullptr, *paletteFrame = nullptr;
    // Where the key state sees only the program's own windows (Wayland), the frame's tip
    // says how the hotkeys reach it from other programs.
    const bool hotkeysSeeOtherPrograms = !platform::hasBackend() || platform::input().seesOtherProgramsKeys();
    const ControlRow secondTab[] = {
        {.slot = FrameSlot{&hotkeys}, .parent = &tab2, .twips = {40, 440, 2580, 1335}, .caption = QT_TRANSLATE_NOOP("Inkveil", "ホットキー"),
         .toolTip = hotkeysSeeOtherPrograms
                        ? QT_TRANSLATE_NOOP("Inkveil", "チェックを入れるとホットキー起動します")
                        : QT_TRANSLATE_NOOP("Inkveil", "チェックを入れるとホットキー起動します。ほかのプログラムの上では、デスクトップのグローバルショートカットがあればそれを通して起動します。なければ inkveil --capture をデスクトップのキーに割り当ててください"),
         .fore = blue},
        {.slot = &ホイール1連打, .parent = &hotkeys, .name = "ホイール1連打", .twips = {120, 300, 2440, 240},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "ホイールの１クリックで起動する"),
         .click = [this] { ホイール1連打_Click(); }},
        {.slot = &ホイール4連打, .parent = &hotkeys, .name = "ホイール4連打", .twips = {120, 540, 2440, 240},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "ホイールの４クリックで起動する"),
         .click = [this] { ホイール4連打_Click(); }},
        {.slot = &Homeキー, .parent = &hotkeys, .name = "Homeキー", .twips = {120, 780, 2440, 240},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "Home キーで起動する"), .click = [this] { Homeキー_Click(); }},
        {.slot = &シフトコントロール, .parent = &hotkeys, .name = "シフトコントロール", .twips = {120, 1020, 2440, 240},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "Shift+Ctrl　キーで起動する"),
         .click = [this] { シフトコントロール_Click(); }},

        {.slot = FrameSlot{&mainForm}, .parent = &tab2, .twips = {40, 1900, 3155, 1080},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "メインフォームの設定"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "フォームの設定を行います"), .fore = darkBlue},
        {.slot = &アルファオン, .parent = &mainForm, .name = "アルファオン", .twips = {120, 240, 2950, 240},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "αブレンド表示にする"), .click = [this] { アルファオン_Click(); }},
        {.slot = &メインフォーム表示, .parent = &mainForm, .name = "メインフォーム表示", .twips = {120, 480, 2950, 240},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "起動時メインフォームを表示する"), .toolTip = QT_TRANSLATE_NOOP("Inkveil", "プログラム起動時にメインフォームを画面に表示します"),
         .click = [this] { メインフォーム表示_Click(); }},
        {.slot = &フォーム不透明度, .parent = &mainForm, .name = "フォーム不透明度", .twips = {120, 840, 1575, 135},
         .bar = OpacityBar, .takesFocus = true},
        {.slot = &Label2[OpacityLowEnd], .parent = &mainForm, .name = "Label2(4)", .twips = {120, 660, 420, 180},
         .caption = "10%", .fore = Qt::black, .points = 7.5},
        {.slot = &Label2[OpacityValue], .parent = &mainForm, .name = "Label2(3)", .twips = {720, 660, 375, 180},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "メインフォームの透過度"), .fore = percent, .points = 7.5,
         .alignment = Qt::AlignHCenter | Qt::AlignTop},
        {.slot = &Label2[OpacityHighEnd], .parent = &mainForm, .name = "Label2(5)", .twips = {1275, 660, 420, 180},
         .caption = "100%", .fore = Qt::black, .points = 7.5, .alignment = Qt::AlignRight | Qt::AlignTop},

        {.slot = FrameSlot{&paletteFrame}, .parent = &tab2, .twips = {40, 3040, 3155, 680},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "設定フォーム"), .fore = darkBlue},
        {.slot = &設定表示, .parent = &paletteFrame, .name = "設定表示", .twips = {120, 240, 2950, 400},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "カーソルが (0,0) の位置に来ても設定フォームを表示させない"),
         .click = [this] { 設定表示_Click(); }},
    };
    kit.build(secondTab);

    // ---- Tab "No.3": the wheel order, the first tool, the turn away from the user ----
    QWidget *wheel = nullptr;
    const ControlRow thirdTabHead[] = {
        {.slot = FrameSlot{&wheel}, .parent = &tab3, .twips = {40, 480, 3150, 3240},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "ホイール回転他の設定"), .fore = blue},
        {.slot = &Label5[WheelOrderHeading], .parent = &wheel, .name = "Label5(6)", .twips = {120, 330, 1785, 255},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "手前側回転時の順位"), .fore = Qt::black, .points = 9,
         .alignment = Qt::AlignLeft | Qt::AlignVCenter},
    };
    kit.build(thirdTabHead);
    // The six places of the order: "№1" … "№6", each with its box.
    for (int i = 0; i < int(カーソルモード.size()); ++i) {
        const QByteArray name = QStringLiteral("Label5(%1)").arg(i).toUtf8();
        const QByteArray number = QStringLiteral("№%1").arg(i + 1).toUtf8();
        kit.build({.slot = &Label5[size_t(i)], .parent = &wheel, .name = name.constData(),
                   .twips = {120, 600 + 240 * i, 375, 255}, .caption = number.constData(), .fore = Qt::black,
                   .points = 9, .alignment = Qt::AlignLeft | Qt::AlignVCenter});
        auto *combo = m_controls.add(new controls::ComboBox(QStringLiteral("カーソルモード(%1)").arg(i), wheel, form));
        combo->Move(480, 600 + 240 * i, 1335, 300);
        combo->setText(QStringLiteral("Combo1"));
        combo->setTakesFocus(true);
        カーソルモード[size_t(i)] = combo;
    }
    kit.build({.slot = &マーカー起動, .parent = &wheel, .name = "マーカー起動", .twips = {1970, 360, 1110, 1000},
               .caption = QT_TRANSLATE_NOOP("Inkveil", "最初のモードはマーカーで始める"),
               .toolTip = QT_TRANSLATE_NOOP("Inkveil", "キャプチャ時、最初のモードは常にマーカーから始めます"), .click = [this] { マーカー起動_Click(); }});
    auto *line = new QFrame(wheel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(pixelRectFromTwips(120, 2200, 2910, 60));
    line->show();
    const ControlRow thirdTabFoot[] = {
        {.slot = &奥側の回転, .parent = &wheel, .name = "奥側の回転", .twips = {120, 2360, 2950, 400},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "奥側に回転すると、設定フォームを表示する"),
         .click = [this] { 奥側の回転_Click(); }},
        {.slot = &逆回転でも使用, .parent = &wheel, .name = "逆回転でも使用", .twips = {120, 2760, 2950, 400},
         .caption = QT_TRANSLATE_NOOP("Inkveil", "奥側に回転すると、手前側回転の逆順で各モードを切り換える"),
         .click = [this] { 逆回転でも使用_Click(); }},
    };
    kit.build(thirdTabFoot);

    // The bars' handlers come last: their starting values above run none.
    AlphaBlend->Change = [this] { AlphaBlend_Change(); };
    フォーム不透明度->Change = [this] { フォーム不透明度_Change(); };

    letterCheckBoxesAlike();
    useFromTheKeyboard();
}

// The design's interface font sets kana narrower than the Japanese font here does, so the
// long check box captions would not keep to their lines at the windows' size. The
// dialog's rows of check boxes take the size at which every caption fits, so that they
// read alike; the tall box beside the wheel order keeps the windows' size, which fits it.
void Form5::letterCheckBoxesAlike()
{
    controls::CheckBox *const boxes[] = {ホイール1連打, ホイール4連打, Homeキー, シフトコントロール, アルファオン,
                                         メインフォーム表示, 設定表示, 奥側の回転, 逆回転でも使用};
    int pixels = interfaceFont(9).pixelSize();
    for (controls::CheckBox *box : boxes)
        pixels = std::min(pixels, box->letteringFont().pixelSize());
    for (controls::CheckBox *box : boxes) {
        QFont font = box->font();
        font.setPixelSize(pixels);
        box->setFont(font);
    }
}

// The dialog works without a mouse: every control that acts is in the Tab order, in the
// order of its design (the close picture, the tabs, the link, then the current page top
// to bottom), and Escape reaches the form from whichever control has the keyboard.
void Form5::useFromTheKeyboard()
{
    const std::vector<controls::Label *> captions = [this] {
        std::vector<controls::Label *> plain = {Label1[TitleStrip]};
        plain.insert(plain.end(), Label2.begin(), Label2.end());
        plain.insert(plain.end(), Label3.begin(), Label3.end());
        plain.insert(plain.end(), Label5.begin(), Label5.end());
        return plain;
    }();
    for (controls::Control *control : m_controls.all()) {
        if (std::find(captions.begin(), captions.end(), control) == captions.end())
            control->setTabStop(true);
        control->KeyDown = [this](int16_t &keyCode, int16_t shift) { Form_KeyDown(keyCode, shift); };
    }
}

// Counterpart of createControls: deletes nothing itself, but detaches the controls from their
// window records and clears the members, so that no pointer to a control of the closed window is
// left behind.
void Form5::destroyControls()
{
    m_controls.forgetWindows();
    Background = nullptr;
    // Assigning an empty initialiser sets each element of the array to null.
    Label1 = {};
    Picばつ = nullptr;
    SSTab1 = nullptr;
    Label4 = nullptr;
    Label3 = {};
    Label2 = {};
    Label5 = {};
    // Members can share such a chain only if they have the same pointer type, which is why
    // buttons, bars and check boxes are cleared in separate statements.
    黒 = 灰 = 白 = 赤 = 緑 = 青 = 黄 = マゼンタ = シアン = オレンジ = 茶 = nullptr;
    ポイント小 = ポイント中 = ポイント大 = nullptr;
    AlphaBlend = フォーム不透明度 = nullptr;
    PicSaveを開く = PicSaveを削除 = CutSaveを開く = CutSaveを削除 = 転送1 = nullptr;
    Explore = マウス設定 = nullptr;
    ホイール1連打 = ホイール4連打 = Homeキー = シフトコントロール = nullptr;
    アルファオン = メインフォーム表示 = 設定表示 = nullptr;
    マーカー起動 = 奥側の回転 = 逆回転でも使用 = nullptr;
    カーソルモード = {};
}
