#!/usr/bin/env bash
# Installs what is missing, builds the release, prepares a demo event when there is none, and starts Lumora.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"

event="build/release/bin"
if [ -x build/release/bin/lumora-demo ]; then
  event="build/release/demo-event"
  if [ ! -e "$event/db.mdb" ]; then
    echo "Preparing a demo event in $event ..."
    build/release/bin/lumora-demo "$event"
  fi
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. To run Lumora on a virtual screen:"
  echo "  xvfb-run -s '-screen 0 1920x1080x24' build/release/bin/lumora $event"
  exit 1
fi
exec build/release/bin/lumora "$event"
