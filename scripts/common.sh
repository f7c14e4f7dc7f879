# Shared by the project's scripts: where things are and how the build is configured.
KELVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KELVANE_BUILD="${KELVANE_BUILD:-$KELVANE_ROOT/build}"
KELVANE_BUILD_TYPE="${KELVANE_BUILD_TYPE:-Release}"

export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

kelvane_jobs() { nproc 2>/dev/null || echo 2; }

kelvane_configure_and_build() {
    cmake -S "$KELVANE_ROOT" -B "$KELVANE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE="$KELVANE_BUILD_TYPE" >/dev/null
    cmake --build "$KELVANE_BUILD" -j "$(kelvane_jobs)"
}
