/*
 * Checks how codes posted inside the library reach callers, through the Get functions and through
 * registered handlers. Most tests create an object of a class whose creation method posts chosen
 * codes; when that outermost exported call returns, the handler runs and the test recorders store
 * the first code, the last code and the registered data. The fixture starts the library and
 * registers this class for each test. The tests outside the fixture cover the state before
 * start-up and after shut-down, so they manage the library themselves.
 */
#include "TestSupport.h"

#include "lib3d/core/EiError.h"

namespace {

// A class whose 'newo' posts the codes listed in its init data, so that one
// exported call posts several codes from inside the library.
struct PostList {
    // Errors are posted in list order and before the warnings, so the front entry becomes the
    // first code and the back entry the last.
    std::vector<TVxInt32> errors;
    std::vector<TVxInt32> warnings;
};

// initData is the pointer given to VxXObjectHierarchy_NewObject and must point to a PostList.
// Success is returned even after posting errors, so the object is still created and has to be
// disposed.
TVxStatus PostingNew(TVxObject, void*, const void* initData) {
    const auto* list = static_cast<const PostList*>(initData);
    for (const TVxInt32 code : list->errors) {
        VxXError_Post(code);
    }
    for (const TVxInt32 code : list->warnings) {
        VxXWarning_Post(code);
    }
    return kVxSuccess;
}

// Supplies only the creation method and answers null for all other method types.
TVxFunctionPointer PostingMetaHandler(TVxMethodType method) {
    return method == kVxXMethodTypeObjectNew ? reinterpret_cast<TVxFunctionPointer>(&PostingNew) : nullptr;
}

class ErrorManager : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.Ok());
        // The recorders outlive a single test, so earlier entries are dropped before anything is
        // counted.
        TestErrorCalls().clear();
        TestWarningCalls().clear();
        TVxObjectType type = 0;
        postingClass =
            VxXObjectHierarchy_RegisterClass(0, &type, "PostingClass", PostingMetaHandler, nullptr, 0, 4);
        ASSERT_NE(postingClass, nullptr);
    }
    // One exported call that posts the given codes, disposing what it made.
    void PostInOneCall(const PostList& list) {
        TVxObject object = VxXObjectHierarchy_NewObject(postingClass, &list);
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(VxObject_Dispose(object), kVxSuccess);
    }
    // As a member it is constructed before SetUp and destroyed after each test, so every test gets
    // a freshly started library.
    TestLibrary library;
    TVxObjectClass postingClass = nullptr;
};

TEST(ErrorManagerBeforeInit, GuardPostsNotInitialized) {
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorNotInitialized);
    EXPECT_EQ(VxWarning_Get(nullptr), 0);
    EXPECT_EQ(VxObject_GetType(nullptr), 0);
    // Starts at 1 to show that the call writes 0 here even when it returns the guard error.
    TVxError first = 1;
    EXPECT_EQ(VxError_Get(&first), kVxErrorNotInitialized);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(VxExit(), kVxFailure);
    // The same code counts as fatal once the library is running; before that the answer is false.
    EXPECT_EQ(VxError_IsFatalError(kVxErrorInternalError), kVxFalse);
}

TEST_F(ErrorManager, HandlerRunsOnceWithFirstAndLast) {
    ASSERT_EQ(VxError_Register(TestRecordError, 77), kVxSuccess);
    PostInOneCall({{kVxErrorInvalidParameter, kVxErrorValueNotComputable}, {}});
    // The dispose call posts nothing, so only the creating call reports.
    ASSERT_EQ(TestErrorCalls().size(), 1u);
    EXPECT_EQ(TestErrorCalls()[0],
              (TestHandlerCall{kVxErrorInvalidParameter, kVxErrorValueNotComputable, 77}));
    // A later call before any Get keeps the first code.
    PostInOneCall({{kVxErrorNullParameter}, {}});
    ASSERT_EQ(TestErrorCalls().size(), 2u);
    EXPECT_EQ(TestErrorCalls()[1], (TestHandlerCall{kVxErrorInvalidParameter, kVxErrorNullParameter, 77}));
}

TEST_F(ErrorManager, GetMarksReadAndNextCallStartsAfresh) {
    PostInOneCall({{kVxErrorInvalidParameter}, {}});
    TVxError first = 0;
    EXPECT_EQ(VxError_Get(&first), kVxErrorInvalidParameter);
    EXPECT_EQ(first, kVxErrorInvalidParameter);
    // Reading does not clear; the next outermost call does.
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorInvalidParameter);
    TVxUns32 major = 0;
    TVxUns32 minor = 0;
    // Any exported call that posts nothing would do; it is here to be the next outermost call,
    // which drops the error already read.
    ASSERT_EQ(VxGetVersion(&major, &minor), kVxSuccess);
    EXPECT_EQ(VxError_Get(&first), 0);
    EXPECT_EQ(first, 0);
}

TEST_F(ErrorManager, WarningsReachTheirOwnHandler) {
    ASSERT_EQ(VxWarning_Register(TestRecordWarning, 5), kVxSuccess);
    PostInOneCall({{}, {kVxWarningPossibleLeak, kVxWarningStringTooLong}});
    ASSERT_EQ(TestWarningCalls().size(), 1u);
    EXPECT_EQ(TestWarningCalls()[0], (TestHandlerCall{kVxWarningPossibleLeak, kVxWarningStringTooLong, 5}));
    // Posting warnings must leave the error channel empty.
    EXPECT_EQ(TestLastError(), 0);
}

TEST_F(ErrorManager, ImmediateWarningIsHeardDuringTheCall) {
    ASSERT_EQ(VxWarning_Register(TestRecordWarning, 0), kVxSuccess);
    PostInOneCall({{}, {kVxWarningImmediate}});
    // Once at once, once more when the outermost call returns.
    ASSERT_EQ(TestWarningCalls().size(), 2u);
    EXPECT_EQ(TestWarningCalls()[0], (TestHandlerCall{kVxWarningImmediate, kVxWarningImmediate, 0}));
}

TEST_F(ErrorManager, NullHandlerWithdrawsPendingCall) {
    ASSERT_EQ(VxError_Register(TestRecordError, 0), kVxSuccess);
    // A handler that removes the handler before the call ends.
    static bool removed;
    removed = false;
    PostList list{{kVxErrorInvalidParameter}, {}};
    struct Remover {
        static TVxStatus New(TVxObject, void*, const void* initData) {
            // The post comes before the handler is withdrawn, so a handler call is already
            // pending. It must be dropped when the outer call returns.
            VxXError_Post(static_cast<const PostList*>(initData)->errors[0]);
            removed = VxError_Register(nullptr, 0) == kVxSuccess;
            return kVxSuccess;
        }
        static TVxFunctionPointer Meta(TVxMethodType method) {
            return method == kVxXMethodTypeObjectNew ? reinterpret_cast<TVxFunctionPointer>(&New) : nullptr;
        }
    };
    TVxObjectType type = 0;
    TVxObjectClass remover =
        VxXObjectHierarchy_RegisterClass(0, &type, "Remover", Remover::Meta, nullptr, 0, 4);
    ASSERT_NE(remover, nullptr);
    TVxObject object = VxXObjectHierarchy_NewObject(remover, &list);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(removed);
    EXPECT_TRUE(TestErrorCalls().empty());
    EXPECT_EQ(VxObject_Dispose(object), kVxSuccess);
}

TEST_F(ErrorManager, ExtensionPostOutsideACallIsRefused) {
    // The posted code is not recorded; the refusal itself is reported as an error in its place.
    // Warnings and notices posted this way leave their own channels at 0.
    VxXError_Post(kVxErrorInvalidParameter);
    EXPECT_EQ(TestLastError(), kVxErrorAccessRestricted);
    VxXWarning_Post(kVxWarningPossibleLeak);
    EXPECT_EQ(TestLastWarning(), 0);
    VxXNotice_Post(0);
    EXPECT_EQ(VxNotice_Get(nullptr), 0);
}

TEST_F(ErrorManager, HandlersReceiveGuardErrorsOfTheirOwn) {
    ASSERT_EQ(VxError_Register(TestRecordError, 9), kVxSuccess);
    // A post made outside any call is delivered at once.
    VxXError_Post(kVxErrorInvalidParameter);
    ASSERT_EQ(TestErrorCalls().size(), 1u);
    // First and last are both the refusal code, since the code that was passed in never reaches
    // the handler.
    EXPECT_EQ(TestErrorCalls()[0], (TestHandlerCall{kVxErrorAccessRestricted, kVxErrorAccessRestricted, 9}));
}

TEST_F(ErrorManager, FatalCodes) {
    const struct {
        TVxError code;
        TVxBoolean fatal;
    } cases[] = {{kVxErrorInternalError, kVxTrue},
                 {kVxErrorUnsupportedCase, kVxTrue},
                 {-28498, kVxFalse},
                 {kVxErrorOutOfMemory, kVxFalse},
                 {0, kVxFalse}};
    // Running out of memory is an ordinary error here, and 0, meaning no error, is not fatal
    // either.
    for (const auto& c : cases) {
        EXPECT_EQ(VxError_IsFatalError(c.code), c.fatal) << c.code;
    }
}

TEST_F(ErrorManager, ErrorClientSeesTheErrorHandler) {
    ASSERT_EQ(VxError_Register(TestRecordError, 31), kVxSuccess);
    TVxErrorMethod handler = nullptr;
    TVxInt32 data = 0;
    // The internal client interface must return exactly the handler and data registered through
    // the public call.
    ASSERT_EQ(EiErrorClient_GetPostMethod(&handler, &data), kVxSuccess);
    EXPECT_EQ(handler, &TestRecordError);
    EXPECT_EQ(data, 31);
}

TEST(ErrorManagerLifecycle, HandlersDoNotSurviveShutDown) {
    TestErrorCalls().clear();
    {
        TestLibrary library;
        ASSERT_TRUE(library.Ok());
        ASSERT_EQ(VxError_Register(TestRecordError, 1), kVxSuccess);
    }
    TestLibrary again;
    ASSERT_TRUE(again.Ok());
    // A post outside any call reaches a registered handler at once, so an empty record shows that
    // the old handler is gone.
    VxXError_Post(kVxErrorInvalidParameter);
    EXPECT_TRUE(TestErrorCalls().empty());
}

} // namespace
