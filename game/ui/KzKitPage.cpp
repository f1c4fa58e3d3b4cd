#include "game/ui/KzKitPage.h"

#include "game/ui/KzElement.h"

int32_t KzKitPage::OnCommand(KzElement* element) {
    if (element == KzNoElement() || element == nullptr || command == nullptr) {
        return 0;
    }
    command(element->number); // the page may be gone afterwards
    return 1;
}
