#!/usr/bin/env bash
# Builds and starts tymclock. Without a desktop (no DISPLAY) it runs under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/bin/tymclock "$@"
else
  echo "No desktop session found: starting tymclock on a virtual X display." >&2
  exec xvfb-run -a ./build/bin/tymclock "$@"
fi
