// modelc SOURCE OUT-FOLDER: compiles a model description (the text form of
// docs/formats/model-source.md) into its 'MODL' resource and its 'ANIM'
// resources, written as loose resource files under OUT-FOLDER
// ("MDL/<number>.MDL", "ANM/<number>.ANM"; OUT-FOLDER is a "DATA" folder).
#include "game/frame/KzResourceNames.h"
#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxModelWriter.h"
#include "tools/formats/TvxPackageWriter.h"

#include <cstdio>
#include <string>

namespace {

int Run(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: modelc SOURCE OUT-FOLDER\n");
        return 2;
    }
    std::vector<uint8_t> text;
    std::string why;
    if (!TvxReadFile(argv[1], text, &why)) {
        std::fprintf(stderr, "modelc: cannot read %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    TvxModelSource model;
    std::vector<TvxAnimationSource> animations;
    std::string error;
    std::vector<TvxResourceItem> items(1);
    items[0].type = kKzResModel;
    if (!TvxParseModelSource(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), model,
                             animations, error) ||
        !TvxWriteModel(model, items[0].bytes, error)) {
        std::fprintf(stderr, "modelc: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    items[0].number = model.id;
    for (const TvxAnimationSource& animation : animations) {
        TvxResourceItem item{kKzResAnimation, animation.number, "", {}};
        if (!TvxWriteAnimation(animation, item.bytes, error)) {
            std::fprintf(stderr, "modelc: %s: %s\n", argv[1], error.c_str());
            return 1;
        }
        items.push_back(std::move(item));
    }
    if (!TvxWriteLooseFiles(argv[2], items, error)) {
        std::fprintf(stderr, "modelc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return TvxRunTool("modelc", Run, argc, argv);
}
