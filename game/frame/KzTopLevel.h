// The top level of the program: the single-instance check, the configuration
// file, the one KzGame and its run, and the message box for whatever fatal
// error ends it. Returns the exit status: 0 after a normal end (and when the
// autorun program is running), 1 after an error.
#pragma once

#include "game/frame/KzGame.h"

#include <string>

constexpr const char* kKzCaption = "Thornvale V";

int KzMain(const KzPlatform& platform, const KzGameHooks& hooks, const KzStartOptions& options);

// The text shown for an exception that ends the program.
std::string KzFatalText(const std::exception& error);
