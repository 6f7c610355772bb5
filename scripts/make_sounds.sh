#!/usr/bin/env bash
# Makes the game's sounds under assets/sounds/ from generated tones and noise (sox), so the
# repository needs no recorded audio. Mono, 16-bit, 22050 Hz, short: the whole set stays
# far below 2 MB. Run again after changing a recipe; the output is the same on every run.
# Resource paths name these files without the extension ("Sounds/Effects/Clicks/ClickSound").
set -euo pipefail

cd "$(dirname "$0")/.."
out=assets/sounds
command -v sox >/dev/null || { echo "make_sounds: sox is missing (scripts/setup.sh installs it)" >&2; exit 1; }

fmt=(-r 22050 -c 1 -b 16)
# -R: noise from a fixed seed, so the files repeat exactly.
gen() { local file="$out/$1"; shift; mkdir -p "$(dirname "$file")"; sox -R -n "${fmt[@]}" "$file" "$@"; }
# Joins already made parts into one file.
join() { local file="$out/$1"; shift; sox -R "$@" "${fmt[@]}" "$file"; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
part() { local file="$tmp/$1"; shift; sox -R -n "${fmt[@]}" "$file" "$@"; }

# UI
gen Effects/Clicks/ClickSound.wav synth 0.06 sine 1800 sine 2400 fade q 0.002 0.06 0.05 norm -3

# Background music: a four-bar loop of a bass line under a plucked arpeggio, 4 seconds.
notes=(A3 C4 E4 A4 F3 A3 C4 F4 C4 E4 G4 C5 G3 B3 D4 G4)
args=()
for n in "${notes[@]}"; do
  part "n_$n.wav" synth 0.25 pluck "$n" fade q 0.005 0.25 0.1 norm -3
  args+=("$tmp/n_$n.wav")
done
sox -R "${args[@]}" "${fmt[@]}" "$tmp/arp.wav"
for n in A2 F2 C3 G2; do part "b_$n.wav" synth 1 sine "$n" fade q 0.02 1 0.1 norm -9; done
sox -R "$tmp"/b_{A2,F2,C3,G2}.wav "${fmt[@]}" "$tmp/bass.wav"
mkdir -p "$out/Music"
sox -R -m "$tmp/arp.wav" "$tmp/bass.wav" "${fmt[@]}" "$out/Music/Background Music.wav" trim 0 4

# Horns: three chords of different pitch and length.
gen Effects/Horns/Horn1.wav synth 0.7 sawtooth 330 sawtooth 415 gain -6 lowpass 1800 fade q 0.02 0.7 0.08 norm -3
gen Effects/Horns/Horn2.wav synth 0.9 square 220 square 277 gain -6 lowpass 1400 fade q 0.03 0.9 0.1 norm -3
gen Effects/Horns/Horn3.wav synth 1.2 sawtooth 165 sawtooth 208 sawtooth 247 gain -6 lowpass 1000 fade q 0.05 1.2 0.15 norm -3

# Driving
part tick.wav synth 0.03 square 2200 fade q 0.001 0.03 0.02 norm -3
part tock.wav synth 0.03 square 1600 fade q 0.001 0.03 0.02 norm -3
part gap.wav trim 0 0.47
join Effects/IndicatorTick.wav "$tmp/tick.wav" "$tmp/gap.wav" "$tmp/tock.wav" "$tmp/gap.wav"
part beep.wav synth 0.25 sine 1000 fade q 0.01 0.25 0.02 norm -3
part rest.wav trim 0 0.25
join Effects/ReverseBeep.wav "$tmp/beep.wav" "$tmp/rest.wav"
gen Effects/EngineIdle.wav synth 2 sawtooth 38 sawtooth 57 gain -6 lowpass 300 tremolo 9 40 norm -3
gen Effects/Brake.wav synth 0.8 pinknoise gain -6 highpass 2500 fade q 0.02 0.8 0.3 norm -3
gen Effects/TrailerAttach.wav synth 0.25 brownnoise gain -6 lowpass 600 fade q 0.001 0.25 0.2 norm -3

# Crane
gen Effects/Crane/CraneIdle.wav synth 2 sawtooth 55 sine 110 gain -6 lowpass 400 tremolo 4 30 norm -3
gen Effects/Crane/Lever.wav synth 0.3 square 90 brownnoise gain -6 lowpass 900 fade q 0.005 0.3 0.2 norm -3

# Coins and phone
for i in 0 1 2 3 4 5; do part "coin$i.wav" synth 0.08 sine "$((1400 + i * 120))" sine "$((2800 + i * 240))" fade q 0.002 0.08 0.06 norm -3; done
join Effects/CoinCount.wav "$tmp"/coin{0,1,2,3,4,5}.wav
part ring.wav synth 0.4 sine 440 sine 480 tremolo 20 90 norm -3
part ringgap.wav trim 0 0.2
join Effects/PhoneRing.wav "$tmp/ring.wav" "$tmp/ringgap.wav" "$tmp/ring.wav" "$tmp/ringgap.wav"

# Animals: pitch sweeps shaped like a call.
gen Ambience/Animals/Cow.wav synth 1.2 sawtooth 140:95 gain -6 lowpass 700 tremolo 5 20 fade q 0.1 1.2 0.3 norm -3
gen Ambience/Animals/Goat.wav synth 0.7 sawtooth 420:380 gain -6 lowpass 2000 tremolo 14 70 fade q 0.03 0.7 0.2 norm -3
gen Ambience/Animals/Dog.wav synth 0.15 sawtooth 600:300 gain -6 lowpass 2200 fade q 0.01 0.15 0.08 norm -3
gen Ambience/Animals/Hen.wav synth 0.3 square 900:1300 gain -6 lowpass 3000 tremolo 25 60 fade q 0.01 0.3 0.1 norm -3

# Weather and crowd
gen Ambience/CrowdMurmur.wav synth 3 brownnoise synth 3 pinknoise mix gain -6 lowpass 900 tremolo 0.7 40 fade q 0.2 3 0.2 norm -3
gen Ambience/Rain.wav synth 3 pinknoise gain -6 highpass 800 gain -6 lowpass 6000 fade q 0.2 3 0.2 norm -3
gen Ambience/Thunder.wav synth 2.5 brownnoise gain -6 lowpass 250 fade q 0.05 2.5 1.8 norm -3

# The default mixer: one master group with music and effects under it.
mkdir -p "$out/AudioMixer"
cat >"$out/AudioMixer/Music.json" <<'EOF'
{
  "name": "Music",
  "groups": [
    {"name": "Master"},
    {"name": "Music", "parent": "Master"},
    {"name": "SFX", "parent": "Master"},
    {"name": "Effects", "parent": "SFX"}
  ],
  "exposed": {"MasterVolume": "Master", "MusicVolume": "Music", "SFXVolume": "SFX", "EffectsVolume": "Effects"}
}
EOF

du -sh "$out" | sed 's/^/make_sounds: /'
