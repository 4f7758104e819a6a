#!/usr/bin/env bash
# Turns a big-endian zorp listing of a byte-addressed program into a memory image for
# $readmemh: one 32-bit word per line in hexadecimal, from address 0 to the last word written,
# words that nothing writes as 00000000. Every listed code is placed at its location; a byte
# written twice with different values (sections overlapping) is an error. The listing keeps
# the source's own line ends (LF, CR LF or CR), so a CR ends a row as an LF does.
#   zorp-readmemh.sh LISTING > image.hex
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: zorp-readmemh.sh LISTING > image.hex" >&2; exit 2; }
awk '
  BEGIN { RS = "\r\n|\r|\n"; FS = "\t"; inside = 0; last = -1 }
  /^LineNo\tLC\tCode/ { inside = 1; next }
  inside && /^\*\*\*\*\*\*\*\* Cross Reference List/ { inside = 0 }
  !inside { next }
  # A row with a code: "line<TAB>LC<TAB>code<TAB>source" or "<TAB>LC<TAB>code".
  $2 ~ /^[0-9a-f]+$/ && $3 ~ /^[0-9a-f]+$/ {
    if (length($3) % 2 != 0) {
      printf "zorp-readmemh: code %s at %s is not a whole number of bytes\n", $3, $2 > "/dev/stderr"
      failed = 1; exit 1
    }
    address = hex($2)
    for (i = 1; i <= length($3); i += 2) {
      byte = substr($3, i, 2)
      if ((address in bytes) && bytes[address] != byte) {
        printf "zorp-readmemh: byte at %x written twice\n", address > "/dev/stderr"
        failed = 1; exit 1
      }
      bytes[address] = byte
      if (address > last) last = address
      address++
    }
  }
  function hex(text,   value, i) {
    value = 0
    for (i = 1; i <= length(text); i++)
      value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
    return value
  }
  END {
    if (failed) exit 1
    for (word = 0; word * 4 <= last; word++) {
      line = ""
      for (b = 0; b < 4; b++) {
        a = word * 4 + b
        line = line ((a in bytes) ? bytes[a] : "00")
      }
      print line
    }
  }
' "$1"
