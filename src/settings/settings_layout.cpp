// The settings dialog's window: its background, the title strip, the three tabs and every
// control in its place, as designed in twips. The handlers are in form5.cpp, the folder
// and program commands in settings_commands.cpp, the wheel order in
// settings_wheel_order.cpp.

#include "settings/form5.h"

#include "palette/palette_pictures.h"
#include "platform/controls.h"
#include "platform/form_style.h"
#include "platform/qt_input.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

// The window and its background are measured in pixels, while the controls below are placed in
// twips. At 15 twips to the pixel the face is 3300 by 4440 twips, which is the limit for every
// design rectangle placed on it.
constexpr int DialogWidthPx = 220;
constexpr int DialogHeightPx = 296;
// A COLORREF holds its bytes as 0x00BBGGRR, with red lowest, the reverse of the usual web
// notation: this one is red 0x43, green 0x2E, blue 0x2E, and 0x00FF0000 below is pure blue.
// qColorOf turns such a value into a QColor.
constexpr COLORREF DialogBackColour = 0x002E2E43;
constexpr COLORREF TitleBackColour = 0x00FE6954;
constexpr COLORREF MarkerArrowColour = 0x000040C0;
constexpr COLORREF FrameCaptionBlue = 0x00FF0000;
constexpr COLORREF FrameCaptionDarkBlue = 0x00C00000;
constexpr COLORREF WidthButtonFace = 0x00FBF2F4;
// The row of tabs. The controls on a tab are designed relative to the tab control's own
// corner, the row of tabs included; a page starts below the row.
constexpr int TabRowTwips = 300;
// The size of the long check box captions.
constexpr double SmallCaption = 7;

// A frame on a tab page at its design place (twips from the tab control's corner).
QGroupBox *addFrame(QWidget *page, QRect twips, const QString &caption, COLORREF captionColour,
                    const QString &toolTip)
{
    // A page's own origin lies below the row of tabs, so the row's height comes off the top only:
    // a frame designed at 440 lands at 140 on its page. Left, width and height pass unchanged.
    return controls::addFrame(page,
                              pixelRectFromTwips(twips.x(), twips.y() - TabRowTwips, twips.width(),
                                                 twips.height()),
                              caption, qColorOf(captionColour), QColor(128, 128, 128), toolTip);
}

}  // namespace

// This text is also the caption of Label4, so a longer address must still fit that label's 3240
// twips at 9 points.
const QString Form5::WebAddress = QStringLiteral("https://inkveil.example.org");

// Builds the whole window in one pass: the face first, then the title strip, the tabs and the link
// on it, then frames on the tab pages and controls in the frames. Each control is registered with
// m_controls and, apart from frames, pages and the dividing line, kept in a member for the
// handlers. Any member set here must also be cleared in destroyControls.
void Form5::createControls()
{
    QWidget *window = widget();
    window->setFont(interfaceFont(9));
    window->setWindowTitle(QStringLiteral("Inkveil"));
    const QSize size(DialogWidthPx, DialogHeightPx);
    Background = new controls::FormBackground(window, hWnd(), qColorOf(DialogBackColour));
    Background->setGeometry(QRect(QPoint(0, 0), size));
    Background->show();
    // The title strip, close picture, tab control and web link have the background as their
    // parent, not the window itself, so their places count from the background's corner.
    QWidget *face = Background;
    HWND form = hWnd();

    // This helper and the three after it capture locals by reference, which is sound only because
    // they are called before createControls returns. Event handlers run later and therefore
    // capture just `this` and copied values. Places are relative to the given parent, so a button
    // in a frame needs no correction for the row of tabs.
    const auto button = [&](QWidget *parent, const char *name, QRect twips, const QString &caption,
                            const QString &toolTip) {
        auto *made = m_controls.add(new controls::CommandButton(QString::fromUtf8(name), parent, form));
        made->Move(twips.x(), twips.y(), twips.width(), twips.height());
        made->setCaption(caption);
        made->setToolTipText(toolTip);
        return made;
    };
    // The name is a QString here, not a char pointer as in the other helpers, because the wheel
    // rows build theirs with a number in it.
    const auto label = [&](QWidget *parent, const QString &name, QRect twips, const QString &text,
                           const QColor &foreground, const QColor &background, double points,
                           Qt::Alignment alignment) {
        auto *made = m_controls.add(new controls::Label(name, parent, form));
        made->Move(twips.x(), twips.y(), twips.width(), twips.height());
        made->setCaption(text);
        made->setForeColor(foreground);
        made->setBackColor(background);
        made->setFont(interfaceFont(points));
        made->setAlignment(alignment);
        return made;
    };
    // The design's interface font sets kana narrower than the Japanese font here does; the
    // long captions take a smaller size so that they keep to their lines.
    const auto checkBox = [&](QWidget *parent, const char *name, QRect twips, const QString &caption,
                              const QString &toolTip = QString(), double points = 9) {
        auto *made = m_controls.add(new controls::CheckBox(QString::fromUtf8(name), parent, form));
        made->Move(twips.x(), twips.y(), twips.width(), twips.height());
        made->setFont(interfaceFont(points));
        made->setCaption(caption);
        made->setToolTipText(toolTip);
        return made;
    };
    // The range is set before the starting value, so that the value is set against the bar's own
    // limits. Both values are given before any Change handler is attached.
    const auto bar = [&](QWidget *parent, const char *name, QRect twips, int16_t min, int16_t max,
                         int16_t start) {
        auto *made = m_controls.add(new controls::HScrollBar(QString::fromUtf8(name), parent, form));
        made->Move(twips.x(), twips.y(), twips.width(), twips.height());
        made->setRange(min, max);
        made->setValue(start);
        made->LargeChange = 10;
        made->setTakesFocus(true);
        return made;
    };

    // ---- Title, close button, tabs, web link ----
    Label1[0] = label(face, "Label1(0)", QRect(30, 25, 3045, 250), QStringLiteral("Inkveil v1.44"),
                      Qt::white, qColorOf(TitleBackColour), 9.75, Qt::AlignCenter);
    Label1[0]->setCursor(Qt::SizeAllCursor);
    Label1[0]->MouseDown = [this](int16_t b, int16_t s, float x, float y) { Label1_MouseDown(b, s, x, y); };

    // The title label reaches to 3075 (30 + 3045) and this picture starts at 3040, so they overlap
    // by 35 twips. Being the later sibling, the picture lies on top; creating it first would put
    // the label over its left edge.
    Picばつ = m_controls.add(new controls::PictureControl(QStringLiteral("Picばつ"), face, form));
    Picばつ->Move(3040, 30, 255, 255);
    // The icon is drawn at the control's exact pixel size, so the rectangle here must stay the
    // same as the one given to Move.
    Picばつ->setPicture(palette::drawCrossIcon(pixelRectFromTwips(3040, 30, 255, 255).size()));
    Picばつ->setToolTipText(QStringLiteral("フォームを閉じます"));
    Picばつ->Click = [this] { Picばつ_Click(); };

    SSTab1 = m_controls.add(new controls::TabStrip(QStringLiteral("SSTab1"), face, form));
    // The tab control ends at 4170 (315 + 3855), just above the link strip that starts at 4180.
    SSTab1->Move(30, 315, 3255, 3855);
    // The same constant is subtracted in addFrame and onPage. A row height set here by a separate
    // number would shift every frame against its design place.
    SSTab1->setTabHeight(TabRowTwips);
    QWidget *tab1 = SSTab1->addTab(QStringLiteral("No.1"));
    QWidget *tab2 = SSTab1->addTab(QStringLiteral("No.2"));
    QWidget *tab3 = SSTab1->addTab(QStringLiteral("No.3"));

    Label4 = label(face, "Label4", QRect(30, 4180, 3240, 225), WebAddress, Qt::white,
                   qColorOf(TitleBackColour), 9, Qt::AlignCenter);
    // Starts from the font the label already has, so the 9-point interface font is kept and only
    // the underline is added.
    QFont underlined = Label4->font();
    underlined.setUnderline(true);
    Label4->setFont(underlined);
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->setToolTipText(QStringLiteral("クリックするとソルヴェインのサイトにジャンプします"));
    Label4->Click = [this] { Label4_Click(); };

    // ---- Tab "No.1": pen colour and width, the marker's transparency, the folders ----
    QGroupBox *penColour = addFrame(tab1, QRect(40, 440, 3155, 735), QStringLiteral("ペンの色"),
                                    FrameCaptionBlue, QStringLiteral("ペンの色を指定します"));
    // One row per colour button. The pointer to member lets a single loop create the buttons and
    // still store each in its own named field.
    struct ColourButton {
        controls::CommandButton *Form5::*member;
        const char *name;
        const char *toolTip;
        COLORREF face;
        // The number handed to colourClicked, which does not follow the position in the row: black
        // stands first but has number 11, while gray to brown run from 1 to 10. Reordering the
        // table moves a button without changing its number.
        int32_t colorIndex;
    };
    static const ColourButton colours[] = {
        {&Form5::黒, "黒", "Black", 0x00000000, 11},
        {&Form5::灰, "灰", "Gray", 0x00C0C0C0, 1},
        {&Form5::白, "白", "White", 0x00FFFFFF, 2},
        {&Form5::赤, "赤", "Red", 0x000000FF, 3},
        {&Form5::緑, "緑", "Geen", 0x0000FF00, 4},
        {&Form5::青, "青", "Blue", 0x00FF0000, 5},
        {&Form5::黄, "黄", "Yellow", 0x0000FFFF, 6},
        {&Form5::マゼンタ, "マゼンタ", "Magenta", 0x00FF00FF, 7},
        {&Form5::シアン, "シアン", "Cyan", 0x00FFFF00, 8},
        {&Form5::オレンジ, "オレンジ", "Orange", 0x000080FF, 9},
        {&Form5::茶, "茶", "Brown", 0x005077AB, 10},
    };
    // Buttons are 255 wide at a pitch of 240, so neighbours overlap by 15 twips and share a
    // border. The first stands at 120, the last at 120 + 240 * 10 = 2520. The count is written out
    // here, so a change in the table's length must be repeated in the loop.
    for (int i = 0; i < 11; ++i) {
        const ColourButton &c = colours[i];
        auto *made = button(penColour, c.name, QRect(120 + 240 * i, 360, 255, 255), QString(),
                            QString::fromLatin1(c.toolTip));
        made->setBackColor(qColorOf(c.face));
        // The number is copied into the handler, since the loop's variables are gone by the time
        // of a click.
        made->Click = [this, index = c.colorIndex] { colourClicked(index); };
        this->*c.member = made;
    }
    // The arrow starts above the fourth button, red, which spans 840 (120 + 240 * 3) to 1095; the
    // button row itself begins lower, at 360.
    Label3[0] = label(penColour, "Label3(0)", QRect(880, 180, 210, 255), QStringLiteral("▼"),
                      qColorOf(MarkerArrowColour), QColor(), 8.25, Qt::AlignLeft | Qt::AlignTop);

    QGroupBox *penWidth = addFrame(tab1, QRect(40, 1200, 1290, 735), QStringLiteral("ペンの太さ"),
                                   FrameCaptionBlue, QStringLiteral("ペンの太さを指定します"));
    // The three widths, again stored through pointers to members. The caption is the same dot for
    // each, and the point size alone makes it look thin, normal or thick.
    static const struct {
        controls::CommandButton *Form5::*member;
        const char *name;
        int left;
        double points;
        const char *toolTip;
    } widths[] = {{&Form5::ポイント小, "ポイント小", 120, 3.75, "ペンを細くします"},
                  {&Form5::ポイント中, "ポイント中", 480, 6.75, "ペンを標準にします"},
                  {&Form5::ポイント大, "ポイント大", 840, 9, "ペンを太くします"}};
    for (int i = 0; i < 3; ++i) {
        auto *made = button(penWidth, widths[i].name, QRect(widths[i].left, 400, 375, 255),
                            QStringLiteral("●"), QString::fromUtf8(widths[i].toolTip));
        made->setBackColor(qColorOf(WidthButtonFace));
        made->setFont(interfaceFont(widths[i].points));
        // Widths are numbered from 1, so the middle button passes 2 to widthClicked.
        made->Click = [this, index = i + 1] { widthClicked(index); };
        this->*widths[i].member = made;
    }
    // Starts above the middle button, which spans 480 to 855.
    Label3[1] = label(penWidth, "Label3(1)", QRect(600, 210, 210, 255), QStringLiteral("▼"),
                      qColorOf(MarkerArrowColour), QColor(), 8.25, Qt::AlignLeft | Qt::AlignTop);

    QGroupBox *alpha = addFrame(tab1, QRect(1360, 1200, 1825, 735), QStringLiteral("マーカーのαブレンド"),
                                FrameCaptionBlue, QStringLiteral("マーカーの透過度を調整します"));
    // The end labels below spell out this range as fixed text, "5 %" and "100%", so a change of
    // the limits has to be made there too. Label2(0), between them, is created empty.
    AlphaBlend = bar(alpha, "AlphaBlend", QRect(120, 480, 1575, 135), 5, 100, 10);
    Label2[0] = label(alpha, "Label2(0)", QRect(720, 240, 375, 200), QString(), qColorOf(0x00FF0000),
                      QColor(), 7.5, Qt::AlignHCenter | Qt::AlignTop);
    Label2[1] = label(alpha, "Label2(1)", QRect(120, 240, 420, 200), QStringLiteral("5 %"), Qt::black,
                      QColor(), 7.5, Qt::AlignLeft | Qt::AlignTop);
    Label2[2] = label(alpha, "Label2(2)", QRect(1275, 240, 420, 200), QStringLiteral("100%"), Qt::black,
                      QColor(), 7.5, Qt::AlignRight | Qt::AlignTop);

    QGroupBox *picSave = addFrame(tab1, QRect(40, 2000, 1530, 620), QStringLiteral("PicSave フォルダ"),
                                  FrameCaptionDarkBlue, QStringLiteral("\\PicSave フォルダーへの操作"));
    PicSaveを開く = button(picSave, "PicSaveを開く", QRect(120, 240, 600, 300), QStringLiteral("開く"),
                           QStringLiteral("PicSave フォルダーを開きます"));
    PicSaveを開く->Click = [this] { PicSaveを開く_Click(); };
    PicSaveを削除 = button(picSave, "PicSaveを削除", QRect(780, 240, 600, 300), QStringLiteral("削除"),
                           QStringLiteral("PicSave フォルダーを削除します"));
    PicSaveを削除->Click = [this] { PicSaveを削除_Click(); };

    QGroupBox *cutSave = addFrame(tab1, QRect(40, 2640, 2370, 620), QStringLiteral("CutSave フォルダ"),
                                  FrameCaptionDarkBlue, QStringLiteral("\\CutSave フォルダーへの操作"));
    CutSaveを開く = button(cutSave, "CutSaveを開く", QRect(120, 240, 600, 300), QStringLiteral("開く"),
                           QStringLiteral("CutSave フォルダーを開きます"));
    CutSaveを開く->Click = [this] { CutSaveを開く_Click(); };
    CutSaveを削除 = button(cutSave, "CutSaveを削除", QRect(780, 240, 600, 300), QStringLiteral("削除"),
                           QStringLiteral("CutSave フォルダーを削除します"));
    CutSaveを削除->Click = [this] { CutSaveを削除_Click(); };
    転送1 = button(cutSave, "転送1", QRect(1440, 240, 840, 300), QStringLiteral("Pic転送"),
                   QStringLiteral("\\CutSaveフォルダにあるファイルを \\PicSaveフォルダにコピーします"));
    転送1->Click = [this] { 転送1_Click(); };

    // Beside the PicSave frame, on the page itself.
    const auto onPage = [](int top) { return top - TabRowTwips; };
    // This button and the next sit directly on the page, not in a frame, so onPage takes the row
    // of tabs off their top: 2260 becomes 1960. They begin at 1640, clear of the PicSave frame,
    // which ends at 1570.
    Explore = button(tab1, "Explore", QRect(1640, onPage(2260), 760, 330), QStringLiteral("Explore"),
                     QStringLiteral("エクスプローラを起動します"));
    Explore->Click = [this] { Explore_Click(); };
    マウス設定 = button(tab1, "マウス設定", QRect(2440, onPage(2260), 760, 330), QStringLiteral("マウス"),
                        QStringLiteral("マウスのプロパティを開きます"));
    マウス設定->Click = [this] { マウス設定_Click(); };

    // ---- Tab "No.2": hotkeys, the toolbar, the palette at the screen's corner ----
    QGroupBox *hotkeys = addFrame(tab2, QRect(40, 440, 2580, 1335), QStringLiteral("ホットキー"),
                                  FrameCaptionBlue, QStringLiteral("チェックを入れるとホットキー起動します"));
    // The four rows are 240 apart and each is 240 high; the last ends at 1260, inside the frame's
    // 1335.
    ホイール1連打 = checkBox(hotkeys, "ホイール1連打", QRect(120, 300, 2440, 240),
                             QStringLiteral("ホイールの１クリックで起動する"), QString(), SmallCaption);
    ホイール4連打 = checkBox(hotkeys, "ホイール4連打", QRect(120, 540, 2440, 240),
                             QStringLiteral("ホイールの４クリックで起動する"), QString(), SmallCaption);
    Homeキー = checkBox(hotkeys, "Homeキー", QRect(120, 780, 2440, 240), QStringLiteral("Home キーで起動する"), QString(), SmallCaption);
    シフトコントロール = checkBox(hotkeys, "シフトコントロール", QRect(120, 1020, 2440, 240),
                                  QStringLiteral("Shift+Ctrl　キーで起動する"), QString(), SmallCaption);

    QGroupBox *mainForm = addFrame(tab2, QRect(40, 1900, 3155, 1080), QStringLiteral("メインフォームの設定"),
                                   FrameCaptionDarkBlue, QStringLiteral("フォームの設定を行います"));
    アルファオン = checkBox(mainForm, "アルファオン", QRect(120, 240, 2950, 240),
                            QStringLiteral("αブレンド表示にする"));
    メインフォーム表示 = checkBox(mainForm, "メインフォーム表示", QRect(120, 480, 2950, 240),
                                  QStringLiteral("起動時メインフォームを表示する"),
                                  QStringLiteral("プログラム起動時にメインフォームを画面に表示します"));
    // The bar counts in percent from 10 to 100, whereas shared.MainFormOpacity is used by the
    // toolbar as a byte from 0 to 255. The two scales must not be assigned to each other directly.
    フォーム不透明度 = bar(mainForm, "フォーム不透明度", QRect(120, 840, 1575, 135), 10, 100, 64);
    // The numbering repeats the pattern of the first tab: the lowest index of the three (3, like 0
    // there) is the middle label, followed by the left end and the right end.
    Label2[4] = label(mainForm, "Label2(4)", QRect(120, 660, 420, 180), QStringLiteral("10%"), Qt::black,
                      QColor(), 7.5, Qt::AlignLeft | Qt::AlignTop);
    Label2[3] = label(mainForm, "Label2(3)", QRect(720, 660, 375, 180), QString(), qColorOf(0x00FF0000),
                      QColor(), 7.5, Qt::AlignHCenter | Qt::AlignTop);
    Label2[3]->setToolTipText(QStringLiteral("メインフォームの透過度"));
    Label2[5] = label(mainForm, "Label2(5)", QRect(1275, 660, 420, 180), QStringLiteral("100%"), Qt::black,
                      QColor(), 7.5, Qt::AlignRight | Qt::AlignTop);

    QGroupBox *paletteFrame = addFrame(tab2, QRect(40, 3040, 3155, 680), QStringLiteral("設定フォーム"),
                                       FrameCaptionDarkBlue, QString());
    // The caption is negative: a tick means that the settings form does not appear when the cursor
    // reaches (0,0), although the control's name reads the other way. The height of 400 leaves
    // room for a second line.
    設定表示 = checkBox(paletteFrame, "設定表示", QRect(120, 240, 2950, 400),
                        QStringLiteral("カーソルが (0,0) の位置に来ても設定フォームを表示させない"), QString(), SmallCaption);

    // ---- Tab "No.3": the wheel order, the first tool, the turn away from the user ----
    QGroupBox *wheel = addFrame(tab3, QRect(40, 480, 3150, 3240), QStringLiteral("ホイール回転他の設定"),
                                FrameCaptionBlue, QString());
    // The heading takes the last index, 6, so that 0 to 5 match the six rows below it.
    Label5[6] = label(wheel, "Label5(6)", QRect(120, 330, 1785, 255), QStringLiteral("手前側回転時の順位"),
                      Qt::black, QColor(), 9, Qt::AlignLeft | Qt::AlignVCenter);
    // Row i stands for place i + 1 of the wheel order: the rows run from 600 to 1800 in steps of
    // 240, labelled №1 to №6.
    for (int i = 0; i < 6; ++i) {
        Label5[size_t(i)] = label(wheel, QStringLiteral("Label5(%1)").arg(i), QRect(120, 600 + 240 * i, 375, 255),
                                  QStringLiteral("№%1").arg(i + 1), Qt::black, QColor(), 9,
                                  Qt::AlignLeft | Qt::AlignVCenter);
        auto *combo = m_controls.add(new controls::ComboBox(QStringLiteral("カーソルモード(%1)").arg(i), wheel, form));
        combo->Move(480, 600 + 240 * i, 1335, 300);
        // A placeholder that must not equal a tool name, or ReadWheelOrder would take it for a
        // choice. The drop-down list is still empty here; ホイール手前回転設定コンボ adds the names, and
        // ホイール手前回転状態表示 writes the current tools into the boxes.
        combo->setText(QStringLiteral("Combo1"));
        combo->setTakesFocus(true);
        // The index is what ties a box to its setting: element 0 goes with shared.WheelOrder1,
        // element 5 with shared.WheelOrder6.
        カーソルモード[size_t(i)] = combo;
    }
    // Stands to the right of the boxes, which end at 1815, in a narrow column; the height of 1000
    // lets the caption wrap over several lines.
    マーカー起動 = checkBox(wheel, "マーカー起動", QRect(1970, 360, 1110, 1000),
                            QStringLiteral("最初のモードはマーカーで始める"),
                            QStringLiteral("キャプチャ時、最初のモードは常にマーカーから始めます"));
    // A plain Qt widget, not registered with m_controls: its parent frame owns it and deletes it,
    // so no member is kept and destroyControls has nothing to clear.
    auto *line = new QFrame(wheel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(pixelRectFromTwips(120, 2200, 2910, 60));
    // Qt leaves a child hidden when it is added to a parent that is already visible, so it is
    // shown explicitly.
    line->show();
    // This box and the next give the same turn, away from the user, two different uses: showing
    // the settings form, or stepping through the modes in reverse order. The layout does not link
    // them.
    奥側の回転 = checkBox(wheel, "奥側の回転", QRect(120, 2360, 2950, 400),
                          QStringLiteral("奥側に回転すると、設定フォームを表示する"), QString(), SmallCaption);
    逆回転でも使用 = checkBox(wheel, "逆回転でも使用", QRect(120, 2760, 2950, 400),
                              QStringLiteral("奥側に回転すると、手前側回転の逆順で各モードを切り換える"), QString(), SmallCaption);

    // The handlers come last: the starting values above run none.
    AlphaBlend->Change = [this] { AlphaBlend_Change(); };
    // A control that gets a starting value above belongs in this group; connected at creation, its
    // handler could run while later members are still unset.
    フォーム不透明度->Change = [this] { フォーム不透明度_Change(); };
    ホイール1連打->Click = [this] { ホイール1連打_Click(); };
    ホイール4連打->Click = [this] { ホイール4連打_Click(); };
    Homeキー->Click = [this] { Homeキー_Click(); };
    シフトコントロール->Click = [this] { シフトコントロール_Click(); };
    アルファオン->Click = [this] { アルファオン_Click(); };
    メインフォーム表示->Click = [this] { メインフォーム表示_Click(); };
    設定表示->Click = [this] { 設定表示_Click(); };
    マーカー起動->Click = [this] { マーカー起動_Click(); };
    奥側の回転->Click = [this] { 奥側の回転_Click(); };
    逆回転でも使用->Click = [this] { 逆回転でも使用_Click(); };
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
