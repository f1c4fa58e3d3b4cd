/*
 * Answers a request for a media platform with null and a reason.
 */
#include "PlatMedia.h"

std::unique_ptr<PlatMedia> PlatOpenMediaPlatform(std::string& error) {
    error = "no media platform is installed";
    return nullptr;
}
