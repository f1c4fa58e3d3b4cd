#!/usr/bin/env bash
# Set-up, build and run for a fresh Debian machine.
#   ./build.sh [args...]   install what is missing, build, start tvx5 on the sample data
#   ./build.sh test        install what is missing, build with the sanitizers, run every test
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ clang clang-format libclang-rt-dev python3 pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libpng-dev libenet-dev libfreetype-dev fonts-dejavu-core xvfb xauth)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 4)

configure_and_build() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

install_missing

if [ "${1:-}" = "test" ]; then
    shift
    configure_and_build build/test -DCMAKE_BUILD_TYPE=Debug -DTVX_SANITIZE=ON -DTVX_BENCH=OFF
    # Every fuzz harness for 20 s from the seeds and the committed corpus.
    cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTVX_FUZZ=ON \
        -DTVX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build/fuzz -j "$jobs" --target fuzz_all
    tests/fuzz/seeds.sh build/test/bin build/fuzz/fuzz/bin build/fuzz/seeds
    rm -rf build/fuzz/runs
    tests/fuzz/run.sh build/fuzz/fuzz/bin build/fuzz/seeds 20 "$jobs" build/fuzz/runs
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 300 "$@"
    # Every test again in an optimised build, the build the game ships in: the
    # optimiser may treat code differently from the debug build.
    configure_and_build build/opt -DCMAKE_BUILD_TYPE=Release -DTVX_TESTS=ON -DTVX_BENCH=OFF
    ctest --test-dir build/opt --output-on-failure -j "$jobs" --timeout 300 "$@"
    # The rasteriser's units built as a distribution builds them, optimised
    # with debug information: each must take under 3 minutes and 2 GB.
    cmake -S . -B build/limits -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O3 -g -DNDEBUG" -DTVX_TESTS=OFF -DTVX_BENCH=OFF >/dev/null
    python3 tools/check-compile-limits.py build/limits --only raster/ -j "$(( jobs < 6 ? jobs : 6 ))" \
        --seconds 180 --megabytes 2048
    exit 0
fi

configure_and_build build/release -DCMAKE_BUILD_TYPE=Release -DTVX_TESTS=OFF
if [ -x build/release/bin/tvx5 ]; then
    cd build/release/bin
    exec ./tvx5 --data ../data "$@"
fi
echo "tvx5 is not built yet; the libraries are in build/release/bin."
