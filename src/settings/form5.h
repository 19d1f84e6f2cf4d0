#pragma once
// The settings dialog: a small borderless window with three tabs in which the user edits
// the options of the shared state. Every control but the six wheel-order boxes writes its
// variable at once; the dialog has no OK or Cancel and never writes the settings file
// (the toolbar does, when it opens the dialog and when it closes).
//
// Rebuilt from the current settings every time the toolbar opens it. The palette also
// loads it hidden, through ホイール手前回転状態表示, to rebuild the wheel slot table; that
// instance stays loaded until a toolbar button closes it or the program ends.

#include "controls/controls.h"
#include "platform/forms.h"

#include <QString>

#include <array>
#include <vector>

class QWidget;

class Form5 : public Form {
public:
    Form5();
    ~Form5() override;

    // The web address shown by Label4 and opened by its click.
    static const QString WebAddress;

    // ---- Controls (created with the window, null while it is not loaded) ----
    QWidget *Background = nullptr;                  // takes the presses that drag the window
    static constexpr int TitleStrip = 0;
    std::array<controls::Label *, 1> Label1 = {};   // the title strip; a drag handle too
    controls::PictureControl *Picばつ = nullptr;     // reads the wheel order back and closes
    controls::TabStrip *SSTab1 = nullptr;           // the tabs "No.1", "No.2", "No.3"
    controls::Label *Label4 = nullptr;              // the web address
    // "▼" over the current colour and the current width.
    static constexpr int ColourMarker = 0;
    static constexpr int WidthMarker = 1;
    std::array<controls::Label *, 2> Label3 = {};
    // The marker's transparency and its bar's ends, the toolbar's opacity and its bar's
    // ends.
    static constexpr int MarkerAlphaValue = 0;
    static constexpr int MarkerAlphaLowEnd = 1;   // "5 %"
    static constexpr int MarkerAlphaHighEnd = 2;  // "100%"
    static constexpr int OpacityValue = 3;
    static constexpr int OpacityLowEnd = 4;   // "10%"
    static constexpr int OpacityHighEnd = 5;  // "100%"
    std::array<controls::Label *, 6> Label2 = {};
    // The wheel order: "№1" … "№6" (0..5) and the heading.
    static constexpr int WheelOrderHeading = 6;
    std::array<controls::Label *, 7> Label5 = {};
    // The colour buttons in the order of the row, black first.
    controls::CommandButton *黒 = nullptr, *灰 = nullptr, *白 = nullptr, *赤 = nullptr,
                            *緑 = nullptr, *青 = nullptr, *黄 = nullptr, *マゼンタ = nullptr,
                            *シアン = nullptr, *オレンジ = nullptr, *茶 = nullptr;
    // The pen widths: thin, standard, thick.
    controls::CommandButton *ポイント小 = nullptr, *ポイント中 = nullptr, *ポイント大 = nullptr;
    controls::HScrollBar *AlphaBlend = nullptr;  // the marker's transparency, 5..100 percent
    // Open or delete the \PicSave and \CutSave folders; copy the cut pictures to \PicSave.
    controls::CommandButton *PicSaveを開く = nullptr, *PicSaveを削除 = nullptr;
    controls::CommandButton *CutSaveを開く = nullptr, *CutSaveを削除 = nullptr, *転送1 = nullptr;
    // Open the file manager; open the desktop's mouse settings.
    controls::CommandButton *Explore = nullptr, *マウス設定 = nullptr;
    // The hotkeys: one wheel click, four wheel clicks, Home, Shift+Ctrl.
    controls::CheckBox *ホイール1連打 = nullptr, *ホイール4連打 = nullptr, *Homeキー = nullptr,
                       *シフトコントロール = nullptr;
    // The toolbar: translucent, shown at start, and its opacity.
    controls::CheckBox *アルファオン = nullptr, *メインフォーム表示 = nullptr;
    controls::HScrollBar *フォーム不透明度 = nullptr;
    // No palette when the cursor reaches the screen's corner.
    controls::CheckBox *設定表示 = nullptr;
    // Every capture starts with the marker; a turn away from the user opens the palette;
    // it steps through the wheel order backwards.
    controls::CheckBox *マーカー起動 = nullptr, *奥側の回転 = nullptr, *逆回転でも使用 = nullptr;
    // The tools in the order a turn of the wheel toward the user steps through them.
    std::array<controls::ComboBox *, 6> カーソルモード = {};

    // ---- The wheel order (settings_wheel_order.cpp) ----
    // Adds the ten tool names to the six boxes' lists.
    void ホイール手前回転設定コンボ();
    // Rebuilds ModeWheelSlot1 … ModeWheelSlot10 from the wheel order and shows the order
    // in the six boxes. Loads the dialog, hidden, when it is not loaded.
    void ホイール手前回転状態表示();

    // ---- Events ----
    void Form_Load() override;
    // Escape closes the dialog as Picばつ does, from the background or any control.
    void Form_KeyDown(int16_t &KeyCode, int16_t Shift) override;
    // A press on the background or on the title drags the window.
    void Form_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void Label1_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void Picばつ_Click();  // reads the wheel order back and closes the dialog
    // Colour buttons by PenColorIndex 1..11, width buttons by PenWidthIndex 1..3.
    void colourClicked(int32_t colorIndex);
    void widthClicked(int32_t widthIndex);
    void AlphaBlend_Change();
    // The options' controls: each writes its option to the shared state at once (the
    // opacity bar also applies it to the toolbar).
    void ホイール1連打_Click();
    void ホイール4連打_Click();
    void Homeキー_Click();
    void シフトコントロール_Click();
    void 設定表示_Click();
    void メインフォーム表示_Click();
    void マーカー起動_Click();
    void アルファオン_Click();
    void フォーム不透明度_Change();
    void 奥側の回転_Click();
    void 逆回転でも使用_Click();
    // The folder and program commands (settings_commands.cpp). Those that close the
    // dialog touch nothing of it afterwards.
    void PicSaveを開く_Click();
    void CutSaveを開く_Click();
    void PicSaveを削除_Click();
    void CutSaveを削除_Click();
    void 転送1_Click();
    void Explore_Click();
    void マウス設定_Click();
    void Label4_Click();

    // Unloads the dialog and lets the instance go; nothing of it may be touched after.
    void closeDialog();

protected:
    void createControls() override;  // settings_layout.cpp
    void destroyControls() override;
    Qt::WindowFlags windowFlags() const override;

private:
    void useFromTheKeyboard();  // settings_layout.cpp
    void letterCheckBoxesAlike();
    void ShowColorMarker();
    void ShowWidthMarker();
    void ReadWheelOrder();
    // A hotkey box changed its flag: the toolbar says so in the tray.
    void hotkeysChanged();
    controls::ControlSet m_controls;
};
