// Lights: their data, the direction check and edit marking.
#include "tests/lib3d/core/groups/GroupTestSupport.h"

namespace {

using Lights = SceneTest;

// Builds each kind of light from a data record, then reads it back, changes it or hands it on, and
// checks what the library kept. A refusal is read in two steps: the returned status or null handle
// first, then the code from TestLastError. Edit marking is checked by taking the edit index before
// a setter runs and comparing it afterwards. The records all start with this common part, whose
// three colour channels differ so that swapped channels would show.
const TVxLightData kWarm = {kVxTrue, 0.75f, {1, 0.5f, 0.25f}};

// Exact float comparison is enough here, since the values are only stored and read back, with no
// arithmetic in between.
bool SameLight(const TVxLightData& a, const TVxLightData& b) {
    return a.isOn == b.isOn && a.brightness == b.brightness && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b;
}

TEST_F(Lights, EveryKindKeepsItsData) {
    TVxObject ambient = VxAmbientLight_New(&kWarm);
    TVxLightData ambientData;
    ASSERT_EQ(VxAmbientLight_GetData(ambient, &ambientData), kVxSuccess);
    EXPECT_TRUE(SameLight(ambientData, kWarm));

    const TVxDirectionalLightData directional = {kWarm, kVxTrue, {0, -2, 0}};
    TVxObject d = VxDirectionalLight_New(&directional);
    TVxDirectionalLightData dOut;
    ASSERT_EQ(VxDirectionalLight_GetData(d, &dOut), kVxSuccess);
    // dOut has no initial value, so matching bytes can only have come from the getter. The compare
    // takes in the whole record, nested light data included.
    EXPECT_EQ(memcmp(&dOut, &directional, sizeof dOut), 0);

    const TVxPointLightData point = {kWarm, kVxFalse, 2, {1, 2, 3}};
    TVxObject p = VxPointLight_New(&point);
    TVxPointLightData pOut;
    ASSERT_EQ(VxPointLight_GetData(p, &pOut), kVxSuccess);
    EXPECT_EQ(memcmp(&pOut, &point, sizeof pOut), 0);

    // The neighbouring 0.25 and 0.5 differ, so a getter that exchanged them would fail the byte
    // compare below.
    const TVxSpotLightData spot = {kWarm,      kVxTrue, 1,    {4, 5, 6},
                                   {0, 0, -1}, 0.25f,   0.5f, kVxFallOffTypeCosine};
    TVxObject s = VxSpotLight_New(&spot);
    TVxSpotLightData sOut;
    ASSERT_EQ(VxSpotLight_GetData(s, &sOut), kVxSuccess);
    EXPECT_EQ(memcmp(&sOut, &spot, sizeof sOut), 0);
    // The common getter takes a leaf handle as well and reads just the part that all lights share.
    TVxLightData common;
    ASSERT_EQ(VxLight_GetData(s, &common), kVxSuccess);
    EXPECT_TRUE(SameLight(common, kWarm));

    TVxObject copy = VxObject_Duplicate(s);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(VxSpotLight_GetData(copy, &sOut), kVxSuccess);
    EXPECT_EQ(memcmp(&sOut, &spot, sizeof sOut), 0);

    const struct {
        TVxObject light;
        TVxObjectType type;
    } types[] = {{ambient, kVxLightTypeAmbient},
                 {d, kVxLightTypeDirectional},
                 {p, kVxLightTypePoint},
                 {s, kVxLightTypeSpot}};
    for (const auto& t : types) {
        EXPECT_EQ(VxLight_GetType(t.light), t.type);
        VxObject_Dispose(t.light);
    }
    // The duplicate is an object of its own and isn't in the table, so the loop above doesn't
    // release it.
    VxObject_Dispose(copy);
}

TEST_F(Lights, DirectionTooShortToNormaliseIsRefusedAtCreation) {
    // The second vector isn't zero: its squared length, 1e-16, is still a non-zero float. The
    // refusal therefore comes from a lower limit on length, not from an exact test for zero.
    for (const Vector3D direction : {Vector3D{0, 0, 0}, Vector3D{0, 0, 1e-8f}}) {
        const TVxDirectionalLightData d = {kWarm, kVxFalse, direction};
        EXPECT_EQ(VxDirectionalLight_New(&d), nullptr);
        EXPECT_EQ(TestLastError(), kVxErrorZeroLengthVector);
        const TVxSpotLightData s = {kWarm, kVxFalse, 0, {0, 0, 0}, direction, 0, 0, 0};
        EXPECT_EQ(VxSpotLight_New(&s), nullptr);
        EXPECT_EQ(TestLastError(), kVxErrorZeroLengthVector);
    }
}

// A failure status doesn't mean the same for both kinds. The directional light reports the error
// but holds the zero vector afterwards, while the spot light keeps its old direction and its edit
// index.
TEST_F(Lights, DirectionalKeepsARefusedDirectionSpotDoesNot) {
    const TVxDirectionalLightData d = {kWarm, kVxFalse, {0, 0, -1}};
    TVxObject directional = VxDirectionalLight_New(&d);
    const Vector3D zero = {0, 0, 0};
    EXPECT_EQ(VxDirectionalLight_SetDirection(directional, &zero), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorZeroLengthVector);
    // Starting from 9 shows that the zeros read below were written by the getter.
    Vector3D got = {9, 9, 9};
    ASSERT_EQ(VxDirectionalLight_GetDirection(directional, &got), kVxSuccess);
    EXPECT_EQ(got.x, 0);
    EXPECT_EQ(got.y, 0);
    EXPECT_EQ(got.z, 0);

    const TVxSpotLightData s = {kWarm, kVxFalse, 0, {0, 0, 0}, {1, 0, 0}, 0, 0, 0};
    TVxObject spot = VxSpotLight_New(&s);
    const TVxUns32 edit = VxShared_GetEditIndex(spot);
    EXPECT_EQ(VxSpotLight_SetDirection(spot, &zero), kVxFailure);
    ASSERT_EQ(VxSpotLight_GetDirection(spot, &got), kVxSuccess);
    EXPECT_EQ(got.x, 1);
    EXPECT_EQ(VxShared_GetEditIndex(spot), edit);
    VxObject_Dispose(directional);
    VxObject_Dispose(spot);
}

TEST_F(Lights, CodesAreKeptAsGiven) {
    const TVxPointLightData point = {kWarm, kVxFalse, 0, {1, 2, 3}};
    TVxObject p = VxPointLight_New(&point);
    // The setter does no range check: 7 is stored and comes back as 7.
    EXPECT_EQ(VxPointLight_SetAttenuation(p, 7), kVxSuccess);
    TVxAttenuationType attenuation = 0;
    EXPECT_EQ(VxPointLight_GetAttenuation(p, &attenuation), kVxSuccess);
    EXPECT_EQ(attenuation, 7u);
    VxObject_Dispose(p);
}

// Something that watches only the edit index doesn't notice a change of brightness or state,
// though it does notice a new location.
TEST_F(Lights, LightDataSettersLeaveTheEditIndexLeafSettersRaiseIt) {
    const TVxPointLightData point = {kWarm, kVxFalse, 0, {1, 2, 3}};
    TVxObject p = VxPointLight_New(&point);
    const TVxUns32 edit = VxShared_GetEditIndex(p);
    EXPECT_EQ(VxLight_SetBrightness(p, 0.5f), kVxSuccess);
    EXPECT_EQ(VxLight_SetState(p, kVxFalse), kVxSuccess);
    EXPECT_EQ(VxShared_GetEditIndex(p), edit);
    TVxFloat32 brightness = 0;
    VxLight_GetBrightness(p, &brightness);
    EXPECT_EQ(brightness, 0.5f);
    const Point3D location = {7, 8, 9};
    EXPECT_EQ(VxPointLight_SetLocation(p, &location), kVxSuccess);
    EXPECT_NE(VxShared_GetEditIndex(p), edit);
    VxObject_Dispose(p);
}

TEST_F(Lights, LeafCallsRefuseAnotherKind) {
    TVxObject ambient = VxAmbientLight_New(&kWarm);
    const Vector3D direction = {1, 0, 0};
    // An ambient light is a light too, but the leaf setter checks for its own type and not just
    // for the common one.
    EXPECT_EQ(VxSpotLight_SetDirection(ambient, &direction), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    VxObject_Dispose(ambient);
}

TEST_F(Lights, LightGroupTakesThemDisplayGroupsRefuseThem) {
    const TVxSpotLightData s = {kWarm, kVxFalse, 0, {0, 0, 0}, {1, 0, 0}, 0, 0, 0};
    TVxObject spot = VxSpotLight_New(&s);
    TVxObject lights = VxLightGroup_New();
    TVxObject display = VxDisplayGroup_New();
    // The call returns the object's position in the group, so null means refused.
    EXPECT_NE(VxGroup_AddObject(lights, spot), nullptr);
    EXPECT_EQ(VxGroup_AddObject(display, spot), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorGroupRejectsObject);
    EXPECT_EQ(EiView_SubmitObject(view.Handle(), spot), kVxSuccess);
    // Comparing the whole list also shows that the renderer got the light exactly once.
    EXPECT_EQ(HandedTo(kVxXMethodTypeRendererSubmitLight), std::vector<Object*>{spot});
    VxObject_Dispose(lights);
    VxObject_Dispose(display);
    VxObject_Dispose(spot);
}

} // namespace
