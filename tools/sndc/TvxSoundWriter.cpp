#include "TvxSoundWriter.h"

#include "game/frame/KzByteReader.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/KzSoundFormat.h"
#include "tools/formats/TvxByteWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

bool TvxWriteSound(const TvxPcm& pcm, std::vector<uint8_t>& out, std::string& error) {
    if ((pcm.channels != 1 && pcm.channels != 2) || (pcm.bits != 8 && pcm.bits != 16) ||
        (pcm.rate != 11025 && pcm.rate != 22050)) {
        error = "sounds are 8 or 16 bits, 1 or 2 channels, 11025 or 22050 Hz";
        return false;
    }
    const size_t frameBytes = static_cast<size_t>(pcm.channels * pcm.bits / 8);
    const size_t frames = pcm.data.size() / frameBytes;
    if (pcm.data.size() % frameBytes != 0) {
        error = "the data is not whole frames";
        return false;
    }
    if (frames > kKzSoundMaxFrames) {
        error = "sound longer than an hour";
        return false;
    }
    TvxByteWriter w;
    w.Bytes(kKzSoundMagic, 4);
    w.U16(kKzSoundVersion);
    w.U8(static_cast<uint8_t>(pcm.channels));
    w.U8(static_cast<uint8_t>(pcm.bits));
    w.U32(static_cast<uint32_t>(pcm.rate));
    w.U32(static_cast<uint32_t>(frames));
    w.Bytes(pcm.data.data(), pcm.data.size());
    out = std::move(w.bytes);
    return true;
}

bool TvxReadWav(const uint8_t* data, size_t size, TvxPcm& out, std::string& error) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    KzByteReader r(data + 12, size - 12);
    bool haveFormat = false;
    TvxPcm pcm;
    while (r.Remaining() >= 8) {
        char id[4];
        r.Bytes(id, 4);
        const uint32_t length = r.U32();
        if (!r.Has(length)) {
            error = std::string("chunk \"") + std::string(id, 4) + "\" runs past the end of the file";
            return false;
        }
        const uint8_t* body = data + 12 + r.Position();
        if (std::memcmp(id, "fmt ", 4) == 0) {
            KzByteReader f(body, length);
            const uint16_t tag = f.U16();
            const uint16_t channels = f.U16();
            const uint32_t rate = f.U32();
            f.Skip(6);
            const uint16_t bits = f.U16();
            if (!f.Ok()) {
                error = "short format chunk";
                return false;
            }
            if (tag != 1) {
                error = "not plain PCM (format " + std::to_string(tag) + ")";
                return false;
            }
            pcm.channels = channels;
            pcm.bits = bits;
            pcm.rate = static_cast<int>(std::min<uint32_t>(rate, 1u << 30));
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!haveFormat) {
                error = "data before the format chunk";
                return false;
            }
            pcm.data.assign(body, body + length);
            std::vector<uint8_t> check;
            if (!TvxWriteSound(pcm, check, error)) {
                return false;
            }
            out = std::move(pcm);
            return true;
        }
        r.Skip(length + (length & 1));
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

namespace {

double iWave(const std::vector<TvxPartial>& partials, double t) {
    double v = 0.0;
    for (const TvxPartial& p : partials) {
        v += p.amplitude * std::sin(2.0 * M_PI * p.frequency * t);
    }
    return std::clamp(v, -1.0, 1.0);
}

void iPutSample(std::vector<uint8_t>& data, int bits, double v) {
    if (bits == 8) {
        data.push_back(static_cast<uint8_t>(std::lround(128.0 + v * 127.0)));
        return;
    }
    const auto s = static_cast<int16_t>(std::lround(v * 32767.0));
    data.push_back(static_cast<uint8_t>(s & 0xFF));
    data.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
}

TvxResourceItem iSound(int32_t number, const TvxPcm& pcm) {
    TvxResourceItem item;
    item.type = kKzResSound;
    item.number = number;
    std::string error;
    TvxWriteSound(pcm, item.bytes, error);
    return item;
}

} // namespace

TvxPcm TvxTone(int channels, int bits, int rate, int ms, const std::vector<TvxPartial>& left,
               const std::vector<TvxPartial>& right, int attackMs, int releaseMs) {
    TvxPcm pcm;
    pcm.channels = channels;
    pcm.bits = bits;
    pcm.rate = rate;
    const int frames = static_cast<int>(static_cast<int64_t>(rate) * ms / 1000);
    const double attack = attackMs * 0.001;
    const double release = releaseMs * 0.001;
    const double length = frames / static_cast<double>(rate);
    for (int i = 0; i < frames; ++i) {
        const double t = i / static_cast<double>(rate);
        double envelope = 1.0;
        if (attack > 0.0 && t < attack) {
            envelope = t / attack;
        }
        if (release > 0.0 && length - t < release) {
            envelope = std::min(envelope, (length - t) / release);
        }
        iPutSample(pcm.data, bits, envelope * iWave(left, t));
        if (channels == 2) {
            iPutSample(pcm.data, bits, envelope * iWave(right, t));
        }
    }
    return pcm;
}

std::vector<TvxResourceItem> TvxSampleSounds() {
    std::vector<TvxResourceItem> items;
    // Button press and release, the coin.
    items.push_back(iSound(60347, TvxTone(1, 16, 22050, 40, {{880, 0.4}}, {}, 2, 30)));
    items.push_back(iSound(60346, TvxTone(1, 16, 22050, 40, {{660, 0.4}}, {}, 2, 30)));
    items.push_back(iSound(60300, TvxTone(1, 8, 22050, 150, {{1320, 0.3}, {1980, 0.15}}, {}, 2, 140)));
    // The points award: a rising pair.
    items.push_back(iSound(60877, TvxTone(1, 16, 22050, 300, {{784, 0.25}, {1175, 0.15}}, {}, 5, 200)));
    // The start screen's ambience: a slow beat of two low tones, whole cycles
    // in its three seconds so that it loops without a click.
    items.push_back(iSound(
        60986, TvxTone(2, 16, 22050, 3000, {{220, 0.12}, {330, 0.06}}, {{222, 0.12}, {333, 0.06}}, 0, 0)));
    // The title music: a little tune at the lower rate in 8 bits, as older
    // tracks are.
    TvxPcm tune;
    tune.channels = 1;
    tune.bits = 8;
    tune.rate = 11025;
    for (double note : {392.0, 440.0, 494.0, 587.0, 494.0, 440.0, 392.0, 294.0}) {
        const TvxPcm n = TvxTone(1, 8, 11025, 500, {{note, 0.3}, {note * 2, 0.08}}, {}, 20, 120);
        tune.data.insert(tune.data.end(), n.data.begin(), n.data.end());
    }
    items.push_back(iSound(70000, tune));
    // The rooms' day and night ambience: the morning and evening calls, and
    // short sounds of its four pools and of the random variations, each of
    // its own pitch.
    items.push_back(iSound(70001, TvxTone(1, 16, 22050, 400, {{523, 0.2}, {784, 0.1}}, {}, 20, 200)));
    items.push_back(iSound(70003, TvxTone(1, 16, 22050, 400, {{392, 0.2}, {262, 0.1}}, {}, 20, 200)));
    for (const auto& [first, last] : {std::pair{70014, 70045}, std::pair{70211, 70219}}) {
        for (int32_t n = first; n <= last; ++n) {
            items.push_back(
                iSound(n, TvxTone(1, 16, 22050, 200, {{200.0 + 15.0 * (n % 64), 0.12}}, {}, 10, 120)));
        }
    }
    // The start screen's menu entries, the icon bar's icons, an item taken,
    // the options page's rows and the buttons of the rooms' keypad and
    // question pages (with their right, wrong, won and refused sounds):
    // short clicks of their own pitch.
    const struct {
        int32_t number;
        double frequency;
    } clicks[] = {{60870, 330}, {60871, 247}, {60773, 523},  {60260, 392}, {60264, 440}, {60265, 294},
                  {60214, 698}, {60940, 587}, {60943, 466},  {60944, 622}, {60343, 554}, {60333, 659},
                  {60989, 988}, {60988, 196}, {61007, 1047}, {60428, 175}, {60324, 784}, {60649, 370},
                  {60650, 415}, {60651, 311}, {61001, 880}};
    for (const auto& click : clicks) {
        items.push_back(
            iSound(click.number, TvxTone(1, 16, 22050, 60, {{click.frequency, 0.35}}, {}, 2, 40)));
    }
    // The casino table's hum while its rings spin: whole cycles, so that it
    // loops without a click.
    items.push_back(iSound(60655, TvxTone(1, 16, 22050, 1000, {{110, 0.08}, {165, 0.04}}, {}, 0, 0)));
    // Items used on the hero (drinks, potions, tonics, the torch, the crystal),
    // a cast refused while blocked, the ticket's journey and a prayer: short
    // tones of their own pitch (equipment put on sounds with the item pages').
    for (const int32_t number : {60886, 60998, 60999, 61008, 60873, 60919, 60048, 60467, 60939}) {
        const double pitch = 400.0 + (number % 89) * 10.0;
        items.push_back(iSound(number, TvxTone(1, 16, 22050, 80, {{pitch, 0.3}}, {}, 2, 40)));
    }
    // The overland map: boarding, leaving a vehicle, the harbour and the
    // start of an encounter.
    for (const int32_t number : {60987, 60968, 60628, 70078}) {
        const double pitch = 300.0 + (number % 97) * 8.0;
        items.push_back(iSound(number, TvxTone(1, 16, 22050, 120, {{pitch, 0.25}}, {}, 4, 60)));
    }
    // The other title tracks, the hero creation music and the credits music:
    // tunes of notes at the lower rate in 8 bits, the credits' repeated
    // long enough to carry a good part of the scroll.
    const struct {
        int32_t number;
        std::vector<double> notes;
        int32_t noteMs;
        int32_t repeats;
    } tunes[] = {{70173, {330, 392, 440, 392, 330, 294}, 450, 1},
                 {70158, {262, 330, 392, 523, 392, 330}, 450, 1},
                 {70008, {440, 415, 392, 349, 330, 349}, 450, 1},
                 {70110, {294, 349, 440, 349, 392, 330, 294, 262}, 500, 1},
                 {70205, {392, 440, 494, 523, 494, 440, 392, 330}, 600, 6}};
    for (const auto& t : tunes) {
        TvxPcm music;
        music.channels = 1;
        music.bits = 8;
        music.rate = 11025;
        for (int32_t r = 0; r < t.repeats; ++r) {
            for (double note : t.notes) {
                const TvxPcm n = TvxTone(1, 8, 11025, t.noteMs, {{note, 0.3}, {note * 2, 0.08}}, {}, 20, 120);
                music.data.insert(music.data.end(), n.data.begin(), n.data.end());
            }
        }
        items.push_back(iSound(t.number, music));
    }
    // The effects' and the spells' sounds: short tones, each at a pitch of
    // its own; the two that loop (the fire and the ball of bolts) are whole
    // cycles long.
    for (const int32_t number :
         {60032, 60067, 60885, 60774, 60314, 60377, 60304, 60052, 60053, 60054, 60060, 60061,
          60062, 60063, 60064, 60981, 60982, 60306, 60935, 60046, 60875, 60500, 60548, 60771,
          60547, 60308, 60770, 60218, 60780, 60781, 60545, 60779, 60546, 60785, 60783, 60311,
          60786, 60784, 60549, 60034, 60731, 60795, 60732, 60867, 60227, 60753, 60754, 60743}) {
        const double pitch = 300.0 + (number % 97) * 12.0;
        items.push_back(iSound(number, TvxTone(1, 16, 22050, 120, {{pitch, 0.25}}, {}, 3, 60)));
    }
    // The item pages': handling and equip sounds, shown sounds, the enchanting
    // and the closing bag.
    for (const int32_t number : {60744, 60745, 60746, 60747, 60748, 60920, 60080, 60170, 60028, 60266}) {
        const double pitch = 300.0 + (number % 97) * 12.0;
        items.push_back(iSound(number, TvxTone(1, 16, 22050, 120, {{pitch, 0.25}}, {}, 3, 60)));
    }
    // The staged memory game: its picks, buttons, lids, dial shutter and
    // gauge ticks (60333 is the keypad's too), and its five pieces of music.
    for (const int32_t number : {60332, 60334, 60335, 60336, 60337, 60338, 60339, 60340, 60341, 60342}) {
        const double pitch = 500.0 + (number - 60330) * 40.0;
        items.push_back(iSound(number, TvxTone(1, 16, 22050, 60, {{pitch, 0.3}}, {}, 2, 30)));
    }
    for (int32_t number = 70095; number <= 70099; ++number) {
        const double root = 196.0 + (number - 70095) * 22.0;
        items.push_back(
            iSound(number, TvxTone(1, 16, 22050, 1500, {{root, 0.15}, {root * 1.5, 0.08}}, {}, 20, 200)));
    }
    for (const int32_t number : {60030, 60310}) {
        items.push_back(
            iSound(number, TvxTone(1, 16, 22050, 1000, {{110.0, 0.15}, {165.0, 0.08}}, {}, 0, 0)));
    }
    return items;
}
