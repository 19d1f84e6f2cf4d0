#pragma once
// The resident toolbar: a small always-on-top tool window (150 x 38 pixels at 96 dpi)
// with the capture button, three screen-buffer buttons, the whiteboard and the settings
// button, plus the tray icon whose menu shows, hides and exits the program. Its 20 ms
// timer polls the hotkeys whether the toolbar is shown or hidden.
//
// Only the tray menu's exit command ends the program; every other request to close the
// toolbar hides it and writes the settings file.

#include "controls/controls.h"
#include "platform/forms.h"
#include "platform/win32.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QLineEdit;

namespace toolbar {
class TitleBar;
}  // namespace toolbar

class Form1 : public Form {
public:
    Form1();
    ~Form1() override;

    // ---- Controls (created with the window, null while it is not loaded) ----
    controls::CommandButton *マーカー = nullptr;       // capture, or screenshot with the right button held
    controls::CommandButton *バッファ1 = nullptr;      // screen buffers 1..3
    controls::CommandButton *バッファ2 = nullptr;
    controls::CommandButton *バッファ3 = nullptr;
    controls::CommandButton *ホワイトボード = nullptr;  // a capture on a blank board
    controls::CommandButton *設定 = nullptr;           // the settings dialog
    // Below the visible area; every button handler gives it the focus so that no button
    // keeps it.
    QLineEdit *Text1 = nullptr;
    HWND Text1Window = nullptr;
    Timer Timer1;  // 20 ms: the hotkeys

    // The popup menu "ファイル(&F)" (File) of the tray icon, never shown as a menu bar:
    // mnu_表示 (show), mnu_消す (hide), mnu_空白1 (a separator) and mnu_終了 (exit).
    std::vector<MenuItem> mnu_ファイル;

    // -1 once the exit command has been chosen; the unload handler lets the window close
    // only then.
    int16_t ExitRequested = 0;

    // The tray icon record handed to the shell when the icon was added.
    NOTIFYICONDATAA TrayIconData;
    // The toolbar's icon, shown in the tray.
    QImage Icon;

    // ---- Events ----
    void Form_Load() override;
    void Form_Unload(int16_t &cancel) override;
    // Receives the tray callback: the shell sends the mouse-move message with the mouse
    // message number of the icon as the x coordinate in pixels.
    void Form_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;

    // ---- Window and tray (form1.cpp) ----
    void mnu_表示_Click();  // the show routine
    void mnu_消す_Click();  // the hide routine: the tray icon and the hotkeys stay
    void mnu_終了_Click();  // the exit command
    // False when no notification area is there to show it now.
    bool AddTrayIcon();
    void RemoveTrayIcon();
    // Called when the settings dialog changes a hotkey: binds the desktop's shortcuts
    // to the hotkeys on now and says in the tray icon's tooltip which they are.
    void HotkeysChanged();
    void UpdateTrayTip();
    // Applies MainFormOpacity as the window's constant opacity; a value outside 0..255
    // changes nothing. Called by the show routine and by the settings dialog.
    void フォーム1の不透明度を指定();
    // Stores the window's screen position in the shared state and writes the settings.
    void SaveMainFormPosition();
    // `Text1.SetFocus`.
    void focusText1();

    // ---- Hotkeys and capture start (form1_capture.cpp) ----
    void Timer1_Timer();
    void StartCapture();
    // The four-click wheel gesture, one step each: release, press, release, press.
    void AwaitWheelRelease1();
    void AwaitWheelPress2();
    void AwaitWheelRelease3();
    void AwaitWheelPress4();
    void マーカー_Click();  // a capture, or a screenshot file with the right button held
    // The screenshot of the capture button with the right button held: the screen through
    // the clipboard into a new file in \PicSave, the toolbar out of the way meanwhile and
    // shown again only if it was shown.
    void SaveScreenshot();

    // ---- Screen buffers, whiteboard, settings and picture files (form1_buffers.cpp) ----
    // Screen buffer 1..3: with the right button held the screen is stored in it, else a
    // capture opens on the stored picture.
    void バッファ1_Click();
    void バッファ2_Click();
    void バッファ3_Click();
    void ホワイトボード_Click();  // a capture on a blank board
    void 設定_Click();           // opens the settings dialog
    // Saves the canvas's picture in \PicSave under a timestamp name.
    void ビットマップ自動保存();
    // Saves the range the cut-save tool copied in \CutSave under a timestamp name.
    void カットセーブ処理();
    QString TimestampFileName();

protected:
    void createControls() override;
    void destroyControls() override;
    Qt::WindowFlags windowFlags() const override;

private:
    // The starts of a capture and the stores of a buffer (form1_capture.cpp).
    static void copyScreenInto(PictureBox &picture);
    // The screen becomes the monitor under the pointer, and the shared screen metrics
    // its size, for the capture or the buffer about to take it.
    static void takeMonitorUnderPointer();
    static void waitPreparingFrozenPicture(int ms);
    static void openCanvas();
    // One of the three screen-buffer buttons (form1_buffers.cpp).
    void bufferClicked(int number);
    // Places the window with its top-left corner at (leftPx, topPx) screen pixels, at
    // its outer size (150 x 38 pixels at 96 dpi, in proportion at other resolutions).
    void placeAt(int32_t leftPx, int32_t topPx);
    // SW_RESTORE, then on top of every window.
    void restoreOnTop();

    // Where the toolbar was saved while it shows elsewhere because that place lies on no
    // monitor now, and where it shows: saving keeps the saved place until the user moves
    // the toolbar.
    struct ShownAwayFromSaved {
        QPoint saved;
        QPoint shown;
    };
    std::optional<ShownAwayFromSaved> m_shownAwayFromSaved;

    toolbar::TitleBar *m_titleBar = nullptr;
    controls::ControlSet m_controls;
};
