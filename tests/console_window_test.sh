#!/bin/sh
# The Windows .zip as a person meets it. Unpacked, the program is started as
# Explorer starts it (start, which gives a console program a console window of
# its own), on a private X display that this script starts and ends. A window must open, titled with the program's path: a program
# built as a GUI program has no console, so its pause gets a window of its own,
# titled cmd.exe. Seconds later the program must still be at the pause and the
# window there, showing the program's lines and the prompt; its screenshot is kept.
# One key pressed in the window must end the program with status 0 and close
# the window.
# Usage: console_window_test.sh WINE WINESERVER CMAKE CPACK BUILD_DIR VERSION SCREENSHOT
#                               [TESSERACT]
#        (WINEPREFIX names a ready prefix; without TESSERACT the window's text
#        is not read)
set -u
wine=$1
wineserver=$2
cmake=$3
cpack=$4
build_dir=$5
version=$6
screenshot=$7
tesseract=${8:-}
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
# shellcheck source=package_checks.sh
. "$test_dir/package_checks.sh"
# Wine runs without TMPDIR, which testlib.sh sets: Wine 10 (Debian 13) aborts
# ("free(): invalid pointer") whenever it is set. Its own temporary files go
# to its prefix, in the build folder.

# one_window: there is just one window on the display, and $window names it.
one_window() {
    window=$(xdotool search --onlyvisible --name . 2>/dev/null) &&
        [ "$(printf '%s\n' "$window" | wc -l)" -eq 1 ]
}

# shellcheck disable=SC2317 # called through within
no_window() {
    ! xdotool search --onlyvisible --name . >/dev/null 2>&1
}

program_ended() {
    has_ended "$pid"
}

# expect_window_text PICTURE: the text that OCR reads in PICTURE, a screenshot
# of the console window, is the program's lines and Wine's prompt, one line
# for each, each read with at most one character wrong (misread, missed or
# extra). Characters that OCR takes for one another count as one: brackets
# ( ) { } [ ], and i, l, 1, | (Debian 13's tesseract reads "f()" as "fi}").
# Upscaled, dark on light, as one block of text, it is read the more reliably.
expect_window_text() {
    lines_before_the_pause "$scratch/before"
    { cat "$scratch/before"; sed 's/ *$//' "$test_dir/expected_wine_prompt.txt"; echo; } >"$scratch/shown"
    if ! convert "$1" -negate -scale 300% "$scratch/ocr.png" ||
        ! "$tesseract" "$scratch/ocr.png" - --psm 6 >"$scratch/read" 2>"$scratch/ocr.log"; then
        fail 'OCR failed:'
        cat "$scratch/ocr.log" >&2
        return
    fi
    awk -v tolerance=1 '
        function distance(a, b,    i, j, d, step) {
            for (i = 0; i <= length(a); i++) d[i, 0] = i
            for (j = 0; j <= length(b); j++) d[0, j] = j
            for (i = 1; i <= length(a); i++)
                for (j = 1; j <= length(b); j++) {
                    step = d[i - 1, j - 1] + (substr(a, i, 1) != substr(b, j, 1))
                    if (d[i - 1, j] + 1 < step) step = d[i - 1, j] + 1
                    if (d[i, j - 1] + 1 < step) step = d[i, j - 1] + 1
                    d[i, j] = step
                }
            return d[length(a), length(b)]
        }
        function fold(text) {
            gsub(/[(){}\[\]]/, "(", text)
            gsub(/[il1|]/, "1", text)
            return text
        }
        { sub(/[ \t\r]+$/, ""); $0 = fold($0) }
        NR == FNR { shown[++lines] = $0; next }
        NF { read[++count] = $0 }
        END {
            bad = count != lines
            for (n = 1; n <= lines; n++)
                if (distance(shown[n], read[n]) > tolerance) bad = 1
            exit bad
        }' "$scratch/shown" "$scratch/read" ||
        {
            fail "the window does not read as the program's lines and the prompt:"
            sed 's/^/  expected | /' "$scratch/shown" >&2
            sed 's/^/  read     | /' "$scratch/read" >&2
        }
}

# Starts the program as Explorer does and follows its window from opening to
# closing. Returns at the first fault that leaves nothing further to check.
meet_the_program() {
    case_name=opens
    env -u TMPDIR "$wine" start /wait copy_demo.exe </dev/null >"$scratch/wine.log" 2>&1 &
    pid=$!
    within 180 one_window || { fail 'no window opened'; return; }
    title=$(xdotool getwindowname "$window")
    [ "$title" = "$program" ] ||
        fail "the window is titled $title, not with the program's path $program"

    case_name=waits
    sleep 5
    ! program_ended || { fail 'the program ended with no key pressed'; return; }
    first=$window
    if ! one_window || [ "$window" != "$first" ]; then
        fail 'the window is gone'
        return
    fi
    import -window "$window" "$screenshot" || fail 'no screenshot taken'
    if [ -n "$tesseract" ]; then
        expect_window_text "$screenshot"
    else
        echo 'tesseract not found: the text in the window is not read'
    fi

    case_name=key
    xdotool windowfocus --sync "$window" key space
    within 60 program_ended || { fail 'a key did not end the program'; return; }
    wait "$pid"
    expect_status 0 $?
    within 30 no_window || fail 'the window stayed open'
}

# start_display: a private X display (Xvfb) for Wine's windows, its number
# chosen by Xvfb, ended when this script ends, however it ends; killed by
# CTest at its time-out, the script takes its child Xvfb with it.
start_display() {
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp \
        5>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
    xvfb=$!
    trap 'stop_display; rm -rf "$scratch"' EXIT
    within 60 test -s "$scratch/display" || return 1
    DISPLAY=:$(cat "$scratch/display")
    export DISPLAY
}

# shellcheck disable=SC2317 # called from the EXIT trap
stop_display() {
    kill "$xvfb" 2>/dev/null
    within 10 xvfb_gone || kill -s KILL "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
}

# shellcheck disable=SC2317 # called through within
xvfb_gone() {
    has_ended "$xvfb"
}

case_name=setup
start_display || { fail "Xvfb started no display: $(cat "$scratch/xvfb.log")"; finish; }
rm -f "$screenshot"
make_packages "$cpack" "$build_dir"
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && "$cmake" -E tar xf "$scratch/packages/copy_demo-$version-win64.zip")
cd "$scratch/unpacked/copy_demo-$version-win64" || finish
# Wine still running in this prefix from the tests before, which had no display,
# would keep the desktop that the console window opens on.
timeout 60 env -u TMPDIR "$wineserver" -w || fail 'Wine did not end'
program=$(env -u TMPDIR "$wine" winepath -w "$PWD/copy_demo.exe")

meet_the_program

# Wine ends before the display goes; whatever a failure left running is killed.
program_ended || env -u TMPDIR "$wineserver" -k
timeout 60 env -u TMPDIR "$wineserver" -w || fail 'Wine did not end'
if [ "$(failures)" -ne 0 ] && [ -s "$scratch/wine.log" ]; then
    { echo "Wine's output:"; cat "$scratch/wine.log"; } >&2
fi
finish
