// A message file as the game loads it: the tree is built from its bytes and
// every message's text and references are walked.
#include "game/frame/KzExceptions.h"
#include "game/frame/KzMessageFormat.h"
#include "game/frame/KzMessageTree.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file number the tree expects is the one in the header (bytes 6-7),
    // so damaged files get past that check.
    const int32_t file = size >= 8 ? data[6] | data[7] << 8 : 0;
    std::vector<uint8_t> bytes(data, data + size); // exactly the resource, no slack
    try {
        KzMessageTree tree(file, bytes.data(), bytes.size());
        char name[13];
        for (int32_t i = 0; i < tree.MessageCount(); ++i) {
            KzMessage* m = tree.MessageAt(i);
            volatile size_t length = m->text ? std::strlen(m->text) : 0;
            (void)length;
            tree.SpeechName(name, *m);
            for (const char* r = tree.FindFirst(name); r != nullptr; r = tree.FindNext(name)) {
                volatile size_t n = std::strlen(r);
                (void)n;
            }
            tree.NextSequence(m->noun, m->verb, m->condition, nullptr);
            tree.GetText(m->noun, m->verb, m->condition, m->sequence);
        }
    } catch (const Kz::Fatal&) {
    }
    return 0;
}
