// The page stack's lines of the trace (docs/formats/trace.md): "page open
// KIND CLASS" when a page goes onto the stack and "page close KIND CLASS"
// when it leaves it or is deleted, KIND being its PageType and CLASS the
// name of its class. A page is remembered from its opening, so that its
// closing names it the same way even from inside its destructor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class KzPage;

class KzPageTrace {
public:
    // Nothing is remembered while no trace is written.
    void Opened(KzPage& page);
    // Nothing for a page that was not traced as opened.
    void Closed(const KzPage* page);

    // The class name of a page, without namespaces.
    static std::string ClassName(const KzPage& page);

private:
    struct Shown {
        const KzPage* page;
        int32_t kind;
        std::string name;
    };
    std::vector<Shown> shown;
};
