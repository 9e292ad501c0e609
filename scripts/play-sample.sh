#!/usr/bin/env bash
# Sets everything up, builds, writes the synthetic sample game folder and
# starts korvex-enhanced on it. Extra arguments go to korvex-enhanced.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
rm -rf build/sample-game
build/kxgen build/sample-game
exec build/korvex-enhanced --game-dir build/sample-game "$@"
