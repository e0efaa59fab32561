#!/usr/bin/env bash
# Installs the Debian packages a set of tasks needs, only those dpkg says are
# missing; as root, or through sudo otherwise. The one package list of the project:
#   tools/install-packages.sh            build and run the program
#   tools/install-packages.sh tests      and run every test (the README's test command)
#   tools/install-packages.sh ci         and the benchmarks, the sanitizers, the fuzzer, veldra.exe
#   tools/install-packages.sh pictures   and draw the manual's pictures
#   tools/install-packages.sh windows    and cross-build veldra.exe and run it under Wine
set -euo pipefail

# toml++ reads the beam file; python3-markdown makes the manual's HTML page; DejaVu
# Sans is built into the program for the PDF page.
build=(cmake g++ make libncurses-dev libgtest-dev ncurses-base ncurses-bin libtomlplusplus-dev python3-markdown fonts-dejavu-core)
# tmux drives the program in the end-to-end tests; locales gives localedef the
# Italian locale; ezdxf and numpy are the independent DXF reader and reference;
# rsvg-convert renders the SVG pictures; LibreCAD prints the labelled sheet to
# PDF and pdftoppm (poppler-utils) turns its page into pixels; groff checks the
# man page.
tests=(tmux locales python3 python3-ezdxf python3-numpy librsvg2-bin librecad poppler-utils groff-base)
# The cross compiler of veldra.exe (posix threads, for std::thread) and Wine to
# run it and its tests here; about 1 GB.
windows=(g++-mingw-w64-x86-64-posix wine)
ci=(libbenchmark-dev clang libclang-rt-14-dev "${windows[@]}")
pictures=(python3 python3-ezdxf python3-matplotlib librsvg2-bin)

wanted=("${build[@]}")
case "${1:-}" in
  "") ;;
  tests) wanted+=("${tests[@]}") ;;
  ci) wanted+=("${tests[@]}" "${ci[@]}") ;;
  pictures) wanted+=("${pictures[@]}") ;;
  windows) wanted+=("${windows[@]}") ;;
  *) echo "usage: $0 [tests|ci|pictures|windows]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) == "install ok installed" ]] || missing+=("$p")
done
if ((${#missing[@]} == 0)); then exit 0; fi
echo "installing: ${missing[*]}" >&2

as_root=()
if ((EUID != 0)); then
  command -v sudo >/dev/null || { echo "$0: not root and no sudo: install ${missing[*]} as root" >&2; exit 1; }
  as_root=(sudo)
fi
install() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"; }
# The package lists of a fresh machine are empty or old: fetch them only when the
# install cannot do without.
install || { "${as_root[@]}" apt-get update -qq && install; }
