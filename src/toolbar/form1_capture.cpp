// The toolbar's hotkey polling and the start of a capture: the 20 ms timer, the
// four-press detector of the wheel button, StartCapture and the capture button.
//
// No hotkey is registered with the system: the timer polls the key and button state,
// so the keys still reach whatever program has the focus.

#include "toolbar/form1.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/picture_folders.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "platform/windows.h"
#include "raster/raster.h"
#include "settings/form5.h"

namespace {

bool isPressed(int vk)
{
    return GetAsyncKeyState(vk) != 0;
}

QRect screenPixels()
{
    return QRect(0, 0, Screen::WidthPixels(), Screen::HeightPixels());
}

}  // namespace

// Makes `picture` a persistent, screen-sized surface and copies the whole screen into it.
void Form1::copyScreenInto(PictureBox &picture)
{
    picture.setAutoRedraw(true);
    picture.Move(0, 0, Screen::Width(), Screen::Height());
    composeScreenInto(picture.hDC(), 0, 0, Screen::WidthPixels(), Screen::HeightPixels());
}

void Form1::takeMonitorUnderPointer()
{
    Screen::useMonitorUnderPointer();
    shared.ScreenWidthPx = int16_t(Screen::WidthPixels());
    shared.ScreenHeightPx = int16_t(Screen::HeightPixels());
}

// Loads the canvas if there is none and shows it; an open canvas is shown again as it is.
void Form1::openCanvas()
{
    if (forms::Form2 == nullptr)
        forms::Form2 = new ::Form2;
    forms::Form2->Load();
    forms::Form2->Show();
}

// The first rule that fires ends the tick.
void Form1::Timer1_Timer()
{
    if (shared.HotkeyWheel1 == 1 && isPressed(VK_MBUTTON)) {
        StartCapture();
        return;
    }
    if (shared.HotkeyWheel4 == 1 && isPressed(VK_MBUTTON)) {
        AwaitWheelRelease1();
        return;
    }
    if (shared.HotkeyHome == 1 && isPressed(VK_HOME)) {
        StartCapture();
        return;
    }
    if (shared.HotkeyShiftCtrl == 1 && isPressed(VK_SHIFT)) {
        if (isPressed(VK_CONTROL))
            StartCapture();
    }
}

// The four-press detector. Each stage polls three times, 80 ms apart, letting the other
// handlers run between polls; when a poll finds its condition it runs the next stage and,
// once that returns, goes on with its remaining polls. So a button still held, or pressed
// again, after the capture opened can start it once more.
void Form1::AwaitWheelRelease1()
{
    for (int poll = 0; poll < 3; ++poll) {
        Sleep(80);
        DoEvents();
        if (GetAsyncKeyState(VK_MBUTTON) == 0)
            AwaitWheelPress2();
    }
}

void Form1::AwaitWheelPress2()
{
    for (int poll = 0; poll < 3; ++poll) {
        Sleep(80);
        DoEvents();
        if (GetAsyncKeyState(VK_MBUTTON) != 0) {
            Sleep(240);
            DoEvents();
            AwaitWheelRelease3();
        }
    }
}

void Form1::AwaitWheelRelease3()
{
    for (int poll = 0; poll < 3; ++poll) {
        Sleep(80);
        DoEvents();
        if (GetAsyncKeyState(VK_MBUTTON) == 0)
            AwaitWheelPress4();
    }
}

void Form1::AwaitWheelPress4()
{
    for (int poll = 0; poll < 3; ++poll) {
        Sleep(80);
        DoEvents();
        if (GetAsyncKeyState(VK_MBUTTON) != 0) {
            DoEvents();
            StartCapture();
        }
    }
}

// The frozen picture, the desktop grab and the canvas's window get their memory while the
// toolbar leaves the screen, so that the copies after the wait write into pages that are
// already there.
void Form1::waitPreparingFrozenPicture(int ms)
{
    SleepDoing(ms, [] {
        forms::store().Picture1.preparePixelsForOverwrite(Screen::Width(), Screen::Height());
        windows::prepareScreenCopy();
        // At the first capture, the canvas's window, its backing store sized.
        if (forms::Form2 == nullptr)
            forms::Form2 = new ::Form2;
        forms::Form2->prepareWindow(screenPixels());
    });
}

void Form1::StartCapture()
{
    takeMonitorUnderPointer();
    // MainFormHidden stays as it is: the end of the capture shows the toolbar again only
    // if the user had it shown.
    setVisible(false);
    waitPreparingFrozenPicture(50);
    copyScreenInto(forms::store().Picture1);
    Timer1.setEnabled(false);
    // The canvas's own copy of the frozen picture and the canvas window's first frame (the
    // frozen picture) are made in this wait.
    SleepDoing(50, [] {
        Form3 &store = forms::store();
        store.prepareCanvasPicture();
        if (forms::Form2 != nullptr)
            forms::Form2->prepareWindow(screenPixels(), store.Picture1.Image());
    });
    openCanvas();
}

// The system puts the screen on the clipboard, which is written to a file; no canvas
// opens. A click on the button always finds the toolbar shown; a command may find it in
// the tray, where it stays.
void Form1::SaveScreenshot()
{
    const bool wasShown = Visible();
    setVisible(false);
    Sleep(200);
    Clipboard::Clear();
    DoEvents();
    keybd_event(VK_SNAPSHOT, 0, 0, 0);
    DoEvents();
    if (Clipboard::GetFormat(Clipboard::vbCFBitmap)) {
        shared.DrawEnabled = 0;
        pictures::createFolderIfMissing(pictures::Folder::PicSave);
        pictures::savePicture(Clipboard::GetData(Clipboard::vbCFBitmap),
                              pictures::Folder::PicSave, TimestampFileName());
        shared.DrawEnabled = -1;
    }
    if (wasShown)
        setVisible(true);
}

void Form1::マーカー_Click()
{
    focusText1();
    if (isPressed(VK_RBUTTON)) {
        SaveScreenshot();
        return;
    }
    if (isPressed(VK_RBUTTON))
        return;
    takeMonitorUnderPointer();
    setVisible(false);
    forms::unloadAndDrop(forms::Form5);
    waitPreparingFrozenPicture(100);
    copyScreenInto(forms::store().Picture1);
    Timer1.setEnabled(false);
    openCanvas();
}
