# Sourced by test.sh and run.sh: installs the Debian packages the build needs, when any is missing.
# With "--checks" (test.sh) also the formatter and clang with its libFuzzer and sanitizer runtimes.
packages=(
    g++ cmake ninja-build pkg-config ca-certificates
    libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev libssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libmpg123-dev libstb-dev libjpeg62-turbo-dev libpoppler-cpp-dev libpugixml-dev libgeographiclib-dev
    libassimp-dev libzip-dev assimp-testmodels
)
[ "${1:-}" != "--checks" ] || packages+=(clang-format clang libclang-rt-14-dev)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi
