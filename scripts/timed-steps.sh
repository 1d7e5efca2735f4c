# Sourced by the scripts that build libraries for Windows: `step NAME COMMAND...` runs one step,
# prints how long it took and keeps that in `times` for the cache's marker.
times=()
step() {
    local name=$1 started
    shift
    started=$(date +%s)
    "$@"
    local seconds=$(($(date +%s) - started))
    times+=("$name $((seconds / 60)) min $((seconds % 60)) s")
    echo "$(basename "$0" .sh): $name took $((seconds / 60)) min $((seconds % 60)) s"
}
