#!/usr/bin/env bash
# The program walked as a user walks it, under a real window manager: each
# movie opened, every box closed by hand (Esc for the error log and dialogs,
# Enter for questions and messages), every menu opened, the sheets visited
# and a round of commands given by their keys, with a screenshot of each step.
#
#   tools/user_walk.sh PROGRAM OUTDIR MOVIE...
#   tools/user_walk.sh --steps PROGRAM OUTDIR WARNING_MOVIE MOVIE2 MOVIE3
#
# --steps walks the focus and window steps instead: WARNING_MOVIE (one whose
# first script warns while it decompiles) opens and its logs are closed by
# hand; the mouse then moves the focus six times between the script pane,
# the frame list and the property list and maximizes the document window
# (no log may come back); then the preview opens (F5) and MOVIE2 and MOVIE3
# open by File > Open, so each title bar can be checked on the screenshots.
# The clicks go to where the default layout puts those controls on a
# 1280x1024 screen.
#
# PROGRAM is the program's binary (build/test/src/quintra). Without a display
# the script runs itself under `xvfb-run -a` with openbox as window manager;
# it needs xdotool and ImageMagick's import. Each movie starts the program
# anew from a fresh program folder, so its settings start from the defaults.
# OUTDIR receives NNN-MOVIE-STEP.png screenshots and walk.txt: for each movie,
# each window that came up and the key that closed it, and "LOOP" when boxes
# kept coming back by themselves (more than 25 in a row with no key of the
# walk in between). Exit status 1 when a movie looped or the program did not
# end on File > Exit.
set -uo pipefail

STEPS=0
if [ "${1:-}" = --steps ]; then
  STEPS=1
  shift
fi
if [ $# -lt 3 ] || { [ $STEPS = 1 ] && [ $# -ne 5 ]; }; then
  sed -n '2,29p' "$0" | sed 's/^# \{0,1\}//'
  exit 64
fi
PROGRAM=$(readlink -f "$1")
OUT=$(readlink -f "$2")
shift 2
mkdir -p "$OUT"

if [ -z "${DISPLAY:-}" ]; then
  if [ $STEPS = 1 ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --steps "$PROGRAM" "$OUT" "$@"
  fi
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$PROGRAM" "$OUT" "$@"
fi

# A window manager of this display (not some other display's) is used as it
# is; without one, openbox is started for the walk.
WM_PID=
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  sleep 1
fi

LOG="$OUT/walk.txt"
: >"$LOG"
SHOT=0
FAILED=0
note() { echo "$*" | tee -a "$LOG"; }
shot() {
  SHOT=$((SHOT + 1))
  import -window root "$OUT/$(printf %03d "$SHOT")-$MOVIE_NAME-$1.png" 2>/dev/null
}
name_of() { xdotool getwindowname "$1" 2>/dev/null; }

# The program's largest visible window is its main window.
main_window() {
  local best= area=0 id w h
  for id in $(xdotool search --onlyvisible --pid "$PID" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
    w=${WIDTH:-0} h=${HEIGHT:-0}
    if [ $((w * h)) -gt "$area" ]; then area=$((w * h)); best=$id; fi
  done
  echo "$best"
}

# Closes every box as it comes, until the main window has stayed active for
# two seconds (a box that comes back by itself does so within one). A box is whatever window of the program is active that is
# not the main window, the preview, the hex view or the legend. Keys go where
# a user's keys go: to the window that has the focus.
settle() {
  local quiet=0 boxes=0 active name
  while [ $quiet -lt 4 ]; do
    sleep 0.5
    kill -0 "$PID" 2>/dev/null || return 0
    active=$(xdotool getactivewindow 2>/dev/null)
    name=$(name_of "$active")
    if [ -z "$active" ] || [ "$active" = "$MAIN" ]; then
      quiet=$((quiet + 1))
      continue
    fi
    case "$name" in
      *Preview* | *"Hex View"* | *Legend*)
        # A window of its own, not a box: the walk goes on in the main window.
        xdotool windowactivate "$MAIN" 2>/dev/null
        quiet=$((quiet + 1))
        continue
        ;;
    esac
    if [ -z "$name" ]; then
      # A menu left open: Esc closes it.
      xdotool key Escape
      continue
    fi
    quiet=0
    boxes=$((boxes + 1))
    if [ $boxes -gt 25 ]; then
      note "  LOOP: boxes keep coming back ($name); the program is ended"
      FAILED=1
      LOOPED=1
      kill "$PID" 2>/dev/null
      return 1
    fi
    shot "box$boxes"
    case "$name" in
      "Error Log" | *Preferences* | *About* | *Information* | *Open* | *Save* | *Select* | *Font* | *Color* | *Extract* | *Folder*)
        note "  box: $name -> Esc"
        xdotool key Escape
        ;;
      *)
        note "  box: $name -> Enter"
        xdotool key Return
        ;;
    esac
  done
}

press() {
  kill -0 "$PID" 2>/dev/null || return 0
  note " keys $1 ($2)"
  xdotool windowactivate --sync "$MAIN" 2>/dev/null
  xdotool key --clearmodifiers "$1"
  sleep 0.7
  shot "$2"
  settle
}

# Starts the program on $1 and waits for its main window (MAIN); false when
# none came.
start_program() {
  MOVIE=$(readlink -f "$1")
  MOVIE_NAME=$(basename "$MOVIE" | tr -c 'A-Za-z0-9._\n' '_')
  LOOPED=0
  HOME_DIR=$(mktemp -d)
  cp "$PROGRAM" "$HOME_DIR/"
  note "== $MOVIE"
  ( cd "$HOME_DIR" && exec env QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "./$(basename "$PROGRAM")" "$MOVIE" ) \
    >"$OUT/$MOVIE_NAME.stderr" 2>&1 &
  PID=$!
  MAIN=
  for _ in $(seq 1 40); do
    sleep 0.5
    MAIN=$(main_window)
    [ -n "$MAIN" ] && break
  done
  if [ -z "$MAIN" ]; then
    note "  the program showed no window"
    FAILED=1
    kill "$PID" 2>/dev/null
    return 1
  fi
  sleep 1
  MAIN=$(main_window)
}

# The boxes settle() closed since the walk's log had `$1` lines.
boxes_since() { tail -n +"$(($1 + 1))" "$LOG" | grep -c '^  box:'; }

# A click of the left button at a point of the screen, then what it brings.
click() {
  note " click $1,$2 ($3)"
  xdotool mousemove --sync "$1" "$2" click "${4:-1}"
  sleep 1
  shot "$3"
  settle
}

if [ $STEPS = 1 ]; then
  start_program "$1" || exit 1
  before=$(wc -l <"$LOG")
  settle
  shot opened
  note "  logs closed by hand after opening: $(boxes_since "$before")"
  before=$(wc -l <"$LOG")
  click 104 418 script-pane
  click 37 178 frame-list
  click 366 397 property-list
  click 37 178 frame-list-again
  click 104 418 script-pane-again
  click 366 397 property-list-again
  # The document window's maximize button, on its title bar.
  click 485 81 maximize
  # The first frame's row where the maximized window shows it.
  click 31 154 frame-list-maximized
  CAME_BACK=$(boxes_since "$before")
  note "  boxes after the focus moves and the maximize: $CAME_BACK"
  [ "$CAME_BACK" = 0 ] || FAILED=1
  # The window back to normal (its restore button in the menu bar), the
  # preview open and dragged over the windows' area, two more windows.
  click 665 29 restore
  press F5 preview
  PREVIEW=$(xdotool search --all --onlyvisible --pid "$PID" --name '^Preview$' 2>/dev/null | head -1)
  [ -n "$PREVIEW" ] && xdotool windowmove "$PREVIEW" 60 120 && sleep 0.5 && shot preview-moved
  for other in "$2" "$3"; do
    note " keys F3, $(readlink -f "$other"), Return (open)"
    xdotool windowactivate --sync "$MAIN" 2>/dev/null
    xdotool key --clearmodifiers F3
    sleep 1.5
    xdotool type --delay 20 "$(readlink -f "$other")"
    xdotool key Return
    sleep 2
    shot "opened-$(basename "$other" | tr -c 'A-Za-z0-9._\n' '_')"
    settle
  done
  for id in $(xdotool search --onlyvisible --pid "$PID" 2>/dev/null); do
    note "  window $(name_of "$id"): $(xdotool getwindowgeometry "$id" 2>/dev/null | tr '\n' ' ')"
  done
  kill "$PID" 2>/dev/null
  wait "$PID" 2>/dev/null
  rm -rf "$HOME_DIR"
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
  exit $FAILED
fi

for MOVIE in "$@"; do
  start_program "$MOVIE" || continue
  settle
  shot opened

  for menu in f u o w h; do
    xdotool windowactivate --sync "$MAIN" 2>/dev/null
    xdotool key --clearmodifiers "alt+$menu"
    sleep 0.6
    shot "menu-$menu"
    # The first Esc closes the menu and leaves the menu bar in keyboard
    # mode, where the sheets' Alt keys do nothing; the second leaves it.
    xdotool key Escape
    sleep 0.2
    xdotool key Escape
    sleep 0.3
    settle
  done
  # The sheets, by their tabs' keys.
  for tab in t r l i b a s; do press "alt+$tab" "sheet-$tab"; done
  press alt+r sheet-frames
  press F5 preview
  press F6 movie-information
  press ctrl+t trace
  press F9 copy-script
  press F12 save-script
  press ctrl+F2 save-selected
  press ctrl+shift+n open-selected
  press ctrl+n open-selected-special
  press F3 open
  press F2 save-as
  press F1 help
  press ctrl+b background
  press F11 pcode
  press F11 pcode-off
  press F8 flash5-mode
  press ctrl+p preview-stop-actions
  press ctrl+F7 preview-enable-actions
  press ctrl+1 library-movie-clips
  press ctrl+shift+f unmodified-frames
  press ctrl+shift+l unmodified-layers
  press ctrl+g long-scripts
  press ctrl+w word-wrap
  press ctrl+alt+z colorize
  xdotool windowactivate --sync "$MAIN" 2>/dev/null
  xdotool key --clearmodifiers alt+h
  sleep 0.4
  press a about
  press F5 preview-closed

  xdotool windowactivate --sync "$MAIN" 2>/dev/null
  xdotool key --clearmodifiers alt+f
  sleep 0.4
  xdotool key x
  settle
  for _ in $(seq 1 10); do kill -0 "$PID" 2>/dev/null || break; sleep 0.5; done
  if [ $LOOPED = 0 ] && kill -0 "$PID" 2>/dev/null; then
    note "  File > Exit did not end the program"
    FAILED=1
    kill "$PID" 2>/dev/null
  fi
  wait "$PID" 2>/dev/null
  note "  program ended with status $?"
  rm -rf "$HOME_DIR"
done

[ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
exit $FAILED
