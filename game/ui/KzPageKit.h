// The page kit: pages built from static tables of element descriptors. A
// table is a header record (the page background), one record per element
// and an end record (type 10). Build makes the kit page when there is none,
// loads its background, and creates each widget through the factory
// operations of the engine interface, places it (absolutely, or relative to
// the element built before it), adds it to the page, numbers it and gives it
// its hover text. The kit reaches the game only through KzRoomServices and
// the virtual operations of what it builds, so room pages of the game and
// scene modules (which carry their own copy) use the same code.
//
// A kit keeps the position of the last element built, carried from one
// record to the next, and one number buffer for the number labels.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzVector.h"
#include "game/ui/KzKitPage.h"

#include <cstddef>
#include <cstdint>

class KzElement;
class KzGraphic;
class KzMessageTree;
class KzPage;
class KzRoomServices;

// Element types of a descriptor.
enum KzKitType : int32_t {
    kKzKitButton = 0,
    kKzKitTextField = 1,  // at most 14 characters
    kKzKitDigitField = 2, // digits only, at most 5
    kKzKitPicture = 3,
    kKzKitNumberLabel = 4, // shows the int32 its text points to
    kKzKitCheckBox = 5,
    kKzKitSlider = 6,    // maximum 100
    kKzKitScrollBar = 7, // maximum 100
    kKzKitLabel = 8,
    kKzKitTextBox = 9,
    kKzKitEnd = 10,
};

// A record's text: a literal, or for a number label the value shown.
union KzKitText {
    const char* text = nullptr;
    const int32_t* number;
};

// One element descriptor. Tables are written with designated initializers;
// what a record leaves out is 0 or none.
struct KzKitElement {
    int32_t type = 0;
    int32_t placed = 0;             // 0: x, y from the last element built; 1: absolute (set once built)
    int32_t x = 0, y = 0;           // after building, the absolute position
    int32_t visible = 0;            // the element's visible flag
    KzElement* element = nullptr;   // the element made; in the header record, Build's value
    int32_t* numberOut = nullptr;   // where the element's number goes, or none
    KzKitText text{};               // the literal text (types 0, 5, 8, 9) or the number (type 4)
    int32_t picture = 0;            // types 0, 3, 6, 7; in the header record, the background (0: none)
    int32_t style = 0;              // font style, or the button style of type 0
    int32_t alignment = 0;          // 0 left, 1 centred, 2 right
    int32_t colour = 0;             // index into the kit colours
    KzMessageTree** tree = nullptr; // where the text comes from; none: the literal text
    int16_t noun = 0, verb = 0, condition = 0;
    int32_t hoverAnchor = 0;             // 0-4: where the hover box goes
    KzMessageTree** hoverTree = nullptr; // none: no hover text
    int16_t hoverNoun = 0, hoverVerb = 0, hoverCondition = 0;
    // Computed when built; a given one (left not 0) is kept by types 1, 2, 9.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class KzPageKit {
public:
    static constexpr int32_t kColourCount = 12;
    static constexpr int32_t kNumberBuffer = 64;

    // interfaceTree is the interface's message tree (file 160), whose text 96
    // gives the thousands separator; without it numbers have none.
    explicit KzPageKit(KzRoomServices* services, KzMessageTree* interfaceTree = nullptr)
        : services(services), interfaceTree(interfaceTree) {}

    // Numbers the table; with a handler, makes the kit page when *page is
    // none (nothing more when that fails), stores value in the header, loads
    // the background and builds every element in table order.
    void Build(KzPage** page, KzKitElement* table, KzKitCommandFn handler, intptr_t value);
    // Numbers the element records from 1 (the header is not counted) and
    // stores each number where the record says.
    static void NumberElements(KzKitElement* table);
    // record points into its table: the record before it is read by the
    // types that take their rectangle from the previous element's picture.
    void BuildElement(KzKitElement* record, KzPage* page);
    // A non-zero condition replaces the record's hover condition first.
    void SetHoverText(KzKitElement* record, int16_t condition);
    static void RectFromGraphic(KzKitElement* record, const KzGraphic* graphic);
    // The text's rectangle with its baseline at the record's position; the
    // line height.
    int32_t RectFromText(KzKitElement* record, const char* text, int32_t style, int32_t alignment);
    // The value with thousands separators (none directly before a minus
    // sign), padded on the left to |width| characters (at most 63): with
    // '0' for a negative width, blanks for a positive one. Into out, cut to
    // capacity.
    void FormatNumber(int32_t value, int32_t width, char* out, size_t capacity) const;
    // The record's number label shows the value (erased, set, drawn).
    void SetNumberText(KzKitElement* record, int32_t value);
    // A message box of three answers: the prompt (noun, 8, prompt, 1) and the
    // answers (noun, 8, answer n, 1) of the tree. Nothing without a prompt.
    void ShowMessageChoice(KzMessageTree* tree, int32_t noun, int32_t prompt, int32_t answer1,
                           int32_t answer2, int32_t answer3, KzCallbackFn fn, KzCallbackArg argument);

    // The kit colours by index; out of range gives white.
    static KzVector Colour(int32_t index);

    KzRoomServices* services;
    KzMessageTree* interfaceTree;
    KzPoint last{}; // the position of the last element built

private:
    // The text a record shows: its tree's, else its literal one, else "".
    const char* TextOf(const KzKitElement& record, bool literal) const;

    char number[kNumberBuffer] = {};
};
