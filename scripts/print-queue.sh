#!/usr/bin/env bash
# Test set-up of printing through a real print queue (tests/core/tst_print_queue.cpp), as root on
# Debian 12: installs CUPS with its PDF printer and the PDF text tool when missing (cups,
# printer-driver-cups-pdf, poppler-utils), starts the scheduler when it is not running (directly:
# there may be no service manager) and adds a CUPS-PDF queue "PDF" when there is none. The queue's
# PDF files are rendered by pdftocairo, which keeps the text readable and in place for the tests.
# Not root: says so and changes nothing (the print-queue tests are then skipped).
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "print-queue.sh: not root, no print queue set up" >&2
  exit 0
fi
bash "$(dirname "$0")/install-deps.sh" cups printer-driver-cups-pdf poppler-utils
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  cupsd
  for _ in $(seq 1 50); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.2
  done
fi
lpstat -r | grep -q "is running" || { echo "print-queue.sh: the CUPS scheduler did not start" >&2; exit 1; }
queue=$(lpstat -v 2>/dev/null | sed -n 's/^device for \(.*\): cups-pdf:.*$/\1/p' | head -n 1)
if [ -z "$queue" ]; then
  queue=PDF
  lpadmin -p "$queue" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
fi
lpadmin -p "$queue" -o pdftops-renderer-default=pdftocairo
cupsenable "$queue"
cupsaccept "$queue"
echo "print-queue.sh: printing to the CUPS-PDF queue $queue"
