#!/usr/bin/env bash
# Installs what is missing, builds Zant32 and starts it. Without further settings it talks to
# the emulated instrument (ZANT_USB=emulator); ZANT_USB=usb uses the instrument on USB.
# Without a display it runs under Xvfb (or the offscreen platform when Xvfb is missing).
# Arguments are passed on to Zant32; without a board file among them it opens a copy of the
# demonstration board (in the build folder, so the example itself is never written).
#   ZANT_USB        emulator (default) or usb
#   ZANT_BUILD_DIR  build folder (default build/run)
#   ZANT_JOBS       parallel build jobs (default: all cores)
set -euo pipefail
# The program runs in the caller's folder, so relative names (a board, --grab-window=shot.png)
# mean what they mean there.
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/install-deps.sh"

build=${ZANT_BUILD_DIR:-$root/build/run}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANT_BUILD_TESTS=OFF -DZANT_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${ZANT_JOBS:-$(nproc)}" --target Zant32

export ZANT_USB=${ZANT_USB:-emulator}
program="$build/app/Zant32"

args=("$@")
named=0
for a in "$@"; do
    case "$a" in -*) ;; *) named=1 ;; esac
done
if [ "$named" = 0 ] && [ -f "$root/examples/boards/DemoBoard.zif" ]; then
    mkdir -p "$build/boards"
    [ -f "$build/boards/DemoBoard.zif" ] || cp "$root/examples/boards/DemoBoard.zif" "$build/boards/"
    args=("$build/boards/DemoBoard.zif" "${args[@]}")
fi

if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    if command -v xvfb-run >/dev/null 2>&1; then
        echo "No display: running under Xvfb"
        exec xvfb-run -a -s "-screen 0 1280x900x24" "$program" "${args[@]}"
    fi
    echo "No display: running on the offscreen platform"
    export QT_QPA_PLATFORM=offscreen
fi
exec "$program" "${args[@]}"
