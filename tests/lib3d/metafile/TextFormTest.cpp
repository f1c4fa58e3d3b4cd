// The text form's syntax: class names, label definitions, parentheses,
// comments and strings while skipping, token limits, and the layout of
// written objects.
#include "MetafileReadFixture.h"
#include "MetafileFixture.h"

#include "lib3d/metafile/Framing.h"
#include "lib3d/metafile/MetafileClasses.h"

namespace {

using TextForm = MetafileRead;

const std::string kHeader = "3DMetafile ( 1 5 Normal toc> )\n";

TEST_F(TextForm, ObjectsReadAsTheirSyntaxAllows) {
    const std::string longName(1025, 'A');
    // A label on its own line leaves the class after it known, while one on the same line makes
    // the whole object unknown. In the comment case the # hides the first closing parenthesis, so
    // the one after Reset closes only Reset's own, Thing stays open to the end of the data and
    // nothing is read.
    const struct {
        const char* name;
        std::string text;
        TVxObjectType first; // 0: nothing is read
        TVxError error;
    } cases[] = {
        {"name and parenthesis together", "FillStyle(Edges)", kVxStyleTypeFill, 0},
        {"name, comment and parenthesis", "FillStyle # the style\n( Edges )", 0, kVxErrorTextParse},
        {"label definition on its own line", "here:\nFillStyle ( Edges )", kVxStyleTypeFill, 0},
        // Objects of unknown classes are kept: their bodies run to the
        // parenthesis that closes them, past strings and comments.
        {"label definition before the name", "here: FillStyle ( Edges )\nReset ( )", VxFourCC("uktx"), 0},
        {"parenthesis in a string of an unknown object", "Thing ( \"x ) Reset ( )\" )\nFillStyle ( Edges )",
         VxFourCC("uktx"), 0},
        {"parenthesis in a comment of an unknown object", "Thing ( # note )\nReset ( )", 0, 0},
        {"a class name of 1025 characters", longName + " ( )", 0, kVxErrorTextParse},
        {"no parenthesis", "FillStyle\nEdges )", 0, kVxErrorNoFileHeader},
    };
    for (const auto& c : cases) {
        ASSERT_NE(Open(kHeader + c.text), nullptr) << c.name;
        TVxObject first = Keep(VxFile_ReadObject(file));
        // The exact messages are tied to their cases by the input text, so editing such a text in
        // the table without editing it here silently drops its message check. The expected
        // messages hold a literal %s.
        if (c.text == "FillStyle # the style\n( Edges )") {
            EXPECT_EQ(ErrorText(), "Scanning %s from \"FillStyle \"");
        } else if (c.text == "FillStyle\nEdges )") {
            EXPECT_EQ(ErrorText(), "Expected LParen");
        } else if (c.text.size() > 1024) {
            const std::string text = ErrorText();
            EXPECT_EQ(text.substr(0, 10), "Token \"AAA");
            // The closing words are 31 characters long; the token in between is left unchecked.
            EXPECT_EQ(text.substr(text.size() - 31), "exceeds max length, scanning %s");
        }
        // A null result counts as type 0, which lets one comparison cover the cases where nothing
        // is read.
        EXPECT_EQ(first != nullptr ? VxObject_GetLeafType(first) : 0, c.first) << c.name;
        // An error of 0 in the table means the error is not looked at, not that it is known to be
        // 0.
        if (c.error != 0) {
            EXPECT_EQ(VxError_Get(nullptr), c.error) << c.name;
        }
    }
}

TEST_F(TextForm, AValueTokenOfMoreThan1024CharactersIsADamagedObject) {
    // One digit over the limit spoils only this object: it is skipped with a warning and the same
    // read call returns the Reset behind it. An overlong class name, by contrast, ends in a parse
    // error.
    ASSERT_NE(Open(kHeader + "PickIDStyle ( " + std::string(1025, '7') + " )\nReset ( )"), nullptr);
    TVxObject first = Keep(VxFile_ReadObject(file));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(VxObject_GetLeafType(first), kVxTransformTypeReset);
    EXPECT_EQ(VxWarning_Get(nullptr), kVxWarningUnexpectedObjectSkipped);
}

TEST_F(TextForm, BlanksAndCommentsAfterTheLastObjectAreTheEnd) {
    ASSERT_NE(Open(kHeader + "Reset ( )\n  # nothing more\n\t\n"), nullptr);
    // The blanks and the comment must neither yield a further object nor leave an error behind.
    EXPECT_EQ(ReadAll().size(), 1u);
    EXPECT_EQ(VxFile_IsEndOfFile(file), 1);
    EXPECT_EQ(VxError_Get(nullptr), 0);
}

// The framing of written objects: small ones on one line, larger ones over
// lines with the parenthesis a level out.
using TextLayout = MetafileTest;

// The layout follows the declared size, not the length of the text: five floats are 20 bytes and
// stay on one line, six are 24 and move to a line of their own, one tab deeper.
TEST_F(TextLayout, ObjectsOfMoreThanTwentyBytesSpreadOverLines) {
    const struct {
        TVxUns32 floats;
        const char* text;
    } cases[] = {
        {3, "DiffuseColor ( 1 2 3 )\n\t"},
        {5, "DiffuseColor ( 1 2 3 4 5 )\n\t"},
        {6, "DiffuseColor (\n\t\t1 2 3 4 5 6 )\n\t"},
    };
    for (const auto& c : cases) {
        OpenWrite(kVxFileForm_Text);
        ObjectClass* color = EiObjectHierarchy_FindClassByType(VxFourCC("kdif"));
        ASSERT_EQ(EiMetafileObject_WriteType(color, nullptr, file), 1);
        // The size is declared before any value is written, so the line break after the
        // parenthesis can be decided here. It has to match the floats that follow, or EndWrite
        // refuses the object.
        ASSERT_EQ(EiMetafileObject_BeginWrite(4 * c.floats, file), 1);
        for (TVxUns32 i = 0; i < c.floats; ++i)
            ASSERT_EQ(EiFloat32_Write(float(i + 1), file), 1);
        ASSERT_EQ(EiMetafileObject_EndWrite(file), 1);
        EXPECT_EQ(Written(), c.text) << c.floats;
    }
}

TEST_F(TextLayout, AnObjectLeftShortOrOverrunIsRefused) {
    OpenWrite(kVxFileForm_Text);
    ObjectClass* color = EiObjectHierarchy_FindClassByType(VxFourCC("kdif"));
    ASSERT_EQ(EiMetafileObject_WriteType(color, nullptr, file), 1);
    // Room for two floats. After the first one 4 bytes are still owed, which is why EndWrite
    // fails.
    ASSERT_EQ(EiMetafileObject_BeginWrite(8, file), 1);
    ASSERT_EQ(EiFloat32_Write(1, file), 1);
    EXPECT_EQ(EiMetafileObject_EndWrite(file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorObjectDataNotFullyUsed);
    // The refused EndWrite leaves the object open, so the second float still fits and uses up the
    // 8 bytes; the third finds no room.
    ASSERT_EQ(EiFloat32_Write(2, file), 1);
    EXPECT_EQ(EiFloat32_Write(3, file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorWriteBeyondObjectSize);
}

} // namespace
