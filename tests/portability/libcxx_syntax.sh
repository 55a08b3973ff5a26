#!/usr/bin/env bash
# Compiles every source of the game core against LLVM's C++ library (the one the phone
# builds use), syntax only: a header or a call that only GNU's library offers fails here.
# usage: libcxx_syntax.sh CLANGXX SOURCE_DIR JOBS
set -euo pipefail
clangxx="$1"
src="$2"
jobs="${3:-4}"
cd "$src"
flags=(-std=c++17 -stdlib=libc++ -fsyntax-only -Wall -Wextra -Wno-unused-command-line-argument
       -I"$src" -DRESOURCE_DIR_DEFAULT='""')
# shellcheck disable=SC2207
flags+=($(pkg-config --cflags sdl2 SDL2_image SDL2_ttf SDL2_mixer fontconfig libunibreak harfbuzz tinyxml2))
files=()
for d in engine framework story game chat home viewers promotion; do
    [ -d "$d" ] || continue
    while IFS= read -r f; do files+=("$f"); done < <(find "$d" -name '*.cpp' | sort)
done
[ ${#files[@]} -gt 0 ] || { echo "no sources found under $src"; exit 1; }
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -I{} sh -c '"$0" "$@" {} 2>&1 || echo "FAILED: {}"' "$clangxx" "${flags[@]}" >"$log" || status=1
if grep -q '^FAILED: ' "$log" || [ $status -ne 0 ]; then
    cat "$log"
    echo "libc++: $(grep -c '^FAILED: ' "$log") of ${#files[@]} sources do not compile"
    exit 1
fi
echo "libc++: all ${#files[@]} sources compile"
