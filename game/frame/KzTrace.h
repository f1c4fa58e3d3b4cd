// What the game did, one line an event, for tests and anyone who wants to
// follow a run: the network messages taken in, chat lines shown, heroes
// leaving the room, objects made, ping times and session-screen rows. Lines
// go to the trace sink the program sets (tvx5 --trace FILE, and the waits of
// an input script); without one nothing is formatted. Layout of the lines in
// docs/formats/trace.md.
#pragma once

#include <string_view>

// Takes one line, without its line end.
using KzTraceSink = void (*)(std::string_view line);

void KzSetTraceSink(KzTraceSink sink);
bool KzTracing();

// A line from a printf format. Characters below 32 in the result (from
// texts that came over the network) become '?', so every event stays one
// line; the line is cut at 511 characters.
void KzTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
