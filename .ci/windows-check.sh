#!/usr/bin/env bash
# Builds the 32-bit and the 64-bit Windows executables from the presets,
# checks what the 32-bit ones import and the zip made from them, and runs
# the 64-bit ones under wine, in a UTF-8 locale so that names of every
# script reach them: the runs that need no key press with redirected
# streams, the key-driven ones, and those whose screen is looked at, at a
# console in a pseudo-terminal. Prints PASS or FAIL per check and exits
# non-zero when any check failed.
#
# Both standard streams of the program are in the run-time's text mode, as
# for every console program on Windows: each "\n" it prints arrives as
# "\r\n", so that is what the expected texts hold.
set -uo pipefail
cd "$(dirname "$0")/.."
source_root=$PWD

source .ci/checks.sh
# Shows a file's bytes after a failed comparison.
show() { printf -- '--- %s:\n' "$1" && od -c "$1" | head -40; }

# --- Builds ---------------------------------------------------------------

for preset in windows-x86 windows-x64; do
    log=$(mktemp)
    if timeout 900 cmake --workflow --preset "$preset" >"$log" 2>&1; then
        pass "build $preset"
    else
        fail "build $preset"
        cat "$log"
    fi
    rm -f "$log"
done
# What wine cannot do to a program, a check of the platform layer does:
# filegen-write with a console close sent from within.
log=$(mktemp)
if timeout 300 cmake --build build-win64 --target filegen_console_close_check >"$log" 2>&1; then
    pass "build the console close check"
else
    fail "build the console close check"
    cat "$log"
fi
rm -f "$log"
exe32=$source_root/build-win32/filegen.exe
exe64=$source_root/build-win64/filegen.exe
if [[ ! -f $exe32 || ! -f $exe64 ]]; then
    echo "FAIL: no executables to check"
    exit 1
fi

# --- Imports of the 32-bit executables ------------------------------------

# Whether the import listing `imports` names `function`.
imports_function() { grep -Eq "^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+$2\$" <<<"$1"; }

imports=$(i686-w64-mingw32-objdump -p "$exe32")
missing=()
for function in CreateFileW WriteFile FlushFileBuffers GetFileSize CloseHandle GetDiskFreeSpaceExW VirtualAlloc \
    VirtualFree ExitProcess GetCommandLineW ReadConsoleW WriteConsoleW; do
    imports_function "$imports" "$function" || missing+=("$function")
done
if ((${#missing[@]} == 0)); then
    pass "32-bit imports the kernel calls of the file and its flush, the volume, the pages, the end and UTF-16 text"
else
    fail "32-bit does not import: ${missing[*]}"
fi

# Names cross the API in UTF-16 in all three: none of the calls that take
# them in the ANSI code page is left.
narrow=()
for program in filegen filegen-write filegen-check; do
    program_imports=$(i686-w64-mingw32-objdump -p "$source_root/build-win32/$program.exe")
    for function in CreateFileA DeleteFileA GetFileAttributesA GetFullPathNameA GetDiskFreeSpaceExA \
        GetVolumePathNameA GetVolumeInformationA FormatMessageA; do
        imports_function "$program_imports" "$function" && narrow+=("$program: $function")
    done
done
if ((${#narrow[@]} == 0)); then
    pass "32-bit programs take no names in the ANSI code page"
else
    fail "32-bit programs import ANSI calls: ${narrow[*]}"
fi

# The companions declare that they take long paths; filegen keeps its limit.
long_path_aware=()
for program in filegen filegen-write filegen-check; do
    grep -q 'longPathAware' "$source_root/build-win32/$program.exe" && long_path_aware+=("$program")
done
if [[ ${long_path_aware[*]} == "filegen-write filegen-check" ]]; then
    pass "32-bit filegen-write and filegen-check carry the manifest for long paths, filegen does not"
else
    fail "32-bit manifest for long paths in: ${long_path_aware[*]}"
fi

dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$imports" | tr '\n' ' ')
if grep -Eiq 'cygwin|msys|winpthread|libstdc|libgcc' <<<"$dlls"; then
    fail "32-bit needs a POSIX emulation layer or a shared run-time: $dlls"
else
    pass "32-bit stands alone, importing only: $dlls"
fi

# --- The zip of the 32-bit executable -------------------------------------

# Packed from the build above, as `cmake --workflow --preset package-windows`
# packs its own: the executables, their text of use and the licence, with
# Windows line ends.
package_dir=$source_root/build-win32/package
rm -rf "$package_dir"
log=$(mktemp)
if cpack --config "$source_root/build-win32/CPackConfig.cmake" -B "$package_dir" >"$log" 2>&1; then
    zips=("$package_dir"/filegen-*-win32.zip)
    unpacked=$package_dir/unpacked
    mkdir -p "$unpacked"
    (cd "$unpacked" && cmake -E tar xf "${zips[0]}")
    top=$(basename "${zips[0]}" .zip)
    listing=$(cd "$unpacked" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
    crlf_texts=true
    for text in "$unpacked/$top/README.txt" "$unpacked/$top/LICENSE.txt"; do
        [[ -f $text && $(grep -c $'\r$' "$text") == $(wc -l <"$text") ]] || crlf_texts=false
    done
    if [[ $listing == "./$top/LICENSE.txt ./$top/README.txt ./$top/filegen-check.exe ./$top/filegen-write.exe ./$top/filegen.exe " ]] &&
        file -b "$unpacked/$top/filegen.exe" | grep -q '^PE32 executable (console) Intel 80386' && $crlf_texts; then
        pass "zip holds the 32-bit console executables, README.txt and LICENSE.txt with CRLF line ends"
    else
        fail "zip holds the 32-bit console executables, README.txt and LICENSE.txt with CRLF line ends (holds: $listing)"
    fi
else
    fail "zip packed"
    cat "$log"
fi
rm -f "$log"

# --- Runs of the 64-bit executable under wine -----------------------------

# Debian keeps the 64-bit loader out of PATH.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[[ -x $wine ]] || wine=$(command -v wine64 || command -v wine)
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)

export WINEPREFIX=$source_root/build-win64/wine-prefix
export WINEDEBUG=-all
# Wine takes the names of the command line and of the files in the locale's
# character set, and a console's input and output too.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# No runtimes for .NET or HTML to offer, no window to open.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# The wine server of this private prefix is ours; it goes when we do.
trap 'timeout 30 "$wineserver" -k 2>/dev/null' EXIT

# The first start creates the prefix.
if ! timeout 150 "$wine" wineboot --init </dev/null >/dev/null 2>&1; then
    fail "wine prefix created"
    exit 1
fi

scratch=$source_root/build-win64/wine-runs
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch" || exit 1
# Wine shows the Unix root as drive Z:.
scratch_windows="Z:${scratch//\//\\}"

# Runs the program with redirected streams: status in $status, output in
# NAME.out and NAME.err.
run() {
    local name=$1
    shift
    timeout 60 "$wine" "$exe64" "$@" </dev/null >"$name.out" 2>"$name.err"
    status=$?
}

# The usage text, byte for byte, with the line ends of Windows.
sed 's/$/\r/' "$source_root/.ci/usage.expected" >usage.expected
run usage -x
if ((status == 1)) && cmp -s usage.out usage.expected; then
    pass "usage text on stdout, status 1"
else
    fail "usage text on stdout, status 1 (status $status)"
    show usage.out
fi

# A creation failure: both messages on stdout, status 1, nothing created.
# The line number is that of the program's source; any number will do here.
expect_creation_failure() {
    local name=$1 path=$2 what=$3
    local line
    line=$(sed -n '2s/^VELMARO, File dialogue\/output_file\.cpp, Line \([0-9][0-9]*\)\r$/\1/p' "$name.out")
    printf '\r\nVELMARO, File dialogue/output_file.cpp, Line %s\r\nFile creation/Open %s failed\r\n' \
        "$line" "$path" >"$name.expected"
    if ((status == 1)) && [[ -n $line ]] && cmp -s "$name.out" "$name.expected"; then
        pass "$what: both creation messages, status 1"
    else
        fail "$what: both creation messages, status 1 (status $status)"
        show "$name.out"
    fi
}
run missing-directory 'C:\no-such-directory\out.dat'
expect_creation_failure missing-directory 'C:\no-such-directory\out.dat' "a missing directory"
run current-directory ''
expect_creation_failure current-directory "$scratch_windows" "an empty name (the current directory itself)"

# No argument and no input: the name question gives up.
run no-input
printf '\r\nNo more input: run abandoned.\r\n' >no-input.expected
if ((status == 2)) && [[ ! -s no-input.out ]] &&
    cmp -s <(tail -c "$(stat -c %s no-input.expected)" no-input.err) no-input.expected; then
    pass "no input at the name question: run abandoned, status 2"
else
    fail "no input at the name question: run abandoned, status 2 (status $status)"
    show no-input.err
fi

# --- Key-driven runs at a console in a pseudo-terminal --------------------

# Runs a program at a console: status in $status. The arguments are pairs
# of the screen text to wait for and the keys to type, then --, the
# program and its arguments.
at_console() {
    timeout 90 python3 "$source_root/.ci/console_session.py" 60 "$@" >/dev/null
    status=$?
}

# Runs filegen at a console: the file name, then the pairs as above.
console_run() {
    local file=$1
    shift
    at_console "$@" -- "$wine" "$exe64" "$file"
}

# Letters every 1,000 bytes: 100,000 bytes asked, rounded up to 131,072.
console_run letters.dat \
    "to be?" '100000\r' \
    "'D' to resize down to nex lower 64k size:" U \
    "[1,2 or 3]?" 2 \
    "Do you wish to change it? Y/N" N \
    "any other character will quit the program" Y
{ printf '         0 X 131072  \0' && head -c 978 /dev/zero | tr '\0' A && printf B; } >letters.expected
if ((status == 0)) && [[ $(stat -c %s letters.dat 2>/dev/null) == 131072 ]] &&
    cmp -s -n 1001 letters.dat letters.expected; then
    pass "console run with letters: 131,072 bytes, checkpoint, letter B at 1,000, status 0"
else
    fail "console run with letters (status $status)"
fi

# Zero fill without checkpoints.
console_run zeros.dat \
    "to be?" '65536\r' \
    "[1,2 or 3]?" 1 \
    "Do you wish to eliminate the checkpoints?" Y \
    "any other character will quit the program" Y
if ((status == 0)) && [[ $(stat -c %s zeros.dat 2>/dev/null) == 65536 ]] && cmp -s zeros.dat <(head -c 65536 /dev/zero); then
    pass "console run with zero fill without checkpoints: 65,536 zero bytes, status 0"
else
    fail "console run with zero fill without checkpoints (status $status)"
fi

# Ctrl+C while a typed answer is awaited: the still empty file goes.
# (Wine leaves the terminal's own interrupt key on, so there Ctrl+C
# interrupts a single-key question too, where Windows reads it as a key.)
console_run interrupted.dat "to be?" '\x03'
if ((status == 2)) && [[ ! -e interrupted.dat ]]; then
    pass "Ctrl+C at the size question: empty file deleted, status 2"
else
    fail "Ctrl+C at the size question: empty file deleted, status 2 (status $status)"
fi

# --- The checker on a file the Windows program wrote -----------------------

checker64=$source_root/build-win64/filegen-check.exe
# Runs the checker on `file`: status in $status, the report in $name.out.
check_run() {
    local name=$1
    shift
    timeout 60 "$wine" "$checker64" "$@" </dev/null >"$name.out" 2>"$name.err"
    status=$?
}

check_run intact letters.dat
if ((status == 0)) && grep -q $'^intact:    131,072 bytes in 1 section\r$' intact.out &&
    grep -q '^settings:  alphabet fill, letter period 1,000, checkpoints on, sections of 131,072 bytes' intact.out; then
    pass "checker: the letters file is intact, its settings inferred, status 0"
else
    fail "checker: the letters file is intact (status $status)"
    show intact.out
fi

cp letters.dat flipped.dat
printf 'Q' | dd of=flipped.dat bs=1 seek=70000 conv=notrunc status=none
check_run flipped flipped.dat
if ((status == 1)) &&
    grep -q "^damaged:   first difference at offset 70,000 in section 0: expected 0x53 'S', found 0x51 'Q'"$'\r$' flipped.out; then
    pass "checker: a flipped byte found at its offset, status 1"
else
    fail "checker: a flipped byte found at its offset (status $status)"
    show flipped.out
fi

check_run missing no-such-file.dat
if ((status == 2)) && grep -q '^filegen-check: cannot open no-such-file.dat: ' missing.err; then
    pass "checker: a missing file, status 2"
else
    fail "checker: a missing file, status 2 (status $status)"
    show missing.err
fi

# --- The unattended writer, its file checked by the checker ---------------

writer64=$source_root/build-win64/filegen-write.exe
timeout 60 "$wine" "$writer64" --size 2500000 --fill alphabet --period 7 written.dat </dev/null >writer.out 2>writer.err
status=$?
if ((status == 0)) && grep -q '^wrote 2,500,000 bytes to written.dat in ' writer.out; then
    pass "writer: 2,500,000 bytes written, summary on stdout, status 0"
else
    fail "writer: 2,500,000 bytes written, summary on stdout, status 0 (status $status)"
    show writer.err
fi
check_run written --size 2500000 --fill alphabet --period 7 written.dat
if ((status == 0)) && grep -q $'^intact:    2,500,000 bytes in 3 sections\r$' written.out; then
    pass "checker: the writer's file is intact, status 0"
else
    fail "checker: the writer's file is intact (status $status)"
    show written.out
fi

timeout 60 "$wine" "$writer64" --size 1000 written.dat </dev/null >writer.out 2>writer.err
status=$?
if ((status == 2)) && grep -q '^filegen-write: written.dat exists; --force replaces it' writer.err; then
    pass "writer: an existing file refused without --force, status 2"
else
    fail "writer: an existing file refused without --force, status 2 (status $status)"
    show writer.err
fi

# --- Names in any script -------------------------------------------------

# Each is made under exactly its name, as Linux sees it, and shown as it is:
# at the console by the characters, redirected as UTF-8. A typed space ends
# a name, so the last one is given only as an argument.
names=("données-été.dat" "тест.dat" "テスト.dat" "avec espace é.dat")
typed_names=3
# The pages after the size: zero fill without checkpoints.
zero_fill=("[1,2 or 3]?" 1 "Do you wish to eliminate the checkpoints?" Y "any other character will quit the program" Y)
# Whether `file` is there, `size` bytes long.
has_size() { [[ -f $1 && $(stat -c %s "$1") == "$2" ]]; }

for index in "${!names[@]}"; do
    name=${names[index]}
    rm -f "$name"
    at_console "How big do you want $scratch_windows\\$name to be?" '65536\r' "${zero_fill[@]}" -- "$wine" "$exe64" "$name"
    if ((status == 0)) && has_size "$name" 65536; then
        pass "filegen given $name: made under that name, shown on its pages, status 0"
    else
        fail "filegen given $name: made under that name, shown on its pages, status 0 (status $status)"
    fi
    if ((index < typed_names)); then
        rm -f "$name"
        at_console "will be overwritten:" "$name\\r" "How big do you want $scratch_windows\\$name to be?" '65536\r' \
            "${zero_fill[@]}" -- "$wine" "$exe64"
        if ((status == 0)) && has_size "$name" 65536; then
            pass "filegen with $name typed at the name page: made under that name, shown, status 0"
        else
            fail "filegen with $name typed at the name page: made under that name, shown, status 0 (status $status)"
        fi
    fi

    rm -f "$name"
    timeout 60 "$wine" "$writer64" --size 1MB --fill alphabet "$name" </dev/null >names.out 2>names.err
    status=$?
    if ((status == 0)) && has_size "$name" 1000000 && grep -qF "wrote 1,000,000 bytes to $name in " names.out; then
        pass "writer given $name: made under that name, named in UTF-8 in its summary, status 0"
    else
        fail "writer given $name: made under that name, named in UTF-8 in its summary, status 0 (status $status)"
        show names.out
    fi
    check_run names --json "$name"
    if ((status == 0)) && python3 -c '
import json, sys
report = json.load(open(sys.argv[1], encoding="utf-8"))
sys.exit(report.get("file") != sys.argv[2] or report["verdict"] != "intact")' names.out "$name"; then
        pass "checker given $name: intact, the name as the JSON's file"
    else
        fail "checker given $name: intact, the name as the JSON's file (status $status)"
        show names.out
    fi
done

# The checker's report at a console names the file by its characters too.
at_console "file: тест.dat, 1,000,000 bytes" '' "intact:" '' -- "$wine" "$checker64" тест.dat
if ((status == 0)); then
    pass "checker at a console: тест.dat shown in its report"
else
    fail "checker at a console: тест.dat shown in its report (status $status)"
fi

# --- Paths past 260 characters in the companions --------------------------

# 300 characters from here, more from the root of the drive.
part=$(printf 'd%.0s' {1..70})
long_dir=$part/$part/$part/$part
long_path=$long_dir/$(printf 'f%.0s' {1..12}).dat
mkdir -p "$long_dir"
long_windows="$scratch_windows\\${long_path//\//\\}"
timeout 60 "$wine" "$writer64" --size 2MB --fill alphabet "$long_path" </dev/null >long.out 2>long.err
status=$?
if ((${#long_path} == 300 && status == 0)) && has_size "$long_path" 2000000; then
    pass "writer: a relative path of 300 characters, status 0"
else
    fail "writer: a relative path of 300 characters, status 0 (status $status, ${#long_path} characters)"
    show long.err
fi
for form in "$long_windows" "\\\\?\\$long_windows"; do
    check_run long "$form"
    if ((status == 0)) && grep -q $'^intact:    2,000,000 bytes in 2 sections\r$' long.out; then
        pass "checker: intact, named by a full path of ${#form} characters (${form:0:4}...)"
    else
        fail "checker: intact, named by a full path of ${#form} characters (${form:0:4}...) (status $status)"
        show long.err
    fi
done

# --- The data on the disk -------------------------------------------------

# Wine flushes a file to the disk with fsync: the host's calls on the file
# count the flushes (strace stops the programs at those calls only, and
# with -qq and no signals shown, nothing else cuts a call's line in two: a
# thread that ended during a flush did, and the flush went uncounted).
# 100 MB is three windows of the write-behind: one flush behind the
# writing, one at the end.
flushes_of() { grep -Ec "^[0-9]+ +f(data)?sync\([0-9]+<[^>]*/$1>\) += 0" "$2"; }
strace -f -qq --seccomp-bpf -y -e trace=fsync,fdatasync -e signal=none -o writer-flush.trace \
    timeout 60 "$wine" "$writer64" --size 100MB flushed.dat </dev/null >flushed.out 2>flushed.err
status=$?
flushes=$(flushes_of flushed.dat writer-flush.trace)
if ((status == 0 && flushes >= 2)) && grep -q '^wrote 100,000,000 bytes to flushed.dat in ' flushed.out; then
    pass "writer: flushed behind the writing and before it ended (flushes seen: $flushes), status 0"
else
    fail "writer: flushed behind the writing and before it ended (flushes seen: $flushes), status 0 (status $status)"
fi
rm -f flushed.dat
strace -f -qq --seccomp-bpf -y -e trace=fsync,fdatasync -e signal=none -o filegen-flush.trace \
    timeout 90 python3 "$source_root/.ci/console_session.py" 60 "to be?" '65536\r' "${zero_fill[@]}" \
    -- "$wine" "$exe64" flushed-filegen.dat >/dev/null
status=$?
flushes=$(flushes_of flushed-filegen.dat filegen-flush.trace)
if ((status == 0 && flushes >= 1)); then
    pass "filegen: flushed before it ended (flushes seen: $flushes), status 0"
else
    fail "filegen: flushed before it ended (flushes seen: $flushes), status 0 (status $status)"
fi

# --- How the checker read ---------------------------------------------------

# Past the system's cache, unless asked otherwise; the JSON says which.
cache_of() {
    python3 -c '
import json, sys
cache = json.load(open(sys.argv[1]))["cache"]
print(cache["cached"], cache["reason"])' "$1"
}
check_run medium --json --size 2500000 written.dat
if ((status == 0)) && [[ $(cache_of medium.out) == "False None" ]]; then
    pass "checker: read past the cache, and its JSON says so"
else
    fail "checker: read past the cache, and its JSON says so (status $status)"
    show medium.out
fi
check_run cached --json --cached --size 2500000 written.dat
if ((status == 0)) && [[ $(cache_of cached.out) == "True asked for with --cached" ]]; then
    pass "checker: --cached read through the cache, and its JSON says why"
else
    fail "checker: --cached read through the cache, and its JSON says why (status $status)"
    show cached.out
fi

# A check beside the writing: the writer is stopped with its file open and
# part written, and the checker opens and reads what is there.
"$wine" "$writer64" --size 1GB --fill alphabet beside.dat </dev/null >beside-writer.out 2>&1 &
writer_pid=$!
for _ in $(seq 300); do
    [[ -s beside.dat ]] && break
    sleep 0.1
done
kill -STOP "$writer_pid"
check_run beside --size 1GB --fill alphabet beside.dat
# Its end is of no interest, and not to be reported by the shell.
{
    kill -KILL "$writer_pid"
    wait "$writer_pid"
} 2>/dev/null
if ((status == 1)) && grep -q '^truncated: the file ends at ' beside.out; then
    pass "checker beside the writing: the file opened and read up to where the writer was, status 1"
else
    fail "checker beside the writing: the file opened and read up to where the writer was, status 1 (status $status)"
    show beside.err
fi
rm -f beside.dat

# --- A closed console, a log off, a shut down -------------------------------

# Ended as by Ctrl+C: STATUS_CONTROL_C_EXIT, of which the host sees the low
# byte.
control_c_exit=$((0xC000013A & 0xFF))
close_check=$source_root/build-win64/filegen_console_close_check.exe
timeout 60 "$wine" "$close_check" interrupts </dev/null >close.out 2>close.err
status=$?
if ((status == 0)) && [[ $(grep -c '^PASS: ' close.out) == 4 ]]; then
    pass "console events: Ctrl+C taken once, then left to the default; a close after it held"
else
    fail "console events: Ctrl+C taken once, then left to the default; a close after it held (status $status)"
    show close.out
fi
timeout 60 "$wine" "$close_check" mid-write --size 300MB closed.dat </dev/null >close.out 2>close.err
status=$?
closed_size=$(stat -c %s closed.dat 2>/dev/null || echo 0)
if ((status == control_c_exit && closed_size > 0 && closed_size < 300000000 && closed_size % 1000000 == 0)) &&
    grep -q "^filegen-write: interrupted; closed.dat keeps its first " close.err; then
    pass "console closed while writing: the section finished, $closed_size bytes in whole sections, ended as by Ctrl+C"
else
    fail "console closed while writing: the section finished, whole sections, ended as by Ctrl+C (status $status, $closed_size bytes)"
    show close.err
fi
rm -f closed.dat
timeout 60 "$wine" "$close_check" at-start --size 300MB unwritten.dat </dev/null >close.out 2>close.err
status=$?
if ((status == control_c_exit)) && [[ ! -e unwritten.dat ]] &&
    grep -q '^filegen-write: interrupted; unwritten.dat removed, nothing was written' close.err; then
    pass "console closed before writing: the empty file removed, ended as by Ctrl+C"
else
    fail "console closed before writing: the empty file removed, ended as by Ctrl+C (status $status)"
    show close.err
fi

# --- The writer to standard output -----------------------------------------

# Standard output in binary mode: a fill of line feeds arrives as it was
# written, not with a carriage return before each.
timeout 60 "$wine" "$writer64" --char 10 --size 1000000 - </dev/null >stream.dat 2>writer.err
status=$?
if ((status == 0)) && (($(stat -c %s stream.dat) == 1000000)) && (($(tr -cd '\r' <stream.dat | wc -c) == 0)) &&
    grep -q '^wrote 1,000,000 bytes to standard output in ' writer.err; then
    pass "writer: - writes the file to standard output byte for byte, the summary to stderr, status 0"
else
    fail "writer: - writes the file to standard output byte for byte (status $status)"
    show writer.err
fi

finish "Windows check"
