# Printing from the palette against a CUPS scheduler of the test's own, when it works and
# when it does not: a print that reaches the queue as a one-page A4 landscape PDF; a
# queue that refuses jobs, whose refusal keeps the palette open and is said on standard
# error in the scheduler's words; and a scheduler that accepts connections but never
# answers (stopped), which fails the print within the program's bound instead of
# holding the capture, after which Escape still ends the capture.
# Sourced by run.sh with lib.sh.

cups_start || fail "no printing system of our own could be started"

# The palette at 100, 100 and its print button's centre on the screen (from its twips).
PALETTE_X=100
PALETTE_Y=100
PRINT_BUTTON="245 281"

# A stopped scheduler is let go again however this script ends (it runs in a subshell
# of its own), so that the clean-up ends it at once.
resume_scheduler() { kill -CONT "$CUPSD_PID" 2>/dev/null; }
trap resume_scheduler EXIT

write_settings 3=$PALETTE_X 4=$PALETTE_Y 13=1
start_inkveil
pid=$INKVEIL_PID
log=$ARTIFACTS/inkveil-$INKVEIL_STARTS.log
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the tray icon should be embedded in the tray"

# The print system's library is loaded by the first print, not at start: a program
# waiting in the tray keeps none of it resident.
print_library_loaded() { grep -q '/libcups\.so' "/proc/$pid/maps"; }
print_library_loaded && fail "the print system's library should not be loaded before a print"

failures() { grep -c '^inkveil: printing failed: ' "$log"; }
jobs_kept() { find "$PRINTED_DIR" -name 'job-*.pdf' | wc -l; }

open_palette() {  # what
    xdotool key ctrl
    expect "[ -n \"\$(palette_of $pid)\" ]" 10 "Ctrl should open the palette ($1)"
    expect "focus_is_in \$(palette_of $pid)" 10 "the palette should have the keyboard ($1)"
}

# A print that fails: one more failure line, whose reason matches `pattern`; the palette
# still open; no job kept.
expect_failed_print() {  # seconds pattern what
    local before
    before=$(failures)
    # shellcheck disable=SC2086
    click_at $PRINT_BUTTON
    expect "[ \"\$(failures)\" -gt $before ]" "$1" "$3: the print should fail with a line on standard error"
    expect_equal "$(failures)" $((before + 1)) "$3: lines on standard error for one failed print"
    local line
    line=$(grep '^inkveil: printing failed: ' "$log" | tail -n 1)
    note "$3: $line"
    grep -q -- "$2" <<<"$line" || fail "$3: the reason should match '$2', not: $line"
    [ -n "$(palette_of "$pid")" ] || fail "$3: a failed print should leave the palette open"
    expect_equal "$(jobs_kept)" 1 "$3: jobs kept by the queue"
}

move_to 960 540
xdotool key Home
expect "capturing $pid" 20 "Home should start a capture"

# ---- A print that works --------------------------------------------------------------

note "a print on the working queue"
open_palette "print"
# shellcheck disable=SC2086
click_at $PRINT_BUTTON
expect "[ -z \"\$(palette_of $pid)\" ]" 20 "a good print should close the palette"
expect "[ \"\$(jobs_kept)\" -eq 1 ]" 20 "the print job should reach the queue"
pdf=$(find "$PRINTED_DIR" -name 'job-*.pdf' | head -n 1)
cp "$pdf" "$ARTIFACTS/printed.pdf"
expect_equal "$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')" 1 "pages in the printed PDF"
read -r page_w page_h <<<"$(pdfinfo "$pdf" | awk '/^Page size:/ { printf "%d %d\n", $3 + 0.5, $5 + 0.5 }')"
expect_equal "$page_w $page_h" "842 595" "the printed page's size in points (A4 landscape)"
expect_equal "$(failures)" 0 "failure lines after a good print"
print_library_loaded || fail "the print system's library should be loaded by the print"

# ---- A queue that refuses jobs ---------------------------------------------------------

note "a queue that is disabled and rejects jobs"
cupsdisable inkveil-pdf || fail "the queue could not be disabled"
cupsreject inkveil-pdf || fail "the queue could not be set to reject jobs"
expect "lpstat -a inkveil-pdf | grep -q 'not accepting'" 10 "the queue should say it rejects jobs"
open_palette "refused print"
expect_failed_print 30 'not accepting jobs' "a refused job"
screenshot_settled "$ARTIFACTS/refused-palette.png"
cupsenable inkveil-pdf
cupsaccept inkveil-pdf

# ---- A scheduler that never answers ----------------------------------------------------

note "a scheduler stopped with SIGSTOP"
kill -STOP "$CUPSD_PID"
# The palette is still open from the refused print; the wait is generous, since only
# that the print ends is checked, never how long it takes.
expect_failed_print 60 'did not answer' "a stopped scheduler"
screenshot_settled "$ARTIFACTS/stopped-palette.png"
xdotool key Escape
expect "! capturing $pid" 20 "Escape should end the capture after the failed print"
resume_scheduler
expect scheduler_running 20 "the scheduler should answer again once continued"

kill -TERM "$pid"
exit_status_of "$pid" 10
note "screenshots: $ARTIFACTS/refused-palette.png $ARTIFACTS/stopped-palette.png"
