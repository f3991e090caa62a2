#!/bin/sh
# End to end in the real window under a virtual X server, as a new player would try the shop:
# two coin videos (the house ad, played to its end) buy face 4 and it is selected; a restart on
# the same store still has the face and the balance; the quit control ends the program with 0.
# Exits 77 (skipped) when xvfb-run is missing.
#   face_shop_window.sh GAME_BINARY WORK_DIR
set -eu
game="$1"
work="$2"
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "SKIPPED: xvfb-run is not installed (apt-get install xvfb xauth)"
    exit 77
fi
rm -rf "$work"
mkdir -p "$work"
store="$work/player.db"

window() {
    # $1: name of the run; the rest: the game's arguments
    name="$1"
    shift
    code=0
    timeout 120 xvfb-run -a -s "-screen 0 1280x720x24" "$game" --prefs "$store" "$@" \
        >"$work/$name.log" 2>&1 || code=$?
    if [ "$code" -ne 0 ]; then
        echo "FAILED: the $name run exited with $code:"
        cat "$work/$name.log"
        exit 1
    fi
}

# What the store holds, as the headless runner reports it.
stored() {
    "$game" --headless --prefs "$store" --frames 1 --report - |
        tr -d ' \n' | sed 's/.*"preferences":{\([^}]*\)}.*/\1/'
}

expect_store() {
    # $1: when; $2: the keys and values that must be there
    now=$(stored)
    for pair in $2; do
        case ",$now," in
            *",$pair,"*) ;;
            *) echo "FAILED: $1 the store holds $now, without $pair"; exit 1 ;;
        esac
    done
}

# Each video is the five-second house ad; the second comes from the fallback, since the
# primary gives one video a run.
cat >"$work/earn.script" <<'SCRIPT'
at 0.3 press PlusButtonMenu
at 1 press RewardCoins
at 6.5 press RewardCoins
at 12 press CloseRewardMenu
at 12.2 press SkinButton
at 12.4 press FaceButton4
at 12.6 press BuyButton
at 12.8 press BuyYes
at 13 press SelectButton
SCRIPT
window earn --screenshot "$work/bought.png" --after 13.4 --script "$work/earn.script"
expect_store "after two videos and the purchase" '"Coins":500 "Face4":1 "ApplySkin":4'

printf 'at 0.3 press OnPlayButton\n' >"$work/play.script"
window restart --screenshot "$work/match.png" --after 0.9 --script "$work/play.script"
expect_store "after a restart and a match" '"Coins":500 "Face4":1 "ApplySkin":4'

# A player's run in real time, ended by the quit control on the main menu.
printf 'at 1 press QuitButton\n' >"$work/quit.script"
window quit --script "$work/quit.script"
expect_store "after the quit" '"Coins":500 "Face4":1 "ApplySkin":4'
echo "face shop in the window: two videos bought face 4, kept over a restart, quit with 0"
