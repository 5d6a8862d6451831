#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quillora::Player {

// One node of a parsed text line: a run of visible text or a markup tag. Positions and lengths
// count UTF-16 code units; `text` is the node's exact slice of the source (tags with their brackets),
// a view into the line's UTF-16 form, which every node keeps alive. Tags nested inside another tag
// share its characters instead of copying them.
class RichTextNode {
public:
    using Buffer = std::shared_ptr<const std::u16string>;
    RichTextNode(Buffer source, std::u16string_view text, int position)
        : position(position), text(text), buffer(std::move(source)) {}
    virtual ~RichTextNode() = default;

    // Appends what stays hidden (transparent) when only the first visibleChars characters show.
    virtual void AppendHidden(std::string& builder, int visibleChars) const;
    // Appends what shows when the first visibleChars characters are visible.
    virtual void AppendVisible(std::string& builder, int visibleChars) const;

    int position = 0; // visible characters before the node
    std::u16string_view text;

private:
    Buffer buffer;
};

class RichTextRun : public RichTextNode {
public:
    RichTextRun(Buffer source, std::u16string_view text, int position);
    void AppendHidden(std::string& builder, int visibleChars) const override;
    void AppendVisible(std::string& builder, int visibleChars) const override;

    int end = 0; // position + length of text
};

class RichTextOpenTag : public RichTextNode {
public:
    RichTextOpenTag(Buffer source, std::u16string_view text, int position);

    int nameLength = 0; // letters and digits right after the '<'
};

class RichTextCloseTag : public RichTextNode {
public:
    RichTextCloseTag(Buffer source, std::u16string_view text) : RichTextNode(std::move(source), text, -1) {}
    bool IsMatched() const { return position >= 0; }
};

// A text line with markup tags (<name ...> ... </name>), parsed into runs and tags. Gives the plain
// text and the typewriter form in which only the first n visible characters show while the rest is
// still laid out, transparent. Main thread only; instances are independent.
class RichText {
public:
    explicit RichText(std::string_view text);

    // The runs concatenated, tags dropped.
    std::string PlainText();
    // The first visibleChars visible characters with their (balanced) tags, then the rest of the
    // runs inside a transparent colour tag. The reference stays valid until the next call; the
    // buffer is reused, so a typewriter that calls this every frame allocates nothing.
    const std::string& TypewriterText(int visibleChars);
    int VisibleLength() const { return visibleLength; }

    // The parse result, for inspection: absent for an empty source.
    const std::optional<std::vector<std::shared_ptr<RichTextNode>>>& Nodes() const { return nodes; }
    const std::string& Source() const { return source; }

    static constexpr std::string_view HiddenOpen = "<color=#00000000>";
    static constexpr std::string_view HiddenClose = "</color>";

private:
    void Parse();

    std::optional<std::vector<std::shared_ptr<RichTextNode>>> nodes;
    int visibleLength = 0;
    std::string builder;
    std::string source;
    std::string empty;
};

} // namespace Quillora::Player
