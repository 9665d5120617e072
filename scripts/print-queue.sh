#!/usr/bin/env bash
# Test set-up of printing through a real print queue (tests/core/tst_print_queue.cpp), as root on
# Debian 12. From whatever state the machine's print system is in, it
# - installs CUPS with its PDF printer and the PDF text tool when missing (cups,
#   printer-driver-cups-pdf, poppler-utils);
# - starts the scheduler when it is not running (directly: there may be no service manager);
# - makes the tests' own CUPS-PDF queue ready: adds it when it is not there, and enables it and lets
#   it accept jobs when an earlier run left it otherwise. Its PDF files are rendered by pdftocairo,
#   which keeps the text readable and in place for the tests;
# - removes the queues of their own that test runs killed midway left behind.
# Every other queue keeps its settings and its state.
#
# The one line it prints on standard output says how it went: the queue the tests print to, or why
# there is none (exit status 1; scripts/test.sh hands that sentence to the tests, which say it when
# they do not run). What the package installer prints goes to standard error.
set -uo pipefail

queue="${KESTA_TEST_PRINTER:-KESTA_TEST_PDF}"
scratch_prefix="kesta_test_"   # the queues tst_print_queue adds for one test: kesta_test_<how>_<pid>

fail() {
  echo "print-queue.sh: $*, so the print-queue tests do not run."
  exit 1
}

scheduler_running() { lpstat -r 2>/dev/null | grep -q "scheduler is running"; }

[ "$(id -u)" -eq 0 ] || fail "not root, no print queue set up"

bash "$(dirname "$0")/install-deps.sh" cups printer-driver-cups-pdf poppler-utils >&2 \
  || fail "CUPS, its PDF printer or poppler-utils could not be installed (see the installer's output above)"
for program in cupsd lpadmin lpstat cupsenable cupsaccept pdftotext; do
  command -v "$program" >/dev/null || fail "$program is missing although its package is installed"
done

if ! scheduler_running; then
  # The package may have started it just now: give it a moment before starting another.
  for _ in $(seq 1 10); do scheduler_running && break; sleep 0.2; done
fi
if ! scheduler_running; then
  cupsd >&2 || fail "the CUPS scheduler (cupsd) would not start"
  for _ in $(seq 1 50); do scheduler_running && break; sleep 0.2; done
fi
scheduler_running || fail "the CUPS scheduler (cupsd) was started but does not answer"

# The queues of their own that killed test runs left behind (their process is gone).
for stale in $(lpstat -p 2>/dev/null | sed -n "s/^printer \(${scratch_prefix}[a-z]*_\([0-9]*\)\) .*/\1 \2/p" \
                 | while read -r name pid; do kill -0 "$pid" 2>/dev/null || echo "$name"; done); do
  lpadmin -x "$stale" >&2 || echo "print-queue.sh: could not remove the left-over queue $stale" >&2
done

if ! lpstat -v "$queue" >/dev/null 2>&1; then
  error=$(lpadmin -p "$queue" -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>&1) \
    || fail "the queue $queue could not be added (${error:-lpadmin failed})"
fi
error=$( { lpadmin -p "$queue" -o pdftops-renderer-default=pdftocairo && cupsenable "$queue" \
           && cupsaccept "$queue"; } 2>&1) \
  || fail "the queue $queue could not be made ready (${error:-lpadmin failed})"
state=$(lpstat -p "$queue" 2>/dev/null)
accepting=$(lpstat -a "$queue" 2>/dev/null)
case "$state" in *disabled*|"") fail "the queue $queue stays stopped" ;; esac
case "$accepting" in *"not accepting"*|"") fail "the queue $queue does not accept jobs" ;; esac
echo "print-queue.sh: printing to the CUPS-PDF queue $queue"
