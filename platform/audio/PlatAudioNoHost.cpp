/*
 * Answers every request for host sound with null and a reason.
 */
#include "PlatAudio.h"

std::unique_ptr<PlatAudioOutput> PlatOpenHostAudio(std::string& error) {
    error = "this build has no sound output";
    return nullptr;
}
