#!/usr/bin/env bash
# Starts what the tests talk to, when it is not running yet (safe to run again):
# a CUPS scheduler with raw print queues whose jobs land byte for byte in files under
# /tmp/frota-cups/, through a small capture backend of our own.
#   frota-test-raw      jobs appended to /tmp/frota-cups/frota-test-raw.out, a line per job,
#                       "id<TAB>title<TAB>bytes", to frota-test-raw.out.jobs, and each job's
#                       bytes alone in frota-test-raw.out.d/<id> (kept for a day), so a test finds
#                       its job by title and id whatever else the capture file holds
#   frota-test-default  the same, .../frota-test-default.out; made the default destination
#                       in CI, or when the machine has none
#   frota-test-reject   rejects every job (for the error path)
#   frota-test-relatorio  the same as frota-test-raw, for the report module's direct prints
#                       (a queue of their own, so parallel tests do not share a capture file)
# Needs root (run as root in CI); without it, it says so and does nothing. Installs nothing:
# scripts/install-deps.sh brings cups, cups-client and cups-bsd.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "start-test-services: not root; CUPS test queues not set up (the printing tests will skip)" >&2
  exit 0
fi
if ! command -v cupsd >/dev/null 2>&1 && [ ! -x /usr/sbin/cupsd ]; then
  echo "start-test-services: cupsd not installed; run scripts/install-deps.sh" >&2
  exit 0
fi

CAPTURE_DIR=/tmp/frota-cups
BACKEND_DIR=/usr/lib/cups/backend
BACKEND=$BACKEND_DIR/frota-capture

mkdir -p "$CAPTURE_DIR"
chmod 0755 "$CAPTURE_DIR"

# The backend: CUPS runs it with job-id user title copies options [file] and the device URI
# "frota-capture:/path" in DEVICE_URI; mode 0700 owned by root makes it run as root.
backend_text='#!/bin/sh
# Test backend of Frota: appends each job'"'"'s bytes to the file named by the device URI, keeps
# them alone in that name + ".d/<job-id>", and appends a line "job-id<TAB>title<TAB>bytes" to
# that name + ".jobs".
if [ $# -eq 0 ]; then
  echo "direct frota-capture \"Unknown\" \"Frota test capture\""
  exit 0
fi
path=${DEVICE_URI#frota-capture:}
case "$path" in
  //*) path=${path#//} ;;
esac
case "$path" in
  /*) ;;
  *) echo "ERROR: device URI without a path: $DEVICE_URI" >&2; exit 1 ;;
esac
umask 022
mkdir -p "$path.d" || exit 1
find "$path.d" -type f -mmin +1440 -delete 2>/dev/null
job="$path.d/$1"
if [ $# -ge 6 ]; then
  cat "$6" > "$job" || exit 1
else
  cat > "$job" || exit 1
fi
cat "$job" >> "$path" || exit 1
printf "%s\t%s\t%s\n" "$1" "$3" "$(stat -c %s "$job")" >> "$path.jobs"
exit 0
'
if [ ! -f "$BACKEND" ] || [ "$(cat "$BACKEND")" != "$backend_text" ]; then
  # Replaced in one step: a job starting meanwhile runs the old backend or the new one whole.
  printf '%s' "$backend_text" > "$BACKEND.new"
  chmod 0700 "$BACKEND.new"
  mv -f "$BACKEND.new" "$BACKEND"
fi
chown root:root "$BACKEND"
chmod 0700 "$BACKEND"

# The scheduler, as a daemon of its own (no systemd here).
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  mkdir -p /run/cups /var/spool/cups /var/cache/cups /var/log/cups
  CUPSD=$(command -v cupsd || echo /usr/sbin/cupsd)
  "$CUPSD"
  for _ in $(seq 1 50); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.2
  done
fi
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  echo "start-test-services: the CUPS scheduler did not start (see /var/log/cups/error_log)" >&2
  exit 1
fi

queue() {   # name, then any extra lpadmin arguments
  local name=$1; shift
  local uri="frota-capture:$CAPTURE_DIR/$name.out"
  if ! lpstat -v "$name" 2>/dev/null | grep -qF "$uri"; then
    lpadmin -p "$name" -v "$uri" "$@"
  fi
}
queue frota-test-raw -E
queue frota-test-default -E
queue frota-test-reject
queue frota-test-relatorio -E
cupsenable frota-test-raw frota-test-default frota-test-reject frota-test-relatorio
cupsaccept frota-test-raw frota-test-default frota-test-relatorio
cupsreject frota-test-reject

if [ "${CI:-}" = "true" ] || lpstat -d 2>/dev/null | grep -q "no system default"; then
  lpadmin -d frota-test-default
fi
echo "start-test-services: CUPS running with queues frota-test-raw, frota-test-default, frota-test-reject, frota-test-relatorio"
