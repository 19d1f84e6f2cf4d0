<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Inkveil</name>
    <message>
        <source>Pen Color</source>
        <translation>Pen Color</translation>
    </message>
    <message>
        <source>Select Marking Color</source>
        <translation>Choose the marker color</translation>
    </message>
    <message>
        <source>Pen Point</source>
        <translation>Pen Width</translation>
    </message>
    <message>
        <source>Select Marking Point</source>
        <translation>Choose the marker width</translation>
    </message>
    <message>
        <source>ポイントを細くします</source>
        <translation>Thinner point</translation>
    </message>
    <message>
        <source>ポイントを標準にします</source>
        <translation>Standard point</translation>
    </message>
    <message>
        <source>ポイントを太くします</source>
        <translation>Thicker point</translation>
    </message>
    <message>
        <source>キャプチャ処理を終了します</source>
        <translation>End the capture</translation>
    </message>
    <message>
        <source>フォームを閉じます</source>
        <translation>Close this window</translation>
    </message>
    <message>
        <source>Marker-αBlend</source>
        <translation>Marker opacity</translation>
    </message>
    <message>
        <source>透過度を調整します</source>
        <translation>Adjust the transparency</translation>
    </message>
    <message>
        <source>Buffer Save</source>
        <translation>Buffer Save</translation>
    </message>
    <message>
        <source>Select Save Buffer Number</source>
        <translation>Choose a buffer to save to</translation>
    </message>
    <message>
        <source>Buffer Load</source>
        <translation>Buffer Load</translation>
    </message>
    <message>
        <source>Select Load Buffer Number</source>
        <translation>Choose a buffer to load from</translation>
    </message>
    <message>
        <source>Buffer №1 にセーブします</source>
        <translation>Save to buffer 1</translation>
    </message>
    <message>
        <source>Buffer №1 からロードします</source>
        <translation>Load from buffer 1</translation>
    </message>
    <message>
        <source>Buffer №2 にセーブします</source>
        <translation>Save to buffer 2</translation>
    </message>
    <message>
        <source>Buffer №2 からロードします</source>
        <translation>Load from buffer 2</translation>
    </message>
    <message>
        <source>Buffer №3 にセーブします</source>
        <translation>Save to buffer 3</translation>
    </message>
    <message>
        <source>Buffer №3 からロードします</source>
        <translation>Load from buffer 3</translation>
    </message>
    <message>
        <source>\PicSave Folder</source>
        <translation>\PicSave Folder</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>画面をファイルに保存します</source>
        <translation>Save the screen to a file</translation>
    </message>
    <message>
        <source>←</source>
        <translation>←</translation>
    </message>
    <message>
        <source>1つ前の Bitmap ファイルを Load します</source>
        <translation>Load the previous picture</translation>
    </message>
    <message>
        <source>ここをダブルクリックすると、最初の Bitmap ファイルを Load します</source>
        <translation>Double-click to load the first picture</translation>
    </message>
    <message>
        <source>→</source>
        <translation>→</translation>
    </message>
    <message>
        <source>1つ後の Bitmap ファイルを Load します</source>
        <translation>Load the next picture</translation>
    </message>
    <message>
        <source>プリンターに印刷します</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>画面を１８０度回転します</source>
        <translation>Rotate the screen 180°</translation>
    </message>
    <message>
        <source>マーカーで自由描画します</source>
        <translation>Draw freehand with the marker</translation>
    </message>
    <message>
        <source>直線を描画します</source>
        <translation>Draw a straight line</translation>
    </message>
    <message>
        <source>四角を描画します</source>
        <translation>Draw a rectangle</translation>
    </message>
    <message>
        <source>楕円を描画します</source>
        <translation>Draw an ellipse</translation>
    </message>
    <message>
        <source>塗りつぶしを行います</source>
        <translation>Fill an area</translation>
    </message>
    <message>
        <source>描画部分を消去します</source>
        <translation>Erase drawing</translation>
    </message>
    <message>
        <source>カーソルをドットにします</source>
        <translation>Turn the cursor into a dot</translation>
    </message>
    <message>
        <source>指定範囲を画面中央に表示します</source>
        <translation>Show a selected area in the middle of the screen</translation>
    </message>
    <message>
        <source>指定範囲をファイルに保存します</source>
        <translation>Save a selected area to a file</translation>
    </message>
    <message>
        <source>スライドショーを行います</source>
        <translation>Start a slide show</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>White</source>
        <translation>White</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>Brown</source>
        <translation>Brown</translation>
    </message>
    <message>
        <source>%1フォルダを削除しますかか？</source>
        <translation>Delete the %1 folder?</translation>
    </message>
    <message>
        <source>%1フォルダを削除しました</source>
        <translation>The %1 folder was deleted.</translation>
    </message>
    <message>
        <source>%1フォルダにあるファイルを %2フォルダへコピーしますか？</source>
        <translation>Copy the files in the %1 folder to the %2 folder?</translation>
    </message>
    <message>
        <source>ペンの色</source>
        <translation>Pen color</translation>
    </message>
    <message>
        <source>ペンの色を指定します</source>
        <translation>Choose the pen color</translation>
    </message>
    <message>
        <source>ペンの太さ</source>
        <translation>Pen width</translation>
    </message>
    <message>
        <source>ペンの太さを指定します</source>
        <translation>Choose the pen width</translation>
    </message>
    <message>
        <source>ペンを細くします</source>
        <translation>Thinner pen</translation>
    </message>
    <message>
        <source>ペンを標準にします</source>
        <translation>Standard pen</translation>
    </message>
    <message>
        <source>ペンを太くします</source>
        <translation>Thicker pen</translation>
    </message>
    <message>
        <source>No.1</source>
        <translation>No.1</translation>
    </message>
    <message>
        <source>No.2</source>
        <translation>No.2</translation>
    </message>
    <message>
        <source>No.3</source>
        <translation>No.3</translation>
    </message>
    <message>
        <source>クリックするとソルヴェインのサイトにジャンプします</source>
        <translation>Click to open the Solvein website</translation>
    </message>
    <message>
        <source>マーカーのαブレンド</source>
        <translation>Marker opacity</translation>
    </message>
    <message>
        <source>マーカーの透過度を調整します</source>
        <translation>Adjust the marker transparency</translation>
    </message>
    <message>
        <source>PicSave フォルダ</source>
        <translation>PicSave folder</translation>
    </message>
    <message>
        <source>\PicSave フォルダーへの操作</source>
        <translation>Actions on the \PicSave folder</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>PicSave フォルダーを開きます</source>
        <translation>Open the PicSave folder</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>PicSave フォルダーを削除します</source>
        <translation>Delete the PicSave folder</translation>
    </message>
    <message>
        <source>CutSave フォルダ</source>
        <translation>CutSave folder</translation>
    </message>
    <message>
        <source>\CutSave フォルダーへの操作</source>
        <translation>Actions on the \CutSave folder</translation>
    </message>
    <message>
        <source>CutSave フォルダーを開きます</source>
        <translation>Open the CutSave folder</translation>
    </message>
    <message>
        <source>CutSave フォルダーを削除します</source>
        <translation>Delete the CutSave folder</translation>
    </message>
    <message>
        <source>Pic転送</source>
        <translation>To Pic</translation>
    </message>
    <message>
        <source>\CutSaveフォルダにあるファイルを \PicSaveフォルダにコピーします</source>
        <translation>Copy the files in \CutSave to \PicSave</translation>
    </message>
    <message>
        <source>Explore</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>エクスプローラを起動します</source>
        <translation>Open the file manager</translation>
    </message>
    <message>
        <source>マウス</source>
        <translation>Mouse</translation>
    </message>
    <message>
        <source>マウスのプロパティを開きます</source>
        <translation>Open the mouse settings</translation>
    </message>
    <message>
        <source>ホットキー</source>
        <translation>Hotkeys</translation>
    </message>
    <message>
        <source>チェックを入れるとホットキー起動します</source>
        <translation>Check to start a capture with the hotkey</translation>
    </message>
    <message>
        <source>チェックを入れるとホットキー起動します。ほかのプログラムの上では、デスクトップのグローバルショートカットがあればそれを通して起動します。なければ inkveil --capture をデスクトップのキーに割り当ててください</source>
        <translation>Check to start a capture with the hotkey. From other programs the hotkeys reach Inkveil through the desktop&apos;s global shortcuts where it offers them; elsewhere bind inkveil --capture to a key in the desktop&apos;s settings</translation>
    </message>
    <message>
        <source>ホイールの１クリックで起動する</source>
        <translation>Start with one wheel click</translation>
    </message>
    <message>
        <source>ホイールの４クリックで起動する</source>
        <translation>Start with four wheel clicks</translation>
    </message>
    <message>
        <source>Home キーで起動する</source>
        <translation>Start with the Home key</translation>
    </message>
    <message>
        <source>Shift+Ctrl&#x3000;キーで起動する</source>
        <translation>Start with Shift+Ctrl</translation>
    </message>
    <message>
        <source>メインフォームの設定</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>フォームの設定を行います</source>
        <translation>Toolbar settings</translation>
    </message>
    <message>
        <source>αブレンド表示にする</source>
        <translation>Translucent toolbar</translation>
    </message>
    <message>
        <source>起動時メインフォームを表示する</source>
        <translation>Show the toolbar at start</translation>
    </message>
    <message>
        <source>プログラム起動時にメインフォームを画面に表示します</source>
        <translation>Show the toolbar when the program starts</translation>
    </message>
    <message>
        <source>メインフォームの透過度</source>
        <translation>Toolbar opacity</translation>
    </message>
    <message>
        <source>設定フォーム</source>
        <translation>Settings window</translation>
    </message>
    <message>
        <source>カーソルが (0,0) の位置に来ても設定フォームを表示させない</source>
        <translation>Do not open settings when the cursor reaches (0,0)</translation>
    </message>
    <message>
        <source>ホイール回転他の設定</source>
        <translation>Wheel and other settings</translation>
    </message>
    <message>
        <source>手前側回転時の順位</source>
        <translation>Scroll-down order</translation>
    </message>
    <message>
        <source>最初のモードはマーカーで始める</source>
        <translation>Always start with the marker</translation>
    </message>
    <message>
        <source>キャプチャ時、最初のモードは常にマーカーから始めます</source>
        <translation>Every capture starts with the marker</translation>
    </message>
    <message>
        <source>奥側に回転すると、設定フォームを表示する</source>
        <translation>Turning away opens the settings</translation>
    </message>
    <message>
        <source>奥側に回転すると、手前側回転の逆順で各モードを切り換える</source>
        <translation>Turning away steps through the tools in reverse order</translation>
    </message>
    <message>
        <source>マーカー</source>
        <translation>Marker</translation>
    </message>
    <message>
        <source>直線</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>四角</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>楕円</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>塗りつぶし</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>消しゴム</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>ドット</source>
        <translation>Dot</translation>
    </message>
    <message>
        <source>カット</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>カットセーブ</source>
        <translation>Cut &amp; Save</translation>
    </message>
    <message>
        <source>スライドショー</source>
        <translation>Slide show</translation>
    </message>
    <message>
        <source>このプログラムは複数起動が出来ません。&#x3000;終了します。</source>
        <translation>Inkveil is already running. This copy will close.</translation>
    </message>
    <message>
        <source>Inkveil を表示する</source>
        <translation>Show Inkveil</translation>
    </message>
    <message>
        <source>Inkveil を消す</source>
        <translation>Hide Inkveil</translation>
    </message>
    <message>
        <source>Inkveil を終了する</source>
        <translation>Quit Inkveil</translation>
    </message>
    <message>
        <source>Start marking (right button held: save a screenshot)</source>
        <translation>Start marking (right button held: save a screenshot)</translation>
    </message>
    <message>
        <source>Buffer №1</source>
        <translation>Buffer 1</translation>
    </message>
    <message>
        <source>Buffer №2</source>
        <translation>Buffer 2</translation>
    </message>
    <message>
        <source>Buffer №3</source>
        <translation>Buffer 3</translation>
    </message>
    <message>
        <source>White Board</source>
        <translation>Whiteboard</translation>
    </message>
    <message>
        <source>SetUp</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>画像を %1 として保存できませんでした: %2。</source>
        <translation>The picture could not be saved as %1: %2.</translation>
    </message>
    <message>
        <source>その名前はフォルダではないものが使っています</source>
        <translation>something that is not a folder has its name</translation>
    </message>
    <message>
        <source>フォルダ %1 を開けませんでした: %2。</source>
        <translation>The folder %1 could not be opened: %2.</translation>
    </message>
    <message>
        <source>ホイール</source>
        <translation>wheel click</translation>
    </message>
    <message>
        <source>ホイール4回</source>
        <translation>4 wheel clicks</translation>
    </message>
    <message>
        <source>Inkveil: %1で開始</source>
        <comment>one key</comment>
        <translation>Inkveil: %1 starts a capture</translation>
    </message>
    <message>
        <source>Inkveil: %1で開始</source>
        <comment>several keys</comment>
        <translation>Inkveil: %1 start a capture</translation>
    </message>
    <message>
        <source>Inkveil: ホットキーはオフ (SetUp で選択)</source>
        <translation>Inkveil: hotkeys off; choose wheel/Home/Shift+Ctrl in SetUp</translation>
    </message>
    <message>
        <source>/</source>
        <translation>, </translation>
    </message>
    <message>
        <source>Buffer №%1 is Empty.</source>
        <translation>Buffer %1 is empty.</translation>
    </message>
</context>
</TS>
