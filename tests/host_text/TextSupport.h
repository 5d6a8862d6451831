#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Utf.h"
#include "host/text/Font.h"
#include "host/text/TextLayout.h"

namespace Quillora::Testing {

// The installed default fonts; every text test needs them.
class TextTest : public ::testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(Host::Fonts::EnsureLoaded()) << "fonts-dejavu-core is missing"; }

    static Host::TextSettings Settings(int size = 20) {
        Host::TextSettings s;
        s.style.size = size;
        return s;
    }

    // The characters of each line, as UTF-8.
    static std::vector<std::string> LineTexts(const Host::TextLayout& layout) {
        std::vector<std::string> out;
        for (const auto& line : layout.Lines()) {
            std::string text;
            for (int i = line.first; i < line.end; ++i) {
                const char32_t c = layout.Chars()[static_cast<std::size_t>(i)].codePoint;
                if (c != U'\n') Host::Utf::AppendUtf8(text, c);
            }
            out.push_back(text);
        }
        return out;
    }
};

} // namespace Quillora::Testing
