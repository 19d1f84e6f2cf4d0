# The interface in the user's language: started under an English and a Japanese locale,
# then against them by --lang; a message box's buttons and the settings dialog's tabs and
# buttons as a screen reader reads them over AT-SPI (names, not glyphs), and a screenshot
# of the tray menu, of each of the dialog's tabs and of the palette. Skipped (77) where no
# accessibility bus can be started. Sourced by run.sh with lib.sh.

WAIT=20
accessibility_start

# No node's name has a letter of the Japanese scripts.
no_japanese_names() {
    ! tree | cut -f 2 | grep -qP '[\x{3000}-\x{30ff}\x{3400}-\x{4dbf}\x{4e00}-\x{9fff}\x{ff00}-\x{ffef}]'
}

click_tray_icon() {  # button
    local centre
    centre=$(tray_icon_centre) || fail "no Inkveil icon in the tray"
    # shellcheck disable=SC2086
    click_at $centre "$1"
}

# One run in one locale; the rows are what a screen reader must find in it.
run_in() {  # locale name yes no open-button [option...]
    local locale=$1 name=$2
    local options=("${@:6}")
    note "$name: started with LANG=$locale ${options[*]}"
    write_settings 1=300 2=0 3=600 4=100 13=1 24=1
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$locale" "$INKVEIL" "${options[@]}" \
        >"$ARTIFACTS/inkveil-$name.log" 2>&1 &
    PID=$!
    INKVEIL_PID=$PID
    track_process "$PID"
    expect "toolbar_shown $PID" "$WAIT" "$name: the toolbar should be shown at start"
    expect "[ \"\$(tray_icon_count)\" -eq 1 ]" "$WAIT" "$name: the tray icon should be embedded"

    # The toolkit keeps popup menus out of the accessibility tree, so the tray menu's
    # captions are checked by the unit tests; here it is opened, pictured for a person to
    # look at, and closed.
    note "$name: the tray menu"
    click_tray_icon 3
    expect "[ -n \"\$(popup_menus_of_pid $PID)\" ]" "$WAIT" "$name: a right click should open the tray menu"
    screenshot_settled "$ARTIFACTS/$name-tray-menu.png"
    press_keys Escape
    expect "[ -z \"\$(popup_menus_of_pid $PID)\" ]" "$WAIT" "$name: Escape should close the tray menu"

    note "$name: the settings dialog's tabs"
    open_dialog
    expect_nodes "$name: the dialog" "page tab|No.1" "page tab|No.2" "page tab|No.3" "push button|$5"
    screenshot_settled "$ARTIFACTS/$name-tab1.png"
    choose_tab 2
    screenshot_settled "$ARTIFACTS/$name-tab2.png"
    choose_tab 3
    screenshot_settled "$ARTIFACTS/$name-tab3.png"
    tree >"$ARTIFACTS/tree-$name-dialog.txt"
    if [ "$3" = Yes ]; then
        no_japanese_names || fail "$name: a name in the dialog is still Japanese (tree-$name-dialog.txt)"
    fi

    note "$name: a question's buttons (deleting the PicSave folder, answered No)"
    choose_tab 1
    click_dialog 77 180
    expect_nodes "$name: the question" "push button|$3" "push button|$4"
    tree >"$ARTIFACTS/tree-$name-question.txt"
    screenshot_settled "$ARTIFACTS/$name-question.png"
    press_keys Escape
    expect "! has_node 'push button' '$3'" "$WAIT" "$name: Escape should answer the question"
    press_keys Escape

    note "$name: the palette"
    move_to 960 540
    xdotool key Home
    expect "capturing $PID" "$WAIT" "$name: Home should start a capture"
    xdotool key ctrl
    expect "[ -n \"\$(palette_of $PID)\" ]" "$WAIT" "$name: Ctrl should open the palette"
    screenshot_settled "$ARTIFACTS/$name-palette.png"
    tree >"$ARTIFACTS/tree-$name-palette.txt"
    if [ "$3" = Yes ]; then
        no_japanese_names || fail "$name: a name in the palette is still Japanese (tree-$name-palette.txt)"
    fi
    xdotool key Escape
    expect "! capturing $PID" "$WAIT" "$name: Escape should end the capture"

    kill -TERM "$PID"
    exit_status_of "$PID" "$WAIT" >/dev/null
    expect "[ \"\$(tray_icon_count)\" -eq 0 ]" "$WAIT" "$name: the tray icon should go with the program"
}

run_in en_US.UTF-8 english Yes No Open
run_in ja_JP.UTF-8 japanese "はい(Y)" "いいえ(N)" "開く"
# The option wins over the locale, both ways.
run_in ja_JP.UTF-8 english-by-option Yes No Open --lang en
run_in en_US.UTF-8 japanese-by-option "はい(Y)" "いいえ(N)" "開く" --lang=ja
