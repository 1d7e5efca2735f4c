#!/usr/bin/env bash
# Builds the benchmarks and runs them at 1,000, 10,000 and 100,000 files (or at the counts of
# `--files N[,N...]`), and on one tree of 1,000,000 files in 10,000 folders, then prints one
# table: each of Quorvane's figures next to the bare system calls that do the same work,
# measured in turns within the same run (medians), their ratio, and the process's peak memory
# during each scenario. The window runs on a virtual display (Xvfb) when one can be started,
# headless otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

# `--only A[,B...]` runs only the benchmarks named (ApplyToAll, ShiftModified, ...).
files=()
only=""
while (($#)); do
    case $1 in
    --files)
        [[ ${2:-} =~ ^[0-9]+(,[0-9]+)*$ ]] || { echo "--files takes N[,N...]" >&2; exit 2; }
        files=(--files="$2")
        shift 2
        ;;
    --only)
        only=",${2:-},"
        shift 2
        ;;
    *)
        echo "usage: $0 [--files N[,N...]] [--only BENCHMARK[,BENCHMARK...]]" >&2
        exit 2
        ;;
    esac
done

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target services_bench panel_bench browse_bench apply_bench \
    changetimes_bench changetimes_tree_bench

source scripts/virtual-display.sh
if command -v Xvfb >/dev/null; then
    start_virtual_display
    export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
    shown="the real window on a virtual display"
else
    shown="the window headless (offscreen)"
fi

# run BINARY BENCHMARK...: the output on the terminal, the figures of each benchmark in a CSV
# file of its own (a CSV file holds only benchmarks with the same counters).
run() {
    local binary=$1
    shift
    for benchmark in "$@"; do
        [[ -z $only || $only == *",$benchmark,"* ]] || continue
        echo "== $benchmark" >&2
        "$build/bench/$binary" "${files[@]}" --benchmark_filter="^$benchmark/" \
            --benchmark_out="$work/$benchmark.csv" --benchmark_out_format=csv >&2
    done
}
# The services and the panel work on one file whatever the counts.
counts=("${files[@]}")
files=()
run services/services_bench ReadOneFile WriteOneFile
run panel/panel_bench UpdateOneFile
files=("${counts[@]}")
run browse/browse_bench ListFolder SelectAllAfterOutsideChange StartUp
run apply/apply_bench ApplyToAll
run changetimes/changetimes_bench ShiftModified UndoShift PutBackAtStartUp DateTakenOfPhotos \
    Preview FileNameOfNamedFiles DateTakenOfVideos
run changetimes/changetimes_tree_bench ShiftTree

echo
echo "Quorvane against the bare system calls: $(date -u +%Y-%m-%d), $(nproc) cores" \
    "($(nproc --all) in the machine), $shown"
echo
cat "$work"/*.csv | awk -F, '
function clean(text) { gsub(/"/, "", text); return text }
function figure(ms) { return ms < 1 ? sprintf("%.4f", ms) : sprintf("%.1f", ms) }
$1 == "name" { split("", column); for (i = 1; i <= NF; i++) column[clean($i)] = i; next }
{
    split(clean($1), part, "/")
    if (column["ms"] == "" || $column["ms"] == "") next
    files = part[2] ~ /^[0-9]+$/ ? part[2] : 1
    if (part[1] == "ReadOneFile") what = "reading one file (times, attributes, size)"
    else if (part[1] == "ListFolder" && part[3] == "0") what = "listing a folder (click to list drawn)"
    else if (part[1] == "SelectAllAfterOutsideChange") what = "outside change, re-read, Select All"
    else if (part[1] == "ApplyToAll") what = "applying times + Hidden to all (Yes to answering)"
    else if (part[1] == "StartUp") what = "start-up (launch to window answering)"
    else if (part[1] == "ShiftModified") what = "Change Times: modified time +1 h (Apply to answering)"
    else if (part[1] == "UndoShift") what = "Undo Last Change of that shift (menu to answering)"
    else if (part[1] == "PutBackAtStartUp") what = "start-up put-back of that shift cut short (Yes to report)"
    else if (part[1] == "DateTakenOfPhotos") what = "Change Times: date taken of small JPEGs (Apply to answering)"
    else if (part[1] == "Preview") what = "Change Times: preview (menu to preview drawn)"
    else if (part[1] == "FileNameOfNamedFiles") what = "Change Times: from the file name (Apply to answering)"
    else if (part[1] == "DateTakenOfVideos") what = "Change Times: date taken of small MP4s (Apply to answering)"
    else if (part[1] == "ShiftTree") what = "Change Times on a tree: modified time +1 h, Include subfolders (tick to answering)"
    else next
    if (part[1] == "DateTakenOfPhotos") files = 10000
    if (part[1] == "FileNameOfNamedFiles") files = 100000
    if (part[1] == "DateTakenOfVideos") files = 1000
    floor = part[1] == "ReadOneFile" ? "statx + getxattr" \
          : part[1] == "ApplyToAll" ? "chmod + utimensat + setxattr each" \
          : part[1] ~ /^(ShiftModified|UndoShift|PutBackAtStartUp)$/ ? "statx + utimensat each" \
          : part[1] == "DateTakenOfPhotos" ? "libexiv2 open + read date, utimensat each" \
          : part[1] == "FileNameOfNamedFiles" ? "the same dialog shifting the same files by +1 h" \
          : part[1] == "DateTakenOfVideos" ? "libavformat open + read date, utimensat each" \
          : part[1] == "ShiftTree" ? "walk: openat + getdents, statx + utimensat each" \
          : "readdir + statx each"
    note = ""
    if (column["cpu_ms"] != "" && $column["cpu_ms"] != "")
        note = sprintf("processor time of all its threads: %s ms; ", figure($column["cpu_ms"]))
    if (part[1] == "ApplyToAll")
        note = note sprintf("touch -d: %s ms (ratio %.2f); with the reads before: %s ms (ratio %.2f)", figure($column["touch_ms"]), $column["ratio_to_touch"], figure($column["checked_ms"]), $column["ratio_to_checked"])
    if (part[1] == "ShiftModified")
        note = note sprintf("with the calls a safe change makes (open, statx, getxattr; statx, futimens, close): %s ms (ratio %.2f)", figure($column["checked_ms"]), $column["ratio_to_checked"])
    if (part[1] == "DateTakenOfVideos")
        note = sprintf("%.0f bytes read per video", $column["bytes_per_file"])
    if (part[1] == "ShiftTree")
        note = note sprintf("totals shown %s ms after the tick; the dialog'\''s longest wait meanwhile: %s ms; peak memory %.1f MB with the tree read, %.1f MB with the change kept for undo", figure($column["totals_ms"]), figure($column["longest_wait_ms"]), $column["peak_read_MB"], $column["peak_rss_MB"])
    if (part[1] == "Preview")
        note = sprintf("one key in the offset to the preview drawn again: %s ms; %d files read", figure($column["key_ms"]), $column["files_read"])
    if (part[1] == "SelectAllAfterOutsideChange")
        note = sprintf("Select All %s ms, on a fresh list %s ms", figure($column["select_all_ms"]), figure($column["fresh_select_all_ms"]))
    sub(/; $/, "", note)
    memory = column["peak_MB"] != "" && $column["peak_MB"] != "" ? sprintf("%.0f", $column["peak_MB"]) : ""
    if (memory != "" && column["rss_MB"] != "" && $column["rss_MB"] != "")
        memory = memory sprintf(" (%.0f after)", $column["rss_MB"])
    printf "| %s | %s | %s | %s | %s | %.2f | %s | %s |\n", what, files, figure($column["ms"]), figure($column["floor_ms"]), floor, $column["ratio"], memory, note
}' | sort -t'|' -k2,2 -k3,3n | {
    echo "| scenario | files | Quorvane ms | floor ms | floor | ratio | peak MB | beside |"
    echo "|---|---:|---:|---:|---|---:|---:|---|"
    cat
}
