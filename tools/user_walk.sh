#!/usr/bin/env bash
# The program walked as a user walks it, under a real window manager: each
# movie opened, every box closed by hand (Esc for the error log and dialogs,
# Enter for questions and messages), every menu opened, the sheets visited
# and a round of commands given by their keys, with a screenshot of each step.
#
#   tools/user_walk.sh PROGRAM OUTDIR MOVIE...
#   tools/user_walk.sh --steps PROGRAM OUTDIR WARNING_MOVIE MOVIE2 MOVIE3
#   tools/user_walk.sh --windows PROGRAM OUTDIR MOVIE
#   tools/user_walk.sh --long PROGRAM OUTDIR LAYERED_MOVIE QUESTION_MOVIE
#
# --steps walks the focus and window steps instead: WARNING_MOVIE (one whose
# first script warns while it decompiles) opens and its logs are closed by
# hand; the mouse then moves the focus six times between the script pane,
# the frame list and the property list and maximizes the document window
# (no log may come back); then the preview opens (F5) and MOVIE2 and MOVIE3
# open by File > Open, so each title bar can be checked on the screenshots.
# The clicks go to where the default layout puts those controls in the main
# window.
#
# --windows walks where the windows come up, with MOVIE (one with a timeline
# and special tags): the first start with no settings file; the preview, the
# timeline legend and an error log (of a damaged movie) opened beside two
# cascaded document windows, and in a fresh start beside one maximised; the
# Hex View of a special tag closed by Esc after its Options menu was opened
# and closed by Esc; the main window maximised, ended, started again and
# restored, twice. walk.txt notes each window's frame (x,y wxh) as it came.
#
# --long walks the long work instead: LAYERED_MOVIE (shapes on layers, such
# as bench/layered_movie.h writes) opens and the preview opens (F5); the
# Timeline tab is clicked five times, each after the Frames tab, and the
# program's CPU time from each click until it has settled is noted; then
# File > Batch > Save All Layers as Swf writes into a fresh folder, Esc stops
# it after STOP_SECONDS (default 20) and the files written are counted
# against the count message, closed by hand. The preferences' question
# whether to save the layout is answered with a plain N. QUESTION_MOVIE (one
# whose opening asks questions) opens last, its questions answered with a
# plain Y, and so is the exit's confirmation.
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
WINDOWS=0
LONG=0
if [ "${1:-}" = --steps ]; then
  STEPS=1
  shift
elif [ "${1:-}" = --windows ]; then
  WINDOWS=1
  shift
elif [ "${1:-}" = --long ]; then
  LONG=1
  shift
fi
if [ $# -lt 3 ] || { [ $STEPS = 1 ] && [ $# -ne 5 ]; } || { [ $WINDOWS = 1 ] && [ $# -ne 3 ]; } ||
  { [ $LONG = 1 ] && [ $# -ne 4 ]; }; then
  sed -n '2,48p' "$0" | sed 's/^# \{0,1\}//'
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
  if [ $WINDOWS = 1 ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --windows "$PROGRAM" "$OUT" "$@"
  fi
  if [ $LONG = 1 ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --long "$PROGRAM" "$OUT" "$@"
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
  # KEEP_HOME starts the program again in the folder of its last start.
  if [ -z "${KEEP_HOME:-}" ] || [ -z "${HOME_DIR:-}" ]; then
    HOME_DIR=$(mktemp -d)
    cp "$PROGRAM" "$HOME_DIR/"
  fi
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

# The frame of window $1 on the screen: x,y wxh.
frame_of() {
  local x y w h l r t b
  eval "$(xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Absolute upper-left X: *\(-*[0-9]*\)/x=\1/p; s/^ *Absolute upper-left Y: *\(-*[0-9]*\)/y=\1/p; s/^ *Width: *\([0-9]*\)/w=\1/p; s/^ *Height: *\([0-9]*\)/h=\1/p')"
  read -r l r t b <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')"
  l=${l:-0} r=${r:-0} t=${t:-0} b=${b:-0}
  echo "$((x - l)),$((y - t)) $((w + l + r))x$((h + t + b))"
}

# Notes the frame of the program's visible window named $1 (a pattern).
note_frame() {
  local id
  id=$(xdotool search --all --onlyvisible --pid "$PID" --name "$1" 2>/dev/null | head -1)
  if [ -n "$id" ]; then note "  $2: $(frame_of "$id")"; else note "  $2: not shown"; fi
}

# Opens $1 by File > Open (F3), typing its name.
open_by_dialog() {
  note " keys F3, $1, Return (open)"
  xdotool windowactivate --sync "$MAIN" 2>/dev/null
  xdotool key --clearmodifiers F3
  sleep 1.5
  xdotool type --delay 20 "$1"
  xdotool key Return
  sleep 2
}

# A menu's keys in the main window: the menu's Alt key, then each item's.
menu_keys() {
  xdotool windowactivate --sync "$MAIN" 2>/dev/null
  xdotool key --clearmodifiers "$1"
  shift
  for key in "$@"; do
    sleep 0.4
    xdotool key "$key"
  done
  sleep 1
}

# Ends the program by File > Exit and waits for it.
exit_program() {
  menu_keys alt+f x
  settle
  for _ in $(seq 1 10); do kill -0 "$PID" 2>/dev/null || break; sleep 0.5; done
  if kill -0 "$PID" 2>/dev/null; then
    note "  File > Exit did not end the program"
    FAILED=1
    kill "$PID" 2>/dev/null
  fi
  wait "$PID" 2>/dev/null
}

# The preview (F5), the legend (Options > Timeline View Options > View/Hide
# Legend) and the error log of a damaged movie, each noted where it came.
open_floating_windows() {
  press F5 preview
  note_frame '^Preview$' preview
  menu_keys alt+o t g
  shot legend
  note_frame 'Legend$' legend
  printf 'FWS\006\011\000\000\000\377' >"$HOME_DIR/damaged.swf"
  open_by_dialog "$HOME_DIR/damaged.swf"
  shot error-log
  note_frame '^Error Log$' "error log"
  settle
  # The damaged movie's window goes (File > Close).
  menu_keys alt+f c
  settle
}

if [ $WINDOWS = 1 ]; then
  MOVIE_ARG=$(readlink -f "$1")
  start_program "$MOVIE_ARG" || exit 1
  settle
  shot first-start
  note "  first start, main window: $(frame_of "$MAIN")"
  open_by_dialog "$MOVIE_ARG"
  settle
  menu_keys alt+w c
  shot cascaded
  open_floating_windows
  shot cascaded-all
  # The Hex View of the first special tag, its Options menu opened and closed
  # by Esc, then Esc once more.
  press alt+s sheet-special-tags
  # A double click on the first row, where the cascade leaves it.
  at=$(frame_of "$MAIN")
  x=${at%%,*} y=${at#*,} y=${y%% *}
  xdotool mousemove --sync $((x + 70)) $((y + 176)) click --repeat 2 --delay 80 1
  sleep 1.5
  shot hex-view
  HEX=$(xdotool search --all --onlyvisible --pid "$PID" --name 'Hex' 2>/dev/null | head -1)
  if [ -n "$HEX" ]; then
    xdotool key alt+o
    sleep 0.6
    shot hex-view-menu
    xdotool key Escape
    sleep 0.4
    xdotool key Escape
    sleep 1
    shot hex-view-after-esc
    if xdotool search --all --onlyvisible --pid "$PID" --name 'Hex' >/dev/null 2>&1; then
      note "  the Hex View stayed after its menu and Esc"
      FAILED=1
      xdotool key Escape
    else
      note "  the Hex View closed on Esc after its menu"
    fi
  else
    note "  no Hex View came"
    FAILED=1
  fi
  settle
  exit_program

  # A fresh start, one document window maximised by a double click on its
  # title bar, which lies below the main window's menus and tool bar.
  start_program "$MOVIE_ARG" || exit 1
  settle
  at=$(frame_of "$MAIN")
  x=${at%%,*} y=${at#*,} y=${y%% *}
  xdotool mousemove --sync $((x + 200)) $((y + 80)) click --repeat 2 --delay 80 1
  sleep 1
  shot maximised
  open_floating_windows
  shot maximised-all
  exit_program
  rm -rf "$HOME_DIR"

  # Maximised, ended, started again and restored, twice, in one program
  # folder: the restored window comes back where it was.
  unset HOME_DIR
  start_program "$MOVIE_ARG" || exit 1
  settle
  note "  normal: $(frame_of "$MAIN")"
  KEEP_HOME=1
  for round in 1 2; do
    # The title bar's double click maximises and restores.
    at=$(frame_of "$MAIN")
    x=${at%%,*} y=${at#*,} y=${y%% *}
    xdotool mousemove --sync $((x + 150)) $((y + 8)) click --repeat 2 --delay 80 1
    sleep 1
    shot "maximised-$round"
    note "  maximised ($round): $(frame_of "$MAIN")"
    exit_program
    note "  kept: $(grep -A5 '^\[Main\]' "$HOME_DIR/qtr30.ini" | grep -E '^(Top|Left|Width|Height|WindowState)=' | tr '\n' ' ')"
    start_program "$MOVIE_ARG" || exit 1
    settle
    shot "started-$round"
    xdotool mousemove --sync 640 8 click --repeat 2 --delay 80 1
    sleep 1
    shot "restored-$round"
    note "  restored ($round): $(frame_of "$MAIN")"
  done
  unset KEEP_HOME
  exit_program
  rm -rf "$HOME_DIR"
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
  exit $FAILED
fi

if [ $STEPS = 1 ]; then
  start_program "$1" || exit 1
  before=$(wc -l <"$LOG")
  settle
  shot opened
  note "  logs closed by hand after opening: $(boxes_since "$before")"
  before=$(wc -l <"$LOG")
  # The clicks' places from the main window's frame corner.
  at=$(frame_of "$MAIN")
  x=${at%%,*} y=${at#*,} y=${y%% *} w=${at##* } w=${w%%x*}
  click $((x + 104)) $((y + 418)) script-pane
  click $((x + 37)) $((y + 178)) frame-list
  click $((x + 366)) $((y + 397)) property-list
  click $((x + 37)) $((y + 178)) frame-list-again
  click $((x + 104)) $((y + 418)) script-pane-again
  click $((x + 366)) $((y + 397)) property-list-again
  # The document window's maximize button, on its title bar.
  click $((x + 485)) $((y + 81)) maximize
  # The first frame's row where the maximized window shows it.
  click $((x + 31)) $((y + 154)) frame-list-maximized
  CAME_BACK=$(boxes_since "$before")
  note "  boxes after the focus moves and the maximize: $CAME_BACK"
  [ "$CAME_BACK" = 0 ] || FAILED=1
  # The window back to normal (its restore button in the menu bar), the
  # preview open and dragged over the windows' area, two more windows.
  click $((x + w - 31)) $((y + 29)) restore
  press F5 preview
  PREVIEW=$(xdotool search --all --onlyvisible --pid "$PID" --name '^Preview$' 2>/dev/null | head -1)
  [ -n "$PREVIEW" ] && xdotool windowmove "$PREVIEW" $((x + 60)) $((y + 120)) && sleep 0.5 && shot preview-moved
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

# The program's CPU time in clock ticks (user and system).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$PID/stat" 2>/dev/null || echo 0; }
TICKS=$(getconf CLK_TCK)

# Clicks at $1,$2 and waits until the program has settled: two seconds in a
# row in which it took less than a third of a core (a looping preview takes
# about a quarter). Notes the CPU time from the click to the settling.
timed_click() {
  local before now last quiet=0 waited=0
  xdotool windowactivate --sync "$MAIN" 2>/dev/null
  before=$(cpu_ticks)
  last=$before
  xdotool mousemove --sync "$1" "$2" click 1
  while [ $quiet -lt 2 ] && [ $waited -lt 120 ]; do
    sleep 1
    waited=$((waited + 1))
    now=$(cpu_ticks)
    if [ $(((now - last) * 3)) -lt "$TICKS" ]; then quiet=$((quiet + 1)); else quiet=0; fi
    last=$now
  done
  note " click $1,$2 ($3): $(awk -v t=$((last - before)) -v k="$TICKS" 'BEGIN { printf "%.2f", t / k }') s of CPU until settled, ${waited} s"
  shot "$3"
  settle
}

# A command of the File menu, reached by its keys after Alt+F; $1 names it.
file_menu() {
  local what=$1 key
  shift
  note " keys alt+f $* ($what)"
  xdotool windowactivate --sync "$MAIN" 2>/dev/null
  xdotool key --clearmodifiers alt+f
  for key in "$@"; do
    sleep 0.5
    xdotool key "$key"
  done
  sleep 1.5
}

if [ $LONG = 1 ]; then
  start_program "$1" || exit 1
  settle
  shot opened
  press F5 preview
  PREVIEW=$(xdotool search --all --onlyvisible --pid "$PID" --name '^Preview$' 2>/dev/null | head -1)
  [ -n "$PREVIEW" ] && xdotool windowmove "$PREVIEW" 760 60 && sleep 0.5
  # The tabs where the default layout puts them, from the main window's
  # frame corner.
  at=$(frame_of "$MAIN")
  x=${at%%,*} y=${at#*,} y=${y%% *}
  for round in 1 2 3 4 5; do
    timed_click $((x + 113)) $((y + 138)) "frames-tab-$round"
    timed_click $((x + 42)) $((y + 138)) "timeline-tab-$round"
  done

  # The layers batch, into a fresh folder, stopped by Esc.
  BATCH=$(mktemp -d)
  file_menu "Save All Layers as Swf" b l
  DIALOG=$(xdotool getactivewindow 2>/dev/null)
  note "  box: $(name_of "$DIALOG")"
  # Out of the way of the main window's status bar.
  xdotool windowmove "$DIALOG" 720 560
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 20 "$BATCH/layers"
  shot batch-dialog
  xdotool key Return
  sleep "${STOP_SECONDS:-20}"
  shot batch-running
  WRITTEN_BEFORE=$(find "$BATCH/layers" -name '*.swf' 2>/dev/null | wc -l)
  note " keys Escape (stop the batch, $WRITTEN_BEFORE files written so far)"
  xdotool key Escape
  sleep 3
  shot batch-stopped
  note "  box: $(name_of "$(xdotool getactivewindow 2>/dev/null)") -> Return"
  sleep 2
  WRITTEN=$(find "$BATCH/layers" -name '*.swf' | wc -l)
  note "  files written: $WRITTEN"
  xdotool key Return
  sleep 1
  shot batch-dialog-after
  note "  box: $(name_of "$(xdotool getactivewindow 2>/dev/null)") -> Escape"
  xdotool key Escape
  sleep 1
  settle
  rm -rf "$BATCH"

  # The preferences' question, answered with a plain N.
  file_menu Preferences p
  shot preferences
  note " keys alt+v (save the layout as default)"
  xdotool key alt+v
  sleep 1.5
  shot save-layout-question
  note "  box: $(name_of "$(xdotool getactivewindow 2>/dev/null)") -> n"
  xdotool key n
  sleep 1
  shot preferences-again
  note "  box: $(name_of "$(xdotool getactivewindow 2>/dev/null)") -> Escape"
  xdotool key Escape
  sleep 1
  kill "$PID" 2>/dev/null
  wait "$PID" 2>/dev/null
  rm -rf "$HOME_DIR"

  # The questions of an opening, each answered with a plain Y as it comes.
  start_program "$2" || exit 1
  for _ in $(seq 1 40); do
    sleep 1
    active=$(xdotool getactivewindow 2>/dev/null)
    name=$(name_of "$active")
    [ "$active" = "$MAIN" ] && continue
    case "$name" in
      "Error Log")
        shot error-log
        note "  box: $name -> Escape"
        xdotool key Escape
        ;;
      *Preview* | "") ;;
      *)
        shot question
        note "  box: $name -> y"
        xdotool key y
        ;;
    esac
  done
  shot opened
  file_menu Exit x
  shot exit-question
  note "  box: $(name_of "$(xdotool getactivewindow 2>/dev/null)") -> y"
  xdotool key y
  for _ in $(seq 1 10); do kill -0 "$PID" 2>/dev/null || break; sleep 0.5; done
  if kill -0 "$PID" 2>/dev/null; then
    note "  the exit's Y did not end the program"
    FAILED=1
    kill "$PID" 2>/dev/null
  fi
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
