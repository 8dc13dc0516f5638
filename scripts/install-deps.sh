#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the screenshots need, and any packages
# named as arguments (scripts/fuzz.sh asks for clang this way).
# Quiet and quick when everything is already there; apt-get runs only for what is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ make cmake ninja-build pkg-config git
  # libraries
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev
  libbullet-dev librecast-dev libglm-dev libstb-dev nlohmann-json3-dev
  # built-in default font
  fonts-dejavu-core
  # tests, mocks, benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # offscreen GL (Mesa llvmpipe through EGL, or an X server in memory)
  libgl1-mesa-dri libegl-dev libegl-mesa0 xvfb xauth
  "$@"
)

declare -A installed=()
while read -r pkg status; do
  [[ $status == ii ]] && installed[$pkg]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${PACKAGES[@]}" 2>/dev/null || true)

missing=()
for pkg in "${PACKAGES[@]}"; do
  [[ -n ${installed[$pkg]:-} ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: not root and sudo is missing; install as root: ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
