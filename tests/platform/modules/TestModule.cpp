// Exports one unmangled function that a loader can find by name.
extern "C" __attribute__((visibility("default"))) int PlatTestAnswer() {
    return 42;
}
