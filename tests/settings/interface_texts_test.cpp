// Every text the windows show, in both languages: the toolbar with its tray menu, the
// settings dialog and the palette, walked through the toolkit widgets that show them.

#include "settings_fixture.h"
#include "../support/interface_language.h"

#include "palette/form4.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>

#include <set>

namespace settings_test {
namespace {

using language::Language;

// The texts a window shows: captions, frame titles, tab names, list items and tips.
std::set<QString> textsOf(QWidget *window)
{
    // A set, so a text shown by several widgets counts once and the order of the widgets does not
    // matter. The result cannot tell which widget showed a text.
    std::set<QString> texts;
    // Widgets without a tip or caption give an empty string, which would otherwise enter the set
    // and fail the Japanese test as a surplus text.
    const auto add = [&texts](const QString &text) {
        if (!text.isEmpty())
            texts.insert(text);
    };
    // findChildren goes through the whole tree below the window but leaves out the window itself,
    // which is put in front so that its own tip is read too.
    QList<QWidget *> all = window->findChildren<QWidget *>();
    all.prepend(window);
    for (QWidget *widget : all) {
        add(widget->toolTip());
        // Besides its tip a widget gives the texts of at most one branch. These toolkit classes do
        // not derive from one another, so the order of the branches is free; QAbstractButton takes
        // in check boxes as well as push buttons.
        if (auto *label = qobject_cast<QLabel *>(widget))
            add(label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            add(button->text());
        else if (auto *frame = qobject_cast<QGroupBox *>(widget))
            add(frame->title());
        else if (auto *tabs = qobject_cast<QTabBar *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
        else if (auto *list = qobject_cast<QComboBox *>(widget))
            for (int i = 0; i < list->count(); ++i)
                add(list->itemText(i));
    }
    return texts;
}

class InterfaceTextTest : public SettingsTest {
protected:
    // Holds copies of the texts, so they stay usable after walk() has restarted the program and
    // the widgets are gone.
    struct Shown {
        std::set<QString> toolbar, menu, dialog, palette;
    };
    // Starts the program, opens the dialog and then a capture with its palette, and
    // reads what each shows.
    Shown walk()
    {
        Shown shown;
        startWith({{LineHome, 1}});
        shown.toolbar = textsOf(toolbar().widget());
        // The menu is read from its item list, not through textsOf(). A caption of "-" marks a
        // dividing line and is no text to translate.
        for (const MenuItem &item : toolbar().mnu_ファイル)
            if (item.caption != QLatin1String("-"))
                shown.menu.insert(item.caption);
        openDialog();
        shown.dialog = textsOf(dialog().widget());
        openCapture();
        canvas().キャプチャ中の設定画面表示();
        sim().settle();
        // walk() returns a value, and GoogleTest's ASSERT macros need a void function, so the
        // check is an EXPECT followed by an if. When the palette does not open, its set stays
        // empty and Form4 is not touched.
        EXPECT_TRUE(paletteOpen());
        if (paletteOpen())
            shown.palette = textsOf(forms::Form4->widget());
        restart();
        return shown;
    }
};

// The Japanese interface is the one the windows were designed with, text for text.
TEST_F(InterfaceTextTest, JapaneseShowsTheDesignedTexts)
{
    // The rows below hold references into this object, so it has to outlive them.
    const Shown shown = walk();
    struct Row {
        const char *name;
        const std::set<QString> &texts;
        std::set<QString> expected;
    };
    // Texts are compared whole, spaces included. The version and the home page come from macros,
    // so changing those does not touch this list, while "Inkveil  9:30:00" matches only if the
    // program's clock gives that time.
    const Row rows[] = {
        {"tray menu", shown.menu, {"Inkveil を表示する", "Inkveil を消す", "Inkveil を終了する"}},
        {"toolbar", shown.toolbar,
         {"Start marking (right button held: save a screenshot)", "Buffer №1", "Buffer №2", "Buffer №3",
          "White Board", "SetUp"}},
        {"settings dialog", shown.dialog,
         {
        "10%", "100%", "40%", "5 %", "Black", "Blue", "Brown", "CutSave フォルダ", "CutSave フォルダーを削除します",
        "CutSave フォルダーを開きます", "Cyan", "Explore", "Geen", "Gray", "Home キーで起動する", "Inkveil v" INKVEIL_VERSION,
        "Magenta", "No.1", "No.2", "No.3", "Orange", "PicSave フォルダ", "PicSave フォルダーを削除します",
        "PicSave フォルダーを開きます", "Pic転送", "Red", "Shift+Ctrl　キーで起動する", "White", "Yellow",
        "\\CutSave フォルダーへの操作", "\\CutSaveフォルダにあるファイルを \\PicSaveフォルダにコピーします", "\\PicSave フォルダーへの操作",
        INKVEIL_HOMEPAGE, "αブレンド表示にする", "№1", "№2", "№3", "№4", "№5", "№6", "▼", "●",
        "エクスプローラを起動します", "カット", "カットセーブ", "カーソルが (0,0) の位置に来ても設定フォームを表示させない",
        "キャプチャ時、最初のモードは常にマーカーから始めます", "クリックするとソルヴェインのサイトにジャンプします", "スライドショー", "チェックを入れるとホットキー起動します",
        "ドット", "フォームの設定を行います", "フォームを閉じます", "プログラム起動時にメインフォームを画面に表示します", "ペンの太さ", "ペンの太さを指定します",
        "ペンの色", "ペンの色を指定します", "ペンを太くします", "ペンを標準にします", "ペンを細くします", "ホイールの１クリックで起動する",
        "ホイールの４クリックで起動する", "ホイール回転他の設定", "ホットキー", "マウス", "マウスのプロパティを開きます", "マーカー", "マーカーのαブレンド",
        "マーカーの透過度を調整します", "メインフォームの設定", "メインフォームの透過度", "削除", "四角", "塗りつぶし",
        "奥側に回転すると、手前側回転の逆順で各モードを切り換える", "奥側に回転すると、設定フォームを表示する", "手前側回転時の順位", "最初のモードはマーカーで始める", "楕円",
        "消しゴム", "直線", "設定フォーム", "起動時メインフォームを表示する", "開く"}},
        {"palette", shown.palette,
         {
        "1", "100%", "1つ前の Bitmap ファイルを Load します", "1つ後の Bitmap ファイルを Load します", "40%", "5 %", "Black",
        "Blue", "Brown", "Buffer Load", "Buffer Save", "Buffer №1 からロードします", "Buffer №1 にセーブします",
        "Buffer №2 からロードします", "Buffer №2 にセーブします", "Buffer №3 からロードします", "Buffer №3 にセーブします", "Close",
        "Cyan", "Geen", "Gray", "Inkveil  9:30:00", "Magenta", "Marker-αBlend", "Orange", "Pen Color",
        "Pen Point", "Red", "Save", "Select Load Buffer Number", "Select Marking Color",
        "Select Marking Point", "Select Save Buffer Number", "White", "Yellow", "\\PicSave Folder",
        "←", "→", "▼", "●", "ここをダブルクリックすると、最初の Bitmap ファイルを Load します", "カーソルをドットにします", "キャプチャ処理を終了します",
        "スライドショーを行います", "フォームを閉じます", "プリンターに印刷します", "ポイントを太くします", "ポイントを標準にします", "ポイントを細くします",
        "マーカーで自由描画します", "四角を描画します", "塗りつぶしを行います", "指定範囲をファイルに保存します", "指定範囲を画面中央に表示します", "描画部分を消去します",
        "楕円を描画します", "画面をファイルに保存します", "画面を１８０度回転します", "直線を描画します", "透過度を調整します"}},
    };
    for (const Row &row : rows) {
        // Checked in both directions: a text that vanished is reported here, a new one by the loop
        // below. An altered text gives a failure in each.
        for (const QString &text : row.expected)
            EXPECT_TRUE(row.texts.count(text)) << row.name << " lacks " << text.toStdString();
        for (const QString &text : row.texts)
            EXPECT_TRUE(row.expected.count(text)) << row.name << " shows " << text.toStdString();
    }
}

// In English no window keeps a Japanese text.
TEST_F(InterfaceTextTest, EnglishLeavesNothingJapanese)
{
    // Declared outside the block, because the language guard covers just the walk and the texts
    // are examined after it is gone.
    Shown english;
    {
        InterfaceLanguage guard(Language::English);
        english = walk();
    }
    // The ranges take in Japanese punctuation with the full-width space, both kana, the ideographs
    // and the full-width and half-width forms. One such letter anywhere is a match: "Pic転送" fails,
    // while "Buffer №1", "α", "▼" and "←" lie outside the ranges and pass.
    const QRegularExpression japaneseLetters(
        QStringLiteral("[\\x{3000}-\\x{30ff}\\x{3400}-\\x{4dbf}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    struct Row {
        const char *name;
        const std::set<QString> &texts;
    };
    const Row rows[] = {
        {"tray menu", english.menu},
        {"toolbar", english.toolbar},
        {"settings dialog", english.dialog},
        {"palette", english.palette},
    };
    for (const Row &row : rows) {
        // An empty set would pass the search for Japanese letters, so a window that gave no texts
        // has to fail here.
        EXPECT_GT(row.texts.size(), 0u) << row.name;
        for (const QString &text : row.texts)
            EXPECT_FALSE(japaneseLetters.match(text).hasMatch()) << row.name << ": " << text.toStdString();
    }
    // The menu is compared text for text; the other windows are held just to having texts and no
    // Japanese letters.
    EXPECT_EQ(english.menu, (std::set<QString>{"Show Inkveil", "Hide Inkveil", "Quit Inkveil"}));
}

}  // namespace
}  // namespace settings_test
