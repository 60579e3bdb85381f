#!/usr/bin/env bash
# Renders the transition dialogs and the item table, filled with sample data, to PNG pictures
# on the offscreen platform: once at the normal scale and once as on a high-density screen.
#   scripts/dialog_screenshots.sh [output directory, default build/screenshots]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
out=${1:-$build/screenshots}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja
cmake --build "$build" -j 8 --target test_dialogs tarvel_vrf
out=$(mkdir -p "$out" && cd "$out" && pwd)
for scale in 1 2; do
  dir=$out; [ "$scale" = 1 ] || dir=$out/x$scale
  QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale TARVEL_SCREENSHOT_DIR=$dir \
    "$build/test_dialogs" --gtest_filter='DialogPictures.*' --gtest_brief=1 2>/dev/null
done
ls "$out"/*.png "$out"/x2/*.png
