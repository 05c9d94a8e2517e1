#!/bin/bash
# The wizard's welcome pictures: the clock with its context menu open, in German and
# English, cut from the screenshots of the new user's session (tests/session/new-user.sh,
# picture "<language>-3-menu.png", the clock at the top left of a 1280x800 screen).
# Usage: make-wizard-pictures.sh <screenshot folder>
set -eu
SHOTS=$1
cd "$(dirname "$0")"
for language in de en; do
    convert "$SHOTS/$language-3-menu.png" -crop 330x140+195+0 +repage -resize 75% -strip \
        "wizard-$language.png"
done
