// Helpers shared by the tests of views and their devices.
#pragma once

#include "lib3d/core/EiError.h"

#include "tests/lib3d/core/VxTestSupport.h"

#include <string>
#include <vector>

// Records the code and text of every error posted while it lives.
class VxPostRecorder {
public:
    struct Post {
        TVxInt32 code;
        std::string text;
    };

    VxPostRecorder() {
        Posts().clear();
        EiErrorManager_ObservePosts(&Record);
    }
    ~VxPostRecorder() { EiErrorManager_ObservePosts(nullptr); }
    VxPostRecorder(const VxPostRecorder&) = delete;
    VxPostRecorder& operator=(const VxPostRecorder&) = delete;

    const std::vector<Post>& Errors() const { return Posts(); }
    void Clear() { Posts().clear(); }
    // Whether an error with this code and text was posted.
    bool Has(TVxInt32 code, const std::string& text) const {
        for (const Post& post : Posts()) {
            if (post.code == code && post.text == text) {
                return true;
            }
        }
        return false;
    }

private:
    static std::vector<Post>& Posts() {
        static std::vector<Post> posts;
        return posts;
    }
    static void Record(TVxInt32 channel, TVxInt32 code, const char* text) {
        if (channel == kEiErrorChannelError) {
            Posts().push_back({code, text != nullptr ? text : ""});
        }
    }
};
