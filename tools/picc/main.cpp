// picc: writes the picture formats of the game from PNG files and text.
//
//   picc picture OUT --format N [--cel X Y DELAY FLAGS FRAME...]...
//       a sprite picture (resource type 6) in format 0-4; each --cel starts a
//       cel at (X, Y) with its frame delay (ms) and animation flags, followed
//       by its frames as PNG files of one size. Pure magenta (255, 0, 255) is
//       index 255 (transparent in formats 3 and 4). In format 1 a frame is
//       COLOUR.png+DEPTH.png, the depth byte being the red channel.
//   picc depth OUT IN.png
//       a depth map in the run coding, column by column; the red channel of
//       each pixel is its depth byte (the value x 257).
//   picc hotspots OUT IN.txt
//       a hot-spot resource (type 8): one hot spot a line, "KEY FLAGS X,Y X,Y
//       ..."; lines starting with '#' are comments.
#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxPictureWriter.h"

#include "platform/display/PlatPng.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

int iUsage() {
    std::fprintf(stderr, "usage: picc picture OUT --format N [--cel X Y DELAY FLAGS FRAME...]...\n"
                         "       picc depth OUT IN.png\n"
                         "       picc hotspots OUT IN.txt\n");
    return 2;
}

int iFail(const std::string& why) {
    std::fprintf(stderr, "picc: %s\n", why.c_str());
    return 1;
}

bool iNumber(const char* text, int32_t& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    out = static_cast<int32_t>(v);
    return true;
}

bool iReadPng(const std::string& path, std::vector<uint32_t>& rgb, int& w, int& h, std::string& why) {
    if (!PlatReadPng(path, rgb, w, h)) {
        why = "cannot read " + path + " as an RGB or RGBA PNG";
        return false;
    }
    return true;
}

int iPicture(int argc, char** argv) {
    if (argc < 5 || std::strcmp(argv[3], "--format") != 0) {
        return iUsage();
    }
    int32_t format = 0;
    if (!iNumber(argv[4], format)) {
        return iUsage();
    }
    std::vector<TvxCelImages> cels;
    std::string why;
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cel") == 0) {
            TvxCelImages cel;
            if (i + 4 >= argc || !iNumber(argv[i + 1], cel.x) || !iNumber(argv[i + 2], cel.y) ||
                !iNumber(argv[i + 3], cel.delay) || !iNumber(argv[i + 4], cel.flags)) {
                return iUsage();
            }
            cels.push_back(std::move(cel));
            i += 4;
            continue;
        }
        if (cels.empty()) {
            return iUsage();
        }
        TvxCelImages& cel = cels.back();
        std::string colour = argv[i];
        std::string depthFile;
        if (format == 1) {
            const size_t plus = colour.find('+');
            if (plus == std::string::npos) {
                return iFail(colour + ": a format 1 frame is COLOUR.png+DEPTH.png");
            }
            depthFile = colour.substr(plus + 1);
            colour.resize(plus);
        }
        std::vector<uint32_t> rgb;
        int w = 0, h = 0;
        if (!iReadPng(colour, rgb, w, h, why)) {
            return iFail(why);
        }
        if (!cel.frames.empty() && (w != cel.width || h != cel.height)) {
            return iFail(colour + ": the frames of a cel share one size");
        }
        cel.width = w;
        cel.height = h;
        cel.frames.push_back(std::move(rgb));
        if (format == 1) {
            std::vector<uint32_t> depthRgb;
            int dw = 0, dh = 0;
            if (!iReadPng(depthFile, depthRgb, dw, dh, why)) {
                return iFail(why);
            }
            if (dw != w || dh != h) {
                return iFail(depthFile + ": the depth image has another size");
            }
            std::vector<uint8_t> depth;
            for (uint32_t p : depthRgb) {
                depth.push_back(static_cast<uint8_t>(p >> 16));
            }
            cel.depth.push_back(std::move(depth));
        }
    }
    TvxPictureDesc desc;
    std::vector<uint8_t> bytes;
    if (!TvxPictureFromImages(format, cels, desc, why) || !TvxWritePicture(desc, bytes, why)) {
        return iFail(why);
    }
    return TvxWriteFile(argv[2], bytes) ? 0 : iFail(std::string("cannot write ") + argv[2]);
}

int iDepth(int argc, char** argv) {
    if (argc != 4) {
        return iUsage();
    }
    std::vector<uint32_t> rgb;
    int w = 0, h = 0;
    std::string why;
    if (!iReadPng(argv[3], rgb, w, h, why)) {
        return iFail(why);
    }
    std::vector<uint8_t> depth;
    for (uint32_t p : rgb) {
        depth.push_back(static_cast<uint8_t>(p >> 16));
    }
    return TvxWriteFile(argv[2], TvxWriteDepthColumns(depth, w, h))
               ? 0
               : iFail(std::string("cannot write ") + argv[2]);
}

int iHotSpots(int argc, char** argv) {
    if (argc != 4) {
        return iUsage();
    }
    std::vector<uint8_t> text;
    std::string why;
    if (!TvxReadFile(argv[3], text, &why)) {
        return iFail(std::string("cannot read ") + argv[3] + ": " + why);
    }
    std::istringstream in(std::string(text.begin(), text.end()));
    std::vector<TvxHotSpotDesc> spots;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        int key = 0, flags = 0;
        if (!(words >> key >> flags) || key < INT16_MIN || key > INT16_MAX || flags < INT16_MIN ||
            flags > INT16_MAX) {
            return iFail("line " + std::to_string(number) + ": KEY FLAGS X,Y X,Y ...");
        }
        TvxHotSpotDesc spot{static_cast<int16_t>(key), static_cast<int16_t>(flags), {}};
        std::string point;
        while (words >> point) {
            int x = 0, y = 0;
            char comma = 0;
            std::istringstream xy(point);
            if (!(xy >> x >> comma >> y) || comma != ',' || x < INT16_MIN || x > INT16_MAX || y < INT16_MIN ||
                y > INT16_MAX) {
                return iFail("line " + std::to_string(number) + ": a point is X,Y");
            }
            spot.points.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
        }
        if (spot.points.size() > INT16_MAX || spots.size() >= INT16_MAX) {
            return iFail("line " + std::to_string(number) + ": too many points or hot spots");
        }
        spots.push_back(std::move(spot));
    }
    return TvxWriteFile(argv[2], TvxWriteHotSpots(spots)) ? 0 : iFail(std::string("cannot write ") + argv[2]);
}

int iRun(int argc, char** argv) {
    if (argc < 3) {
        return iUsage();
    }
    const std::string command = argv[1];
    if (command == "picture") {
        return iPicture(argc, argv);
    }
    if (command == "depth") {
        return iDepth(argc, argv);
    }
    if (command == "hotspots") {
        return iHotSpots(argc, argv);
    }
    return iUsage();
}

} // namespace

int main(int argc, char** argv) {
    return TvxRunTool("picc", iRun, argc, argv);
}
