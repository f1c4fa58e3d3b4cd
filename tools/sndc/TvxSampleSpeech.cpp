// The spoken lines of the sample data set: a hum with a few harmonics for
// each line, beside a lip-sync track that opens and closes the mouth.
#include "game/frame/KzMessageFormat.h"
#include "game/frame/KzResourceNames.h"
#include "tools/formats/TvxLipSyncWriter.h"
#include "tools/sndc/TvxSoundWriter.h"

namespace {

struct iLine {
    int file, noun, verb, condition, sequence;
    int ms;      // length of the speech
    double note; // its pitch
    std::vector<TvxMouthChange> mouth;
};

// The gatekeeper's greeting of file 0, and the answers of the gatekeeper and
// his clerk in the conversation of file 250.
const iLine kLines[] = {
    {0, 13, 1, 0, 1, 1000, 150, {{6, 1}, {12, 2}, {20, 1}, {30, 3}, {42, 0}}},
    {250, 3, 8, 1, 1, 600, 140, {{4, 1}, {10, 3}, {18, 2}, {26, 0}}},
    {250, 3, 8, 1, 2, 600, 140, {{4, 2}, {12, 1}, {20, 3}, {28, 0}}},
    {250, 3, 8, 1, 3, 600, 140, {{5, 3}, {13, 2}, {21, 1}, {29, 0}}},
    {250, 3, 8, 2, 1, 700, 190, {{4, 1}, {11, 2}, {19, 3}, {30, 0}}},
    {250, 3, 8, 3, 1, 500, 140, {{3, 2}, {12, 1}, {22, 0}}},
    {250, 3, 8, 4, 1, 500, 190, {{4, 3}, {14, 1}, {24, 0}}},
};

} // namespace

std::vector<TvxResourceItem> TvxSampleSpeech() {
    std::vector<TvxResourceItem> items;
    for (const iLine& line : kLines) {
        char name[kKzSpeechNameLength + 1];
        KzMakeSpeechName(name, 's', line.file, line.noun, line.verb, line.condition, line.sequence);
        items.push_back(TvxResourceItem{kKzResLipSync, 0, name, TvxWriteLipSync(line.mouth)});
        name[0] = 'a';
        TvxResourceItem speech{kKzResSpeech, 0, name, {}};
        std::string error;
        TvxWriteSound(TvxTone(1, 16, 11025, line.ms,
                              {{line.note, 0.3}, {line.note * 2, 0.15}, {line.note * 3, 0.08}}, {}, 30, 100),
                      speech.bytes, error);
        items.push_back(std::move(speech));
    }
    return items;
}
