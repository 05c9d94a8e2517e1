#!/usr/bin/env bash
# Makes the program's built-in sounds (WAVE_*.wav) with sox (Debian package "sox").
# Run once from this folder: bash make-sounds.sh. The files are kept in the repository, so a
# build does not need sox; run this again only to change a sound. Mono, 16 bit, 16 kHz.
set -euo pipefail
cd "$(dirname "$0")"
fmt=(-r 16000 -c 1 -b 16)
tone() { sox -n "${fmt[@]}" "$1" synth "${@:2}"; }   # tone FILE synth-args...
bell() { # bell FILE FREQ SECONDS: a struck bell, a partial an octave and a fifth up, dying away
  sox -n "${fmt[@]}" "$1" synth "$3" sine "$2" sine "$(($2 * 3))" remix - fade q 0.005 "$3" "$3" gain -3
}
join() { local out=$1; shift; sox "$@" "$out"; rm -f "$@"; }
silence() { sox -n "${fmt[@]}" "$1" trim 0 "$2"; }

# Start of the program: a rising major chord, one note after the other.
tone a.wav 0.18 sine 523 fade q 0.01 0.18 0.05; tone b.wav 0.18 sine 659 fade q 0.01 0.18 0.05
tone c.wav 0.35 sine 784 fade q 0.01 0.35 0.2
join WAVE_START.wav a.wav b.wav c.wav
# Closing time: a siren sweeping up and down twice.
tone WAVE_SIRENE.wav 1.6 sine 600-1000 sine 600-1000 remix - repeat 0 fade q 0.05 1.6 0.1 gain -6
sox WAVE_SIRENE.wav s2.wav reverse; join x.wav WAVE_SIRENE.wav s2.wav; mv x.wav WAVE_SIRENE.wav
# Time to go home: an urgent beeping.
for i in 1 2 3 4; do tone "b$i.wav" 0.12 square 880 gain -12; silence "p$i.wav" 0.08; done
join WAVE_ALARM.wav b1.wav p1.wav b2.wav p2.wav b3.wav p3.wav b4.wav p4.wav
# Reminder: two soft falling notes.
tone a.wav 0.22 sine 659 fade q 0.01 0.22 0.08; tone b.wav 0.35 sine 523 fade q 0.01 0.35 0.2
join WAVE_REMIND.wav a.wav b.wav
# New reminder entry: three quick rising notes.
tone a.wav 0.1 sine 784 fade q 0.01 0.1 0.03; tone b.wav 0.1 sine 988 fade q 0.01 0.1 0.03
tone c.wav 0.25 sine 1175 fade q 0.01 0.25 0.15
join WAVE_NEW_REMINDER.wav a.wav b.wav c.wav
# Reminder again: a short double knock.
tone a.wav 0.08 sine 440 fade q 0.005 0.08 0.04; silence p.wav 0.07; tone b.wav 0.08 sine 440 fade q 0.005 0.08 0.04
join WAVE_REPEAT.wav a.wav p.wav b.wav
# Pauses: a glide up when one begins, down when it ends; the micro pause short, the rest pause long.
tone WAVE_MIKRO_START.wav 0.35 sine 500-900 fade q 0.02 0.35 0.1 gain -3
tone WAVE_MIKRO_ENDE.wav 0.35 sine 900-500 fade q 0.02 0.35 0.1 gain -3
tone WAVE_RUHE_START.wav 0.9 sine 350-800 fade q 0.05 0.9 0.3 gain -3
tone WAVE_RUHE_ENDE.wav 0.9 sine 800-350 fade q 0.05 0.9 0.3 gain -3
# The gong: one low stroke at the full hour, one, two or three high strokes at the quarters.
bell WAVE_VOLLE_STUNDE.wav 196 1.8
for n in 1 2 3; do
  parts=()
  for i in $(seq "$n"); do bell "g$i.wav" 523 0.45; parts+=("g$i.wav"); done
  case $n in 1) out=WAVE_VIERTEL_NACH.wav ;; 2) out=WAVE_HALBE_STUNDE.wav ;; 3) out=WAVE_VIERTEL_VOR.wav ;; esac
  if [ "$n" = 1 ]; then mv g1.wav "$out"; else join "$out" "${parts[@]}"; fi
done
# The ship's bell: one stroke, and a pair of strokes.
bell WAVE_GLASEN_SCHLAG.wav 880 0.7
bell a.wav 880 0.3; bell b.wav 880 0.7
join WAVE_GLASEN_DOPPELSCHLAG.wav a.wav b.wav
# The starting shot of a stopwatch: a short burst of noise.
tone WAVE_START_SCHUSS.wav 0.25 whitenoise fade q 0.001 0.25 0.22 gain -4
