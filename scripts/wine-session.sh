# Sourced by the scripts that run Wine programs (test, ctest, demo): the
# environment of the build tree's Wine prefix, and a session around the run:
# a private Xvfb display when DISPLAY is not set, a persistent wineserver, the
# prefix's background services started away from any program, and Wine's
# desktop held open by hold_desktop.exe. wine_session_end stops only what
# wine_session_start started.

session_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$session_root/build}
export WINEPREFIX=${WINEPREFIX:-$BUILD_DIR/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win32

session_xvfb=""
session_wineserver=""
session_holder=""
session_ready=""

# wine_session_start NAME: NAME prefixes the messages.
wine_session_start() {
  local name=$1
  if [ -z "${DISPLAY:-}" ]; then
    local display_file
    display_file=$(mktemp)
    # Xvfb picks a free display number itself and writes it to the file.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    session_xvfb=$!
    for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
    if [ ! -s "$display_file" ]; then
      rm -f "$display_file"
      echo "$name: Xvfb did not start" >&2
      return 1
    fi
    export DISPLAY=":$(head -n1 "$display_file")"
    rm -f "$display_file"
  fi

  wineserver -p && session_wineserver=1
  # A service that a program starts keeps that program's output pipe open: start
  # them now, with no pipe to hold.
  wine cmd /c exit </dev/null >/dev/null 2>&1

  local holder=$BUILD_DIR/bin/hold_desktop.exe
  if [ ! -f "$holder" ]; then
    echo "$name: $holder is missing: build first" >&2
    return 1
  fi
  session_ready=$(mktemp -u)
  wine "$holder" "Z:${session_ready//\//\\}" </dev/null >/dev/null 2>&1 &
  session_holder=$!
  for _ in $(seq 300); do
    [ -e "$session_ready" ] && return 0
    kill -0 "$session_holder" 2>/dev/null || break
    sleep 0.1
  done
  echo "$name: Wine's desktop did not start" >&2
  return 1
}

wine_session_end() {
  if [ -n "$session_holder" ]; then
    kill "$session_holder" 2>/dev/null
    wait "$session_holder" 2>/dev/null
  fi
  [ -n "$session_ready" ] && rm -f "$session_ready"
  if [ -n "$session_wineserver" ]; then
    wineserver -k 2>/dev/null
  elif [ -n "$session_xvfb" ]; then
    # A wineserver that was already running ends by itself once its programs
    # have; they are given that time before their display goes.
    timeout 10 wineserver -w 2>/dev/null
  fi
  [ -n "$session_xvfb" ] && kill "$session_xvfb" 2>/dev/null
  return 0
}
