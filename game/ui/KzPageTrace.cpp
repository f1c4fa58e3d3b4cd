/*
 * Logs pages as they enter and leave the page stack, keeping one entry per open page. Opened works
 * out the kind and class name and stores them; Closed finds the entry by address alone, without
 * reading the page, and removes it, so a second close logs nothing.
 */
#include "game/ui/KzPageTrace.h"

#include "game/frame/KzTrace.h"
#include "game/ui/KzPage.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

void KzPageTrace::Opened(KzPage& page) {
    const KzPage* const key = &page;
    if (!KzTracing() ||
        std::any_of(shown.begin(), shown.end(), [key](const Shown& s) { return s.page == key; })) {
        return;
    }
    Shown entry{&page, page.PageType(), ClassName(page)};
    KzTrace("page open %d %s", entry.kind, entry.name.c_str());
    shown.push_back(std::move(entry));
}

void KzPageTrace::Closed(const KzPage* page) {
    const auto at =
        std::find_if(shown.begin(), shown.end(), [page](const Shown& s) { return s.page == page; });
    if (at == shown.end()) {
        return;
    }
    KzTrace("page close %d %s", at->kind, at->name.c_str());
    shown.erase(at);
}

// typeid gives the dynamic type, which inside a destructor is the class being destroyed, so Opened
// takes the name while the page is whole.
std::string KzPageTrace::ClassName(const KzPage& page) {
    const char* mangled = typeid(page).name();
    int status = 0;
    // The demangler returns malloc memory, hence std::free; if it fails, the mangled name is used.
    const std::unique_ptr<char, void (*)(void*)> plain(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && plain != nullptr ? plain.get() : mangled;
    const size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}
