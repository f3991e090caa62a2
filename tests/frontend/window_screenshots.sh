#!/bin/sh
# End to end: the real window under a virtual X server. Takes a screenshot after 1 s and one
# after 3 s of run time with a script that starts a game and steers, then checks that both
# pictures exist, are not blank, and differ. First, without any display, the game must refuse
# to open a window and point to --headless. Exits 77 (skipped) when the tools are missing.
#   window_screenshots.sh GAME_BINARY WORK_DIR
set -eu
game="$1"
work="$2"

code=0
refusal=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" 2>&1) || code=$?
if [ "$code" -ne 2 ] || ! printf '%s' "$refusal" | grep -q -- '--headless'; then
    echo "FAILED: with no display the game exited with $code and said: $refusal"
    exit 1
fi

# A screenshot that cannot be taken leaves the file that was there as it was.
mkdir -p "$work"
printf 'a picture of the player' >"$work/kept.png"
code=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --screenshot "$work/kept.png" \
    >/dev/null 2>&1 || code=$?
if [ "$code" -eq 0 ] || [ "$(cat "$work/kept.png")" != 'a picture of the player' ] ||
    ls "$work" | grep -q partial; then
    echo "FAILED: a screenshot run with no display exited with $code and left: $(ls "$work")"
    exit 1
fi

# A --prefs file of the player's that is not a store is refused before any window, untouched.
printf 'my notes' >"$work/notes.txt"
code=0
said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --prefs "$work/notes.txt" \
    2>&1) || code=$?
if [ "$code" -ne 2 ] || [ "$(cat "$work/notes.txt")" != 'my notes' ] ||
    ! printf '%s' "$said" | grep -q 'notes.txt cannot hold the store'; then
    echo "FAILED: --prefs of a text file exited with $code and said: $said"
    exit 1
fi

for tool in xvfb-run identify compare; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (apt-get install xvfb xauth imagemagick)"
        exit 77
    fi
done

rm -rf "$work"
mkdir -p "$work"
cat >"$work/play.script" <<'SCRIPT'
at 0.5 press OnPlayButton
at 1 axis 1 0
SCRIPT

shoot() {
    # $1: seconds of run time, $2: output file
    xvfb-run -a -s "-screen 0 800x600x24" \
        "$game" --screenshot "$2" --after "$1" --script "$work/play.script" \
        >"$work/run-$1.log" 2>&1 || {
        echo "FAILED: the window run for $1 s exited with $?:"
        cat "$work/run-$1.log"
        exit 1
    }
}
shoot 1 "$work/after-1s.png"
shoot 3 "$work/after-3s.png"

status=0
for shot in "$work/after-1s.png" "$work/after-3s.png"; do
    if [ ! -s "$shot" ]; then
        echo "FAILED: $shot was not written"
        exit 1
    fi
    # Standard deviation of the pixels, 0..1: a blank (one-colour) picture has 0.
    spread=$(identify -format '%[fx:standard_deviation]' "$shot")
    size=$(identify -format '%wx%h' "$shot")
    echo "$shot: $size, pixel standard deviation $spread"
    if ! awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }'; then
        echo "FAILED: $shot is blank"
        status=1
    fi
done

# compare prints the number of differing pixels on stderr (exit 1 just means "different").
changed=$(compare -metric AE "$work/after-1s.png" "$work/after-3s.png" null: 2>&1 || true)
echo "pixels that differ between 1 s and 3 s: $changed"
if ! awk -v n="$changed" 'BEGIN { exit !(n + 0 > 100) }'; then
    echo "FAILED: the two screenshots are the same; nothing moved"
    status=1
fi
[ "$status" -eq 0 ] && echo "window screenshots: 2 taken, not blank, different"
exit "$status"
