// The launch settings page: two percentages in steps of 5 (each wraps round
// at its ends), one of two options, and Reset, Accept and Cancel. A scene
// module makes it through the engine interface, sets its completion (the
// page's callback base), shows it and reads the fields when the completion
// runs. Accept and Cancel take the page off the stack and call the
// completion; Escape only takes it off. The module owns the page either way
// and deletes it (through either base).
#pragma once

#include "game/frame/KzCallback.h"
#include "game/ui/KzPage.h"

#include <cstdint>

class KzButton;
class KzCheckBox;
class KzNumberField;

class KzLaunchPage : public KzPage, public KzCallback {
public:
    static constexpr int32_t kStep = 5;
    static constexpr int32_t kMaximum = 100;

    // Built from the engine interface's element factories, not shown.
    KzLaunchPage();
    ~KzLaunchPage() override;

    void OnKey(int32_t key) override;
    int32_t OnCommand(KzElement* element) override;

    // Back to both values 0 and the first option.
    void Reset();

    KzButton* oneUp = nullptr;
    KzButton* oneDown = nullptr;
    KzButton* twoUp = nullptr;
    KzButton* twoDown = nullptr;
    KzNumberField* oneField = nullptr;
    KzNumberField* twoField = nullptr;
    KzCheckBox* firstOption = nullptr;
    KzCheckBox* secondOption = nullptr;
    KzButton* resetButton = nullptr;
    KzButton* acceptButton = nullptr;
    KzButton* cancelButton = nullptr;
    int32_t choice = 1; // 1 the first option, 0 the second
    int32_t cancelled = 0;
    int32_t valueOne = 0;
    int32_t valueTwo = 0;

private:
    void Choose(int32_t first);
    // Off the stack, then the completion.
    void Finish();
};
