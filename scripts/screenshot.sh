#!/usr/bin/env bash
# Renders docs/screenshot.png, the README's picture of the editor with an example diagram, and
# docs/checks.png, the Checks dock on that diagram with two unsaved mistakes, and
# docs/editmenu.png, the Edit menu with Undo and Redo after a move and the left bar with the
# move mode's button, on the offscreen platform (no display needed). Run from anywhere:
# scripts/screenshot.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$root/build}"
cmake --build "$build" --target tarvel-screenshot tarvel_vrf
mkdir -p "$root/docs"
cd "$root/examples"
QT_QPA_PLATFORM=offscreen "$build/tarvel-screenshot" door.gra "$root/docs/screenshot.png"
QT_QPA_PLATFORM=offscreen "$build/tarvel-screenshot" door.gra "$root/docs/checks.png" --checks
QT_QPA_PLATFORM=offscreen "$build/tarvel-screenshot" door.gra "$root/docs/editmenu.png" --edit-menu
echo "wrote docs/screenshot.png, docs/checks.png and docs/editmenu.png"
