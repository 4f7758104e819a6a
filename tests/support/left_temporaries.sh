#!/bin/sh
# Lists, one a line and relative to FOLDER, every file in FOLDER and below whose name is one
# that the tools and the model database give their temporaries: ".orvane-" and eight letters
# or digits beside an output, ".orvane-db-" or ".orvane-db-note-" and eight beside a database
# file or in its root, "_vorn_api_" or "_vorn_netif_" and six characters in the temporary
# directory, "." NAME "." PID "." COUNT "." HEX beside a database file. Prints nothing when a
# run left none.
#   left_temporaries.sh FOLDER
cd "$1" || exit 2
find . -regextype posix-extended \( \
        -regex '.*/\.orvane-(db-(note-)?)?[a-z0-9]{8}' -o \
        -regex '.*/_vorn_(api|netif)_[A-Za-z0-9]{6}' -o \
        -regex '.*/\.[^/]+\.[0-9]+\.[0-9]+\.[0-9a-f]+' \) -printf '%P\n' | LC_ALL=C sort
