# Services the test suite needs, started for this run only (as root no system
# service manager is needed). Sourced by test.sh after common.sh.

# Waits up to five seconds for a command to succeed; $1 names what is awaited.
wait_for() {
    local what="$1"
    shift
    local tries=0
    until "$@" >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -gt 50 ]; then
            echo "error: the $what did not start" >&2
            return 1
        fi
        sleep 0.1
    done
}

cups_running() { lpstat -r 2>/dev/null | grep -q "is running"; }

# A PulseAudio server with a null sink "out"; tests record "out.monitor".
start_sound_server() {
    export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
    chmod 700 "$XDG_RUNTIME_DIR"
    if pactl info >/dev/null 2>&1; then
        return
    fi
    pulseaudio -D -n --exit-idle-time=-1 --system=false \
        --load="module-null-sink sink_name=out" \
        --load="module-native-protocol-unix" || true
    wait_for "PulseAudio server" pactl info
    pactl set-default-sink out
}

# A CUPS server with a queue "PDF" (cups-pdf) that is also the default printer.
# cups-pdf writes each job as a PDF file into the folder its "Out" setting in
# /etc/cups/cups-pdf.conf names: ${HOME}/PDF of the job's user, /root/PDF for root.
start_print_server() {
    if ! cups_running; then
        as_root cupsd
        wait_for "CUPS server" cups_running
    fi
    if ! lpstat -p PDF >/dev/null 2>&1; then
        as_root lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
    fi
    as_root lpadmin -d PDF
}

# Two volumes of their own for the tests, mounted as tmpfs under $1: one whose
# root the path tests work in (TOLVANE_TEST_VOLUME, 64 MB), and a small one
# that fills up (TOLVANE_SMALL_VOLUME, 1 MB), for writes that run out of
# space. Mounting needs root; without it neither variable is set and the tests
# that need them skip (or fail under CI).
mount_test_volumes() {
    local base="$1"
    if [ "$(id -u)" -ne 0 ]; then
        echo "note: not root, so the tests' own volumes are not mounted" >&2
        return
    fi
    local name size
    for name in volume small; do
        size=64m
        [ "$name" = small ] && size=1m
        mkdir -p "$base/$name"
        if ! mountpoint -q "$base/$name"; then
            mount -t tmpfs -o "size=$size,mode=0755" tmpfs "$base/$name"
        fi
    done
    export TOLVANE_TEST_VOLUME="$base/volume"
    export TOLVANE_SMALL_VOLUME="$base/small"
}
