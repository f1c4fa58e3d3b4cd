// Line: a segment between two vertices, with a set for the whole line.
#include "lib3d/geometry/EiGeometryKind.h"

namespace {

struct iLineKind : EiFixedVertexKind<TVxLineData, 2, &TVxLineData::lineAttributeSet> {
    static constexpr TVxObjectType kType = kVxGeometryTypeLine;
    static constexpr const char* kName = "Line";
    static constexpr EiGeometryDecomposeMethod kDecompose = nullptr;
    static constexpr TVxMetaHandler kPickFinder = nullptr;
};

using iLine = EiGeometryKind<iLineKind>;

} // namespace

TVxStatus EiLine_RegisterClass() {
    return iLine::Register();
}
Object* EiLine_New(const TVxLineData* data) {
    return iLine::NewObject(data);
}
TVxStatus EiLine_Submit(const TVxLineData* data, Object* view) {
    return iLine::Submit(data, view);
}
TVxStatus EiLine_EmptyData(TVxLineData* data) {
    return iLine::EmptyData(data);
}

// ---------------------------------------------------------------------------
// Exported line interface

EI_GEOMETRY_DATA_EXPORTS(Line, iLine, TVxLineData)
EI_GEOMETRY_VERTEX_EXPORTS(Line, iLine)
