# The settings dialog and the palette as a screen reader reads them over AT-SPI: named
# push buttons, check boxes, page tabs, scroll bars and combo boxes; then the dialog used
# from the keyboard alone: Tab to a check box, Space ticks it, Escape closes the dialog.
# Skipped (77) where no accessibility bus can be started. Sourced by run.sh with lib.sh.

WAIT=20
accessibility_start
# The names below are the Japanese interface's, the one the windows were designed in.
export LANGUAGE=ja

write_settings 1=300 2=0 3=600 4=100 13=1 24=1
start_inkveil
PID=$INKVEIL_PID
expect "toolbar_shown $PID" "$WAIT" "the toolbar should be shown at start"

# Whether the check box whose top-left corner is at dialog point (x, y) shows its tick.
ticked() {  # x y
    local shot=$ARTIFACTS/ticks.png
    screenshot "$shot"
    region_colours "$shot" "9x9+$((DIALOG_X + $1 + 2))+$((DIALOG_Y + $2 + 3))" | grep -qx '0,0,0'
}

# ---- The settings dialog ---------------------------------------------------------------

note "the settings dialog's roles and names"
open_dialog
expect_nodes "the dialog" \
    "push button|フォームを閉じます" "page tab|No.1" "page tab|No.2" "page tab|No.3" \
    "push button|開く" "push button|Explore" "push button|ペンを太くします" \
    "scroll bar|マーカーのαブレンド"
tree >"$ARTIFACTS/tree-dialog-tab1.txt"
choose_tab 2
expect_nodes "the dialog's second tab" \
    "check box|ホイールの１クリックで起動する" "check box|Home キーで起動する" \
    "check box|起動時メインフォームを表示する" "scroll bar|メインフォームの設定"
choose_tab 3
expect_nodes "the dialog's third tab" "combo box|マーカー" "check box|最初のモードはマーカーで始める"
tree >"$ARTIFACTS/tree-dialog-tab3.txt"

note "the dialog from the keyboard: Tab to the first hotkey box, Space ticks it"
choose_tab 2
ticked 13 70 && fail "the one-press wheel box should start unticked"
focused() { "$ACCESSIBLE_PYTHON" "$ACCESSIBLE_TREE" "$PID" --focused 2>/dev/null; }
wanted=$(printf 'check box\t%s' "ホイールの１クリックで起動する")
presses=0
# A control and the frame around its widget both say they have the focus.
until focused | grep -qxF "$wanted"; do
    presses=$((presses + 1))
    [ "$presses" -le 30 ] || fail "30 presses of Tab never reached the one-press wheel box"
    press_keys Tab
    sleep 0.2
    focused | grep -v '^filler' >>"$ARTIFACTS/tab-order.txt"
done
note "Tab reached the box after $presses presses"
press_keys space
expect "ticked 13 70" "$WAIT" "Space should tick the box that Tab reached"
screenshot_settled "$ARTIFACTS/keyboard-ticked.png"
press_keys space
expect "! ticked 13 70" "$WAIT" "Space again should untick it"
press_keys Escape
expect "! dialog_open" "$WAIT" "Escape should close the dialog"

# ---- The palette -----------------------------------------------------------------------

note "the palette's roles and names"
move_to 960 540
xdotool key Home
expect "capturing $PID" "$WAIT" "Home should start a capture"
xdotool key ctrl
expect "[ -n \"\$(palette_of $PID)\" ]" "$WAIT" "Ctrl should open the palette"
expect_nodes "the palette" "scroll bar|Marker-αBlend" "push button|キャプチャ処理を終了します" \
    "push button|フォームを閉じます" "push button|Buffer №1 にセーブします" "push button|Save"
tree >"$ARTIFACTS/tree-palette.txt"
screenshot_settled "$ARTIFACTS/palette.png"
xdotool key Escape
expect "! capturing $PID" "$WAIT" "Escape should end the capture"

kill -TERM "$PID"
exit_status_of "$PID" "$WAIT" >/dev/null
