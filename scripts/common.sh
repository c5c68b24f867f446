# Shared by scripts/run and scripts/test: install what is missing, then build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"

PACKAGES=(
    cmake ninja-build g++ man-db qt6-base-dev qt6-qpa-plugins fonts-liberation fonts-dejavu-core
    libgtest-dev googletest
    xvfb xauth xdotool x11-utils
    nasm avra gcc clang libclang-rt-14-dev python3 python3-fonttools
    libfreetype-dev libpng-dev zlib1g-dev libcli11-dev xfonts-base xfonts-utils fonts-spleen fontconfig
    python3-luma.lcd python3-luma.oled python3-pil python3-yaml
    x11-session-utils x11-xserver-utils libsm-dev libice-dev openbox dbus-daemon at-spi2-core
    desktop-file-utils shared-mime-info xdg-utils appstream lintian dpkg-dev file
)
# npm installs LVGL's converter for its test; a Node.js that brings its own npm needs no other.
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

ensure_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}

build() {
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD"
}
