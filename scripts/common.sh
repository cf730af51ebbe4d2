# Shared by the scripts, which source it. Sets `root` to the project's folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Stops with the packages to install by hand where neither root nor sudo can install them.
need_root_or_sudo() {
    if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
        echo "$0: installing needs root or sudo; as root, run:" >&2
        echo "    apt-get install --no-install-recommends $*" >&2
        exit 1
    fi
}

is_installed() {
    dpkg-query -W -f '${db:Status-Status}\n' "$1" 2>/dev/null | grep -x installed >/dev/null
}

# install_packages GROUP...: installs what is missing of those groups in packages.txt.
install_packages() {
    local group package missing=()
    for group in "$@"; do
        for package in $(awk -v group="$group" '$1 == group { $1 = ""; print }' \
                             "$root/scripts/packages.txt"); do
            is_installed "$package" || missing+=("$package")
        done
    done
    if [ ${#missing[@]} -gt 0 ]; then
        need_root_or_sudo "${missing[@]}"
        echo "Installing ${missing[*]}"
        add_architectures "${missing[@]}"
        update_package_lists
        as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 \
            install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# Lets dpkg install the other architectures that packages name, as in zlib1g-dev:armhf.
add_architectures() {
    local package architecture
    for package in "$@"; do
        architecture=${package#*:}
        if [ "$architecture" != "$package" ] &&
            ! dpkg --print-foreign-architectures | grep -x "$architecture" >/dev/null; then
            as_root dpkg --add-architecture "$architecture"
        fi
    done
}

# Refreshes the package lists, which a machine that has just started may hold a while as it
# updates itself.
update_package_lists() {
    local try
    for ((try = 1; try < 30; ++try)); do
        as_root apt-get update -qq && return
        echo "Trying again in 10 seconds" >&2
        sleep 10
    done
    as_root apt-get update -qq
}

# build PRESET [TARGET]: configures and builds into build/PRESET.
build() {
    cmake -S "$root" --preset "$1" --log-level=WARNING >/dev/null
    cmake --build "$root/build/$1" --target "${2:-all}" --parallel "$(nproc)"
}
