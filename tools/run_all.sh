#!/usr/bin/env bash
# Starts the whole system on this machine: the demo store server and the virtual receipt printer on free
# loopback ports (each picks its own with port 0), then the application with a fresh profile. Everything started here is stopped again
# when the application exits. Called by `./dev run` (which builds first and provides a display).
#
# usage: tools/run_all.sh BUILD_DIR [--keep-profile] [--products N] [--paper 58|80] [application arguments...]
#   --keep-profile  keep the profile (application settings, keyring, server data, printed receipts) in
#                   BUILD_DIR/run-profile and use it again next time, with the same ports when they are free
#   --products N    a catalogue of N products on the demo store server (see tools/demo_server/README.md)
#   --paper 58|80   the virtual printer's paper width (58 mm by default)
set -euo pipefail

BUILD_DIR="$(cd "${1:?usage: run_all.sh BUILD_DIR [--keep-profile] [--products N] [app args...]}" && pwd)"
shift
keep_profile=0
server_args=()
app_args=()
paper=58
while [[ $# -gt 0 ]]; do
  case "$1" in
    --keep-profile) keep_profile=1 ;;
    --products=*) server_args+=("$1") ;;
    --products)
      [[ $# -ge 2 ]] || { echo "run_all.sh: --products needs a value" >&2; exit 2; }
      server_args+=("$1" "$2")
      shift
      ;;
    --paper)
      [[ $# -ge 2 ]] || { echo "run_all.sh: --paper needs 58 or 80" >&2; exit 2; }
      paper="$2"
      shift
      ;;
    *) app_args+=("$1") ;;
  esac
  shift
done

say() { printf '\033[1;36m[run]\033[0m %s\n' "$*" >&2; }

server_bin="$BUILD_DIR/bin/kasir_demo_server"
printer_bin="$BUILD_DIR/bin/kasir_virtual_printer"
app_bin="$BUILD_DIR/bin/selvaro_kasir_mobile"
[[ -x "$server_bin" ]] || { say "missing $server_bin (build first)"; exit 1; }
[[ -x "$app_bin" ]] || { say "missing $app_bin (build first)"; exit 1; }

if [[ $keep_profile -eq 1 ]]; then
  profile="$BUILD_DIR/run-profile"
  mkdir -p "$profile"
else
  profile="$(mktemp -d /tmp/kasir-run.XXXXXX)"
fi
runtime_dir="$(mktemp -d /tmp/kasir-run-runtime.XXXXXX)"
chmod 700 "$runtime_dir"
mkdir -p "$profile/home" "$profile/server-data" "$profile/receipts"

started_pids=()
cleanup() {
  local pid
  for pid in "${started_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${started_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$runtime_dir"
  if [[ $keep_profile -eq 0 ]]; then
    rm -rf "$profile"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

port_is_free() { ! ss -Htln "sport = :$1" 2>/dev/null | grep -q .; }
# A kept profile remembers the server address, so the same ports are taken again when they are free.
remembered_port() {
  local file="$profile/$1.port"
  if [[ $keep_profile -eq 1 && -f "$file" ]] && port_is_free "$(cat "$file")"; then
    cat "$file"
  fi
}

# --- demo store server -------------------------------------------------------------------------------
server_port="$(remembered_port server)"
server_log="$profile/server.log"
: >"$server_log"
"$server_bin" --host 127.0.0.1 --port "${server_port:-0}" --data "$profile/server-data" --control \
  "${server_args[@]}" >>"$server_log" 2>&1 &
server_pid=$!
started_pids+=("$server_pid")
server_url=""
for _ in $(seq 300); do
  server_url="$(sed -n 's/^Listening on \(http:[^ ]*\)$/\1/p' "$server_log" | head -n1)"
  [[ -n "$server_url" ]] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    cat "$server_log" >&2
    say "the demo store server did not start"
    exit 1
  fi
  sleep 0.1
done
[[ -n "$server_url" ]] || { say "the demo store server did not answer in time (log: $server_log)"; exit 1; }
if [[ $keep_profile -eq 1 && -f "$profile/server.port" && "$(cat "$profile/server.port")" != "${server_url##*:}" ]]; then
  say "the previous server port was taken: type the new server address in the application's settings"
fi
echo "${server_url##*:}" >"$profile/server.port"
# Second-factor codes and errors appear in this terminal; every request is in the log.
tail -n 0 --pid="$server_pid" -F "$server_log" 2>/dev/null | grep --line-buffered -E '2FA code|error' | sed -u 's/^/[demo server] /' >&2 &
started_pids+=("$!")

# --- virtual receipt printer ---------------------------------------------------------------------------
printer_line="not built (build/bin/kasir_virtual_printer is missing)"
example_printer=""
if [[ -x "$printer_bin" ]]; then
  printer_log="$profile/printer.log"
  : >"$printer_log"
  printer_port="$(remembered_port printer)"
  "$printer_bin" --host 127.0.0.1 --port "${printer_port:-0}" --out "$profile/receipts" --paper "$paper" >>"$printer_log" 2>&1 &
  printer_pid=$!
  started_pids+=("$printer_pid")
  printer_address=""
  for _ in $(seq 100); do
    printer_address="$(sed -n 's/^virtual printer listening on \([^,]*\),.*$/\1/p' "$printer_log" | head -n1)"
    [[ -n "$printer_address" ]] && break
    kill -0 "$printer_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -n "$printer_address" ]]; then
    printer_port="${printer_address##*:}"
    echo "$printer_port" >"$profile/printer.port"
    printer_line="host 127.0.0.1, port $printer_port   (receipts in $profile/receipts)"
    example_printer="127.0.0.1:$printer_port"
    # Receipts the application prints appear in this terminal as text.
    tail -n 0 --pid="$printer_pid" -F "$printer_log" 2>/dev/null | sed -u 's/^/[printer] /' >&2 &
    started_pids+=("$!")
  else
    printer_line="failed to start (log: $printer_log)"
  fi
fi

# --- summary -----------------------------------------------------------------------------------------
cashier="$(sed -n 's/^  Cashier: *//p' "$server_log" | head -n1)"
admin="$(sed -n 's/^  Admin: *//p' "$server_log" | head -n1)"
cat >&2 <<SUMMARY

  Demo store server : $server_url   (log: $server_log)
  Virtual printer   : $printer_line
  Cashier account   : $cashier
  Admin account     : $admin
  Profile           : $profile$([[ $keep_profile -eq 1 ]] && echo " (kept)" || echo " (thrown away at exit; --keep-profile keeps it)")
  Pay a QRIS code at once: curl -X POST $server_url/control/qris/pay

SUMMARY

# --- application -------------------------------------------------------------------------------------
# The application keeps its token in the Secret Service: it gets a private session bus with an unlocked
# keyring of its own, and a profile of its own. The keyring daemon runs in the foreground so that it can be
# stopped with the application.
say "starting the application"
app_status=0
# The printer setup screen offers the virtual printer as its example.
env KASIR_EXAMPLE_PRINTER="$example_printer" HOME="$profile/home" XDG_CONFIG_HOME="$profile/home/.config" XDG_DATA_HOME="$profile/home/.local/share" \
  XDG_CACHE_HOME="$profile/home/.cache" XDG_RUNTIME_DIR="$runtime_dir" \
  dbus-run-session -- bash -c '
    echo -n kasir | env -u DISPLAY -u WAYLAND_DISPLAY \
      gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
    keyring=$!
    trap "kill $keyring 2>/dev/null; wait $keyring 2>/dev/null" EXIT
    trap "exit 130" INT
    trap "exit 143" TERM
    for _ in $(seq 100); do
      dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" && break
      sleep 0.1
    done
    status=0
    "$@" || status=$?
    exit "$status"' _ "$app_bin" "${app_args[@]}" || app_status=$?
say "application ended (exit code $app_status); stopping the demo server and printer"
exit "$app_status"
