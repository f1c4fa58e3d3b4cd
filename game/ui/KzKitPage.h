// The empty page that scene modules and room pages fill through the page kit
// (KzRoomServices::CreateSmallPage makes it): it hands every command to its
// callback with the number of the element clicked (its 1-based place on the
// page). Drawing, updates and keys are the base page's.
#pragma once

#include "game/ui/KzPage.h"

#include <cstdint>

// The command of a kit page: the number of the element clicked.
using KzKitCommandFn = void (*)(int32_t element);

class KzKitPage : public KzPage {
public:
    explicit KzKitPage(KzKitCommandFn command) : command(command) {}

    // Nothing for a press on no element; otherwise the callback, which may
    // close (and so delete) the page. 1 when it was called.
    int32_t OnCommand(KzElement* element) override;

    KzKitCommandFn command;
};
