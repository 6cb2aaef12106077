#!/usr/bin/env bash
# make_sound.sh RECIPE OUT: makes one sound of the game from scratch with
# sox (tones, noise, effects), espeak-ng (voices) and lame (MP3).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: make_sound.sh RECIPE OUT.(mp3|wav)" >&2
  exit 2
fi
recipe=$1
out=$2
for tool in sox espeak-ng lame; do
  command -v "$tool" >/dev/null || { echo "make_sound.sh: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rate=44100
# -R: seeded noise and dither, so two builds make the same bytes.
S() { sox -R -V1 "$@"; }
calc() { awk "BEGIN { print $1 }"; }

# note FILE FREQ LENGTH DELAY [GAIN]: a bell-like note, struck after DELAY seconds.
note() {
  S -n -r $rate -c 1 "$1" synth "$3" sine "$2" sine mix "$(calc "$2 * 2.76")" \
    fade q 0.004 "$3" "$(calc "$3 * 0.92")" pad "$4" 0 gain "${5:--6}"
}

# mixall OUT IN...: mixes the inputs without lowering each by their count.
mixall() {
  local o=$1; shift
  if [ $# -eq 1 ]; then cp "$1" "$o"; return; fi
  local args=()
  for f in "$@"; do args+=(-v 1 "$f"); done
  S -m "${args[@]}" "$o"
}

# voice OUT PITCH SPEED TEXT [EXTRA SOX EFFECTS...]
voice() {
  local o=$1 pitch=$2 speed=$3 text=$4; shift 4
  espeak-ng -v en-us -p "$pitch" -s "$speed" -w "$tmp/v.wav" "$text"
  S "$tmp/v.wav" -r $rate -c 1 "$o" "$@"
}

human() { voice "$tmp/raw.wav" "$1" "$2" "$3" pitch 150 treble 3 reverb 12; }
monster() { voice "$tmp/raw.wav" "$1" "$2" "$3" pitch "$4" overdrive 6 bass 6 reverb 35; }

case "$recipe" in
  roll)
    # A rumble that loops without a seam: its tail is cross-faded into its head.
    L=2.0; F=0.25
    S -n -r $rate -c 1 "$tmp/n.wav" synth $(calc "$L + $F") brownnoise synth sine amod 16 40 \
      lowpass 500 gain -n -8
    S "$tmp/n.wav" "$tmp/head.wav" trim 0 $F fade t $F
    S "$tmp/n.wav" "$tmp/tail.wav" trim $L $F fade t 0 $F $F
    mixall "$tmp/seam.wav" "$tmp/head.wav" "$tmp/tail.wav"
    S "$tmp/n.wav" "$tmp/body.wav" trim $F $(calc "$L - $F")
    S "$tmp/seam.wav" "$tmp/body.wav" "$tmp/raw.wav"
    ;;
  arrive)
    # The ball drops into the hole: a falling whistle, then a hollow knock.
    S -n -r $rate -c 1 "$tmp/a.wav" synth 0.35 sine 900:250 fade q 0.01 0.35 0.2 gain -8
    S -n -r $rate -c 1 "$tmp/b.wav" synth 0.3 sine 140 fade q 0.002 0.3 0.28 pad 0.3 0 gain -3
    mixall "$tmp/raw.wav" "$tmp/a.wav" "$tmp/b.wav"
    ;;
  crumble)
    S -n -r $rate -c 1 "$tmp/raw.wav" synth 0.5 brownnoise synth pinknoise mix \
      lowpass 1800 fade p 0.005 0.5 0.45 tremolo 23 60 gain -n -4
    ;;
  click)
    S -n -r $rate -c 1 "$tmp/a.wav" synth 0.05 pinknoise highpass 1200 fade 0 0.05 0.045
    S -n -r $rate -c 1 "$tmp/b.wav" synth 0.07 sine 1000:400 fade q 0 0.07 0.06 gain -4
    mixall "$tmp/raw.wav" "$tmp/a.wav" "$tmp/b.wav"
    ;;
  star)
    note "$tmp/a.wav" 1318.5 0.45 0
    note "$tmp/b.wav" 1975.5 0.6 0.08
    mixall "$tmp/raw.wav" "$tmp/a.wav" "$tmp/b.wav"
    ;;
  fanfare)
    note "$tmp/a.wav" 523.25 0.5 0
    note "$tmp/b.wav" 659.25 0.5 0.16
    note "$tmp/c.wav" 783.99 0.5 0.32
    note "$tmp/d.wav" 1046.5 1.1 0.48 -4
    note "$tmp/e.wav" 1318.5 1.0 0.52 -9
    mixall "$tmp/raw.wav" "$tmp/a.wav" "$tmp/b.wav" "$tmp/c.wav" "$tmp/d.wav" "$tmp/e.wav"
    ;;
  human_laugh_1) human 75 170 "ha ha ha ha!" ;;
  human_laugh_2) human 85 190 "he he he!" ;;
  human_laugh_3) human 70 160 "ha ha! yes!" ;;
  human_laugh_4) human 80 175 "ho ho, ha ha!" ;;
  human_hello_1) human 70 165 "Here I come!" ;;
  human_hello_2) human 75 170 "Let's roll!" ;;
  human_hello_3) human 80 160 "Ready, set, go!" ;;
  human_hello_4) human 72 170 "Hello, stones!" ;;
  monster_laugh_1) monster 20 120 "mwa ha ha ha!" -400 ;;
  monster_laugh_2) monster 15 110 "ho ho ho!" -500 ;;
  monster_laugh_3) monster 25 130 "heh heh heh!" -350 ;;
  monster_laugh_4) monster 10 100 "ha ha ha ha ha!" -450 ;;
  monster_lose_1) monster 20 90 "Noooo!" -400 ;;
  monster_lose_2) monster 15 110 "Oh no, my stones!" -450 ;;
  monster_lose_3) monster 25 120 "Argh! Not again!" -350 ;;
  monster_lose_4) monster 10 100 "Grr... you win." -500 ;;
  monster_hello_1) monster 15 110 "Grrrr!" -450 ;;
  monster_hello_2) monster 20 120 "Who dares to play here?" -400 ;;
  monster_hello_3) monster 10 100 "My stones, my rules!" -500 ;;
  monster_hello_4) monster 25 130 "Rrroar!" -350 ;;
  monster_hello_5) monster 15 115 "You cannot solve this one!" -450 ;;
  slide)
    # A stone box sliding and settling.
    S -n -r $rate -c 1 "$tmp/a.wav" synth 0.14 brownnoise bandpass 700 400 fade q 0.01 0.14 0.06 gain -n -6
    S -n -r $rate -c 1 "$tmp/b.wav" synth 0.12 sine 110 fade q 0.002 0.12 0.11 pad 0.12 0 gain -4
    mixall "$tmp/raw.wav" "$tmp/a.wav" "$tmp/b.wav"
    ;;
  refuse)
    # A soft knock of stone on stone: the tile will not go there.
    S -n -r $rate -c 1 "$tmp/a.wav" synth 0.09 sine 180:120 fade q 0.003 0.09 0.07 gain -10
    S -n -r $rate -c 1 "$tmp/b.wav" synth 0.05 brownnoise lowpass 500 fade q 0.002 0.05 0.04 gain -n -18
    mixall "$tmp/raw.wav" "$tmp/a.wav" "$tmp/b.wav"
    ;;
  route_1)
    note "$tmp/a.wav" 659.25 0.3 0; note "$tmp/b.wav" 783.99 0.3 0.1; note "$tmp/c.wav" 987.77 0.6 0.2
    mixall "$tmp/raw.wav" "$tmp/a.wav" "$tmp/b.wav" "$tmp/c.wav"
    ;;
  route_2)
    note "$tmp/a.wav" 587.33 0.3 0; note "$tmp/b.wav" 880 0.3 0.1; note "$tmp/c.wav" 1174.7 0.6 0.2
    mixall "$tmp/raw.wav" "$tmp/a.wav" "$tmp/b.wav" "$tmp/c.wav"
    ;;
  route_3)
    note "$tmp/a.wav" 698.46 0.3 0; note "$tmp/b.wav" 880 0.3 0.08; note "$tmp/c.wav" 1046.5 0.3 0.16
    note "$tmp/d.wav" 1396.9 0.6 0.24 -8
    mixall "$tmp/raw.wav" "$tmp/a.wav" "$tmp/b.wav" "$tmp/c.wav" "$tmp/d.wav"
    ;;
  *)
    echo "make_sound.sh: unknown recipe '$recipe'" >&2
    exit 1
    ;;
esac

# Loudness: every sound peaks at -3 dB so that none drowns another; the roll
# loop stays quieter under the rest, and the refusal is a soft hint, not a
# buzzer.
# Silence at either end is cut (not from the loop, whose length is its period).
if [ "$recipe" = roll ]; then
  S "$tmp/raw.wav" "$tmp/final.wav" gain -n -9
elif [ "$recipe" = refuse ]; then
  S "$tmp/raw.wav" "$tmp/final.wav" silence 1 0.01 -55d reverse silence 1 0.01 -55d reverse gain -n -12
else
  S "$tmp/raw.wav" "$tmp/final.wav" silence 1 0.01 -55d reverse silence 1 0.01 -55d reverse gain -n -3
fi

mkdir -p "$(dirname "$out")"
case "$out" in
  *.mp3) lame --quiet -m m -b 96 "$tmp/final.wav" "$tmp/out.mp3" && mv "$tmp/out.mp3" "$out" ;;
  *.wav) S "$tmp/final.wav" -b 16 "$tmp/out.wav" && mv "$tmp/out.wav" "$out" ;;
  *) echo "make_sound.sh: unknown file type of $out" >&2; exit 1 ;;
esac
