#!/usr/bin/env bash
# Writes small valid seed files for the harnesses with the project's own
# writers: seeds.sh TOOLS-BIN FUZZ-BIN OUT (TOOLS-BIN: the bin folder of a
# normal build, FUZZ-BIN: build/fuzz/fuzz/bin). OUT belongs to the build tree.
set -euo pipefail
tools=$1 fuzzbin=$2 out=$3
src=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$out" && mkdir -p "$out"/{package,message,font,sound,sprite,region,wav,msgsource,model,modelsource,points,inputscript,overland,scenario}
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT

"$fuzzbin"/fuzz_seeds "$out"

# Small pictures of three encodings and the sample hot spots, from the sample data set.
for f in 120002.SPR 120011.SPR 120063.SPR 199001.SPR; do
    cp "$tools/../data/DATA/SPR/$f" "$out/sprite/$f"
done
cp "$tools/../data/DATA/HOT/009990.HOT" "$out/sprite/"

for f in "$src"/tools/sampledata/messages/*.txt; do
    "$tools"/msgc "$f" "$out/message/$(basename "$f" .txt).msg"
    cp "$f" "$out/msgsource/"
done
"$tools"/regiongen "$out/region/test-room.rgn"
"$tools"/regiongen "$out/region/grid-3x2.rgn" 3 2
cp "$tools/../data/DATA/PTS/"* "$out/points/"

# The overland map's readers behind the harness's selector byte: the sample
# region file (0), a small map picture of 16 x 8 pixels in four colours (1)
# and an empty map state (2).
{ printf '\0'; cat "$tools/../data/DATA/RGN/000900.RGN"; } > "$out/overland/regions"
python3 - "$out/overland" <<'PY'
import struct, sys
w, h, c = 16, 8, 4
head = struct.pack("<2sIIII", b"BM", 0, 0, 54 + 4 * c, 40) + struct.pack("<iiHHIIiiII", w, h, 1, 8, 0, w * h, 0, 0, c, 0)
palette = bytes([0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0])
pixels = bytes((x + y) % c for y in range(h) for x in range(w))
open(sys.argv[1] + "/picture", "wb").write(b"\x01" + head + palette + pixels)
body = bytes(436) + struct.pack("<20h", *([1] * 20)) + struct.pack("<h", 0) + bytes(1040 + 336)
open(sys.argv[1] + "/state", "wb").write(b"\x02" + body)
PY

# Models and animations behind the harness's selector byte (0 model, 1 animation).
cp "$src"/tests/tools/modelc/lantern.txt "$out/modelsource/"
"$tools"/modelc "$src"/tests/tools/modelc/lantern.txt "$work/models" >/dev/null
for f in "$work"/models/MDL/* "$tools"/../data/DATA/MDL/*; do
    { printf '\0'; cat "$f"; } > "$out/model/mdl-$(basename "$f")"
done
for f in "$work"/models/ANM/* "$tools"/../data/DATA/ANM/*; do
    { printf '\1'; cat "$f"; } > "$out/model/anm-$(basename "$f")"
done

# The example of the input script's page.
sed -n '/^## Example/,$p' "$src/docs/formats/input-script.md" | sed -n 's/^    //p' > "$out/inputscript/example"
# The example of the scenario's page and the room bench's scenarios.
sed -n '/^## Example/,$p' "$src/docs/formats/scenario.md" | sed -n 's/^    //p' > "$out/scenario/example"
cp "$src"/tests/scenes/bench/data/*.scenario "$out/scenario/"

"$tools"/fontgen /usr/share/fonts/truetype/dejavu "$work/fonts" >/dev/null
cp "$(find "$work/fonts" -type f -printf "%s %p\n" | sort -n | head -1 | cut -d" " -f2-)" "$out/font/smallest.fnt"

# One short WAV in each of the four source forms the converter takes.
python3 - "$work" <<'PY'
import struct, sys, wave
for rate, width, channels in [(11025, 1, 1), (22050, 2, 2), (11025, 2, 1), (22050, 1, 2)]:
    w = wave.open(f"{sys.argv[1]}/s{rate}_{width}_{channels}.wav", "wb")
    w.setnchannels(channels); w.setsampwidth(width); w.setframerate(rate)
    w.writeframes(bytes((i * 37) & 0xFF for i in range(24 * width * channels)))
    w.close()
PY
for f in "$work"/*.wav; do
    "$tools"/sndc "$f" "$out/sound/$(basename "$f" .wav).snd"
    cp "$f" "$out/wav/"
done

mkdir -p "$work/pkg/DATA/MSG" "$work/pkg/DATA/SND" "$work/pkg/DATA/FNT"
cp "$out"/message/101-items.msg "$work/pkg/DATA/MSG/000101.MSG"
cp "$out"/sound/s11025_1_1.snd "$work/pkg/DATA/SND/060300.SND"
printf 'abc' > "$work/pkg/DATA/FNT/000000.FNT"
"$tools"/spk build "$out/package/small.spk" "$work/pkg/DATA" >/dev/null
