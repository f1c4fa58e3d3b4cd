// The renderer's settings in metafiles: written as elements after the
// renderer, read back in every form, the older element classes, and the CSG
// object id attribute.
#include "tests/irplugin/IRTestSupport.h"

#include "tests/lib3d/metafile/MetafileWriteFixture.h"

#include <cstdio>

namespace {

// NewRenderer supplies the object to write, ReadOne brings a file back as an object, and
// ExpectSettings compares the state of the renderer that was read.
class ElementsTest : public MetafileWrite {
protected:
    // As a member it is constructed after the MetafileWrite base and destroyed before it, so its
    // lifetime lies within that of the base.
    IRTestLibrary plugin;

    // A renderer with every setting away from its default, CSG off.
    TVxObject NewRenderer() {
        TVxObject renderer = Keep(VxRenderer_NewFromType(kVxRendererTypeInteractive));
        EXPECT_NE(renderer, nullptr);
        // A renderer without these settings has vendor -1, engine 0, no bypass, and 2 for both
        // hints and filter, so a setting lost on the way shows up. The negative engine also checks
        // that the sign survives.
        EXPECT_EQ(VxInteractiveRenderer_SetPreferences(renderer, 5, -6), kVxSuccess);
        EXPECT_EQ(VxInteractiveRenderer_SetDoubleBufferBypass(renderer, kVxTrue), kVxSuccess);
        EXPECT_EQ(VxInteractiveRenderer_SetVeltContextHints(renderer, 0x11), kVxSuccess);
        EXPECT_EQ(VxInteractiveRenderer_SetVeltTextureFilter(renderer, 1), kVxSuccess);
        return renderer;
    }
    // The one object of the file, or null.
    TVxObject ReadOne(const std::string& bytes) {
        if (Open(bytes) == nullptr) {
            return nullptr;
        }
        const std::vector<TVxObject> read = ReadAll();
        // Zero or several objects also give null, so a setting that came out as an object of its
        // own fails the caller's null check.
        return read.size() == 1 ? read[0] : nullptr;
    }
};

// Suits only renderers read from a file with an equation element, since it requires CSG to be on.
// A failed ASSERT leaves this helper alone and the calling test goes on.
void ExpectSettings(TVxObject renderer, TVxInt32 vendor, TVxInt32 engine, TVxBoolean bypass,
                    TVxUns32 equation, TVxUns32 hints, TVxUns32 filter) {
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(VxRenderer_GetType(renderer), kVxRendererTypeInteractive);
    const IRRendererState* state = IRRenderer_GetState(renderer);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->preferredVendorId, vendor);
    EXPECT_EQ(state->preferredEngineId, engine);
    EXPECT_EQ(state->doubleBufferBypass, bypass);
    EXPECT_EQ(state->csgEquation, equation);
    // An equation read is an equation set: CSG is on in the copy.
    EXPECT_EQ(state->csgEnabled, kVxTrue);
    EXPECT_EQ(state->contextHints, hints);
    EXPECT_EQ(state->textureFilter, filter);
}

TEST_F(ElementsTest, ARendererIsWrittenWithItsFiveSettings) {
    TVxObject renderer = NewRenderer();
    const std::string written = WriteObjects([&](TVxViewObject v) { return VxObject_Submit(renderer, v); });
    const MfBytes d = BigEndian();
    // The renderer comes first in its container, with no data of its own, and the settings follow
    // as sibling elements. Engine -6 is stored as its 32-bit two's complement, and equation 0 is
    // written although CSG is off.
    const std::string expected = BigEndian()
                                     .Object("cntr", d.Data()
                                                         .Object("irnd")
                                                         .Object("vnid", d.Data().U32(5).U32(uint32_t(-6)))
                                                         .Object("dbbp", d.Data().U32(1))
                                                         .Object("csge", d.Data().U32(0))
                                                         .Object("vlhn", d.Data().U32(0x11))
                                                         .Object("vltx", d.Data().U32(1)))
                                     .bytes;
    EXPECT_EQ(written, expected);
}

TEST_F(ElementsTest, ARendererReadsBackWithTheSameSettingsInEveryForm) {
    for (const TVxUns32 mode : {kVxFileModeNormal, kVxFileModeText}) {
        TVxObject renderer = NewRenderer();
        const std::string written =
            Write(mode, [&](TVxViewObject v) { return VxObject_Submit(renderer, v); });
        // The class and field names appear in the text form, while the binary form identifies the
        // element by its four-character code.
        if (mode == kVxFileModeText) {
            EXPECT_NE(written.find("IR_Preferences"), std::string::npos) << written;
            EXPECT_NE(written.find("vendorID"), std::string::npos) << written;
            EXPECT_NE(written.find("engineID"), std::string::npos) << written;
        }
        // The copy differs from its source in one respect: the source had CSG off, but reading
        // back its equation of 0 turns CSG on.
        ExpectSettings(ReadOne(written), 5, -6, kVxTrue, 0, 0x11, 1);
    }
}

// The header of a text file, and of binary files in either order.
std::string TextFile(const std::string& objects) {
    return "3DMetafile ( 1 5 Normal tableofcontents0> )\n" + objects;
}

TEST_F(ElementsTest, HandWrittenFilesOfEveryFormAndClass) {
    for (const MfBytes& order : {BigEndian(), LittleEndian()}) {
        const MfBytes d = order.Data();
        MfBytes file = order.Data();
        // The equation comes before the bypass here, the reverse of the order the writer uses, so
        // reading must not depend on the order of the elements.
        file.Header().Object("cntr", d.Data()
                                         .Object("irnd")
                                         .Object("vnid", d.Data().U32(3).U32(4))
                                         .Object("csge", d.Data().U32(9))
                                         .Object("dbbp", d.Data().U32(1))
                                         .Object("vlhn", d.Data().U32(0x1F))
                                         .Object("vltx", d.Data().U32(0)));
        // Hints of 0x1F come back as 0x13: the bits of 0x0C are dropped on reading and the others
        // are kept.
        ExpectSettings(ReadOne(file.bytes), 3, 4, kVxTrue, 9, 0x13, 0);
        // The older classes.
        MfBytes old = order.Data();
        old.Header().Object("cntr", d.Data()
                                        .Object("irnd")
                                        .Object("ovni", d.Data().U32(7).U32(8))
                                        .Object("ocsg", d.Data().U32(10))
                                        .Object("odbb", d.Data().U32(1)));
        // This file has no element for hints or filter, so both keep their default of 2.
        ExpectSettings(ReadOne(old.bytes), 7, 8, kVxTrue, 10, 2, 2);
    }
    // Hints of 3 lie wholly within the bits that are kept, so they come back unchanged.
    ExpectSettings(ReadOne(TextFile("Container ( InteractiveRenderer ( ) IR_Preferences ( -1 0 ) "
                                    "IR_CSGEquation ( 2 ) IR_DoubleBufferBypass ( 0 ) "
                                    "IR_VeltContextHints ( 3 ) IR_TextureFilterMode ( 1 ) )\n")),
                   -1, 0, kVxFalse, 2, 3, 1);
}

TEST_F(ElementsTest, TheOlderBypassInTextIsTrueOrFalseInAnyCase) {
    struct Case {
        const char* word;
        bool reads;
        TVxBoolean bypass;
    };
    // The word must match as a whole: "Truer" begins with a valid word and is still refused.
    for (const Case c :
         {Case{"TRUE", true, kVxTrue}, Case{"false", true, kVxFalse}, Case{"True", true, kVxTrue},
          Case{"maybe", false, kVxFalse}, Case{"Truer", false, kVxFalse}}) {
        char text[160];
        // With a five-letter word the text takes about 110 characters, so it fits; snprintf would
        // cut a much longer one short.
        snprintf(text, sizeof text,
                 "Container ( InteractiveRenderer ( ) InteractiveCSGEquation ( 1 ) "
                 "InteractiveDoubleBufferBypass ( \"%s\" ) )\n",
                 c.word);
        TVxObject renderer = ReadOne(TextFile(text));
        if (!c.reads) {
            // The element is unreadable; the renderer keeps its default.
            const IRRendererState* state = renderer != nullptr ? IRRenderer_GetState(renderer) : nullptr;
            // Either outcome passes, no single object or a renderer with its default, as long as
            // an unknown word does not turn the bypass on.
            EXPECT_TRUE(state == nullptr || state->doubleBufferBypass == kVxFalse) << c.word;
            continue;
        }
        // The equation of 1 is in the file because ExpectSettings requires CSG to be on; the
        // settings the file leaves out are expected at their defaults.
        ExpectSettings(renderer, -1, 0, c.bypass, 1, 2, 2);
    }
}

TEST_F(ElementsTest, AnElementAfterAnotherRendererIsReadAndDropped) {
    const MfBytes d = BigEndian();
    MfBytes file = BigEndian();
    // The preferences element belongs to the interactive renderer but follows a wireframe one
    // here. It must neither appear as a second object, which would make ReadOne return null, nor
    // leave an error behind.
    file.Header().Object("cntr", d.Data().Object("wrfr").Object("vnid", d.Data().U32(1).U32(2)));
    const TVxObject renderer = ReadOne(file.bytes);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(VxRenderer_GetType(renderer), kVxRendererTypeWireFrame);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorNone);
}

TEST_F(ElementsTest, TheCSGObjectIdIsAnAttributeOfItsSet) {
    // Both names, the current one and the older one, must lead to the same attribute type.
    for (const char* name : {"IR_CSGId", "InteractiveCSGId"}) {
        char text[120];
        snprintf(text, sizeof text, "Container ( AttributeSet ( ) %s ( 41 ) )\n", name);
        const TVxObject set = ReadOne(TextFile(text));
        ASSERT_NE(set, nullptr) << name;
        // Starts at zero so that a call that leaves it untouched cannot pass for the 41 in the
        // file.
        TVxUns32 id = 0;
        EXPECT_EQ(VxAttributeSet_Get(set, kIRAttributeTypeCSGId, &id), kVxSuccess) << name;
        EXPECT_EQ(id, 41u) << name;
    }
    // Written back as the current class.
    TVxObject set = Keep(VxAttributeSet_New());
    // Four different bytes, so any change in their order shows in the written file.
    const TVxUns32 id = 0x0A0B0C0D;
    ASSERT_EQ(VxAttributeSet_Add(set, kIRAttributeTypeCSGId, &id), kVxSuccess);
    const std::string written = WriteObjects([&](TVxViewObject v) { return VxObject_Submit(set, v); });
    const MfBytes d = BigEndian();
    EXPECT_EQ(written,
              BigEndian().Object("cntr", d.Data().Object("attr").Object("csgi", d.Data().U32(id))).bytes);
}

TEST_F(ElementsTest, TruncatedSettingsAreRefusedCleanly) {
    const MfBytes d = BigEndian();
    // Each element is shorter than its settings need: vnid has one of its two numbers, csge has no
    // data, and odbb has two bytes where the complete form has four.
    for (const MfBytes& element : {d.Data().Object("vnid", d.Data().U32(1)), d.Data().Object("csge"),
                                   d.Data().Object("odbb", d.Data().U16(1))}) {
        MfBytes file = BigEndian();
        file.Header().Object("cntr", d.Data().Object("irnd").Raw(element.bytes));
        // A file that does not open, or that yields no objects, also passes. What matters is that
        // any object read is an interactive renderer.
        if (Open(file.bytes) != nullptr) {
            for (TVxObject object : ReadAll()) {
                const IRRendererState* state = IRRenderer_GetState(object);
                ASSERT_NE(state, nullptr);
                // The one number present in the short vnid is 1, and it must not be taken over
                // alone: the vendor stays at its default.
                EXPECT_EQ(state->preferredVendorId, -1);
                EXPECT_EQ(state->csgEnabled, kVxFalse);
            }
        }
    }
}

} // namespace
