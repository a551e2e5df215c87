#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that every file lands in its standard place and
# that the installed game finds its scenes without the source tree.
set -euo pipefail
build=$1 root=$2
rm -rf "$root"
cmake --install "$build" --prefix "$root/usr" >/dev/null
for f in bin/movira-ring-toss share/movira-ring-toss/scenes/SwipeTest.json share/movira-ring-toss/settings.json \
         share/applications/movira-ring-toss.desktop share/metainfo/org.movira.RingToss.metainfo.xml \
         share/man/man6/movira-ring-toss.6 share/icons/hicolor/256x256/apps/movira-ring-toss.png; do
  [ -f "$root/usr/$f" ] || { echo "install: missing $f"; exit 1; }
done
# Run from a folder where the source tree cannot be found by accident.
cd "$root"
printf 'load SwipeTest\nstep 3\nexpect active Ring == true\n' > smoke.script
MRT_ASSETS= "$root/usr/bin/movira-ring-toss" --headless --data-dir "$root/data" --script smoke.script
