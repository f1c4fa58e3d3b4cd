// The outside media platform that plays full-screen movies. There is none
// here: the stand-in finds no platform, so no movie ever plays and the game
// goes on as it does whenever a movie cannot play. A real one would plug in
// behind the same two classes.
#pragma once

#include <memory>
#include <string>

class PlatMovie {
public:
    virtual ~PlatMovie() = default;
    // Shows what is due of the movie; false once it has ended.
    virtual bool Step() = 0;
    // Ends it early.
    virtual void Stop() = 0;
};

class PlatMedia {
public:
    virtual ~PlatMedia() = default;
    // Opens a movie file for full-screen playing; null with the reason when
    // it cannot play.
    virtual std::unique_ptr<PlatMovie> Open(const std::string& hostPath, std::string& error) = 0;
};

// The host's media platform; null, with the reason, when there is none.
std::unique_ptr<PlatMedia> PlatOpenMediaPlatform(std::string& error);
